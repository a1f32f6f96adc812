/*
 * Creates an object named InitializeAdsManager, at the scene root or under a parent, adds the
 * bootstrap component to it and copies the AdConfig constants into its fields. Both overloads go
 * through configure, so the two ways of placing it get the same settings.
 */
#include "content/AdConfig.h"

#include "ads/InitializeAdsManager.h"
#include "engine/core/Engine.h"

namespace content {

namespace {
// A constant added to AdConfig reaches the component only through a line added here.
ads::InitializeAdsManager& configure(engine::GameObject& obj) {
  auto& c = obj.add<ads::InitializeAdsManager>();
  c.AppOpenID = AdConfig::AppOpenID;
  c.SmallBannerID = AdConfig::SmallBannerID;
  c.SmallBannerPosition = AdConfig::SmallBannerPosition;
  c.AdaptiveBannerID = AdConfig::AdaptiveBannerID;
  c.AdaptiveBannerPosition = AdConfig::AdaptiveBannerPosition;
  c.NativeAdvanceID = AdConfig::NativeAdvanceID;
  c.RectBannerID = AdConfig::RectBannerID;
  c.RectBannerPosition = AdConfig::RectBannerPosition;
  c.InterstitialID = AdConfig::InterstitialID;
  c.RewardedID = AdConfig::RewardedID;
  c.myVexaGameID = AdConfig::myVexaGameID;
  return c;
}
}  // namespace

ads::InitializeAdsManager& addAdBootstrap(engine::Scene& scene) {
  return configure(scene.create("InitializeAdsManager"));
}

ads::InitializeAdsManager& addAdBootstrap(engine::GameObject& parent) {
  return configure(parent.createChild("InitializeAdsManager"));
}

}  // namespace content
