#include "level/Lesson.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/ui/Text.h"
#include "level/Gamemanager.h"
#include "level/PrefKeys.h"
#include "vehicle/car.h"

namespace level {

const char* Lesson::textOf(Step s, bool steerButtons) {
  switch (s) {
    case Step::Accelerate:
      return "Hold GAS to drive forward.";
    case Step::Brake:
      return "Now hold BRAKE until the car stops.";
    case Step::Steer:
      return steerButtons ? "Hold the left or right button to steer." : "Drag the wheel round to steer.";
    case Step::Reverse:
      return "Move the gear to R and hold GAS to back up.";
    case Step::Park:
      return "Drive into the bay, stop, then move the gear to P.";
    case Step::Done:
      break;
  }
  return "";
}

void Lesson::onEnable() {
  // The level it began on; the lesson does not follow the player into another one.
  if (level_ < 0) level_ = prefs().getInt(keys::Level);
  show();
}

void Lesson::onDisable() {
  // The completion hides the play panel, and the lesson with it, before it marks the level
  // completed: look again once it has (delayed calls run while the object is inactive).
  if (step_ == Step::Park) Invoke<&Lesson::CheckParked>(0.0f);
}

void Lesson::CheckParked() {
  if (step_ == Step::Park && findGame() && stepDone()) end("done");
}

bool Lesson::findGame() {
  if (!car_) {
    engine::GameObject* player = engine().find("Player");
    car_ = player ? player->get<vehicle::car>() : nullptr;
  }
  if (!gm_) gm_ = engine().liveInstance<Gamemanager>();
  return car_ && gm_;
}

bool Lesson::stepDone() const {
  const float speed = std::fabs(car_->currentSpeed());
  switch (step_) {
    case Step::Accelerate:
      return car_->RaceInput > 0 && speed > kMovedKmh;
    case Step::Brake:
      return car_->BreakInput && speed < kStoppedKmh;
    case Step::Steer:
      return std::fabs(car_->SteerAngle) >= kSteeredDegrees;
    case Step::Reverse:
      return car_->RaceInput < 0 && speed > kReversingKmh;
    case Step::Park:
      return gm_->Completed;  // the level's own completion: in the bay with P selected
    case Step::Done:
      break;
  }
  return false;
}

void Lesson::update() {
  if (step_ == Step::Done || !findGame()) return;
  if (prefs().getInt(keys::Level) != level_) {
    end("left");
    return;
  }
  // The steering control can change from the pause panel's settings mid-lesson.
  if ((readInt(prefs(), keys::SteerControl) == 1) != buttonsShown_) show();
  if (!stepDone()) return;
  step_ = static_cast<Step>(static_cast<int>(step_) + 1);
  if (step_ == Step::Done) {
    end("done");
    return;
  }
  log().info("Lesson: step " + std::to_string(static_cast<int>(step_) + 1));
  show();
}

void Lesson::show() {
  buttonsShown_ = readInt(prefs(), keys::SteerControl) == 1;
  if (StepText)
    StepText->text = "Step " + std::to_string(static_cast<int>(step_) + 1) + " of " + std::to_string(kSteps) + "\n" +
                     textOf(step_, buttonsShown_);
  for (size_t i = 0; i < Arrows.size(); ++i)
    if (Arrows[i]) Arrows[i]->setActive(static_cast<int>(i) == static_cast<int>(step_));
}

void Lesson::Skip() { end("skipped"); }

void Lesson::end(const char* how) {
  step_ = Step::Done;
  log().info(std::string("Lesson: ") + how);
  gameObject().setActive(false);
}

}  // namespace level
