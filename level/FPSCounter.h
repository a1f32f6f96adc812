#pragma once
// The frame-rate overlay: a small label "FPSCounter" that shows "FPS :" and the frame rate,
// refreshed every 0.1 s of real time, or "Pause" while the game's time scale is 0. Off unless the
// saved key "showFps" is 1; Toggle (F3, the settings screen) flips it and saves the choice.
// The component sits on an object that stays active, so it keeps following the saved key while
// its label is hidden.
#include <cstdint>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace level {

class FPSCounter : public engine::Component {
  CARPARK_COMPONENT(FPSCounter)
  CARPARK_OPERATIONS(FPSCounter, Toggle)

 public:
  static constexpr int64_t kRefreshNs = 100'000'000;  // 0.1 s

  engine::GameObject* display = nullptr;  // "FPSCounter", the label on its backing; active while on
  engine::Text* label = nullptr;          // under display

  void onStart() override;
  void update() override;
  // Shows the overlay when it is hidden and hides it when shown, and saves that.
  void Toggle();

  bool shown() const { return shown_; }

 private:
  void show(bool on);

  bool shown_ = false;
  int stored_ = -1;       // the saved key as last read, so a change from elsewhere is followed
  int64_t windowNs_ = 0;  // real time since the last refresh
  int framesInWindow_ = 0;
};

}  // namespace level
