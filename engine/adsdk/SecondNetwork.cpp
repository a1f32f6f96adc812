/*
 * Plays the part of an ad network that knows its adverts by placement id and reports to listener
 * objects. Start-up must reach Ready before a load or show is accepted; a load then marks the
 * placement as loaded after a delay, and a show uses up that mark before presenting. Refused loads
 * and shows are answered by a posted failure report, not by a return value.
 */
#include "engine/adsdk/SecondNetwork.h"

#include <algorithm>
#include <cctype>

namespace engine::adsdk {

namespace {

constexpr NetworkId kNet = NetworkId::Second;

// A listener as a request names it: its lifetime is taken at once, while it is surely alive.
template <class L>
struct Ref {
  L* listener;
  std::weak_ptr<const void> alive;
  // A null listener gets an empty weak_ptr, so its request is still carried out and only the
  // reports are dropped.
  explicit Ref(L* l) : listener(l), alive(l ? l->lifetime() : std::weak_ptr<const void>{}) {}
};

// A report that reaches the listener only while it is alive.
template <class L, class F>
std::function<void()> toListener(Ref<L> ref, F f) {
  // Copies ref and f because the callback outlives the request. The raw pointer alone cannot show
  // that the listener is gone, so the token is tested before it is used.
  return [ref, f] {
    if (ref.listener && !ref.alive.expired()) f(*ref.listener);
  };
}

}  // namespace

SecondNetwork::SecondNetwork(std::shared_ptr<AdRuntime> rt) : rt_(std::move(rt)) {}

void SecondNetwork::initialize(const std::string& gameId, bool testMode, InitializationListener* l) {
  Ref listener(l);
  rt_->countRequest();
  rt_->log(kNet, "request initialize game \"" + gameId + "\" test mode " + (testMode ? "on" : "off"));
  // Failed is left out, so start-up can be tried again after a failure. A repeat call while
  // starting or ready keeps the first game id and test mode, and its listener hears nothing.
  if (state_ == State::Starting || state_ == State::Ready) return;  // started once per run
  gameId_ = gameId;
  testMode_ = testMode;
  if (gameId.empty()) {
    state_ = State::Failed;
    rt_->post(kNet, "initialization failed: empty game id", toListener(listener, [](InitializationListener& to) {
                to.OnInitializationFailed(InitializationError::InvalidArgument, "Game ID is empty");
              }));
    return;
  }
  // Set before the delay so that a second call in the meantime is turned away.
  state_ = State::Starting;
  std::weak_ptr<AdRuntime> weak = rt_;
  rt_->schedule(rt_->config.loadDelaySeconds, [this, weak, listener] {
    auto rt = weak.lock();
    if (!rt) return;
    if (!rt->reachable()) {
      state_ = State::Failed;
      rt->post(kNet, "initialization failed: no network", toListener(listener, [](InitializationListener& to) {
                 to.OnInitializationFailed(InitializationError::InternalError, "Network is unreachable");
               }));
      return;
    }
    state_ = State::Ready;
    rt->post(kNet, "initialization complete",
             toListener(listener, [](InitializationListener& to) { to.OnInitializationComplete(); }));
  });
}

void SecondNetwork::load(const std::string& placementId, LoadListener* l) {
  Ref listener(l);
  rt_->countRequest();
  rt_->log(kNet, "request load \"" + placementId + "\"");
  // Tested at the time of the call: a load made while start-up is still pending is refused, not
  // queued.
  if (state_ != State::Ready) {
    rt_->post(kNet, "failed to load \"" + placementId + "\": not initialized",
              toListener(listener, [placementId](LoadListener& to) {
                to.OnAdFailedToLoad(placementId, LoadError::InitializeFailed, "The network is not initialized");
              }));
    return;
  }
  std::weak_ptr<AdRuntime> weak = rt_;
  rt_->schedule(rt_->config.loadDelaySeconds, [this, weak, placementId, listener] {
    auto rt = weak.lock();
    if (!rt) return;
    if (!rt->reachable()) {
      rt->post(kNet, "failed to load \"" + placementId + "\": no network",
               toListener(listener, [placementId](LoadListener& to) {
                 to.OnAdFailedToLoad(placementId, LoadError::InternalError, "Network is unreachable");
               }));
    } else if (rt->fill(kNet) == Fill::NoFill) {
      rt->post(kNet, "failed to load \"" + placementId + "\": no fill",
               toListener(listener, [placementId](LoadListener& to) {
                 to.OnAdFailedToLoad(placementId, LoadError::NoFill, "No fill");
               }));
    } else {
      // Marked before the report, so a listener may call show() from OnAdLoaded. This is a flag
      // and not a count, so two loads in a row still allow one show. A failed load leaves an
      // earlier mark in place.
      loaded_[placementId] = true;
      rt->post(kNet, "loaded \"" + placementId + "\"",
               toListener(listener, [placementId](LoadListener& to) { to.OnAdLoaded(placementId); }));
    }
  });
}

void SecondNetwork::show(const std::string& placementId, ShowListener* l) {
  Ref listener(l);
  rt_->countRequest();
  rt_->log(kNet, "request show \"" + placementId + "\"");
  // Called only within show(), so it can capture by reference; the posted lambda copies what it
  // needs because it may run after show() has returned.
  auto fail = [&](ShowError e, const std::string& message) {
    rt_->post(kNet, "show failed \"" + placementId + "\": " + toString(e),
              toListener(listener,
                         [placementId, e, message](ShowListener& to) { to.OnShowFailure(placementId, e, message); }));
  };
  // The first obstacle found is the one reported. All four tests come before the loaded mark is
  // cleared, so a placement refused with AlreadyShowing can be tried again without a new load.
  if (state_ != State::Ready) return fail(ShowError::NotInitialized, "The network is not initialized");
  if (!isLoaded(placementId)) return fail(ShowError::NotReady, "Placement " + placementId + " is not ready");
  if (rt_->fullScreenBusy()) return fail(ShowError::AlreadyShowing, "An ad is already showing");
  if (rt_->fill(kNet) == Fill::FailShow) return fail(ShowError::VideoPlayerError, "The video player failed");

  loaded_[placementId] = false;  // a loaded placement is shown once
  rt_->post(kNet, "show started \"" + placementId + "\"",
            toListener(listener, [placementId](ShowListener& to) { to.OnShowStart(placementId); }));
  std::weak_ptr<AdRuntime> weak = rt_;
  AdRuntime::Presentation p;
  // The kind is read now, so a later setPlacementKind affects only later shows.
  p.kind = placementKind(placementId);
  p.network = kNet;
  p.unitId = placementId;
  p.onClick = [weak, placementId, listener] {
    if (auto rt = weak.lock())
      rt->post(kNet, "show clicked \"" + placementId + "\"",
               toListener(listener, [placementId](ShowListener& to) { to.OnShowClick(placementId); }));
  };
  // A close with watched false reports Skipped; Unknown is never reported from here.
  p.onClose = [weak, placementId, listener](bool watched) {
    auto rt = weak.lock();
    if (!rt) return;
    ShowCompletionState st = watched ? ShowCompletionState::Completed : ShowCompletionState::Skipped;
    rt->post(kNet, "show complete \"" + placementId + "\" " + toString(st),
             toListener(listener, [placementId, st](ShowListener& to) { to.OnShowComplete(placementId, st); }));
  };
  rt_->present(std::move(p));
}

bool SecondNetwork::isLoaded(const std::string& placementId) const {
  // Uses find because operator[] would add an entry and cannot be called in a const method. An id
  // never loaded and one already shown both give false.
  auto it = loaded_.find(placementId);
  return it != loaded_.end() && it->second;
}

void SecondNetwork::setPlacementKind(const std::string& placementId, FullScreenKind kind) {
  kinds_[placementId] = kind;
}

FullScreenKind SecondNetwork::placementKind(const std::string& placementId) const {
  // A kind that was set wins over the one taken from the id.
  if (auto it = kinds_.find(placementId); it != kinds_.end()) return it->second;
  std::string lower = placementId;
  // Lower-casing a copy makes the test ignore case: "Level_REWARD_2" becomes "level_reward_2" and
  // is Rewarded, while "level_end" is Interstitial. The unsigned char parameter matters because
  // tolower is undefined for most negative values.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find("reward") != std::string::npos ? FullScreenKind::Rewarded : FullScreenKind::Interstitial;
}

}  // namespace engine::adsdk
