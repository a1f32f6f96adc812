// Level layout data: parsing the built-in level text and building all 220 layouts. The game-scene
// budgets (the whole scene's build, a frame of play with 219 inactive layouts) are in bench_level.
#include <benchmark/benchmark.h>

#include <memory>

#include "content/LevelLoader.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

void BM_ParseBuiltInLevels(benchmark::State& st) {
  for (auto _ : st) {
    content::ParseResult r = content::embeddedLevels();
    benchmark::DoNotOptimize(r.levels.data());
  }
}
BENCHMARK(BM_ParseBuiltInLevels)->Unit(benchmark::kMillisecond);

// All 220 layouts into a scene, from the built-in text.
void BM_BuildAllLayouts(benchmark::State& st) {
  for (auto _ : st) {
    st.PauseTiming();
    auto e = std::make_unique<engine::Engine>();
    e->log().setEcho(false);
    e->addSystem(std::make_unique<engine::PhysicsWorld>());
    e->registerScene(1, "menue", [](engine::Scene& s) {
      content::LayoutSet set = content::buildGameLayouts(s.create("Levels"));
      benchmark::DoNotOptimize(set.objects.data());
    });
    st.ResumeTiming();
    e->loadSceneNow(1);
    st.PauseTiming();
    e.reset();  // the teardown is not part of the build
    st.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_BuildAllLayouts)->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK_MAIN();
