#pragma once
// The parking sensors on the HUD ("SensorPanel"): a small top-down diagram, the car in the middle
// and a segment for each of the eight sectors coloured by its distance (green far, yellow, orange,
// red under 30 cm, dim with nothing in reach), and graded beeps: nothing beyond 1.5 m, then
// faster the nearer the nearest obstacle, continuous under 30 cm. Off with "aidSensors" 0.
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "level/PrefKeys.h"

namespace engine {
class AudioSource;
class Image;
}  // namespace engine

namespace level {

class ParkingSensors;

class SensorPanel : public engine::Component {
  CARPARK_COMPONENT(SensorPanel)

 public:
  ParkingSensors* sensors = nullptr;
  std::array<engine::Image*, 8> segments{};  // by sector, as ParkingSensors numbers them
  engine::AudioSource* beep = nullptr;       // a short tone that loops seamlessly
  engine::GameObject* diagram = nullptr;     // shown while the aid is on

  static constexpr float kBeepFrom = 1.5f;  // metres: farther is silent
  static constexpr float kSteady = 0.3f;    // nearer: one continuous tone
  // Seconds from one beep to the next for a nearest distance d (0 continuous, -1 silent).
  static float beepInterval(float d);
  static engine::Color colourFor(float d);

  void onEnable() override;
  void onDisable() override;
  void update() override;

  int beeps() const { return beeps_; }  // beeps started since enabled (a steady tone counts once)
  bool steady() const { return steady_; }

 private:
  KeptInt aidSensors_;  // the setting, read every frame
  float untilBeep_ = 0;
  int beeps_ = 0;
  bool steady_ = false;
  bool on_ = true;
};

}  // namespace level
