#pragma once
// A driver that parks the player's car along a layout's reference drive using the on-screen
// controls only: a finger held on the steering wheel turns it by circling its centre, fingers
// press the accelerator and brake pedals, and a finger drags the gear selector's handle. It reads
// what a player sees (where the car is and how fast it goes) and pushes pointer events into
// engine.input() exactly as a touch screen would. Call step() once per frame before the tick.
#include <string>
#include <vector>

#include "app/drivers/DrivingHands.h"
#include "engine/core/Engine.h"
#include "levels/LevelFormat.h"

namespace engine {
class GameObject;
class Scrollbar;
}  // namespace engine
namespace vehicle {
class SteerWheel;
}

namespace app {

class Autopilot {
 public:
  Autopilot(engine::Engine& engine, const content::LevelLayout& layout);

  // One frame of driving; true once the autopilot has finished (parked and in park, or given up).
  bool step();
  bool succeeded() const { return state_ == State::Done; }
  // Why it gave up, when it did.
  const std::string& failure() const { return failure_; }
  // Seconds of game time from the first step to selecting park.
  float parkTime() const { return parkTime_; }

 private:
  enum class State { Start, Drive, Stop, Shift, Park, Done, Failed };
  struct Point {
    float x, z;     // rear axle
    float heading;  // radians, direction of travel
    float s;        // arc length from the run's start
    float kappa;    // curvature of travel, per metre (positive turns right)
  };
  struct Run {
    bool reverse;
    std::vector<Point> pts;
  };

  bool findControls();
  void fail(std::string why);
  // Driving.
  void track(float dt, float speed);
  float speedAlong() const;

  engine::Engine& engine_;
  DrivingHands hands_;
  content::LevelLayout layout_;
  std::vector<Run> runs_;
  size_t run_ = 0;
  size_t near_ = 0;
  State state_ = State::Start;
  std::string failure_;
  float clock_ = 0, parkTime_ = 0, stateClock_ = 0, stuckClock_ = 0, bestRemaining_ = 1e9f;

  engine::GameObject* player_ = nullptr;
  engine::Scrollbar* gear_ = nullptr;
  vehicle::SteerWheel* steer_ = nullptr;
  engine::Vec3 lastPos_{};
};

}  // namespace app
