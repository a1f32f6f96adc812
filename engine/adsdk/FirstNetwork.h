#pragma once
// The first stand-in ad network: start-up, request configuration, banner views, interstitials,
// rewarded adverts, app-open adverts and the app-state notifier. Handles are shared pointers the
// game holds; the network keeps a handle alive while its reports are on the way.
#include <functional>
#include <memory>
#include <string>

#include "engine/adsdk/AdRuntime.h"
#include "engine/adsdk/AdTypes.h"
#include "engine/adsdk/Event.h"

namespace engine::adsdk {

class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  BannerView(std::weak_ptr<AdRuntime> rt, std::string unitId, AdSize size, AdPosition position);

  void loadAd(const AdRequest& request);
  void show();
  void hide();
  // Removes the view for good; later calls on it do nothing.
  void destroy();

  Event<BannerView&> OnBannerAdLoaded;
  Event<BannerView&, const LoadAdError&> OnBannerAdLoadFailed;

  const std::string& unitId() const { return unitId_; }
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }
  uint64_t id() const { return id_; }
  BannerState state() const;
  bool onScreen() const { return loaded_ && visible_ && !destroyed_; }

 private:
  std::weak_ptr<AdRuntime> rt_;
  std::string unitId_;
  AdSize size_;
  AdPosition position_;
  uint64_t id_ = 0;
  bool loaded_ = false, visible_ = true, destroyed_ = false;
};

class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
 public:
  InterstitialAd(std::weak_ptr<AdRuntime> rt, std::string unitId);

  void loadAd(const AdRequest& request);
  bool isLoaded() const { return loaded_ && !used_ && !destroyed_; }
  void show();
  void destroy();

  Event<InterstitialAd&> OnAdLoaded;
  Event<InterstitialAd&, const LoadAdError&> OnAdFailedToLoad;
  Event<InterstitialAd&> OnAdOpening;
  Event<InterstitialAd&, const AdError&> OnAdFailedToShow;
  Event<InterstitialAd&> OnAdClosed;

  const std::string& unitId() const { return unitId_; }
  uint64_t id() const { return id_; }
  bool destroyed() const { return destroyed_; }

 private:
  std::weak_ptr<AdRuntime> rt_;
  std::string unitId_;
  uint64_t id_ = 0;
  bool loaded_ = false, used_ = false, destroyed_ = false;
};

class RewardedAd : public std::enable_shared_from_this<RewardedAd> {
 public:
  RewardedAd(std::weak_ptr<AdRuntime> rt, std::string unitId);

  void loadAd(const AdRequest& request);
  bool isLoaded() const { return loaded_ && !used_; }
  void show();

  Event<RewardedAd&> OnAdLoaded;
  Event<RewardedAd&, const LoadAdError&> OnAdFailedToLoad;
  Event<RewardedAd&> OnAdOpening;
  Event<RewardedAd&, const AdError&> OnAdFailedToShow;
  Event<RewardedAd&, const Reward&> OnUserEarnedReward;
  Event<RewardedAd&> OnAdClosed;

  const std::string& unitId() const { return unitId_; }
  uint64_t id() const { return id_; }

 private:
  std::weak_ptr<AdRuntime> rt_;
  std::string unitId_;
  uint64_t id_ = 0;
  bool loaded_ = false, used_ = false;
};

// A loaded app-open advert; FirstNetwork::loadAppOpenAd hands it to the completion handler.
class AppOpenAd : public std::enable_shared_from_this<AppOpenAd> {
 public:
  AppOpenAd(std::weak_ptr<AdRuntime> rt, std::string unitId, ScreenOrientation orientation);

  void show();

  Event<AppOpenAd&> OnAdDidDismissFullScreenContent;
  Event<AppOpenAd&, const AdError&> OnAdFailedToPresentFullScreenContent;
  Event<AppOpenAd&> OnAdDidPresentFullScreenContent;
  Event<AppOpenAd&> OnAdDidRecordImpression;
  Event<AppOpenAd&, const AdValue&> OnPaidEvent;

  const std::string& unitId() const { return unitId_; }
  ScreenOrientation orientation() const { return orientation_; }
  uint64_t id() const { return id_; }

 private:
  std::weak_ptr<AdRuntime> rt_;
  std::string unitId_;
  ScreenOrientation orientation_;
  uint64_t id_ = 0;
  bool used_ = false;
};

// Reports the app going to the background (0) and returning to the foreground (1).
class AppStateNotifier {
 public:
  explicit AppStateNotifier(std::weak_ptr<AdRuntime> rt) : rt_(std::move(rt)) {}
  Event<AppState> AppStateChanged;
  AppState state() const { return state_; }
  // Called by the platform layer; a report goes out only when the state changes.
  void setState(AppState s);

 private:
  std::weak_ptr<AdRuntime> rt_;
  AppState state_ = AppState::Foreground;
};

class FirstNetwork {
 public:
  using LoadAppOpenHandler = std::function<void(std::shared_ptr<AppOpenAd> ad, const LoadAdError* error)>;

  explicit FirstNetwork(std::shared_ptr<AdRuntime> rt);

  void initialize(std::function<void(const InitializationStatus&)> onComplete);
  bool initialized() const { return initialized_; }
  void setRequestConfiguration(const RequestConfiguration& c);
  const RequestConfiguration& requestConfiguration() const { return requestConfiguration_; }
  // iOS only: pause the app while a full-screen advert is up; held here so it can be checked.
  void setiOSAppPauseOnBackground(bool on);
  bool iOSAppPauseOnBackground() const { return pauseOnBackground_; }

  std::shared_ptr<BannerView> createBannerView(std::string unitId, AdSize size, AdPosition position);
  std::shared_ptr<InterstitialAd> createInterstitialAd(std::string unitId);
  std::shared_ptr<RewardedAd> createRewardedAd(std::string unitId);
  // Answers through the handler with an advert or an error, never before this call returns.
  void loadAppOpenAd(std::string unitId, ScreenOrientation orientation, const AdRequest& request,
                     LoadAppOpenHandler onLoaded);

  AppStateNotifier& appStateNotifier() { return notifier_; }

 private:
  std::shared_ptr<AdRuntime> rt_;
  AppStateNotifier notifier_;
  RequestConfiguration requestConfiguration_;
  bool pauseOnBackground_ = false;
  bool initialized_ = false;
};

}  // namespace engine::adsdk
