// Physics budget figures: heap allocations per physics step once warm (target 0), and the cost of
// a step of the game's physics (car drive step, wheels, contacts, transform sync) over the cost of
// bare Bullet stepping the same bodies (target <= 1.5). The scene: the player's car driving a
// circle among 40 static obstacles. Prints the figures; exits 1 when a target is missed.
#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "content/CarFactory.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

#include "bench/AllocCounter.h"

namespace {

constexpr int kObstacles = 40;

engine::Vec3 obstacleAt(int i) {
  // Two rings, inside and outside the car's circle of about 12 m.
  float ring = i % 2 ? 6.0f : 18.0f;
  float a = static_cast<float>(i) / kObstacles * 2 * engine::kPi;
  return {std::cos(a) * ring + 12.0f, 0.5f, std::sin(a) * ring};
}

struct GameScene {
  engine::Engine engine;
  engine::PhysicsWorld* physics;
  content::CarParts car;
  GameScene() {
    physics = &engine.addSystem(std::make_unique<engine::PhysicsWorld>());
    engine.addSystem(std::make_unique<engine::AudioSystem>());
    engine.registerScene(0, "bench", [&](engine::Scene& s) {
      auto& g = s.create("Ground");
      g.transform().setLocalPosition({0, -0.5f, 0});
      g.add<engine::BoxCollider>().size = {400, 1, 400};
      for (int i = 0; i < kObstacles; ++i) {
        auto& o = s.create("Obstacle" + std::to_string(i));
        o.setTag("Fail");
        o.transform().setLocalPosition(obstacleAt(i));
        o.add<engine::BoxCollider>().size = {1, 1, 1};
      }
      car = content::buildPlayerCar(s);
    });
    engine.loadSceneNow(0);
    engine.tick(16'666'667);  // starts the car
    car.controller->SteerAngle = 60;
  }
  void step() {
    auto& c = *car.controller;
    float kmh = std::fabs(engine::Vec3::dot(car.body->velocity(), car.root->transform().forward())) * 3.6f;
    c.RaceInput = kmh < 20 ? 1.0f : 0.0f;
    // One fixed step as the engine runs it: the per-step hooks, then the physics step.
    engine.time().inFixedStep = true;
    c.fixedUpdate();
    physics->physicsStep(engine::Time::fixedDeltaTime());
    engine.time().inFixedStep = false;
  }
};

// Bullet alone with the same bodies: the ground, the 40 obstacles and the chassis box, which is
// driven round the same circle by setting its velocity.
struct BareBullet {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::unique_ptr<btRigidBody> chassis;
  float angle = 0;
  BareBullet() {
    world.setGravity({0, -9.81f, 0});
    auto add = [&](btVector3 half, btVector3 at) {
      shapes.push_back(std::make_unique<btBoxShape>(half));
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(shapes.back().get());
      o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
      world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
      statics.push_back(std::move(o));
    };
    add({200, 0.5f, 200}, {0, -0.5f, 0});
    for (int i = 0; i < kObstacles; ++i) {
      engine::Vec3 p = obstacleAt(i);
      add({0.5f, 0.5f, 0.5f}, {p.x, p.y, p.z});
    }
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.9f, 0.6f, 2.1f)));
    btVector3 inertia;
    shapes.back()->calculateLocalInertia(150, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(150, nullptr, shapes.back().get(), inertia);
    chassis = std::make_unique<btRigidBody>(info);
    chassis->setWorldTransform(btTransform(btQuaternion::getIdentity(), {0, 0.62f, 0}));
    chassis->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(chassis.get());
  }
  void step() {
    angle += 0.02f * (20 / 3.6f) / 12.0f;
    chassis->setLinearVelocity(btVector3(std::sin(angle), 0, std::cos(angle)) * (20 / 3.6f) +
                               btVector3(0, chassis->getLinearVelocity().y(), 0));
    world.stepSimulation(0.02f, 0, 0.02f);
  }
};

template <class F>
double secondsFor(int n, F&& f) {
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < n; ++i) f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main() {
  GameScene game;
  BareBullet bare;
  for (int i = 0; i < 1000; ++i) {  // warm: pools, pair caches, vectors at their size
    game.step();
    bare.step();
  }
  const int kSteps = 3000;
  long long before = AllocCounter::count.load();
  int64_t memoBefore = game.physics->rayMemoHits();
  for (int i = 0; i < kSteps; ++i) game.step();
  long long allocs = AllocCounter::count.load() - before;
  double memoPerStep = static_cast<double>(game.physics->rayMemoHits() - memoBefore) / kSteps;
  // Also through the engine's frame: one tick of 20 ms is one fixed step plus the frame around it.
  before = AllocCounter::count.load();
  for (int i = 0; i < kSteps; ++i) game.engine.tick(engine::Time::kFixedStepNs);
  long long frameAllocs = AllocCounter::count.load() - before;

  // Cost: alternate blocks so both see the same machine state; take the best of several rounds.
  double bestGame = 1e9, bestBare = 1e9;
  for (int round = 0; round < 7; ++round) {
    bestGame = std::min(bestGame, secondsFor(500, [&] { game.step(); }));
    bestBare = std::min(bestBare, secondsFor(500, [&] { bare.step(); }));
  }
  double ratio = bestGame / bestBare;
  engine::Vec3 p = game.car.root->transform().position();
  std::printf("scene: car + %d static obstacles, car at (%.1f, %.1f, %.1f), %.1f km/h\n", kObstacles, p.x, p.y, p.z,
              game.car.controller->currentSpeed());
  std::printf("heap allocations per physics step (warm): %.4f  (%lld in %d steps; target 0)\n",
              static_cast<double>(allocs) / kSteps, allocs, kSteps);
  std::printf("heap allocations per 20 ms frame with one step: %.4f  (%lld in %d frames)\n",
              static_cast<double>(frameAllocs) / kSteps, frameAllocs, kSteps);
  std::printf("suspension rays answered from the ray memo per step: %.2f (of 8 cast)\n", memoPerStep);
  std::printf("step cost: game %.2f us, bare Bullet %.2f us, ratio %.3f (target <= 1.5)\n", bestGame / 500 * 1e6,
              bestBare / 500 * 1e6, ratio);
  return allocs == 0 && ratio <= 1.5 ? 0 : 1;
}
