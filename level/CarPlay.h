#pragma once
// The collision watcher on the player's car: a touch of an obstacle tagged "Fail" plays the crash
// sound, flashes the obstacle red for half a second and costs a chance; a touch with no chance
// left fails the level half a second later. It also answers the car's sound-effects switch.
#include "engine/core/Component.h"
#include "vehicle/SfxSource.h"

namespace engine {
class AudioSource;
class GameObject;
struct Collision;
}  // namespace engine

namespace level {

class Gamemanager;

class CarPlay : public engine::Component, public vehicle::SfxSource {
  CARPARK_COMPONENT(CarPlay)
  CARPARK_OPERATIONS(CarPlay, gamefail, Resetmaterial)

 private:
  Gamemanager* GameManager = nullptr;

 public:
  engine::AudioSource* CrashSound = nullptr;

 private:
  bool check = false;
  engine::GameObject* obj = nullptr;

 public:
  void onStart() override;
  void onCollisionEnter(const engine::Collision& collision) override;
  bool getSFX() override { return true; }

  // The obstacle hit last, for tests.
  engine::GameObject* lastHit() const { return obj; }

 private:
  // attempt: the level controller's attempt in which the hit happened; dropped once that one is left.
  void gamefail(int attempt);
  void Resetmaterial();
};

}  // namespace level
