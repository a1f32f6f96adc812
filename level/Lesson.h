#pragma once
// The first level as a lesson: on the tutorial overlay, shown at the first level start ever, it
// walks a new player through the controls one step at a time (accelerate, brake, steer, reverse,
// then park and select P), each with a short text and an arrow at the control it is about. A step
// moves on when the car or its controls show it done, never on a timer; the player can skip the
// rest at any moment. It only watches: every touch goes through to the controls and the level's
// own rules (chances, completion) run as they always do.
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
namespace vehicle {
class car;
}

namespace level {

class Gamemanager;

class Lesson : public engine::Component {
  CARPARK_COMPONENT(Lesson)
  CARPARK_OPERATIONS(Lesson, Skip, CheckParked)

 public:
  enum class Step { Accelerate, Brake, Steer, Reverse, Park, Done };
  static constexpr int kSteps = 5;

  static constexpr float kMovedKmh = 3.0f;         // accelerated: forward faster than this
  static constexpr float kStoppedKmh = 0.5f;       // braked: the brake held and slower than this
  static constexpr float kSteeredDegrees = 90.0f;  // steered: the wheel turned this far either way
  static constexpr float kReversingKmh = 2.0f;     // reversed: backing up faster than this

  engine::Text* StepText = nullptr;         // the step's words
  std::vector<engine::GameObject*> Arrows;  // one per step, at its control

  // Ends the lesson now; the level goes on.
  void Skip();
  // Ends it as done when the level has been completed (the last step); called once the
  // completion that hid the play panel has finished.
  void CheckParked();

  void onEnable() override;
  void onDisable() override;
  void update() override;

  Step step() const { return step_; }
  // The words of a step; steerButtons picks the left/right buttons' version of the steer step.
  static const char* textOf(Step s, bool steerButtons);

 private:
  bool findGame();
  bool stepDone() const;
  void show();
  void end(const char* how);

  vehicle::car* car_ = nullptr;
  Gamemanager* gm_ = nullptr;
  Step step_ = Step::Accelerate;
  int level_ = -1;  // the level the lesson began on; it ends with it
  bool buttonsShown_ = false;
};

}  // namespace level
