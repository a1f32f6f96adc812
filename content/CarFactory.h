#pragma once
// Builds the player's car: the root "Player" with the `car` controller and its rigid body, the
// body collider (tag "car"), the front trigger (tag "Front"), the wheel colliders, the wheel
// meshes, the brake and reversing lights and the two engine sounds. The level code adds the
// collision watcher to the root.
#include <memory>

#include "engine/core/Engine.h"
#include "levels/CarGeometry.h"
#include "vehicle/car.h"

namespace engine {
class AudioSource;
class RigidBody;
class WheelCollider;
struct AudioClip;
}  // namespace engine

namespace content {

struct CarSpec {
  vehicle::wheel_type wheelType = vehicle::wheel_type::hotroad;
  bool sixWheel = false;         // adds the third axle behind the rear one
  float mass = 150.0f;           // kg
  float maxEngineSpeed = 40.0f;  // N m per wheel at full accelerator
  engine::Vec3 centerOfMass{0.0f, 0.3f, 0.22f};
  engine::Vec3 breakOfMass{0.0f, 0.3f, 0.4f};
  float pitch = 1.0f;
  float pitchMin = 0.7f;
  float pitchMax = 2.2f;
  bool visuals = true;  // meshes and lights
};

// The six-wheel layout the tests drive.
CarSpec sixWheelCarSpec();

struct CarParts {
  engine::GameObject* root = nullptr;
  vehicle::car* controller = nullptr;
  engine::RigidBody* body = nullptr;
  engine::GameObject* bodyCollider = nullptr;   // tag "car"
  engine::GameObject* frontCollider = nullptr;  // tag "Front"
  engine::WheelCollider* wOn_sol = nullptr;
  engine::WheelCollider* wOn_sag = nullptr;
  engine::WheelCollider* wArka_sol = nullptr;
  engine::WheelCollider* wArka_sag = nullptr;
  engine::WheelCollider* wArka_sol_extra = nullptr;
  engine::WheelCollider* wArka_sag_extra = nullptr;
  engine::AudioSource* motor = nullptr;
  engine::AudioSource* idealsound = nullptr;
};

// The car as a root object of the scene.
CarParts buildPlayerCar(engine::Scene& scene, const CarSpec& spec = {});
// The car as a child of `parent` (a garage stand, a test rig).
CarParts buildPlayerCar(engine::GameObject& parent, const CarSpec& spec = {});

}  // namespace content
