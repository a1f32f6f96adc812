#include "level/FPSCounter.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/ui/Text.h"
#include "level/PrefKeys.h"

namespace level {

void FPSCounter::onStart() {
  stored_ = readInt(prefs(), keys::ShowFps);
  show(stored_ == 1);
  if (label) label->text = "FPS :";
}

void FPSCounter::update() {
  const engine::Time& t = engine().time();
  windowNs_ += t.realDeltaNs;
  ++framesInWindow_;
  if (windowNs_ < kRefreshNs) return;
  // The saved key may have been changed by another screen since the last look.
  if (int stored = readInt(prefs(), keys::ShowFps); stored != stored_) {
    stored_ = stored;
    show(stored == 1);
  }
  if (label && shown_) {
    if (t.timeScale == 0.0f) {
      label->text = "Pause";
    } else {
      const double seconds = static_cast<double>(windowNs_) / engine::Time::kNsPerSecond;
      label->text = "FPS :" + std::to_string(std::lround(framesInWindow_ / seconds));
    }
  }
  windowNs_ = 0;
  framesInWindow_ = 0;
}

void FPSCounter::Toggle() {
  const bool on = !shown_;
  show(on);
  // The screen follows the key even when the write fails; the log says it was not kept.
  stored_ = on ? 1 : 0;
  prefs().setInt(keys::ShowFps, stored_);
}

void FPSCounter::show(bool on) {
  shown_ = on;
  if (display) display->setActive(on);
}

}  // namespace level
