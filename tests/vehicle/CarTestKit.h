#pragma once
// The player's car on a flat (or tilted) ground in a headless engine with physics and audio.
#include <cmath>
#include <memory>

#include "content/CarFactory.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "vehicle/car.h"

namespace car_test {

struct RigOptions {
  content::CarSpec spec{};
  float slopeDeg = 0.0f;  // ground tilted about X: positive raises +Z
  float height = 0.0f;    // root above the ground surface
};

struct Rig {
  engine::Engine engine;
  engine::PhysicsWorld* physics = nullptr;
  content::CarParts parts;

  explicit Rig(const RigOptions& o = {}) {
    physics = &engine.addSystem(std::make_unique<engine::PhysicsWorld>());
    engine.addSystem(std::make_unique<engine::AudioSystem>());
    engine.registerScene(0, "test", [&](engine::Scene& s) {
      const engine::Quat tilt = engine::Quat::euler(-o.slopeDeg, 0, 0);
      auto& ground = s.create("Ground");
      ground.transform().setLocalRotation(tilt);
      ground.transform().setLocalPosition(tilt * engine::Vec3{0, -0.5f, 0});
      ground.add<engine::BoxCollider>().size = {400, 1, 400};
      parts = content::buildPlayerCar(s, o.spec);
      parts.root->transform().setLocalRotation(tilt);
      parts.root->transform().setLocalPosition(tilt * engine::Vec3{0, o.height, 0});
    });
    engine.loadSceneNow(0);
  }
  vehicle::car& car() { return *parts.controller; }
  engine::RigidBody& body() { return *parts.body; }
  engine::Vec3 position() { return parts.root->transform().position(); }
  // Forward speed of the body, m/s.
  float forwardSpeed() { return engine::Vec3::dot(body().velocity(), parts.root->transform().forward()); }
  // A frame that starts the car but runs no physics step (16.7 ms < one 20 ms step).
  void startCar() { engine.tick(16'666'667); }
  // The drive step and one physics step of dt, as the engine's fixed step runs them.
  void step(float dt = 0.02f) {
    car().fixedUpdate();
    physics->physicsStep(dt);
  }
  void steps(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) step(dt);
  }
  // Rolls the car forward at v m/s with its wheels turning to match.
  void launch(float v) {
    body().setVelocity(parts.root->transform().forward() * v);
    float rpm = v / (2 * engine::kPi * content::car_geometry::kWheelRadius) * 60.0f;
    for (auto* w :
         {parts.wOn_sol, parts.wOn_sag, parts.wArka_sol, parts.wArka_sag, parts.wArka_sol_extra, parts.wArka_sag_extra})
      if (w) w->setRpm(rpm);
  }
};

inline float kmh(float ms) { return ms * 3.6f; }

}  // namespace car_test
