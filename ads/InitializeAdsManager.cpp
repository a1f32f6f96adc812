/*
 * Copies the scene's advert IDs and banner positions into the two ad managers before calling
 * InitializeAds, which reads them while it requests the first adverts.
 */
#include "ads/InitializeAdsManager.h"

#include "ads/AdsManager.h"
#include "ads/AppopenManager.h"
#include "engine/core/Engine.h"

namespace ads {

void InitializeAdsManager::onStart() {
  AdsManager& ads = AdsManager::Instance(engine());
  AppopenManager& appOpen = AppopenManager::Instance(engine());
  ads.Banner_Position = SmallBannerPosition;
  ads.RectBanner_Position = RectBannerPosition;
  ads.AdaptiveBanner_Position = AdaptiveBannerPosition;
  ads.AdmobBannerID = SmallBannerID;
  ads.AdmobAdaptiveBannerID = AdaptiveBannerID;
  ads.RectBannerID = RectBannerID;
  ads.AdmobNativeAdvanceID = NativeAdvanceID;
  ads.AdmobIntersID = InterstitialID;
  ads.myAdmobRewardedID = RewardedID;
  appOpen.AdmobAppOpenID = AppOpenID;
  ads.VexaGameID = myVexaGameID;
  ads.InitializeAds();
  // On a later scene start InitializeAds returns at once, but these calls still hide banners left
  // showing by the previous scene.
  ads.HideAdmobBannerTop();
  ads.HideAdaptiveBannerTop();
  ads.HideAdmobBannerRectangle();
}

}  // namespace ads
