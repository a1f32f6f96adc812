/*
 * Plays the part of an ad network whose adverts are separate objects that report through events. A
 * load counts and logs the request, then schedules an answer that settles success or failure from
 * the runtime's reachability and fill setting at that moment. A full-screen show first looks for
 * an obstacle, then marks the advert used, posts the opening report and hands the runtime a
 * Presentation whose callbacks post the later reports. Handles keep only a weak reference to the
 * shared AdRuntime, so their requests do nothing once it is gone, while their callbacks hold the
 * handle itself strongly.
 */
#include "engine/adsdk/FirstNetwork.h"

#include "engine/core/Engine.h"

namespace engine::adsdk {

namespace {

constexpr NetworkId kNet = NetworkId::First;
constexpr const char* kDomain = "first-sdk";

// Error codes as the network reports them.
constexpr int kNetworkError = 2, kNoFill = 3, kAlreadyUsed = 4, kNotReady = 5, kAlreadyShowing = 6, kShowFailed = 7;

// How a load ends, decided when the network answers.
std::optional<AdError> loadOutcome(const AdRuntime& rt) {
  // Reachability comes first, so an offline load gives code 2 even when the fill is NoFill.
  // FailShow counts as a successful load and only stops the later show.
  if (!rt.reachable()) return AdError{kNetworkError, kDomain, "Network error."};
  if (rt.fill(kNet) == Fill::NoFill) return AdError{kNoFill, kDomain, "No fill."};
  return std::nullopt;
}

// Why a show cannot go ahead, if it cannot.
std::optional<AdError> showObstacle(const AdRuntime& rt, bool loaded, bool used) {
  // Tested before the busy check, so a second show of an advert that is still on screen gets code
  // 4 and not code 6.
  if (used) return AdError{kAlreadyUsed, kDomain, "The ad has already been shown."};
  if (!loaded) return AdError{kNotReady, kDomain, "The ad is not ready to be shown."};
  if (rt.fullScreenBusy()) return AdError{kAlreadyShowing, kDomain, "An ad is already showing."};
  if (rt.fill(kNet) == Fill::FailShow) return AdError{kShowFailed, kDomain, "The ad failed to show."};
  return std::nullopt;
}

}  // namespace

// --- Banner views ----------------------------------------------------------------------------

BannerView::BannerView(std::weak_ptr<AdRuntime> rt, std::string unitId, AdSize size, AdPosition position)
    : rt_(std::move(rt)), unitId_(std::move(unitId)), size_(size), position_(position) {
  if (auto r = rt_.lock()) {
    id_ = r->nextId();
    // FullWidth (-1) is replaced by the screen width as it is now, or by 0 without an engine. This
    // has to come before the height, which depends on the resolved width.
    if (size_.width == AdSize::FullWidth) size_.width = r->engine() ? static_cast<int>(r->engine()->screenSize().x) : 0;
    // An adaptive size arrives with height 0 and gets one from its width: 800 gives 90, 500 gives
    // 60 and 360 gives 50. A height already given is kept.
    if (size_.kind == AdSize::Kind::AnchoredAdaptive && size_.height == 0)
      size_.height = size_.width >= 728 ? 90 : size_.width >= 468 ? 60 : 50;
  }
}

void BannerView::loadAd(const AdRequest&) {
  auto rt = rt_.lock();
  if (!rt || destroyed_) return;
  rt->countRequest();
  rt->log(kNet, std::string("request banner load ") + toString(size_.kind) + " unit \"" + unitId_ + "\"");
  // The view must be owned by a shared_ptr, or shared_from_this throws. The captured copy keeps
  // the view alive until the answer, even if the game lets go of it.
  auto self = shared_from_this();
  std::weak_ptr<AdRuntime> weak = rt_;
  rt->schedule(rt->config.loadDelaySeconds, [self, weak] {
    auto live = weak.lock();
    // A view destroyed during the delay gets neither report.
    if (!live || self->destroyed_) return;
    std::string what = std::string(toString(self->size_.kind)) + " unit \"" + self->unitId_ + "\"";
    if (auto err = loadOutcome(*live)) {
      // A failed reload also takes down a banner that was loaded before, since onScreen() needs
      // loaded_.
      self->loaded_ = false;
      live->post(kNet, "banner failed to load " + what + ": " + err->message, [self, e = *err] {
        // destroyed_ is tested again because destroy() may be called between the post and the
        // delivery.
        if (!self->destroyed_) self->OnBannerAdLoadFailed.emit(*self, e);
      });
    } else {
      self->loaded_ = true;
      live->post(kNet, "banner loaded " + what, [self] {
        if (!self->destroyed_) self->OnBannerAdLoaded.emit(*self);
      });
    }
  });
}

void BannerView::show() {
  auto rt = rt_.lock();
  if (!rt || destroyed_) return;
  // visible_ starts out true, so a new banner appears once loaded without this call; it is needed
  // only after hide().
  visible_ = true;
  rt->log(kNet, std::string("request banner show ") + toString(size_.kind) + " at " + toString(position_));
}

void BannerView::hide() {
  auto rt = rt_.lock();
  if (!rt || destroyed_) return;
  visible_ = false;
  rt->log(kNet, std::string("request banner hide ") + toString(size_.kind));
}

void BannerView::destroy() {
  auto rt = rt_.lock();
  if (!rt || destroyed_) return;
  // Nothing clears this flag, and every later request on the view returns early because of it.
  destroyed_ = true;
  visible_ = false;
  rt->log(kNet, std::string("request banner destroy ") + toString(size_.kind));
}

BannerState BannerView::state() const {
  BannerState s;
  s.kind = size_.kind;
  s.position = position_;
  s.unitId = unitId_;
  s.width = size_.width;
  s.height = size_.height;
  s.loaded = loaded_;
  s.visible = visible_;
  s.destroyed = destroyed_;
  // The size is the resolved one, so an adaptive view made 360 wide ends its label in "360x50".
  s.label = std::string("Test Ad - ") + toString(size_.kind) + " banner " + std::to_string(size_.width) + "x" +
            std::to_string(size_.height);
  return s;
}

// --- Interstitial ----------------------------------------------------------------------------

InterstitialAd::InterstitialAd(std::weak_ptr<AdRuntime> rt, std::string unitId)
    : rt_(std::move(rt)), unitId_(std::move(unitId)) {
  if (auto r = rt_.lock()) id_ = r->nextId();
}

void InterstitialAd::loadAd(const AdRequest&) {
  auto rt = rt_.lock();
  if (!rt || destroyed_) return;
  rt->countRequest();
  rt->log(kNet, "request interstitial load unit \"" + unitId_ + "\"");
  auto self = shared_from_this();
  std::weak_ptr<AdRuntime> weak = rt_;
  rt->schedule(rt->config.loadDelaySeconds, [self, weak] {
    auto live = weak.lock();
    // destroy() during the delay drops the answer, but unlike a banner's, a report already posted
    // is still emitted.
    if (!live || self->destroyed_) return;
    if (auto err = loadOutcome(*live)) {
      live->post(kNet, "interstitial failed to load: " + err->message,
                 [self, e = *err] { self->OnAdFailedToLoad.emit(*self, e); });
    } else {
      // Set before the report is posted, so a handler may call show() straight away. Loading again
      // does not clear used_, so one object can be shown once and the next advert needs a new
      // object.
      self->loaded_ = true;
      live->post(kNet, "interstitial loaded unit \"" + self->unitId_ + "\"", [self] { self->OnAdLoaded.emit(*self); });
    }
  });
}

void InterstitialAd::show() {
  auto rt = rt_.lock();
  if (!rt || destroyed_) return;
  rt->countRequest();
  rt->log(kNet, "request interstitial show unit \"" + unitId_ + "\"");
  auto self = shared_from_this();
  // A refused show leaves used_ alone, so an advert blocked by another one on screen can be shown
  // later without a new load.
  if (auto err = showObstacle(*rt, loaded_, used_)) {
    rt->post(kNet, "interstitial failed to show: " + err->message,
             [self, e = *err] { self->OnAdFailedToShow.emit(*self, e); });
    return;
  }
  used_ = true;
  // Posted before present() so that the opening report is queued ahead of the closing one.
  rt->post(kNet, "interstitial opening", [self] { self->OnAdOpening.emit(*self); });
  std::weak_ptr<AdRuntime> weak = rt_;
  AdRuntime::Presentation p;
  p.kind = FullScreenKind::Interstitial;
  p.network = kNet;
  p.unitId = unitId_;
  // Holding self lets the close report go out even if the game has dropped its handle. The flag is
  // ignored because the report is the same either way.
  p.onClose = [self, weak](bool) {
    if (auto live = weak.lock()) live->post(kNet, "interstitial closed", [self] { self->OnAdClosed.emit(*self); });
  };
  rt->present(std::move(p));
}

void InterstitialAd::destroy() {
  auto rt = rt_.lock();
  if (!rt || destroyed_) return;
  // Blocks later requests and a pending load answer, but does not ask the runtime to take down an
  // advert on screen.
  destroyed_ = true;
  rt->log(kNet, "request interstitial destroy unit \"" + unitId_ + "\"");
}

// --- Rewarded --------------------------------------------------------------------------------

RewardedAd::RewardedAd(std::weak_ptr<AdRuntime> rt, std::string unitId)
    : rt_(std::move(rt)), unitId_(std::move(unitId)) {
  if (auto r = rt_.lock()) id_ = r->nextId();
}

void RewardedAd::loadAd(const AdRequest&) {
  auto rt = rt_.lock();
  // Rewarded adverts have no destroy(), so the runtime's life is all that is tested here and in
  // the answer.
  if (!rt) return;
  rt->countRequest();
  rt->log(kNet, "request rewarded load unit \"" + unitId_ + "\"");
  auto self = shared_from_this();
  std::weak_ptr<AdRuntime> weak = rt_;
  rt->schedule(rt->config.loadDelaySeconds, [self, weak] {
    auto live = weak.lock();
    if (!live) return;
    if (auto err = loadOutcome(*live)) {
      live->post(kNet, "rewarded failed to load: " + err->message,
                 [self, e = *err] { self->OnAdFailedToLoad.emit(*self, e); });
    } else {
      self->loaded_ = true;
      live->post(kNet, "rewarded loaded unit \"" + self->unitId_ + "\"", [self] { self->OnAdLoaded.emit(*self); });
    }
  });
}

void RewardedAd::show() {
  auto rt = rt_.lock();
  if (!rt) return;
  rt->countRequest();
  rt->log(kNet, "request rewarded show unit \"" + unitId_ + "\"");
  auto self = shared_from_this();
  if (auto err = showObstacle(*rt, loaded_, used_)) {
    rt->post(kNet, "rewarded failed to show: " + err->message,
             [self, e = *err] { self->OnAdFailedToShow.emit(*self, e); });
    return;
  }
  // From here on isLoaded() is false, although loaded_ itself stays true.
  used_ = true;
  rt->post(kNet, "rewarded opening", [self] { self->OnAdOpening.emit(*self); });
  std::weak_ptr<AdRuntime> weak = rt_;
  AdRuntime::Presentation p;
  p.kind = FullScreenKind::Rewarded;
  p.network = kNet;
  p.unitId = unitId_;
  // Earning and closing report separately. OnAdClosed does not say whether the reward was earned,
  // so the game has to grant it from OnUserEarnedReward.
  p.onEarn = [self, weak] {
    if (auto live = weak.lock())
      live->post(kNet, "rewarded earned reward 10 Reward", [self] {
        self->OnUserEarnedReward.emit(*self, Reward{10.0, "Reward"});
      });
  };
  p.onClose = [self, weak](bool) {
    if (auto live = weak.lock()) live->post(kNet, "rewarded closed", [self] { self->OnAdClosed.emit(*self); });
  };
  rt->present(std::move(p));
}

// --- App-open --------------------------------------------------------------------------------

AppOpenAd::AppOpenAd(std::weak_ptr<AdRuntime> rt, std::string unitId, ScreenOrientation orientation)
    : rt_(std::move(rt)), unitId_(std::move(unitId)), orientation_(orientation) {
  if (auto r = rt_.lock()) id_ = r->nextId();
}

void AppOpenAd::show() {
  auto rt = rt_.lock();
  if (!rt) return;
  rt->countRequest();
  rt->log(kNet, "request app-open show unit \"" + unitId_ + "\"");
  auto self = shared_from_this();
  // Passes true for loaded because loadAppOpenAd makes the object only after a successful load, so
  // code 5 cannot come up here.
  if (auto err = showObstacle(*rt, true, used_)) {
    rt->post(kNet, "app-open failed to present: " + err->message,
             [self, e = *err] { self->OnAdFailedToPresentFullScreenContent.emit(*self, e); });
    return;
  }
  used_ = true;
  rt->post(kNet, "app-open presented", [self] { self->OnAdDidPresentFullScreenContent.emit(*self); });
  rt->post(kNet, "app-open impression", [self] { self->OnAdDidRecordImpression.emit(*self); });
  rt->post(kNet, "app-open paid USD 1500", [self] {
    // The value is in micros: 1500 / 1,000,000 is 0.0015 USD.
    self->OnPaidEvent.emit(*self, AdValue{"USD", 1500, AdValue::Precision::Estimated});
  });
  std::weak_ptr<AdRuntime> weak = rt_;
  AdRuntime::Presentation p;
  p.kind = FullScreenKind::AppOpen;
  p.network = kNet;
  p.unitId = unitId_;
  p.onClose = [self, weak](bool) {
    if (auto live = weak.lock())
      live->post(kNet, "app-open dismissed", [self] { self->OnAdDidDismissFullScreenContent.emit(*self); });
  };
  rt->present(std::move(p));
}

void AppStateNotifier::setState(AppState s) {
  // The state starts as Foreground, so a first call with Foreground reports nothing.
  if (s == state_) return;
  // Stored before the runtime is looked up, so state() is right even when no report can go out.
  state_ = s;
  auto rt = rt_.lock();
  if (!rt) return;
  rt->post(kNet, std::string("app state ") + toString(s), [this, s] { AppStateChanged.emit(s); });
}

// --- The network -----------------------------------------------------------------------------

FirstNetwork::FirstNetwork(std::shared_ptr<AdRuntime> rt) : rt_(std::move(rt)), notifier_(rt_) {}

void FirstNetwork::initialize(std::function<void(const InitializationStatus&)> onComplete) {
  rt_->countRequest();
  rt_->log(kNet, "request initialize");
  std::weak_ptr<AdRuntime> weak = rt_;
  // Completion does not depend on reachability or fill. Each call schedules its own answer, so
  // calling twice reports twice.
  rt_->schedule(rt_->config.loadDelaySeconds, [this, weak, onComplete = std::move(onComplete)] {
    auto live = weak.lock();
    if (!live) return;
    // Set before the post, so initialized() is already true when the handler runs.
    initialized_ = true;
    live->post(kNet, "initialization complete", [onComplete] {
      if (onComplete) onComplete(InitializationStatus{true});
    });
  });
}

void FirstNetwork::setRequestConfiguration(const RequestConfiguration& c) {
  // Replaces the whole earlier configuration, so a caller changing one field must pass the others
  // again.
  requestConfiguration_ = c;
  rt_->log(kNet, "request configuration: child-directed tag " +
                     std::to_string(static_cast<int>(c.tagForChildDirectedTreatment)) + ", same-app key " +
                     (c.sameAppKeyEnabled ? "enabled" : "disabled"));
}

void FirstNetwork::setiOSAppPauseOnBackground(bool on) {
  pauseOnBackground_ = on;
  rt_->log(kNet, std::string("pause on background ") + (on ? "on" : "off"));
}

std::shared_ptr<BannerView> FirstNetwork::createBannerView(std::string unitId, AdSize size, AdPosition position) {
  auto b = std::make_shared<BannerView>(rt_, std::move(unitId), size, position);
  // Only banners are registered on creation; full-screen adverts reach the runtime through
  // present().
  rt_->addBanner(b);
  // unitId was moved from above, so the id is read back from the view.
  rt_->log(kNet, std::string("create banner ") + toString(size.kind) + " unit \"" + b->unitId() + "\" at " +
                     toString(position));
  return b;
}

std::shared_ptr<InterstitialAd> FirstNetwork::createInterstitialAd(std::string unitId) {
  return std::make_shared<InterstitialAd>(rt_, std::move(unitId));
}

std::shared_ptr<RewardedAd> FirstNetwork::createRewardedAd(std::string unitId) {
  return std::make_shared<RewardedAd>(rt_, std::move(unitId));
}

void FirstNetwork::loadAppOpenAd(std::string unitId, ScreenOrientation orientation, const AdRequest&,
                                 LoadAppOpenHandler onLoaded) {
  rt_->countRequest();
  rt_->log(kNet, "request app-open load unit \"" + unitId + "\" " + toString(orientation));
  std::weak_ptr<AdRuntime> weak = rt_;
  rt_->schedule(rt_->config.loadDelaySeconds, [weak, unitId, orientation, onLoaded = std::move(onLoaded)] {
    auto live = weak.lock();
    if (!live) return;
    if (auto err = loadOutcome(*live)) {
      live->post(kNet, "app-open failed to load: " + err->message, [onLoaded, e = *err] {
        // The pointer refers to the copy held by this callback and is valid only during the call;
        // a handler that needs the error later must copy it.
        if (onLoaded) onLoaded(nullptr, &e);
      });
    } else {
      auto ad = std::make_shared<AppOpenAd>(weak, unitId, orientation);
      // The callback owns the advert until delivery. After that the handler has to keep the
      // pointer, or the advert is released.
      live->post(kNet, "app-open loaded unit \"" + unitId + "\"", [onLoaded, ad] {
        if (onLoaded) onLoaded(ad, nullptr);
      });
    }
  });
}

}  // namespace engine::adsdk
