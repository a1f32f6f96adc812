#pragma once
// The store's in-app update service, as the game calls it: ask for the app's update information
// (asynchronous), build immediate-update options, start an update (asynchronous). This machine
// has no store, so the service is a stand-in that answers what it is told to (by the script
// driver or a setting of the front end); told nothing, it reports failure, as a device without
// the store's service does. Requests complete on the main thread, between frames, after a short
// delay of real time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/System.h"

namespace engine {

// The availability value the service reports.
enum class UpdateAvailability {
  Unknown = 0,
  UpdateNotAvailable = 1,
  UpdateAvailable = 2,
  DeveloperTriggeredUpdateInProgress = 3
};

enum class AppUpdateType { Flexible, Immediate };

struct AppUpdateInfo {
  UpdateAvailability updateAvailability = UpdateAvailability::Unknown;
  int availableVersionCode = 0;
};

struct AppUpdateOptions {
  AppUpdateType type = AppUpdateType::Immediate;
  bool allowAssetPackDeletion = false;
  static AppUpdateOptions ImmediateAppUpdateOptions(bool allowAssetPackDeletion = false) {
    return {AppUpdateType::Immediate, allowAssetPackDeletion};
  }
};

// An asynchronous request: poll isDone() once per frame; then isSuccessful() and the result.
template <class T>
class UpdateOperation {
 public:
  bool isDone() const { return done_; }
  bool isSuccessful() const { return done_ && ok_; }
  const T& result() const { return result_; }
  const std::string& error() const { return error_; }

 private:
  friend class StoreUpdateService;
  bool done_ = false;
  bool ok_ = false;
  T result_{};
  std::string error_;
};

struct UpdateStarted {};  // the start request carries no result of its own

class StoreUpdateService;

// The handle the game holds (one per component that uses the service).
class AppUpdateManager {
 public:
  explicit AppUpdateManager(Engine& engine);
  std::shared_ptr<const UpdateOperation<AppUpdateInfo>> GetAppUpdateInfo();
  std::shared_ptr<const UpdateOperation<UpdateStarted>> StartUpdate(const AppUpdateInfo& info,
                                                                    const AppUpdateOptions& options);

 private:
  StoreUpdateService& service_;
};

class StoreUpdateService : public EngineSystem {
 public:
  // What the service answers from now on. NotConfigured: the service is missing (failure).
  enum class Answer { NotConfigured, NoUpdate, Available, InProgress, Fail };

  // The service of this engine, created on first use; call it outside the engine's loops over
  // its systems (the launch scene creates it up front).
  static StoreUpdateService& of(Engine& engine);

  void setAnswer(Answer a) { answer_ = a; }
  Answer answer() const { return answer_; }
  // Real time a request takes to complete (default 0.25 s).
  void setResponseDelay(double seconds) { delayNs_ = static_cast<int64_t>(seconds * 1e9); }

  // What the game asked for, for tests and the log.
  int infoRequests() const { return infoRequests_; }
  int updateRequests() const { return updateRequests_; }
  const std::vector<AppUpdateOptions>& startedOptions() const { return startedOptions_; }

  void onAttach(Engine& e) override { engine_ = &e; }
  void realTime(int64_t realDeltaNs) override;

 private:
  friend class AppUpdateManager;
  std::shared_ptr<const UpdateOperation<AppUpdateInfo>> requestInfo();
  std::shared_ptr<const UpdateOperation<UpdateStarted>> requestStart(const AppUpdateInfo& info,
                                                                     const AppUpdateOptions& options);

  struct Pending {
    int64_t remainingNs;
    std::shared_ptr<UpdateOperation<AppUpdateInfo>> info;
    std::shared_ptr<UpdateOperation<UpdateStarted>> start;
    AppUpdateInfo startInfo;
    Answer answer;  // as configured when the request was made
  };
  void complete(Pending& p);

  Engine* engine_ = nullptr;
  Answer answer_ = Answer::NotConfigured;
  int64_t delayNs_ = 250'000'000;
  std::vector<Pending> pending_;
  int infoRequests_ = 0;
  int updateRequests_ = 0;
  std::vector<AppUpdateOptions> startedOptions_;
};

}  // namespace engine
