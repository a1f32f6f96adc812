// Drawing cost of a frame of play at 1280x720: level 1 of each mode (day, night, snow, rain) with
// the car driving circles and the in-level HUD painted over it, with the sun's shadow and without.
// Each picture is timed as render() plus glFinish (so the GL driver's share is in it; under Xvfb
// that is Mesa llvmpipe). Every frame picture is followed by the floor picture of the same view:
// drawn once, unlit, textured, no shadow pass (GlRenderer::floorPicture), so both see the same
// drive and the same machine load. Counters: frame_ms (mean), p99_ms, floor_ms (mean), ratio
// (frame / floor); frame_cpu_ms, floor_cpu_ms and cpu_ratio, the CPU time of every thread behind
// each picture (the work, steadier than the wall clock on a loaded machine), and
// frame_cpu_min_ms, floor_cpu_min_ms, the least of them (with LP_NUM_THREADS=0 the driver draws
// in the calling thread, and the least is the figure other programs disturbed least); draws, triangles,
// shadow_draws (casters drawn in the last picture's shadow pass), shadow_casters (casters in its
// shadow map, the kept still ones included), still_shadow_redraws (pictures that drew all the
// still casters again, per picture), shadow_lookups (draws that read the shadow map),
// local_lit_plane_pixels (pixels of large planes shaded with local lights), hidden_plane_pixels
// (pixels of large planes left out where an opaque plane in front hides them),
// uploads once warm, and heap allocations per picture: every malloc of every thread (the GL
// driver's included) and, on their own, the program's operator new. BM_SceneReloads counts the
// GPU copies held across scene loads. BM_Baseline/empty|unlit|textured|lit: what the driver charges
// for a cleared screen and for one plane filling it (see BM_Baseline).
// The window is opened as the game opens its own (engine::SdlWindow with the game's options, so
// with the game's samples per pixel; context `samples` gives what the framebuffer got), only
// without vsync.
//   bench_render [--frames=N] [--png=DIR] [--keep-still=0] [--phases=1] [benchmark flags]
// (DIR: one screenshot per mode; --keep-still=0 draws every shadow caster every picture, to set
// the kept still casters against; --phases=1 draws each frame's view twice more, once without the
// particles and once without the screen layer, and reports particles_cpu_ms and screen_cpu_ms:
// the median of the frame's CPU time less each of those pictures'. Read them with shadows:0, where a picture
// drawn again does no less shadow work.)
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "content/Game.h"
#include "content/scenes/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/Atmosphere.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiPainter.h"
#include "level/Gamemanager.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include "bench/AllocCounter.h"
#include "bench/GameInPlay.h"

namespace {

using bench::kFrame;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
const char* const kModes[] = {"", "day", "night", "snow", "rain"};

engine::SdlWindow* gWindow = nullptr;
int gFrames = 200;
std::string gPngDir;
bool gKeepStill = true;
bool gPhases = false;

// The game scene built and started, level 1 of the mode entered as the menu enters it.
std::unique_ptr<engine::Engine> playing(int mode) {
  bench::SceneOptions o;
  o.type = mode;
  o.screen = {kWidth, kHeight};
  return bench::gameScene(o);
}

// CPU time of every thread of the process (the GL driver's rasteriser threads included), ms.
double processCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

struct Timing {
  double wallMs;
  double cpuMs;
};

Timing timedPicture(engine::GlRenderer& r) {
  const double c0 = processCpuMs();
  const auto t0 = std::chrono::steady_clock::now();
  r.render();
  glFinish();
  const auto t1 = std::chrono::steady_clock::now();
  return {std::chrono::duration<double, std::milli>(t1 - t0).count(), processCpuMs() - c0};
}

double mean(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  return v.empty() ? 0 : s / static_cast<double>(v.size());
}

double p99(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(static_cast<double>(v.size()) * 0.99));
  return v[i];
}

void BM_InLevel(benchmark::State& st, int mode, bool shadows) {
  auto e = playing(mode);
  // Not attached as a system: the loop calls render() itself so only drawing is timed.
  engine::GlRenderer renderer;
  renderer.onAttach(*e);
  engine::UiPainter painter;
  renderer.setUiPainter([&](engine::DrawList2D& list) { painter.paint(*e, list); });
  renderer.shadowSettings().enabled = shadows;
  renderer.shadowSettings().keepStill = gKeepStill;
  for (int i = 0; i < 60; ++i) {  // warm: uploads, atlases, pools at their size
    bench::driveCircles(*e);
    e->tick(kFrame);
    renderer.floorPicture = i % 2 == 1;
    renderer.render();
    gWindow->swap();
  }
  std::vector<double> frame, floor, frameCpu, floorCpu, noParticlesCpu, noScreenCpu;
  for (auto* v : {&frame, &floor, &frameCpu, &floorCpu, &noParticlesCpu, &noScreenCpu})
    v->reserve(static_cast<size_t>(gFrames));
  engine::GlRenderer::Stats stats;
  long long allocs = 0, news = 0, uploads = 0, stillRedraws = 0;
  for (auto _ : st) {
    bench::driveCircles(*e);
    e->tick(kFrame);
    renderer.floorPicture = false;
    const long long before = AllocCounter::count.load(), newsBefore = AllocCounter::news.load();
    const Timing t = timedPicture(renderer);
    const double ms = t.wallMs;
    frameCpu.push_back(t.cpuMs);
    allocs += AllocCounter::count.load() - before;
    news += AllocCounter::news.load() - newsBefore;
    frame.push_back(ms);
    st.SetIterationTime(ms / 1000.0);
    stats = renderer.lastFrameStats();
    uploads += stats.meshUploads + stats.textureUploads;
    stillRedraws += stats.stillShadowRedraws;
    gWindow->swap();
    if (gPhases) {
      renderer.skipParticles = true;
      noParticlesCpu.push_back(timedPicture(renderer).cpuMs);
      renderer.skipParticles = false;
      gWindow->swap();
      renderer.setUiPainter(nullptr);
      noScreenCpu.push_back(timedPicture(renderer).cpuMs);
      renderer.setUiPainter([&](engine::DrawList2D& list) { painter.paint(*e, list); });
      gWindow->swap();
    }
    renderer.floorPicture = true;
    const Timing ft = timedPicture(renderer);
    floor.push_back(ft.wallMs);
    floorCpu.push_back(ft.cpuMs);
    gWindow->swap();
  }
  const double f = mean(frame), fl = mean(floor);
  st.counters["frame_ms"] = f;
  st.counters["p99_ms"] = p99(frame);
  st.counters["floor_ms"] = fl;
  st.counters["ratio"] = fl > 0 ? f / fl : 0;
  // The work behind the pictures, steadier than the wall clock on a loaded machine.
  const double fc = mean(frameCpu), flc = mean(floorCpu);
  st.counters["frame_cpu_ms"] = fc;
  st.counters["floor_cpu_ms"] = flc;
  st.counters["cpu_ratio"] = flc > 0 ? fc / flc : 0;
  // The least CPU a picture took: the work with the least of other programs' interference in it.
  if (!frameCpu.empty()) {
    st.counters["frame_cpu_min_ms"] = *std::min_element(frameCpu.begin(), frameCpu.end());
    st.counters["floor_cpu_min_ms"] = *std::min_element(floorCpu.begin(), floorCpu.end());
  }
  if (gPhases) {
    // The median of each frame's own difference: steadier than the difference of two means.
    auto share = [&](const std::vector<double>& without) {
      std::vector<double> d(without.size());
      for (size_t i = 0; i < d.size(); ++i) d[i] = frameCpu[i] - without[i];
      std::sort(d.begin(), d.end());
      return d.empty() ? 0.0 : d[d.size() / 2];
    };
    st.counters["particles_cpu_ms"] = share(noParticlesCpu);
    st.counters["screen_cpu_ms"] = share(noScreenCpu);
  }
  st.counters["draws"] = stats.drawCalls;
  st.counters["triangles"] = stats.triangles;
  st.counters["shadow_draws"] = stats.shadowDrawCalls;
  st.counters["shadow_casters"] = stats.shadowCasters;
  st.counters["still_shadow_redraws"] =
      frame.empty() ? 0 : static_cast<double>(stillRedraws) / static_cast<double>(frame.size());
  st.counters["shadow_lookups"] = stats.shadowLookups;
  st.counters["local_lit_plane_pixels"] = static_cast<double>(stats.localLitPlanePixels);
  st.counters["hidden_plane_pixels"] = static_cast<double>(stats.hiddenPlanePixels);
  st.counters["uploads_warm"] = static_cast<double>(uploads);
  st.counters["allocs_per_frame"] = frame.empty() ? 0 : static_cast<double>(allocs) / static_cast<double>(frame.size());
  st.counters["news_per_frame"] = frame.empty() ? 0 : static_cast<double>(news) / static_cast<double>(frame.size());
  if (!gPngDir.empty()) {
    renderer.floorPicture = false;
    renderer.render();
    auto px = renderer.readPixels(kWidth, kHeight);
    stbi_flip_vertically_on_write(1);
    const std::string path = gPngDir + "/render_" + kModes[mode] + (shadows ? "_shadows" : "_noshadows") + ".png";
    stbi_write_png(path.c_str(), kWidth, kHeight, 4, px.data(), kWidth * 4);
  }
}

// What the driver charges for the least a picture can be, in the same window: `empty` clears the
// screen and nothing more; the others fill every pixel once with one plane seen from above: `unlit`
// in a flat colour, `textured` through a tiled, mipmapped texture, `lit` as the game's ground
// (lit, per-vertex sun, fog, texture). The in-level pictures cannot cost less than `empty` plus the
// share of the screen each fill covers. swap_ms is the window's swap after each picture (the
// multisampled picture resolved and shown), which the frame figures above leave out.
enum class Baseline { Empty, Unlit, Textured, Lit };

void BM_Baseline(benchmark::State& st, Baseline kind) {
  auto e = std::make_unique<engine::Engine>();
  e->log().setEcho(false);
  e->setScreenSize({kWidth, kHeight});
  e->registerScene(0, "baseline", [](engine::Scene&) {});
  e->loadSceneNow(0);
  engine::GameObject& eye = e->createObject("Camera");
  eye.transform().setPositionAndRotation({0, 10, 0}, engine::Quat::euler(90, 0, 0));
  auto& cam = eye.add<engine::Camera>();
  cam.clearFlags = engine::Camera::ClearFlags::SolidColor;
  cam.backgroundColor = {0.3f, 0.4f, 0.6f, 1};
  if (kind != Baseline::Empty) {
    const char* shader = kind == Baseline::Lit ? "standard" : "unlit";
    auto mat = engine::Material::create(shader, {0.8f, 0.8f, 0.8f, 1});
    if (kind != Baseline::Unlit) {
      auto tex = std::make_shared<engine::Texture>("baseline", 256, 256);
      for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
          const float v = static_cast<float>((x * 7 + y * 13 + (x ^ y)) % 64) / 64.0f;
          tex->setPixel(x, y, {0.4f + 0.3f * v, 0.4f + 0.2f * v, 0.4f + 0.25f * v, 1});
        }
      tex->markChanged();
      mat->mainTexture = tex;
      mat->mainTextureScale = {20, 20};
    }
    engine::GameObject& ground = e->createObject("Ground");
    ground.add<engine::MeshRenderer>(std::make_shared<engine::Mesh>(engine::Mesh::plane(200, 200, 4)), mat);
  }
  if (kind == Baseline::Lit) {
    engine::GameObject& sun = e->createObject("Sun");
    sun.transform().setLocalEulerAngles({50, 30, 0});
    sun.add<engine::Light>();
    auto& air = e->createObject("Air").add<engine::Atmosphere>();
    air.fogDensity = 0.01f;
  }
  e->tick(kFrame);
  engine::GlRenderer renderer;
  renderer.onAttach(*e);
  for (int i = 0; i < 20; ++i) {
    renderer.render();
    gWindow->swap();
  }
  std::vector<double> wall, cpu, swap;
  for (auto* v : {&wall, &cpu, &swap}) v->reserve(static_cast<size_t>(gFrames));
  for (auto _ : st) {
    const Timing t = timedPicture(renderer);
    wall.push_back(t.wallMs);
    cpu.push_back(t.cpuMs);
    st.SetIterationTime(t.wallMs / 1000.0);
    const auto s0 = std::chrono::steady_clock::now();
    gWindow->swap();
    swap.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s0).count());
  }
  st.counters["frame_ms"] = mean(wall);
  st.counters["p99_ms"] = p99(wall);
  st.counters["frame_cpu_ms"] = mean(cpu);
  if (!cpu.empty()) st.counters["frame_cpu_min_ms"] = *std::min_element(cpu.begin(), cpu.end());
  st.counters["swap_ms"] = mean(swap);
  st.counters["draws"] = renderer.lastFrameStats().drawCalls;
}

// GPU copies held after each of a run of game-scene loads: flat when nothing leaks.
void BM_SceneReloads(benchmark::State& st) {
  auto e = playing(1);
  engine::GlRenderer renderer;
  renderer.onAttach(*e);
  e->tick(kFrame);
  renderer.render();
  const int firstMeshes = renderer.lastFrameStats().meshesResident;
  const int firstTextures = renderer.lastFrameStats().texturesResident;
  for (auto _ : st) {
    e->loadScene(content::kGameScene);
    e->tick(kFrame);
    e->tick(kFrame);
    renderer.render();
  }
  st.counters["meshes_first"] = firstMeshes;
  st.counters["meshes_last"] = renderer.lastFrameStats().meshesResident;
  st.counters["textures_first"] = firstTextures;
  st.counters["textures_last"] = renderer.lastFrameStats().texturesResident;
}

}  // namespace

int main(int argc, char** argv) {
  // Our own flags first; the rest go to the benchmark library.
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (!std::strncmp(argv[i], "--frames=", 9))
      gFrames = std::max(1, std::atoi(argv[i] + 9));
    else if (!std::strncmp(argv[i], "--png=", 6))
      gPngDir = argv[i] + 6;
    else if (!std::strncmp(argv[i], "--keep-still=", 13))
      gKeepStill = std::atoi(argv[i] + 13) != 0;
    else if (!std::strncmp(argv[i], "--phases=", 9))
      gPhases = std::atoi(argv[i] + 9) != 0;
    else
      rest.push_back(argv[i]);
  }
  int restCount = static_cast<int>(rest.size());
  benchmark::Initialize(&restCount, rest.data());

  // The game's own window: its size and samples per pixel come from the window's options.
  std::unique_ptr<engine::SdlWindow> window;
  engine::SdlWindow::Options options;
  options.title = "bench_render";
  options.width = kWidth;
  options.height = kHeight;
  try {
    window = std::make_unique<engine::SdlWindow>(options);
  } catch (const engine::SdlWindow::Unavailable& e) {
    std::fprintf(stderr, "bench_render: %s; run it under xvfb-run\n", e.what());
    return 1;
  }
  gWindow = window.get();
  SDL_GL_SetSwapInterval(0);  // every picture timed, none held for the display
  const engine::GlRenderer::ShadowSettings shadow;
  benchmark::AddCustomContext("gl", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  benchmark::AddCustomContext("screen", std::to_string(kWidth) + "x" + std::to_string(kHeight));
  benchmark::AddCustomContext("shadow_map", std::to_string(shadow.mapSize));
  benchmark::AddCustomContext("samples", std::to_string(window->samples()));
  benchmark::AddCustomContext("keep_still", gKeepStill ? "1" : "0");

  for (int mode = 1; mode <= 4; ++mode)
    for (bool shadows : {true, false})
      benchmark::RegisterBenchmark(
          (std::string("BM_InLevel/") + kModes[mode] + "/shadows:" + (shadows ? "1" : "0")).c_str(),
          [mode, shadows](benchmark::State& st) { BM_InLevel(st, mode, shadows); })
          ->Iterations(gFrames)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
  for (auto [name, kind] : {std::pair{"empty", Baseline::Empty}, std::pair{"unlit", Baseline::Unlit},
                            std::pair{"textured", Baseline::Textured}, std::pair{"lit", Baseline::Lit}})
    benchmark::RegisterBenchmark((std::string("BM_Baseline/") + name).c_str(),
                                 [kind](benchmark::State& st) { BM_Baseline(st, kind); })
        ->Iterations(gFrames)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_SceneReloads", BM_SceneReloads)->Iterations(5)->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  return 0;
}
