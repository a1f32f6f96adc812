#pragma once
// Holds at most one app-open advert of the first network, loaded ahead of time, and shows it
// when asked. A plain object held by its class for the whole process.
#include <memory>
#include <string>

#include "engine/adsdk/FirstNetwork.h"

namespace engine {
class Engine;
}

namespace ads {

class AppopenManager : public std::enable_shared_from_this<AppopenManager> {
 public:
  // The process's manager, created on first use; it talks to the ad networks of `engine`.
  static AppopenManager& Instance(engine::Engine& engine);
  // Test fixtures only: forgets the process-wide instance.
  static void resetForTests();

  std::string AdmobAppOpenID;

  void LoadAd();
  void ShowAdIfAvailable();

  // For tests: an advert is held / one of this manager's adverts is on screen.
  bool hasAdForTests() const { return IsAdAvailable(); }
  bool isShowingAdForTests() const { return isShowingAd; }

 private:
  explicit AppopenManager(engine::Engine& e) : engine_(&e) {}
  bool IsAdAvailable() const { return ad != nullptr; }
  void OnAdLoadComplete(std::shared_ptr<engine::adsdk::AppOpenAd> loaded, const engine::adsdk::LoadAdError* error);
  void HandleAdDidDismissFullScreenContent(engine::adsdk::AppOpenAd& sender);
  void HandleAdFailedToPresentFullScreenContent(engine::adsdk::AppOpenAd& sender, const engine::adsdk::AdError& error);
  void HandleAdDidPresentFullScreenContent(engine::adsdk::AppOpenAd& sender);
  void HandleAdDidRecordImpression(engine::adsdk::AppOpenAd& sender);
  void HandlePaidEvent(engine::adsdk::AppOpenAd& sender, const engine::adsdk::AdValue& value);

  engine::Engine* engine_;
  std::shared_ptr<engine::adsdk::AppOpenAd> ad;
  bool isShowingAd = false;

  static std::shared_ptr<AppopenManager> instance;
};

}  // namespace ads
