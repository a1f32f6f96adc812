// Level play budgets: building the game scene with all 220 layouts, the cost of a frame of play
// (the car driving circles on day level 1) with the 219 inactive layouts in the scene and without
// them, and in the falling snow and rain of those modes' first levels, and heap allocations per
// frame of play.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "bench/AllocCounter.h"
#include "bench/GameInPlay.h"
#include "content/scenes/Scenes.h"
#include "engine/core/Engine.h"
#include "level/Gamemanager.h"

namespace {

using bench::kFrame;

void BM_BuildGameScene(benchmark::State& st) {
  for (auto _ : st) {
    st.PauseTiming();
    auto e = bench::freshGame();
    st.ResumeTiming();
    e->loadSceneNow(content::kGameScene);
    st.PauseTiming();
    e.reset();
    st.ResumeTiming();
  }
}
BENCHMARK(BM_BuildGameScene)->Unit(benchmark::kMillisecond)->Iterations(10);

void playFrames(benchmark::State& st, bool keepOtherLayouts, int type = 1) {
  bench::SceneOptions o;
  o.keepOtherLayouts = keepOtherLayouts;
  o.type = type;
  o.music = true;
  auto e = bench::gameScene(o);
  for (int i = 0; i < 120; ++i) {
    bench::driveCircles(*e);
    e->tick(kFrame);
  }
  long before = AllocCounter::count.load();
  long frames = 0;
  int64_t steps = e->time().fixedSteps;
  for (auto _ : st) {
    bench::driveCircles(*e);
    e->tick(kFrame);
    ++frames;
  }
  st.counters["allocs_per_frame"] =
      static_cast<double>(AllocCounter::count.load() - before) / static_cast<double>(frames);
  st.counters["steps_per_frame"] = static_cast<double>(e->time().fixedSteps - steps) / static_cast<double>(frames);
  st.counters["speed_kmh"] = e->liveInstance<level::Gamemanager>()->EngineSound->currentSpeed();
  st.counters["chances_left"] = level::Gamemanager::Chance;
}

void BM_PlayFrame_AllLayouts(benchmark::State& st) { playFrames(st, true); }
void BM_PlayFrame_OneLayout(benchmark::State& st) { playFrames(st, false); }
BENCHMARK(BM_PlayFrame_AllLayouts)->Unit(benchmark::kMicrosecond)->Iterations(3000);
BENCHMARK(BM_PlayFrame_OneLayout)->Unit(benchmark::kMicrosecond)->Iterations(3000);
// The weather poses its whole pool of drops every frame: still nothing allocated.
void BM_PlayFrame_Snow(benchmark::State& st) { playFrames(st, true, 3); }
void BM_PlayFrame_Rain(benchmark::State& st) { playFrames(st, true, 4); }
BENCHMARK(BM_PlayFrame_Snow)->Unit(benchmark::kMicrosecond)->Iterations(3000);
BENCHMARK(BM_PlayFrame_Rain)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
