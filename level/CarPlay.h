#pragma once
// The collision watcher on the player's car: a touch of an obstacle tagged "Fail" plays the crash
// sound, flashes the obstacle red for half a second and costs a chance; a touch with no chance
// left fails the level half a second later. Each touch also sets off the touch feedback (shake,
// flash at the contact, the lost chance where it happened). It also answers the car's
// sound-effects switch.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "vehicle/SfxSource.h"

namespace engine {
class AudioSource;
class GameObject;
class Text;
struct Collision;
}  // namespace engine

namespace level {

class Gamemanager;
class TouchFeedback;

class CarPlay : public engine::Component, public vehicle::SfxSource {
  CARPARK_COMPONENT(CarPlay)
  CARPARK_OPERATIONS(CarPlay, gamefail, Resetmaterial)

 private:
  Gamemanager* GameManager = nullptr;

 public:
  engine::AudioSource* CrashSound = nullptr;
  // The fail panel's reason line: how many touches and of what, and where the first one was.
  engine::Text* FailReason = nullptr;
  // The shake, the flash at the point of contact and the lost chance shown where it happened.
  TouchFeedback* Feedback = nullptr;

 private:
  bool check = false;
  engine::GameObject* obj = nullptr;

 public:
  void onStart() override;
  void onCollisionEnter(const engine::Collision& collision) override;
  bool getSFX() override { return true; }

  // The obstacle hit last, for tests.
  engine::GameObject* lastHit() const { return obj; }
  // Touches of obstacles in the attempt in play.
  int touches() const;
  // "Four touches: the wall\nFirst touch: a cone, 12 m from the bay".
  std::string failReason() const;
  // What an obstacle is, from its object's name ("Wall3": "the wall").
  static std::string describe(const std::string& objectName);

 private:
  // attempt: the level controller's attempt in which the hit happened; dropped once that one is left.
  void gamefail(int attempt);
  void Resetmaterial();

  int attemptSeen_ = -1;  // the attempt the counts below belong to
  int touches_ = 0;
  std::string firstWhat_, lastWhat_;
  engine::Vec3 firstPoint_{};
};

}  // namespace level
