// Level layout budgets: building the game scene with all 220 layouts (under 100 ms), parsing the
// built-in level text, and the cost of a frame of play with 219 inactive layouts beside the
// active one against the active one alone (under 5% more).
#include <benchmark/benchmark.h>

#include <memory>

#include "content/CarFactory.h"
#include "content/Game.h"
#include "content/LevelLoader.h"
#include "content/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "vehicle/car.h"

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

// The whole game scene "menue" (menu, garage, car, controls, panels and the 220 layouts).
void BM_BuildGameScene(benchmark::State& st) {
  for (auto _ : st) {
    st.PauseTiming();
    auto e = std::make_unique<engine::Engine>();
    e->log().setEcho(false);
    content::setupEngine(*e, {});
    st.ResumeTiming();
    e->loadSceneNow(content::kGameScene);
    st.PauseTiming();
    e.reset();
    st.ResumeTiming();
  }
}
BENCHMARK(BM_BuildGameScene)->Unit(benchmark::kMillisecond)->Iterations(10);

// A frame of play on layout 37 with the car driving; arg 0: that layout alone, 1: all 220.
void BM_FrameOfPlay(benchmark::State& st) {
  const bool all = st.range(0) == 1;
  engine::Engine e;
  e.log().setEcho(false);
  e.addSystem(std::make_unique<engine::PhysicsWorld>());
  content::CarParts car;
  engine::GameObject* active = nullptr;
  e.registerScene(1, "menue", [&](engine::Scene& s) {
    engine::GameObject& ground = s.create("Ground");
    auto& g = ground.add<engine::BoxCollider>();
    g.size = {400, 1, 400};
    g.center = {0, -0.5f, 0};
    engine::GameObject& root = s.create("Levels");
    content::ParseResult data = content::embeddedLevels();
    if (all) {
      content::LayoutSet set = content::buildLevelLayouts(root, data);
      active = set.objects[37];
    } else {
      active = &content::buildLevelLayout(root, data.levels[37]);
    }
    content::CarSpec spec;
    spec.visuals = false;
    car = content::buildPlayerCar(s, spec);
    const auto& start = data.levels[37].start;
    car.root->transform().setPositionAndRotation({start.x, 0.05f, start.z}, engine::Quat::euler(0, start.heading, 0));
  });
  e.loadSceneNow(1);
  active->setActive(true);
  for (int i = 0; i < 30; ++i) e.tick(16'666'667);
  car.controller->RaceInput = 0.3f;
  int frame = 0;
  for (auto _ : st) {
    e.tick(16'666'667);
    // Back and forth so the car keeps moving through the layout.
    if (++frame % 240 == 0) car.controller->RaceInput = -car.controller->RaceInput;
  }
}
BENCHMARK(BM_FrameOfPlay)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK(BM_BuildAllLayouts)->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK_MAIN();
