// Physics cost, like with like: one simulated second of play on real levels (day level 1 and the
// heaviest layout of each mode: the whole frame loop at 60 frames a second, with the car's drive
// steps, the wheels, contacts, triggers, cameras and audio) against bare Bullet stepping the same
// level's colliders for the same second (50 steps of 0.02 s), (a) with Bullet's own raycast
// vehicle standing in for our wheels, (b) with four plain ray casts a step. Each second starts at
// the layout's start point with the car pulling away at half throttle. The bare world gets what our world does to spare
// work (statics asleep, bounds of sleeping objects not refreshed), so it is the cheapest honest Bullet. Counters per
// level: game_ms, vehicle_ms, rays_ms (per simulated second), ratio_vs_vehicle, ratio_vs_rays, statics (colliders in
// the level), heap allocations per frame and per physics step once warm (malloc included: Bullet allocates through it),
// with the aids on the car live (sensors_on, recorder_on, occluder_candidates).
// BM_FrameAllocations counts heap allocations per frame and per step in every mode and every view
// of the camera (chase, top, near, and the chase swung round while reversing), the wheel turning
// from lock to lock so the top view's framing works again as the HUD's wheel turns.
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/AllocCounter.h"
#include "bench/GameInPlay.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/ui/Scrollbar.h"
#include "level/FollowCamera.h"
#include "level/Gamemanager.h"
#include "level/LevelRules.h"
#include "level/ParkingSensors.h"
#include "level/Replay.h"
#include "levels/CarGeometry.h"

namespace {

using bench::kFrame;
namespace geo = content::car_geometry;

btVector3 bt(engine::Vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion bt(engine::Quat q) { return {q.x, q.y, q.z, q.w}; }

// The game in play on one level (a global level index).
std::unique_ptr<engine::Engine> playingLevel(int levelIndex) {
  int type = 1;
  for (int t = 1; t <= 4; ++t) {
    auto r = level::modeRange(t);
    if (r && levelIndex >= r->first && levelIndex <= r->last) type = t;
  }
  bench::SceneOptions o;
  o.type = type;
  o.level = levelIndex;
  return bench::gameScene(o);
}

// Box colliders in a layout: its obstacles, walls, bay volumes and markers.
int collidersIn(const engine::GameObject& o) {
  int n = o.get<engine::BoxCollider>() ? 1 : 0;
  for (const auto& c : o.children()) n += collidersIn(*c);
  return n;
}

// The colliders a layout places itself (its bay and obstacles, not its lot's walls); a layout is
// built when it is first active, so it is switched on for the count.
int layoutColliders(engine::GameObject& layout) {
  const bool was = layout.activeSelf();
  layout.setActive(true);
  int n = 0;
  for (const auto& c : layout.children())
    if (c->name() != "Dressing") n += collidersIn(*c);
  layout.setActive(was);
  return n;
}

// Bullet alone with the level's colliders as they stand in the game's world (every active box
// collider outside the car), and a chassis box of the car's size and mass at the car's pose.
struct BareBullet {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::unique_ptr<btRigidBody> chassis;
  std::unique_ptr<btDefaultMotionState> motion;
  std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  bool plainRays = false;
  btTransform start;
  int statik = 0;

  void addStatics(const engine::GameObject& o, const engine::GameObject& car) {
    if (&o == &car || !o.activeInHierarchy()) return;
    if (const auto* box = o.get<engine::BoxCollider>(); box && box->enabled()) {
      const engine::Vec3 s = o.transform().lossyScale();
      const engine::Vec3 half = engine::Vec3::scale(box->size, s) * 0.5f;
      shapes.push_back(
          std::make_unique<btBoxShape>(btVector3(std::fabs(half.x), std::fabs(half.y), std::fabs(half.z))));
      auto obj = std::make_unique<btCollisionObject>();
      obj->setCollisionShape(shapes.back().get());
      btTransform pose(bt(o.transform().rotation()), bt(o.transform().position()));
      obj->setWorldTransform(pose * btTransform(btQuaternion::getIdentity(), bt(engine::Vec3::scale(box->center, s))));
      int flags = btCollisionObject::CF_STATIC_OBJECT;
      if (box->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
      obj->setCollisionFlags(flags);
      world.addCollisionObject(obj.get(), btBroadphaseProxy::StaticFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
      if (!box->isTrigger) obj->forceActivationState(ISLAND_SLEEPING);
      statics.push_back(std::move(obj));
      ++statik;
    }
    for (const auto& c : o.children()) addStatics(*c, car);
  }

  BareBullet(engine::Engine& game, bool rays) : plainRays(rays) {
    world.setGravity({0, -9.81f, 0});
    world.setForceUpdateAllAabbs(false);
    world.getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
    auto& gm = *game.liveInstance<level::Gamemanager>();
    const engine::GameObject& car = *gm.Player;
    for (engine::Scene* s : {game.activeScene(), &game.persistentScene()})
      if (s)
        for (const auto& root : s->roots()) addStatics(*root, car);

    const float mass = car.get<engine::RigidBody>()->mass();
    shapes.push_back(
        std::make_unique<btBoxShape>(btVector3(geo::kWidth / 2, (geo::kHeight - 0.22f) / 2, geo::kLength / 2)));
    auto* compound = new btCompoundShape();  // the box lifted to the body's height, as the game's car has it
    shapes.emplace_back(compound);
    compound->addChildShape(btTransform(btQuaternion::getIdentity(), {0, 0.22f + (geo::kHeight - 0.22f) / 2, 0}),
                            shapes[shapes.size() - 2].get());
    btVector3 inertia;
    compound->calculateLocalInertia(mass, inertia);
    start = btTransform(bt(car.transform().rotation()), bt(car.transform().position()));
    motion = std::make_unique<btDefaultMotionState>(start);
    btRigidBody::btRigidBodyConstructionInfo info(mass, motion.get(), compound, inertia);
    chassis = std::make_unique<btRigidBody>(info);
    chassis->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(chassis.get());
    if (plainRays) return;
    raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = 6000.0f / mass * 4;
    tuning.m_suspensionDamping = 2.3f;
    tuning.m_suspensionCompression = 4.4f;
    tuning.m_frictionSlip = 1.0f;
    tuning.m_maxSuspensionTravelCm = 20.0f;
    vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis.get(), raycaster.get());
    vehicle->setCoordinateSystem(0, 1, 2);
    world.addAction(vehicle.get());
    for (int i = 0; i < 4; ++i) {
      const bool front = i < 2;
      const btVector3 at((i % 2 ? 1 : -1) * geo::kTrack / 2, 0.34f, front ? geo::kWheelbase / 2 : -geo::kWheelbase / 2);
      vehicle->addWheel(at, {0, -1, 0}, {-1, 0, 0}, 0.2f, geo::kWheelRadius, tuning, front);
    }
  }

  void restart() {
    chassis->setWorldTransform(start);
    chassis->setInterpolationWorldTransform(start);
    motion->setWorldTransform(start);
    chassis->setLinearVelocity({0, 0, 0});
    chassis->setAngularVelocity({0, 0, 0});
    chassis->clearForces();
  }

  // One step at half throttle straight ahead, like the game's car in the bench.
  void step() {
    if (plainRays) {
      // The least a wheeled car needs: four rays down from the wheel tops.
      const btTransform& t = chassis->getWorldTransform();
      for (int i = 0; i < 4; ++i) {
        const btVector3 top =
            t * btVector3((i % 2 ? 1 : -1) * geo::kTrack / 2, 0.34f, (i < 2 ? 1 : -1) * geo::kWheelbase / 2);
        btCollisionWorld::ClosestRayResultCallback hit(top, top - t.getBasis().getColumn(1) * 0.5f);
        world.rayTest(hit.m_rayFromWorld, hit.m_rayToWorld, hit);
        benchmark::DoNotOptimize(hit.m_closestHitFraction);
      }
    } else {
      for (int i = 0; i < 4; ++i) {
        vehicle->applyEngineForce(i < 2 ? 0.0f : 40.0f, i);
        if (i < 2) vehicle->setSteeringValue(0.0f, i);
      }
    }
    world.stepSimulation(0.02f, 0, 0.02f);
  }
};

double msFor(int n, auto&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < n; ++i) f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// One second of play (60 frames) from where the car stands now, put back there with all chances
// each time it is called, at half throttle with the wheel at steer(frame).
template <class Steer>
auto secondFromTheStart(engine::Engine& game, level::Gamemanager& gm, Steer steer) {
  engine::Transform& car = gm.Player->transform();
  return [&game, &gm, &car, steer, startAt = car.position(), startTurn = car.rotation()] {
    car.setPositionAndRotation(startAt, startTurn);
    gm.Player->get<engine::RigidBody>()->stop();
    level::Gamemanager::Chance = 3;
    for (int i = 0; i < 60; ++i) {
      gm.EngineSound->RaceInput = 0.5f;
      gm.EngineSound->SteerAngle = steer(i);
      game.tick(kFrame);
    }
  };
}

void BM_SecondOfPlay(benchmark::State& st, int levelIndex) {
  auto game = playingLevel(levelIndex);
  BareBullet vehicle(*game, false), rays(*game, true);
  auto& gm = *game->liveInstance<level::Gamemanager>();
  // Each second starts from the layout's start point with all chances, the car pulling away at
  // half throttle straight ahead, so every second is the same drive and no level fails.
  auto second = secondFromTheStart(*game, gm, [](int) { return 0.0f; });
  auto bare = [](BareBullet& b) {
    b.restart();
    for (int i = 0; i < 50; ++i) b.step();
  };
  for (int i = 0; i < 2; ++i) {  // warm: pools, pair caches, vectors at their size
    second();
    bare(vehicle);
    bare(rays);
  }
  const long long allocsBefore = AllocCounter::count.load();
  const int64_t stepsBefore = game->time().fixedSteps;
  second();
  const double allocs = static_cast<double>(AllocCounter::count.load() - allocsBefore);
  const double steps = static_cast<double>(game->time().fixedSteps - stepsBefore);

  // Blocks alternate so all three see the same machine state; the best block of each counts.
  double gameMs = 1e9, vehicleMs = 1e9, raysMs = 1e9;
  for (auto _ : st) {
    const double g = msFor(1, second), v = msFor(1, [&] { bare(vehicle); }), r = msFor(1, [&] { bare(rays); });
    st.SetIterationTime(g / 1000.0);
    gameMs = std::min(gameMs, g);
    vehicleMs = std::min(vehicleMs, v);
    raysMs = std::min(raysMs, r);
  }
  st.counters["game_ms"] = gameMs;
  st.counters["vehicle_ms"] = vehicleMs;
  st.counters["rays_ms"] = raysMs;
  st.counters["ratio_vs_vehicle"] = gameMs / vehicleMs;
  st.counters["ratio_vs_rays"] = gameMs / raysMs;
  st.counters["statics"] = vehicle.statik;
  // Everything in the game's Bullet world (the ray casts walk its broadphase), and the bare one's.
  if (auto* physics = game->system<engine::PhysicsWorld>())
    st.counters["bullet_objects"] = physics->bullet().getNumCollisionObjects();
  st.counters["bare_objects"] = vehicle.world.getNumCollisionObjects();
  st.counters["allocs_per_frame"] = allocs / 60;
  st.counters["allocs_per_step"] = steps > 0 ? allocs / steps : 0;
  // The aids counted with the frame loop: sensors and replay recorder live on the car, and the
  // chase camera's candidates for fading.
  auto live = [](const engine::Component* c) { return c && c->isActiveAndEnabled() ? 1.0 : 0.0; };
  st.counters["sensors_on"] = live(gm.Player->get<level::ParkingSensors>());
  st.counters["recorder_on"] = live(gm.Player->get<level::ReplayRecorder>());
  auto* rig = game->liveInstance<level::FollowCamera>();
  st.counters["occluder_candidates"] = rig ? static_cast<double>(rig->occluders().candidates().size()) : 0;
  const float kmh = game->liveInstance<level::Gamemanager>()->EngineSound->currentSpeed();
  st.counters["speed_kmh"] = kmh;
}

// Seconds of play from the mode's first start point in one view, steering from lock to lock.
void BM_FrameAllocations(benchmark::State& st, int type, int view, bool reverse) {
  bench::SceneOptions o;
  o.type = type;
  auto game = bench::gameScene(o);
  auto& gm = *game->liveInstance<level::Gamemanager>();
  auto* rig = game->liveInstance<level::FollowCamera>();
  if (!rig || !rig->gear) {
    st.SkipWithError("no camera rig or gear selector");
    return;
  }
  rig->showView(view);
  if (reverse) rig->gear->setValue(1.0f);
  auto second = secondFromTheStart(*game, gm, [](int i) { return 200.0f * std::sin(static_cast<float>(i) * 0.1f); });
  for (int i = 0; i < 3; ++i) second();  // warm
  const long long before = AllocCounter::count.load();
  const int64_t stepsBefore = game->time().fixedSteps;
  long frames = 0;
  for (auto _ : st) {
    second();
    frames += 60;
  }
  const double allocs = static_cast<double>(AllocCounter::count.load() - before);
  const double steps = static_cast<double>(game->time().fixedSteps - stepsBefore);
  st.counters["allocs_per_frame"] = allocs / static_cast<double>(frames);
  st.counters["allocs_per_step"] = steps > 0 ? allocs / steps : 0;
  st.counters["shown"] = static_cast<double>(rig->shown());  // 0 chase, 1 top, 2 near, 3 rear
}

// Day level 1 and the layout with the most colliders in each mode.
std::vector<std::pair<std::string, int>> levelsMeasured() {
  bench::SceneOptions o;
  o.play = false;
  auto e = bench::gameScene(o);
  auto& gm = *e->liveInstance<level::Gamemanager>();
  std::vector<std::pair<std::string, int>> out{{"day/level:1", 0}};
  const char* names[] = {"", "day", "night", "snow", "rain"};
  for (int t = 1; t <= 4; ++t) {
    auto r = level::modeRange(t);
    int best = r->first, most = -1;
    for (int i = r->first; i <= r->last; ++i)
      if (gm.levelGameobj[i]) {
        const int n = layoutColliders(*gm.levelGameobj[i]);
        if (n > most) most = n, best = i;
      }
    out.push_back({std::string(names[t]) + "/heaviest/level:" + std::to_string(best - r->first + 1), best});
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (const auto& [name, index] : levelsMeasured())
    benchmark::RegisterBenchmark(("BM_SecondOfPlay/" + name).c_str(),
                                 [index](benchmark::State& st) { BM_SecondOfPlay(st, index); })
        ->Iterations(15)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  const char* modes[] = {"", "day", "night", "snow", "rain"};
  const struct {
    const char* name;
    int view;
    bool reverse;
  } views[] = {{"chase", 0, false}, {"top", 1, false}, {"near", 2, false}, {"rear", 0, true}, {"top_reverse", 1, true}};
  for (int t = 1; t <= 4; ++t)
    for (const auto& v : views)
      benchmark::RegisterBenchmark((std::string("BM_FrameAllocations/") + modes[t] + "/" + v.name).c_str(),
                                   [t, v](benchmark::State& st) { BM_FrameAllocations(st, t, v.view, v.reverse); })
          ->Iterations(3)
          ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
