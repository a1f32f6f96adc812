// Finding things in the game scene while a level is in play (all 220 layouts loaded, about
// 15,000 objects): the live instance of a class by type and by name, an engine system by type,
// and what the keyboard driver spends of each window frame looking for the driving controls.
#include <benchmark/benchmark.h>

#include "app/drivers/KeyboardDriver.h"
#include "bench/GameInPlay.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/UiSystem.h"
#include "level/Gamemanager.h"
#include "vehicle/GearShift.h"

namespace {

engine::Engine& game() {
  static std::unique_ptr<engine::Engine> e = [] {
    auto g = bench::gameScene();
    for (int i = 0; i < 10; ++i) g->tick(bench::kFrame);
    return g;
  }();
  return *e;
}

void objectCount(benchmark::State& st, engine::Engine& e) {
  long n = 0;
  e.forEachObject([&](engine::GameObject&) {
    ++n;
    return true;
  });
  st.counters["objects"] = static_cast<double>(n);
}

void BM_LiveInstanceByType(benchmark::State& st) {
  engine::Engine& e = game();
  for (auto _ : st) benchmark::DoNotOptimize(e.liveInstance<vehicle::GearShift>());
  objectCount(st, e);
}
BENCHMARK(BM_LiveInstanceByType)->Unit(benchmark::kMicrosecond);

void BM_LiveInstanceByName(benchmark::State& st) {
  engine::Engine& e = game();
  for (auto _ : st) benchmark::DoNotOptimize(e.liveInstance("Menu"));
  objectCount(st, e);
}
BENCHMARK(BM_LiveInstanceByName)->Unit(benchmark::kMicrosecond);

void BM_SystemByType(benchmark::State& st) {
  engine::Engine& e = game();
  for (auto _ : st) {
    benchmark::DoNotOptimize(e.system<engine::UiSystem>());
    benchmark::DoNotOptimize(e.system<engine::PhysicsWorld>());
  }
}
BENCHMARK(BM_SystemByType)->Unit(benchmark::kMicrosecond);

// One window frame's call of the keyboard driver with no key held: it finds the wheel, the
// pedals and the gear selector, and leaves them alone.
void BM_KeyboardDriverStep(benchmark::State& st) {
  engine::Engine& e = game();
  app::KeyboardDriver driver(e);
  app::DriveKeys idle;
  for (auto _ : st) driver.step(idle, 1.0f / 60.0f);
  objectCount(st, e);
}
BENCHMARK(BM_KeyboardDriverStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
