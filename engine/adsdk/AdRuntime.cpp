#include "engine/adsdk/AdRuntime.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/adsdk/FirstNetwork.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"

namespace engine::adsdk {

const char* prefix(NetworkId n) { return n == NetworkId::First ? "[first-sdk] " : "[second-sdk] "; }

AdRuntime::AdRuntime(AdSdkConfig c) : config(c), rng_(c.chaosSeed) {}

void AdRuntime::log(NetworkId n, const std::string& text) const {
  if (engine_) engine_->log().info(prefix(n) + text);
}

bool AdRuntime::reachable() const {
  if (!engine_) return true;
  auto* platform = engine_->system<Platform>();
  return !platform || platform->reachability() != NetworkReachability::NotReachable;
}

bool AdRuntime::chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < p; }

// --- Real-time events ------------------------------------------------------------------------

void AdRuntime::schedule(double seconds, std::function<void()> fn) {
  int64_t delay = seconds > 0 ? static_cast<int64_t>(std::llround(seconds * 1e9)) : 0;
  timeline_.push_back({nowNs_ + delay, ++seq_, std::move(fn)});
}

void AdRuntime::advance(int64_t ns) {
  nowNs_ += std::max<int64_t>(ns, 0);
  // Events scheduled by a due event run in the same pass when they are due too.
  for (;;) {
    auto due = std::min_element(timeline_.begin(), timeline_.end(), [](const Scheduled& a, const Scheduled& b) {
      return a.dueNs != b.dueNs ? a.dueNs < b.dueNs : a.seq < b.seq;
    });
    if (due == timeline_.end() || due->dueNs > nowNs_) break;
    std::function<void()> fn = std::move(due->fn);
    timeline_.erase(due);
    fn();
  }
}

// --- Reports ---------------------------------------------------------------------------------

void AdRuntime::post(NetworkId n, std::string logText, std::function<void()> deliver) {
  int64_t due = nowNs_;
  bool twice = false;
  if (config.chaosSeed != 0) {
    if (chance(0.5))
      due += static_cast<int64_t>(std::uniform_real_distribution<double>(0.0, config.chaosMaxLateSeconds)(rng_) * 1e9);
    twice = chance(config.chaosDuplicateChance);
  }
  int64_t& last = lastDue_[n == NetworkId::First ? 0 : 1];
  due = std::max(due, last);  // a network's reports keep their order, however late
  last = due;
  if (twice) queue_.push_back({due, n, logText + " (again)", deliver});
  queue_.push_back({due, n, std::move(logText), std::move(deliver)});
}

void AdRuntime::deliver() {
  size_t remaining = queue_.size();  // reports posted by a handler wait for the next frame
  size_t i = 0;
  while (i < queue_.size() && remaining > 0) {
    if (engine_ && engine_->paused()) return;
    --remaining;
    if (queue_[i].dueNs > nowNs_) {
      ++i;
      continue;
    }
    Report r = std::move(queue_[i]);
    queue_.erase(queue_.begin() + static_cast<long>(i));
    log(r.network, "report " + r.logText);
    try {
      r.deliver();
    } catch (const std::exception& e) {
      if (engine_) engine_->log().error(prefix(r.network) + std::string("report handler failed: ") + e.what());
    }
  }
}

// --- Full-screen adverts ---------------------------------------------------------------------

void AdRuntime::present(Presentation p) {
  Showing s{nextId(), std::move(p), nowNs_, RewardOutcome::Earn};
  if (s.p.kind == FullScreenKind::Rewarded) {
    s.outcome = nextReward.value_or(config.reward);
    nextReward.reset();
  }
  const uint64_t id = s.id;
  const FullScreenKind kind = s.p.kind;
  const RewardOutcome outcome = s.outcome;
  const NetworkId network = s.p.network;
  log(network, std::string("on screen: ") + toString(kind) + " " + s.p.unitId);
  showing_ = std::move(s);
  if (engine_) engine_->setPaused(true);

  if (kind == FullScreenKind::Rewarded && outcome == RewardOutcome::Earn) {
    schedule(config.rewardAfterSeconds, [this, id, network] {
      if (!showing_ || showing_->id != id || showing_->earned) return;
      showing_->earned = true;
      ++rewardsEarned_;
      log(network, "reward earned");
      if (config.chaosSeed != 0 && chance(config.chaosRewardAfterCloseChance))
        showing_->earnAfterClose = true;
      else if (showing_->p.onEarn)
        showing_->p.onEarn();
    });
  }
  if (kind == FullScreenKind::Rewarded && outcome == RewardOutcome::CloseEarly) {
    double at = std::min(config.closeEarlySeconds, config.rewardAfterSeconds * 0.5);
    schedule(at, [this, id] {
      if (showing_ && showing_->id == id) closeShowing("closed early by the player");
    });
  }
  if (config.autoCloseSeconds > 0) {
    schedule(config.autoCloseSeconds, [this, id] {
      if (showing_ && showing_->id == id) closeShowing("closed itself");
    });
  }
}

void AdRuntime::closeShowing(const char* why) {
  Showing s = std::move(*showing_);
  showing_.reset();
  bool watched = s.earned || (nowNs_ - s.startNs) >= static_cast<int64_t>(config.rewardAfterSeconds * 1e9);
  if (s.p.kind == FullScreenKind::Rewarded) watched = s.earned;
  log(s.p.network, std::string(toString(s.p.kind)) + " " + why);
  if (s.p.onClose) s.p.onClose(watched);
  if (s.earnAfterClose && s.p.onEarn) s.p.onEarn();
  if (engine_) engine_->setPaused(false);
}

bool AdRuntime::closeFullScreen() {
  if (!showing_) return false;
  closeShowing("closed by the player");
  return true;
}

bool AdRuntime::clickFullScreen() {
  if (!showing_) return false;
  log(showing_->p.network, "creative clicked");
  if (showing_->p.onClick) showing_->p.onClick();
  return true;
}

FullScreenState AdRuntime::fullScreen() const {
  FullScreenState st;
  if (!showing_) return st;
  const Showing& s = *showing_;
  st.kind = s.p.kind;
  st.network = s.p.network;
  st.unitId = s.p.unitId;
  st.secondsOnScreen = static_cast<double>(nowNs_ - s.startNs) / 1e9;
  st.rewardEarned = s.earned;
  st.label = std::string("Test Ad - ") + toString(s.p.kind) + " - " +
             (s.p.network == NetworkId::First ? "first-sdk" : "second-sdk");
  if (s.p.kind != FullScreenKind::Rewarded) {
    st.status = "Close";
  } else if (s.earned) {
    st.status = "Reward earned - close to continue";
  } else {
    int left = static_cast<int>(std::ceil(std::max(0.0, config.rewardAfterSeconds - st.secondsOnScreen)));
    st.status = "Reward in " + std::to_string(left) + " s";
  }
  return st;
}

// --- Banners ---------------------------------------------------------------------------------

void AdRuntime::addBanner(const std::shared_ptr<BannerView>& b) {
  std::erase_if(banners_, [](const std::weak_ptr<BannerView>& w) { return w.expired(); });
  banners_.push_back(b);
}

BannerRect bannerRectOn(AdPosition position, float w, float h, float sx, float sy) {
  float left = (sx - w) * 0.5f, bottom = (sy - h) * 0.5f;
  switch (position) {
    case AdPosition::Top:
      bottom = sy - h;
      break;
    case AdPosition::Bottom:
      bottom = 0;
      break;
    case AdPosition::TopLeft:
      left = 0, bottom = sy - h;
      break;
    case AdPosition::TopRight:
      left = sx - w, bottom = sy - h;
      break;
    case AdPosition::BottomLeft:
      left = 0, bottom = 0;
      break;
    case AdPosition::BottomRight:
      left = sx - w, bottom = 0;
      break;
    case AdPosition::CenterLeft:
      left = 0;
      break;
    case AdPosition::CenterRight:
      left = sx - w;
      break;
    case AdPosition::Center:
      break;
  }
  return {left, bottom, left + w, bottom + h};
}

void AdRuntime::bannerRects(float sx, float sy, std::vector<BannerRect>& out) const {
  out.clear();
  for (auto& w : banners_)
    if (auto b = w.lock())
      if (b->onScreen() && b->size().width > 0 && b->size().height > 0)
        out.push_back(bannerRectOn(b->position(), static_cast<float>(b->size().width),
                                   static_cast<float>(b->size().height), sx, sy));
}

std::vector<BannerState> AdRuntime::banners() const {
  std::vector<BannerState> out;
  for (auto& w : banners_)
    if (auto b = w.lock()) out.push_back(b->state());
  return out;
}

}  // namespace engine::adsdk
