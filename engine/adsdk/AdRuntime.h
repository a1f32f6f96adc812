#pragma once
// The state both stand-in networks share: their settings, the real-time clock they run on, the
// queue of reports on the way to the game, the full-screen advert on screen and the banners.
// Handles reach it through a weak pointer, so a handle that outlives the system does nothing.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/adsdk/AdTypes.h"

namespace engine {
class Engine;
}

namespace engine::adsdk {

class BannerView;

struct AdSdkConfig {
  double loadDelaySeconds = 0.5;  // a load (and a start-up) answers this long after the request
  double rewardAfterSeconds = 5.0;
  double closeEarlySeconds = 1.0;  // RewardOutcome::CloseEarly: the player closes after this long
  double autoCloseSeconds = 0.0;   // full-screen adverts close themselves after this long; 0 never
  Fill first = Fill::Fill;
  Fill second = Fill::Fill;
  RewardOutcome reward = RewardOutcome::Earn;  // unless a one-shot setting overrides it
  // Misbehaviour of a flaky network, for robustness tests (0: off): reports arrive late (in
  // their order per network), some twice, and some rewards only after the close report.
  uint32_t chaosSeed = 0;
  double chaosMaxLateSeconds = 1.5;
  double chaosDuplicateChance = 0.2;
  double chaosRewardAfterCloseChance = 0.3;
};

// What a renderer draws for the full-screen test creative, and what tests and scripts check.
struct FullScreenState {
  FullScreenKind kind = FullScreenKind::None;
  NetworkId network = NetworkId::First;
  std::string unitId;  // unit id (first network) or placement id (second)
  std::string label;   // "Test Ad - rewarded - first-sdk"
  std::string status;  // "Reward in 3 s", "Reward earned - close to continue", "Close"
  double secondsOnScreen = 0;
  bool rewardEarned = false;
};

struct BannerState {
  AdSize::Kind kind = AdSize::Kind::Standard;
  AdPosition position = AdPosition::Top;
  std::string unitId;
  std::string label;
  int width = 0, height = 0;
  bool loaded = false, visible = false, destroyed = false;
  bool onScreen() const { return loaded && visible && !destroyed; }
};

// Where a banner of this size and position stands on a screen of sx by sy pixels (origin at the
// bottom-left), as the window game draws it.
struct BannerRect {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
BannerRect bannerRectOn(AdPosition position, float width, float height, float sx, float sy);

const char* prefix(NetworkId n);

class AdRuntime {
 public:
  explicit AdRuntime(AdSdkConfig c);

  void attach(Engine& e) { engine_ = &e; }
  Engine* engine() const { return engine_; }

  AdSdkConfig config;
  std::optional<RewardOutcome> nextReward;  // one-shot, for the next rewarded advert

  int64_t nowNs() const { return nowNs_; }
  void log(NetworkId n, const std::string& text) const;
  bool reachable() const;
  Fill fill(NetworkId n) const { return n == NetworkId::First ? config.first : config.second; }
  void countRequest() { ++requests_; }
  size_t requests() const { return requests_; }
  uint64_t nextId() { return ++ids_; }

  // Network-side events on real time: they run while the game is paused.
  void schedule(double seconds, std::function<void()> fn);
  void advance(int64_t ns);

  // A report to the game: queued now, delivered (and logged) at the start of a game frame.
  void post(NetworkId n, std::string logText, std::function<void()> deliver);
  // Delivers the due reports in their order; stops when a report pauses the game.
  void deliver();
  size_t pendingReports() const { return queue_.size(); }

  // The full-screen advert: shown on request, pausing the game until it closes.
  struct Presentation {
    FullScreenKind kind = FullScreenKind::Interstitial;
    NetworkId network = NetworkId::First;
    std::string unitId;
    std::function<void()> onEarn;               // posts the reward report (rewarded only)
    std::function<void(bool watched)> onClose;  // posts the close reports
    std::function<void()> onClick;
  };
  bool fullScreenBusy() const { return showing_.has_value(); }
  void present(Presentation p);
  bool closeFullScreen();
  bool clickFullScreen();
  FullScreenState fullScreen() const;
  int rewardsEarned() const { return rewardsEarned_; }

  void addBanner(const std::shared_ptr<BannerView>& b);
  std::vector<BannerState> banners() const;
  // The screen rectangles of the banners on screen now, into out (cleared first; no allocation once
  // out has room for them).
  void bannerRects(float sx, float sy, std::vector<BannerRect>& out) const;

  bool chance(double p);
  void reseed(uint32_t seed) { rng_.seed(seed); }

 private:
  struct Scheduled {
    int64_t dueNs;
    uint64_t seq;
    std::function<void()> fn;
  };
  struct Report {
    int64_t dueNs;
    NetworkId network;
    std::string logText;
    std::function<void()> deliver;
  };
  struct Showing {
    uint64_t id;
    Presentation p;
    int64_t startNs;
    RewardOutcome outcome;
    bool earned = false;
    bool earnAfterClose = false;
  };
  void closeShowing(const char* why);

  Engine* engine_ = nullptr;
  int64_t nowNs_ = 0;
  std::vector<Scheduled> timeline_;
  uint64_t seq_ = 0;
  std::deque<Report> queue_;
  int64_t lastDue_[2] = {0, 0};
  std::optional<Showing> showing_;
  std::vector<std::weak_ptr<BannerView>> banners_;
  std::mt19937 rng_;
  size_t requests_ = 0;
  uint64_t ids_ = 0;
  int rewardsEarned_ = 0;
};

}  // namespace engine::adsdk
