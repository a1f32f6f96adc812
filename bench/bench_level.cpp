// Level play budgets: building the game scene with all 220 layouts, a level's first opening (its
// lot dressed then), the cost of a frame of play
// (the car driving circles on day level 1) with the 219 inactive layouts in the scene and without
// them, and in the falling snow and rain of those modes' first levels, and heap allocations per
// frame of play; and the same with a tall object that shares its material moved into the chase
// camera's way and out again, so objects are faded and eased back while allocations are counted;
// and the weather's posing of its drops on its own; and the top view's framing on its own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "bench/AllocCounter.h"
#include "bench/GameInPlay.h"
#include "content/scenes/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "level/FollowCamera.h"
#include "level/Gamemanager.h"
#include "level/Precipitation.h"
#include "level/TopFraming.h"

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

// A level's first opening dresses its lot: every layout but the one open at the start switched on
// for the first time, one after another in a fresh game scene, as the level load does
// (first_activation_ms the mean, first_activation_max_ms the slowest layout's), and the same
// layouts switched on again, with nothing left to build (again_ms).
void BM_FirstActivation(benchmark::State& st) {
  using Clock = std::chrono::steady_clock;
  auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  for (auto _ : st) {
    st.PauseTiming();
    auto e = bench::freshGame();
    e->loadSceneNow(content::kGameScene);
    e->tick(kFrame);
    auto& gm = *e->liveInstance<level::Gamemanager>();
    double total = 0, worst = 0, again = 0;
    int first = 0;
    auto open = [&](engine::GameObject* layout) {
      for (engine::GameObject* l : gm.levelGameobj) l->setActive(false);
      const auto t0 = Clock::now();
      layout->setActive(true);
      return ms(Clock::now() - t0);
    };
    st.ResumeTiming();
    for (engine::GameObject* layout : gm.levelGameobj) {
      if (layout->activeSelf()) continue;
      const double t = open(layout);
      total += t, worst = std::max(worst, t), ++first;
    }
    for (engine::GameObject* layout : gm.levelGameobj) again += open(layout);
    st.PauseTiming();
    st.counters["first_activation_ms"] = total / first;
    st.counters["first_activation_max_ms"] = worst;
    st.counters["again_ms"] = again / static_cast<double>(gm.levelGameobj.size());
    e.reset();
    st.ResumeTiming();
  }
}
BENCHMARK(BM_FirstActivation)->Unit(benchmark::kMillisecond)->Iterations(3);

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
// Every 90 frames a post sharing one material stands between the chase camera and the car for 30
// frames (faded, then eased back once it is moved away).
void BM_PlayFrame_SeeThrough(benchmark::State& st) {
  auto e = bench::gameScene();
  auto shared = engine::Material::create("standard", engine::Color{0.4f, 0.4f, 0.45f, 1});
  auto mesh = std::make_shared<engine::Mesh>(engine::Mesh::box({1, 1, 1}));
  std::vector<engine::GameObject*> posts;
  for (int i = 0; i < 3; ++i) {
    engine::GameObject& p = e->createObject("SeeThroughPost");
    p.transform().setLocalScale({1.2f, 4, 1.2f});
    p.add<engine::MeshRenderer>(mesh, shared);
    posts.push_back(&p);
  }
  auto& gm = *e->liveInstance<level::Gamemanager>();
  auto* rig = e->liveInstance<level::FollowCamera>();
  long frame = 0, fadedFrames = 0;
  auto tick = [&] {
    const engine::Transform& car = gm.Player->transform();
    const bool inWay = frame % 90 < 30;
    for (size_t i = 0; i < posts.size(); ++i) {
      const engine::Vec3 behind =
          car.position() - car.forward() * (3.0f + static_cast<float>(i)) + engine::Vec3{0, 2, 0};
      posts[i]->transform().setPosition(inWay ? behind : behind + engine::Vec3{40, 0, 40});
    }
    bench::driveCircles(*e);
    e->tick(kFrame);
    if (rig && rig->occluders().fadedCount() > 0) ++fadedFrames;
    ++frame;
  };
  for (int i = 0; i < 180; ++i) tick();
  const long before = AllocCounter::count.load();
  const long frames0 = frame, faded0 = fadedFrames;
  for (auto _ : st) tick();
  const double frames = static_cast<double>(frame - frames0);
  st.counters["allocs_per_frame"] = static_cast<double>(AllocCounter::count.load() - before) / frames;
  st.counters["faded_share"] = static_cast<double>(fadedFrames - faded0) / frames;  // frames with an object faded
}
BENCHMARK(BM_PlayFrame_SeeThrough)->Unit(benchmark::kMicrosecond)->Iterations(3000);

BENCHMARK(BM_PlayFrame_AllLayouts)->Unit(benchmark::kMicrosecond)->Iterations(3000);
BENCHMARK(BM_PlayFrame_OneLayout)->Unit(benchmark::kMicrosecond)->Iterations(3000);
// The weather poses its whole pool of drops every frame: still nothing allocated.
void BM_PlayFrame_Snow(benchmark::State& st) { playFrames(st, true, 3); }
void BM_PlayFrame_Rain(benchmark::State& st) { playFrames(st, true, 4); }
BENCHMARK(BM_PlayFrame_Snow)->Unit(benchmark::kMicrosecond)->Iterations(3000);
BENCHMARK(BM_PlayFrame_Rain)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// The weather's own share of a frame: the game's snow or rain posing its whole pool round a
// camera that follows a car driving across the lot (drops_drawn: how many of the pool are drawn).
void weatherPose(benchmark::State& st, int type, const char* name) {
  bench::SceneOptions o;
  o.type = type;
  auto e = bench::gameScene(o);
  engine::GameObject* obj = e->find(name);
  auto* w = obj ? obj->get<level::Precipitation>() : nullptr;
  if (!w || !w->drawn) {
    st.SkipWithError("no weather in the scene");
    return;
  }
  double t = 100;
  auto frame = [&] {
    t += 1.0 / 60;
    const engine::Vec3 car{static_cast<float>(std::fmod(t, 40.0)) - 20, 0.5f, 3};
    w->pose(car + engine::Vec3{0, 4, -7}, car, true, t);
  };
  for (int i = 0; i < 10; ++i) frame();
  const long before = AllocCounter::count.load();
  long frames = 0;
  for (auto _ : st) {
    frame();
    ++frames;
  }
  st.counters["allocs_per_frame"] =
      static_cast<double>(AllocCounter::count.load() - before) / static_cast<double>(frames);
  st.counters["drops_drawn"] = static_cast<double>(w->drawn->particles().size());
}
void BM_WeatherPose_Snow(benchmark::State& st) { weatherPose(st, 3, "Snow"); }
void BM_WeatherPose_Rain(benchmark::State& st) { weatherPose(st, 4, "Rain"); }
BENCHMARK(BM_WeatherPose_Snow)->Unit(benchmark::kMicrosecond)->Iterations(20000);
BENCHMARK(BM_WeatherPose_Rain)->Unit(benchmark::kMicrosecond)->Iterations(20000);

// The top view's framing on its own, as a frame of the top view works it out: the free areas of the
// driving panel at 1280 x 720 (worked out once, as the camera does while the HUD stands still),
// and the car's and the bay's corners at day level 1's start, framed in one area (OneArea) or
// each group in an area of its own if that shows them larger (Apart, what the camera does).
void topFrame(benchmark::State& st, bool apart) {
  const engine::Vec2 screen{1280, 720};
  std::vector<level::ScreenRect> hud = {
      {46, 34, 306, 294},     {1110, 40, 1240, 250}, {960, 40, 1090, 200},  {840, 40, 920, 320},
      {789, 40, 835, 320},    {20, 655, 280, 705},   {510, 655, 770, 705},  {928, 651, 1092, 699},
      {1150, 640, 1230, 710}, {960, 262, 1240, 318}, {110, 312, 230, 462},  {1150, 555, 1230, 625},
      {1150, 470, 1230, 540}, {480, 0, 800, 50},     {1110, 40, 1240, 48},  {960, 40, 1090, 48}};
  level::edgeBars(screen, hud);
  const std::vector<level::ScreenRect> free = level::freeRects(screen, hud);
  const std::vector<engine::Vec3> car = {{-0.9f, 0.7f, -2.1f}, {0.9f, 0.7f, -2.1f}, {-0.9f, 0.7f, 2.1f}, {0.9f, 0.7f, 2.1f}};
  const std::vector<engine::Vec3> bay = {{-1.5f, 0, 28}, {1.5f, 0, 28}, {-1.5f, 0, 33.6f}, {1.5f, 0, 33.6f}};
  std::vector<engine::Vec3> all = car;
  all.insert(all.end(), bay.begin(), bay.end());
  float turn = 0;
  const long before = AllocCounter::count.load();
  for (auto _ : st) {
    turn += 0.01f;  // the car's heading as the top of the screen, turning a little each frame
    const engine::Vec3 up{std::sin(turn * 0.1f), 0, std::cos(turn * 0.1f)};
    const level::TopFrame tf = apart ? level::frameTop(car, bay, up, screen, 60, free, 0, 0.06f, 9)
                                     : level::frameTop(all, up, screen, 60, free, 0, 0.06f, 9);
    benchmark::DoNotOptimize(tf);
  }
  st.counters["allocs_per_frame"] =
      static_cast<double>(AllocCounter::count.load() - before) / static_cast<double>(st.iterations());
  st.counters["free_areas"] = static_cast<double>(free.size());
}
void BM_TopFrame_OneArea(benchmark::State& st) { topFrame(st, false); }
void BM_TopFrame_Apart(benchmark::State& st) { topFrame(st, true); }
BENCHMARK(BM_TopFrame_OneArea)->Unit(benchmark::kMicrosecond)->Iterations(20000);
BENCHMARK(BM_TopFrame_Apart)->Unit(benchmark::kMicrosecond)->Iterations(20000);

}  // namespace

BENCHMARK_MAIN();
