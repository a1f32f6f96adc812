/*
 * Keeps one app-open advert ready and shows it on request. LoadAd asks the first network for it,
 * OnAdLoadComplete stores it, ShowAdIfAvailable attaches the report handlers and shows it, and a
 * dismissal or a failed presentation drops it and loads the next. The callbacks hold only weak
 * pointers to the manager, so a late one does nothing after a reset. AdmobAppOpenID must be set
 * before LoadAd.
 */
#include "ads/AppopenManager.h"

#include "engine/adsdk/AdSdk.h"
#include "engine/core/Engine.h"

namespace ads {

using engine::adsdk::AdError;
using engine::adsdk::AdValue;
using engine::adsdk::AppOpenAd;

std::shared_ptr<AppopenManager> AppopenManager::instance;

AppopenManager& AppopenManager::Instance(engine::Engine& engine) {
  // The private constructor rules out make_shared, yet the object must be owned by a shared_ptr:
  // otherwise weak_from_this would give an empty pointer and the callbacks would never reach the
  // manager.
  if (!instance) instance.reset(new AppopenManager(engine));
  instance->engine_ = &engine;  // one engine per process; a test's fresh engine takes over
  return *instance;
}

void AppopenManager::resetForTests() { instance.reset(); }

void AppopenManager::LoadAd() {
  auto* sdk = engine_->system<engine::adsdk::AdSdk>();
  if (!sdk) {
    engine_->log().error("Failed to load the ad. (reason: no ad network)");
    return;
  }
  std::weak_ptr<AppopenManager> self = weak_from_this();
  sdk->first().loadAppOpenAd(AdmobAppOpenID, engine::adsdk::ScreenOrientation::LandscapeLeft,
                             engine::adsdk::AdRequest{},
                             [self](std::shared_ptr<AppOpenAd> loaded, const engine::adsdk::LoadAdError* error) {
                               if (auto me = self.lock()) me->OnAdLoadComplete(std::move(loaded), error);
                             });
}

void AppopenManager::OnAdLoadComplete(std::shared_ptr<AppOpenAd> loaded, const engine::adsdk::LoadAdError* error) {
  // A missing advert counts as a failure even without an error and is logged with the reason
  // "none". An advert already held stays in place.
  if (error || !loaded) {
    engine_->log().info("Failed to load the ad. (reason: " + (error ? error->message : std::string("none")) + ")");
    return;
  }
  ad = std::move(loaded);
}

void AppopenManager::ShowAdIfAvailable() {
  if (!IsAdAvailable() || isShowingAd) return;
  std::weak_ptr<const void> owner = weak_from_this();
  // Handlers run through a weak pointer: the manager may be reset while reports are queued.
  std::weak_ptr<AppopenManager> self = weak_from_this();
  ad->OnAdDidDismissFullScreenContent.subscribe(owner, [self](AppOpenAd& s) {
    if (auto me = self.lock()) me->HandleAdDidDismissFullScreenContent(s);
  });
  ad->OnAdFailedToPresentFullScreenContent.subscribe(owner, [self](AppOpenAd& s, const AdError& e) {
    if (auto me = self.lock()) me->HandleAdFailedToPresentFullScreenContent(s, e);
  });
  ad->OnAdDidPresentFullScreenContent.subscribe(owner, [self](AppOpenAd& s) {
    if (auto me = self.lock()) me->HandleAdDidPresentFullScreenContent(s);
  });
  ad->OnAdDidRecordImpression.subscribe(owner, [self](AppOpenAd& s) {
    if (auto me = self.lock()) me->HandleAdDidRecordImpression(s);
  });
  ad->OnPaidEvent.subscribe(owner, [self](AppOpenAd& s, const AdValue& v) {
    if (auto me = self.lock()) me->HandlePaidEvent(s, v);
  });
  // Comes after the subscriptions, so a report made during this call already finds its handler.
  ad->show();
}

void AppopenManager::HandleAdDidDismissFullScreenContent(AppOpenAd&) {
  engine_->log().info("Closed app open ad");
  isShowingAd = false;
  // Dropped before LoadAd: a load that answers at once keeps its new advert, and one that fails
  // leaves no used advert to show again.
  ad.reset();
  LoadAd();
}

void AppopenManager::HandleAdFailedToPresentFullScreenContent(AppOpenAd&, const AdError& error) {
  engine_->log().info("Failed to present the ad (reason: " + error.message + ")");
  ad.reset();
  LoadAd();
}

void AppopenManager::HandleAdDidPresentFullScreenContent(AppOpenAd&) {
  engine_->log().info("Displayed app open ad");
  isShowingAd = true;
}

void AppopenManager::HandleAdDidRecordImpression(AppOpenAd&) { engine_->log().info("Recorded ad impression"); }

void AppopenManager::HandlePaidEvent(AppOpenAd&, const AdValue& value) {
  engine_->log().info("Received paid event. (currency: " + value.currencyCode +
                      ", value: " + std::to_string(value.value));
}

}  // namespace ads
