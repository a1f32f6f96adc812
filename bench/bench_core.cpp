// Frame cost of the engine core and heap allocations per frame once warm.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "bench/AllocCounter.h"
#include "engine/core/Engine.h"

using namespace engine;

namespace {

constexpr int64_t kFrame = 16'666'667;

// A component with per-frame and per-step work, as game components have.
class Spinner : public Component {
  CARPARK_COMPONENT(Spinner)
  CARPARK_OPERATIONS(Spinner, Tick)
 public:
  void update() override { transform().rotate({0, 90.0f * time().deltaTime(), 0}); }
  void fixedUpdate() override { ++steps; }
  void Tick() { ++ticks; }
  // Never finishes: each pass waits a quarter of a second, then asks for a Tick a tenth of a
  // second later, so the scene has both coroutine waits and delayed calls.
  Routine loop() {
    for (;;) {
      co_await WaitForSeconds(0.25f);
      Invoke<&Spinner::Tick>(0.1f);
    }
  }
  long steps = 0, ticks = 0;
};
void buildScene(Engine& e, int inactive, int active) {
  e.registerScene(0, "bench", [=](Scene& s) {
    GameObject& layouts = s.create("Layouts");
    for (int i = 0; i < inactive; ++i) {
      GameObject& o = layouts.createChild("levelGameobj" + std::to_string(i));
      o.add<Spinner>();
      o.setActive(false);
    }
    GameObject& live = s.create("Live");
    for (int i = 0; i < active; ++i) live.createChild("obj" + std::to_string(i)).add<Spinner>();
  });
  e.loadSceneNow(0);
  // Every tenth active object gets a coroutine: 100 objects give obj0 to obj90, ten in all, and 0
  // gives none.
  for (int i = 0; i < active; i += 10) {
    GameObject* o = e.find("obj" + std::to_string(i));
    if (o) o->get<Spinner>()->StartCoroutine(o->get<Spinner>()->loop());
  }
}

void BM_EmptyFrame(benchmark::State& st) {
  Engine e;
  e.log().setEcho(false);
  // Both counts zero leave just the two empty parents, a baseline for the busier scene below.
  buildScene(e, 0, 0);
  for (auto _ : st) e.tick(kFrame);
}
BENCHMARK(BM_EmptyFrame);

void BM_FrameWithObjects(benchmark::State& st) {
  Engine e;
  e.log().setEcho(false);
  buildScene(e, 5000, 100);
  for (int i = 0; i < 120; ++i) e.tick(kFrame);  // warm
  // Read after the warm-up, so allocations made by set-up and the first frames are left out.
  long before = AllocCounter::count.load();
  long frames = 0;
  for (auto _ : st) {
    e.tick(kFrame);
    ++frames;
  }
  // The mean over the measured frames, so a rare allocation shows as a fraction: 5 in 1000 frames
  // reads 0.005.
  st.counters["allocs_per_frame"] =
      static_cast<double>(AllocCounter::count.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_FrameWithObjects);

}  // namespace

BENCHMARK_MAIN();
