#pragma once
// The second stand-in ad network: started with a game id, it loads and shows placements by id
// and reports to listener objects. A listener that is destroyed is no longer reported to.
#include <map>
#include <memory>
#include <string>

#include "engine/adsdk/AdRuntime.h"
#include "engine/adsdk/AdTypes.h"

namespace engine::adsdk {

// Gives each listener a lifetime the network can test before it reports.
class ListenerLifetime {
 public:
  std::weak_ptr<const void> lifetime() const { return token_; }

 protected:
  ListenerLifetime() = default;
  ListenerLifetime(const ListenerLifetime&) : ListenerLifetime() {}
  ListenerLifetime& operator=(const ListenerLifetime&) { return *this; }
  ~ListenerLifetime() = default;

 private:
  std::shared_ptr<const int> token_ = std::make_shared<const int>(0);
};

class InitializationListener : public ListenerLifetime {
 public:
  virtual ~InitializationListener() = default;
  virtual void OnInitializationComplete() = 0;
  virtual void OnInitializationFailed(InitializationError error, const std::string& message) = 0;
};

class LoadListener : public ListenerLifetime {
 public:
  virtual ~LoadListener() = default;
  virtual void OnAdLoaded(const std::string& placementId) = 0;
  virtual void OnAdFailedToLoad(const std::string& placementId, LoadError error, const std::string& message) = 0;
};

class ShowListener : public ListenerLifetime {
 public:
  virtual ~ShowListener() = default;
  virtual void OnShowFailure(const std::string& placementId, ShowError error, const std::string& message) = 0;
  virtual void OnShowStart(const std::string& placementId) = 0;
  virtual void OnShowClick(const std::string& placementId) = 0;
  virtual void OnShowComplete(const std::string& placementId, ShowCompletionState state) = 0;
};

class SecondNetwork {
 public:
  explicit SecondNetwork(std::shared_ptr<AdRuntime> rt);

  void initialize(const std::string& gameId, bool testMode, InitializationListener* listener);
  bool isInitialized() const { return state_ == State::Ready; }
  const std::string& gameId() const { return gameId_; }
  bool testMode() const { return testMode_; }

  void load(const std::string& placementId, LoadListener* listener);
  void show(const std::string& placementId, ShowListener* listener);

  // Whether a placement is loaded and not yet shown.
  bool isLoaded(const std::string& placementId) const;
  // A placement's format is set on the network's side; by default a placement whose id contains
  // "reward" (any case) is rewarded, any other an interstitial.
  void setPlacementKind(const std::string& placementId, FullScreenKind kind);
  FullScreenKind placementKind(const std::string& placementId) const;

 private:
  enum class State { Unstarted, Starting, Ready, Failed };
  std::shared_ptr<AdRuntime> rt_;
  State state_ = State::Unstarted;
  std::string gameId_;
  bool testMode_ = false;
  std::map<std::string, bool> loaded_;
  std::map<std::string, FullScreenKind> kinds_;
};

}  // namespace engine::adsdk
