// Level play budgets: building the game scene with all 220 layouts, the cost of a frame of play
// (the car driving circles on day level 1) with the 219 inactive layouts in the scene and without
// them, and heap allocations per frame of play.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "ads/AdsManager.h"
#include "ads/AppopenManager.h"
#include "content/Game.h"
#include "content/Scenes.h"
#include "engine/core/Engine.h"
#include "level/Gamemanager.h"
#include "level/PrefKeys.h"
#include "vehicle/car.h"

#include "bench/AllocCounter.h"

namespace {

constexpr int64_t kFrame = 16'666'667;

std::unique_ptr<engine::Engine> makeGame() {
  ads::AdsManager::resetStaticsForTests();
  ads::AppopenManager::resetForTests();
  auto e = std::make_unique<engine::Engine>();
  e->log().setEcho(false);
  content::setupEngine(*e, {});
  return e;
}

// The game scene built and started, day level 1 entered as the menu enters it, the car
// driving full-lock circles left of its start point.
std::unique_ptr<engine::Engine> playing(bool keepOtherLayouts) {
  auto e = makeGame();
  e->prefs().setInt(level::keys::Type, 1);
  e->prefs().setInt(level::keys::Level, 0);
  e->loadSceneNow(content::kGameScene);
  e->tick(kFrame);
  auto& gm = *e->liveInstance<level::Gamemanager>();
  if (!keepOtherLayouts)
    for (int i = 1; i < 220; ++i) e->destroy(*gm.levelGameobj[i]);
  gm.panelGamePlay->setActive(true);
  gm.music->setActive(true);
  gm.Player->setActive(true);
  gm.RCCCam->setActive(true);
  if (gm.Menupanel) gm.Menupanel->setActive(false);
  gm.StartUp();
  return e;
}

void drive(engine::Engine& e) {
  auto& car = *e.liveInstance<level::Gamemanager>()->EngineSound;
  car.RaceInput = 1.0f;
  car.SteerAngle = -200.0f;  // full lock left: clear of the cone on the right
}

void BM_BuildGameScene(benchmark::State& st) {
  for (auto _ : st) {
    st.PauseTiming();
    auto e = makeGame();
    st.ResumeTiming();
    e->loadSceneNow(content::kGameScene);
    st.PauseTiming();
    e.reset();
    st.ResumeTiming();
  }
}
BENCHMARK(BM_BuildGameScene)->Unit(benchmark::kMillisecond)->Iterations(10);

void playFrames(benchmark::State& st, bool keepOtherLayouts) {
  auto e = playing(keepOtherLayouts);
  for (int i = 0; i < 120; ++i) {
    drive(*e);
    e->tick(kFrame);
  }
  long before = AllocCounter::count.load();
  long frames = 0;
  int64_t steps = e->time().fixedSteps;
  for (auto _ : st) {
    drive(*e);
    e->tick(kFrame);
    ++frames;
  }
  st.counters["allocs_per_frame"] = static_cast<double>(AllocCounter::count.load() - before) / static_cast<double>(frames);
  st.counters["steps_per_frame"] = static_cast<double>(e->time().fixedSteps - steps) / static_cast<double>(frames);
  st.counters["speed_kmh"] = e->liveInstance<level::Gamemanager>()->EngineSound->currentSpeed();
  st.counters["chances_left"] = level::Gamemanager::Chance;
}

void BM_PlayFrame_AllLayouts(benchmark::State& st) { playFrames(st, true); }
void BM_PlayFrame_OneLayout(benchmark::State& st) { playFrames(st, false); }
BENCHMARK(BM_PlayFrame_AllLayouts)->Unit(benchmark::kMicrosecond)->Iterations(3000);
BENCHMARK(BM_PlayFrame_OneLayout)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
