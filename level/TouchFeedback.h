#pragma once
// What a touch of an obstacle looks like beyond the chance it costs: the in-level camera shakes
// briefly, a red flash swells and fades at the point of contact, and "−1 chance" rises from that
// point on the screen and fades. The chances label marks the last chance: red while one is left,
// and pulsing once none is (the next touch fails the level).
// A few flashes and labels are built with the scene and reused in turn, so a touch allocates
// nothing; everything is timed on game time and so plays the same way in every run.
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Canvas;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace level {

class FollowCamera;

class TouchFeedback : public engine::Component {
  CARPARK_COMPONENT(TouchFeedback)

 public:
  static constexpr int kSlots = 3;
  static constexpr engine::Color kFlash{1.0f, 0.12f, 0.08f, 1};
  static constexpr engine::Color kLastChance{1.0f, 0.25f, 0.2f, 1};

  FollowCamera* Camera = nullptr;                     // shaken; the labels are projected through it
  std::array<engine::GameObject*, kSlots> Flashes{};  // world quads "TouchFlash0".. (own materials)
  // "ChanceLost0".. over the play panel: a backing with its label; shown only while it is up.
  std::array<engine::GameObject*, kSlots> ChanceLost{};
  engine::GameObject* playPanel = nullptr;  // "panelGamePlay": the labels show only over it
  engine::Text* chancenum = nullptr;        // the level's "Chance :N" label
  float flashSeconds = 0.45f;
  float flashSize = 2.0f;  // metres across at its largest
  float labelSeconds = 1.2f;
  float labelRise = 90.0f;       // canvas units the label climbs over its life
  float shakeStrength = 0.12f;   // metres of the first swing

  // A touch at a world point; `fatal` when it ends the level (no chance was left).
  void touched(engine::Vec3 point, bool fatal);

  void onStart() override;
  void onDisable() override;
  void lateUpdate() override;

  // For tests: the age of each slot's flash and label (negative: idle).
  float flashAge(int slot) const { return flashes_[static_cast<size_t>(slot)].age; }
  float labelAge(int slot) const { return labels_[static_cast<size_t>(slot)].age; }

 private:
  struct Slot {
    engine::Vec3 point{};
    float age = -1;
  };
  void hideAll();
  void markChances();

  std::array<Slot, kSlots> flashes_{}, labels_{};
  int next_ = 0;
  float pulse_ = 0;  // seconds since the chances label started pulsing
  engine::Canvas* canvas_ = nullptr;
  engine::Color chanceColour_{1, 1, 1, 1};  // the label's own colour, kept for when the chances come back
};

}  // namespace level
