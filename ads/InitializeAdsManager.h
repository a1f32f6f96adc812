#pragma once
// The game's advert configuration, set on this component in a scene. When it starts it fills in
// the ad manager and the app-open manager, starts both networks (once per process) and hides the
// banners until a screen asks for one.
#include <string>

#include "ads/BannerPos.h"
#include "engine/core/Component.h"

namespace ads {

class InitializeAdsManager : public engine::Component {
  CARPARK_COMPONENT(InitializeAdsManager)

 public:
  std::string AppOpenID;
  std::string SmallBannerID;
  BannerPos SmallBannerPosition = BannerPos::TopCenter;
  std::string AdaptiveBannerID;
  BannerPos AdaptiveBannerPosition = BannerPos::TopCenter;
  std::string NativeAdvanceID;
  std::string RectBannerID;
  BannerPos RectBannerPosition = BannerPos::BottomLeft;
  std::string InterstitialID;
  std::string RewardedID;
  std::string myVexaGameID;

  void onStart() override;
};

}  // namespace ads
