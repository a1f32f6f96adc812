#pragma once
// The two stand-in ad networks as one engine system. They run on real time, also while the game
// is paused behind a full-screen advert, and hand their reports to the game at the start of the
// next game frame, in their order. Every request and report is written to the engine log with
// the network's prefix ("[first-sdk] ", "[second-sdk] ").
#include <memory>
#include <vector>

#include "engine/adsdk/AdRuntime.h"
#include "engine/adsdk/FirstNetwork.h"
#include "engine/adsdk/SecondNetwork.h"
#include "engine/core/System.h"

namespace engine::adsdk {

class AdSdk : public EngineSystem {
 public:
  explicit AdSdk(AdSdkConfig config = {});
  ~AdSdk() override;

  FirstNetwork& first() { return *first_; }
  SecondNetwork& second() { return *second_; }

  // Behaviour, from scripts, tests or a configuration set.
  const AdSdkConfig& config() const { return rt_->config; }
  void setConfig(const AdSdkConfig& c);
  void setFill(NetworkId n, Fill f);
  // What the next rewarded advert does (then the configured default applies again).
  void setNextReward(RewardOutcome r) { rt_->nextReward = r; }
  // Full-screen adverts close themselves after this many seconds of real time; 0 never.
  void setAutoClose(double seconds) { rt_->config.autoCloseSeconds = seconds < 0 ? 0 : seconds; }

  // The player's actions on the full-screen advert; false when none is on screen.
  bool closeFullScreen() { return rt_->closeFullScreen(); }
  bool clickFullScreen() { return rt_->clickFullScreen(); }

  // State for renderers, tests and scripts.
  FullScreenState fullScreen() const { return rt_->fullScreen(); }
  std::vector<BannerState> banners() const { return rt_->banners(); }
  void bannerRects(float sx, float sy, std::vector<BannerRect>& out) const { rt_->bannerRects(sx, sy, out); }
  // A banner of this kind is loaded, visible and not destroyed.
  bool bannerOnScreen(AdSize::Kind kind) const;
  size_t requestCount() const { return rt_->requests(); }
  size_t pendingReports() const { return rt_->pendingReports(); }
  // Distinct rewards the networks have granted (a repeated report counts once).
  int rewardsEarned() const { return rt_->rewardsEarned(); }

  // The desktop front end passes its window's focus and minimise events; the app-state
  // notifier reports background while the window is minimised or unfocused.
  enum class WindowEvent { FocusGained, FocusLost, Minimised, Restored };
  void onWindowEvent(WindowEvent e);

  void onAttach(Engine& e) override;
  void beginFrame() override;
  void realTime(int64_t realDeltaNs) override;

 private:
  std::shared_ptr<AdRuntime> rt_;
  std::unique_ptr<FirstNetwork> first_;
  std::unique_ptr<SecondNetwork> second_;
  bool focused_ = true, minimised_ = false;
};

}  // namespace engine::adsdk
