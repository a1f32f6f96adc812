#pragma once
// The game's advertising component: one per process, on a scene object of its own that survives
// scene loads. It starts both ad networks once, shows and hides the three banners, shows
// interstitials and rewarded videos (the second network standing in when the first has nothing
// loaded) and hands out the rewards.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>

#include "ads/BannerPos.h"
#include "engine/adsdk/FirstNetwork.h"
#include "engine/adsdk/SecondNetwork.h"
#include "engine/core/Component.h"

namespace engine {
class Engine;
namespace adsdk {
class AdSdk;
}
}  // namespace engine

namespace ads {

class AdsManager : public engine::Component,
                   public engine::adsdk::InitializationListener,
                   public engine::adsdk::LoadListener,
                   public engine::adsdk::ShowListener {
  CARPARK_COMPONENT(AdsManager)
  CARPARK_OPERATIONS(AdsManager, InitializeAds, AppopenAd, ShowBannerTop, ShowAdmobAdaptiveBannerTop,
                     ShowBannerRectangle, HideAdmobBannerTop, HideAdaptiveBannerTop, HideAdmobBannerRectangle,
                     HideAllBannerAds, DestroyAdmobBannerTop, DestroyAdmobRectangle, ShowInterstitial, HideInterstitial,
                     DestroyInterstitial, ShowRewardBasedVideo, CheckRewardedVideo, GiveReward, ShowVexaAds,
                     ShowVexaRewardedVideo, LoadVexaAD)

 public:
  AdsManager() = default;
  ~AdsManager() override;

  // The process's manager: creates the scene object "AdsManager" (kept across scene loads) when
  // no live one is held.
  static AdsManager& Instance(engine::Engine& engine);
  // Test fixtures only: forgets the instance and the one-time start-up, and the app-open manager.
  static void resetStaticsForTests();
  static bool initializedForTests() { return isInitialized; }

  BannerPos Banner_Position = BannerPos::TopCenter;
  BannerPos AdaptiveBanner_Position = BannerPos::TopCenter;
  BannerPos RectBanner_Position = BannerPos::BottomLeft;
  std::string AdmobBannerID;
  std::string AdmobAdaptiveBannerID;
  std::string RectBannerID;
  std::string AdmobNativeAdvanceID;  // held only: no operation requests a native advert
  std::string AdmobIntersID;
  std::string myAdmobRewardedID;
  std::string VexaGameID;
  std::string vexaAdsAndroidRewardedZone = "rewardedVideo";
  std::string vexaAdsIOSRewardedZone = "rewardedVideo";

  bool IsBannerLoaded = false;
  bool IsRectBannerLoaded = false;
  bool IsAdaptiveBannerLoaded = false;

  // Start-up, once per process.
  void InitializeAds();
  void AppopenAd();

  // Banners.
  void ShowBannerTop();
  void ShowAdmobAdaptiveBannerTop();
  void ShowBannerRectangle();
  void HideAdmobBannerTop();
  void HideAdaptiveBannerTop();
  void HideAdmobBannerRectangle();
  void HideAllBannerAds();
  void DestroyAdmobBannerTop();
  void DestroyAdmobRectangle();

  // Full-screen and rewarded.
  void ShowInterstitial();
  void HideInterstitial() {}
  void DestroyInterstitial();
  void ShowRewardBasedVideo(int myrewardType);
  bool CheckRewardedVideo() { return true; }
  void GiveReward() { GiveRewardsMine(); }
  void ShowVexaAds();
  void ShowVexaRewardedVideo();
  void LoadVexaAD();

  // First-network report handlers.
  void HandleOnAdLoaded(engine::adsdk::BannerView& sender);
  void HandleOnAdFailedToLoad(engine::adsdk::BannerView& sender, const engine::adsdk::LoadAdError& error);
  void HandleOnAdLoaded_A(engine::adsdk::BannerView& sender);
  void HandleOnAdFailedToLoad_A(engine::adsdk::BannerView& sender, const engine::adsdk::LoadAdError& error);
  void HandleOnAdLoaded_R(engine::adsdk::BannerView& sender);
  void HandleOnAdFailedToLoad_R(engine::adsdk::BannerView& sender, const engine::adsdk::LoadAdError& error);
  void HandleRewardedAdLoaded(engine::adsdk::RewardedAd& sender);
  void HandleRewardedAdFailedToLoad(engine::adsdk::RewardedAd& sender, const engine::adsdk::LoadAdError& error);
  void HandleRewardedAdOpening(engine::adsdk::RewardedAd& sender);
  void HandleRewardedAdFailedToShow(engine::adsdk::RewardedAd& sender, const engine::adsdk::AdError& error);
  void HandleUserEarnedReward(engine::adsdk::RewardedAd& sender, const engine::adsdk::Reward& reward);
  void HandleRewardedAdClosed(engine::adsdk::RewardedAd& sender);

  // Second-network reports.
  void OnInitializationComplete() override;
  void OnInitializationFailed(engine::adsdk::InitializationError error, const std::string& message) override;
  void OnAdLoaded(const std::string& placementId) override;
  void OnAdFailedToLoad(const std::string& placementId, engine::adsdk::LoadError error,
                        const std::string& message) override;
  void OnShowFailure(const std::string& placementId, engine::adsdk::ShowError error,
                     const std::string& message) override;
  void OnShowStart(const std::string& placementId) override;
  void OnShowClick(const std::string& placementId) override;
  void OnShowComplete(const std::string& placementId, engine::adsdk::ShowCompletionState state) override;

  // Read-only views for tests and other components.
  engine::adsdk::AdPosition bannerAnchor() const { return BannerPosition; }
  engine::adsdk::AdPosition adaptiveBannerAnchor() const { return AdaptiveBannerPosition; }
  engine::adsdk::AdPosition rectBannerAnchor() const { return RectBannerPosition; }
  int storedRewardType() const { return rewardType; }
  bool vexaLoaded() const { return LoadVexaReward; }
  const engine::adsdk::RewardedAd* rewardedHandle() const { return rewardBasedVideo.get(); }
  const engine::adsdk::InterstitialAd* interstitialHandle() const { return interstitial.get(); }

  void onDestroy() override;

 private:
  void InitializeVexaAds();
  void SetBannerPosition();
  void SetRectBannerPosition();
  void SetAdaptiveBannerPosition();
  void RequestBanner();
  void RequestInterstitial();
  void RequestRewardBasedVideo();
  void GiveRewardsMine();
  void OnAppStateChanged(engine::adsdk::AppState state);
  void convertPosition(BannerPos wanted, engine::adsdk::AdPosition& anchor);
  engine::adsdk::AdSdk* sdk() const;
  bool networkReachable() const;

  std::string vexaAdsRewardedZone = "rewardedVideo";
  std::string vexaAdsInterstitialZone = "Android_Interstitial";
  std::shared_ptr<engine::adsdk::BannerView> bannerView;
  std::shared_ptr<engine::adsdk::BannerView> adaptivebannerView;
  std::shared_ptr<engine::adsdk::BannerView> rectBannerView;
  std::shared_ptr<engine::adsdk::InterstitialAd> interstitial;
  std::shared_ptr<engine::adsdk::RewardedAd> rewardBasedVideo;
  std::int32_t rewardType = 0;
  engine::adsdk::AdPosition BannerPosition = engine::adsdk::AdPosition::Top;
  engine::adsdk::AdPosition AdaptiveBannerPosition = engine::adsdk::AdPosition::Top;
  engine::adsdk::AdPosition RectBannerPosition = engine::adsdk::AdPosition::Top;
  bool LoadVexaReward = false;

  // A network may repeat a report; each earned reward is granted once. The first network's
  // rewards are told apart by the advert that earned them, the second network's by the show
  // that started (one full-screen advert at a time, its start reported before its completion),
  // so a refused or later request never takes or doubles the reward of the show on screen.
  std::unordered_set<uint64_t> rewardedGranted_;
  bool vexaRewardShowStarted_ = false;

  // Subscriptions to the networks' reports end with this component.
  std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);

  static AdsManager* instance;
  static bool isInitialized;
};

}  // namespace ads
