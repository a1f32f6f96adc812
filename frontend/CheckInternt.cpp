#include "frontend/CheckInternt.h"

#include "ads/AdsManager.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"

namespace frontend {

void CheckInternt::onEnable() {
  auto* platform = engine().system<engine::Platform>();
  // Without a platform there is no way to tell; the object is left as it is.
  if (!platform || platform->reachability() != engine::NetworkReachability::NotReachable) return;
  ads::AdsManager::Instance(engine()).HideAllBannerAds();
  gameObject().setActive(false);
}

}  // namespace frontend
