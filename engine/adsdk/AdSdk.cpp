#include "engine/adsdk/AdSdk.h"

namespace engine::adsdk {

AdSdk::AdSdk(AdSdkConfig config)
    : rt_(std::make_shared<AdRuntime>(config)),
      first_(std::make_unique<FirstNetwork>(rt_)),
      second_(std::make_unique<SecondNetwork>(rt_)) {}

// Handles the game still holds see the runtime gone and do nothing from here on.
AdSdk::~AdSdk() = default;

void AdSdk::setConfig(const AdSdkConfig& c) {
  rt_->config = c;
  rt_->reseed(c.chaosSeed);
}

void AdSdk::setFill(NetworkId n, Fill f) {
  (n == NetworkId::First ? rt_->config.first : rt_->config.second) = f;
  rt_->log(n, std::string("set to ") + (f == Fill::Fill ? "fill" : f == Fill::NoFill ? "no fill" : "fail shows"));
}

bool AdSdk::bannerOnScreen(AdSize::Kind kind) const {
  for (const BannerState& b : rt_->banners())
    if (b.kind == kind && b.onScreen()) return true;
  return false;
}

void AdSdk::onWindowEvent(WindowEvent e) {
  switch (e) {
    case WindowEvent::FocusGained:
      focused_ = true;
      break;
    case WindowEvent::FocusLost:
      focused_ = false;
      break;
    case WindowEvent::Minimised:
      minimised_ = true;
      break;
    case WindowEvent::Restored:
      minimised_ = false;
      break;
  }
  first_->appStateNotifier().setState(focused_ && !minimised_ ? AppState::Foreground : AppState::Background);
}

void AdSdk::onAttach(Engine& e) { rt_->attach(e); }

void AdSdk::beginFrame() { rt_->deliver(); }

void AdSdk::realTime(int64_t realDeltaNs) { rt_->advance(realDeltaNs); }

}  // namespace engine::adsdk
