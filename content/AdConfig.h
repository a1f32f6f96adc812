#pragma once
// The game's advert configuration: the bootstrap component's scene settings.
#include "ads/BannerPos.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine
namespace ads {
class InitializeAdsManager;
}

namespace content {

// The stand-in networks take any unit id; these name the format so the log reads well.
struct AdConfig {
  static constexpr const char* AppOpenID = "carpark-test/app-open";
  static constexpr const char* SmallBannerID = "carpark-test/banner";
  static constexpr ads::BannerPos SmallBannerPosition = ads::BannerPos::BottomCenter;
  static constexpr const char* AdaptiveBannerID = "carpark-test/adaptive-banner";
  static constexpr ads::BannerPos AdaptiveBannerPosition = ads::BannerPos::TopCenter;
  static constexpr const char* NativeAdvanceID = "carpark-test/native";
  static constexpr const char* RectBannerID = "carpark-test/rectangle";
  static constexpr ads::BannerPos RectBannerPosition = ads::BannerPos::BottomLeft;
  static constexpr const char* InterstitialID = "carpark-test/interstitial";
  static constexpr const char* RewardedID = "carpark-test/rewarded";
  static constexpr const char* myVexaGameID = "5123456";
};

// Adds the object "InitializeAdsManager" with the bootstrap component, configured as above, as a
// root of the scene or under parent; it starts the ad networks when it starts.
ads::InitializeAdsManager& addAdBootstrap(engine::Scene& scene);
ads::InitializeAdsManager& addAdBootstrap(engine::GameObject& parent);

}  // namespace content
