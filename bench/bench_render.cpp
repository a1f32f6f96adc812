// Drawing cost of the game scene at 1280x720: level 1 of each weather (day, night, snow, rain)
// with the car driving circles and the in-level HUD painted over it. Prints milliseconds per
// picture (render plus glFinish, so the GPU's share is in it; under Xvfb that is Mesa llvmpipe)
// with the sun's shadow and without it (pictures alternate between the two, so both see the same
// drive and the same machine load), the difference (the shadow pass and its lookups), draw calls
// (the shadow pass's among them, and on their own), triangles, uploads and heap allocations per
// picture once warm, then the GPU copies still held across a run of scene loads.
//   bench_render [--frames N] [--png DIR]   (DIR gets one screenshot per weather)
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "content/Game.h"
#include "content/scenes/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/render/GlRenderer.h"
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

// The game scene built and started, level 1 of the weather entered as the menu enters it.
std::unique_ptr<engine::Engine> playing(int weather) {
  bench::SceneOptions o;
  o.type = weather;
  o.screen = {kWidth, kHeight};
  return bench::gameScene(o);
}

struct Figures {
  double msPerPicture = 0;  // with shadows
  double msNoShadows = 0;
  double worstMs = 0;
  engine::GlRenderer::Stats stats;
  double allocsPerPicture = 0;
  int uploadsWarm = 0;
};

Figures measure(int weather, bool withHud, int frames, SDL_Window* window, const char* pngDir) {
  auto e = playing(weather);
  // Not attached as a system: the loop calls render() itself so only drawing is timed.
  engine::GlRenderer renderer;
  renderer.onAttach(*e);
  engine::UiPainter painter;
  if (withHud) renderer.setUiPainter([&](engine::DrawList2D& list) { painter.paint(*e, list); });
  for (int i = 0; i < 60; ++i) {
    bench::driveCircles(*e);
    e->tick(kFrame);
    renderer.render();
    SDL_GL_SwapWindow(window);
  }
  Figures f;
  double total[2] = {0, 0};  // without, with shadows
  long long allocs = 0;
  for (int i = 0; i < 2 * frames; ++i) {
    const bool shadows = i % 2 == 1;
    renderer.shadowSettings().enabled = shadows;
    bench::driveCircles(*e);
    e->tick(kFrame);
    const long long before = AllocCounter::count.load();
    const auto t0 = std::chrono::steady_clock::now();
    renderer.render();
    glFinish();
    const auto t1 = std::chrono::steady_clock::now();
    allocs += AllocCounter::count.load() - before;
    const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
    total[shadows] += ms;
    if (shadows) {
      f.worstMs = std::max(f.worstMs, ms);
      f.stats = renderer.lastFrameStats();
    }
    f.uploadsWarm += renderer.lastFrameStats().meshUploads + renderer.lastFrameStats().textureUploads;
    SDL_GL_SwapWindow(window);
  }
  f.msPerPicture = total[1] / frames;
  f.msNoShadows = total[0] / frames;
  f.allocsPerPicture = static_cast<double>(allocs) / (2 * frames);
  renderer.shadowSettings().enabled = true;
  if (pngDir) {
    renderer.render();
    auto px = renderer.readPixels(kWidth, kHeight);
    stbi_flip_vertically_on_write(1);
    std::string path =
        std::string(pngDir) + "/render_weather" + std::to_string(weather) + (withHud ? "" : "_nohud") + ".png";
    stbi_write_png(path.c_str(), kWidth, kHeight, 4, px.data(), kWidth * 4);
  }
  return f;
}

// GPU copies held after each of a run of game-scene loads: flat when nothing leaks.
void reloads(int loads) {
  auto e = playing(1);
  engine::GlRenderer renderer;
  renderer.onAttach(*e);
  std::printf("resident GPU copies (meshes/textures) after scene loads:");
  for (int i = 0; i <= loads; ++i) {
    if (i > 0) {
      e->loadScene(content::kGameScene);
      e->tick(kFrame);
    }
    e->tick(kFrame);
    renderer.render();
    std::printf(" %d/%d", renderer.lastFrameStats().meshesResident, renderer.lastFrameStats().texturesResident);
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 200;
  const char* pngDir = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
      frames = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--png") && i + 1 < argc)
      pngDir = argv[++i];
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bench_render: no display (%s); run it under xvfb-run\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* window = SDL_CreateWindow("bench_render", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
  SDL_GLContext ctx = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!ctx) {
    std::fprintf(stderr, "bench_render: no GL 3.3 core context (%s)\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetSwapInterval(0);
  const engine::GlRenderer::ShadowSettings shadow;
  std::printf("GL: %s / %s, %dx%d, %d pictures each, shadow map %d^2 over %.0f m\n", glGetString(GL_VERSION),
              glGetString(GL_RENDERER), kWidth, kHeight, frames, shadow.mapSize, shadow.distance);
  std::printf("%-16s %9s %9s %9s %9s %7s %8s %9s %13s %11s\n", "scene", "ms/pic", "no shadow", "shadow ms", "worst ms",
              "draws", "shadow d", "triangles", "warm uploads", "allocs/pic");
  const char* names[] = {"", "day", "night", "snow", "rain"};
  auto row = [&](const std::string& name, const Figures& f) {
    std::printf("%-16s %9.2f %9.2f %9.2f %9.2f %7d %8d %9d %13d %11.2f\n", name.c_str(), f.msPerPicture, f.msNoShadows,
                f.msPerPicture - f.msNoShadows, f.worstMs, f.stats.drawCalls, f.stats.shadowDrawCalls,
                f.stats.triangles, f.uploadsWarm, f.allocsPerPicture);
  };
  for (bool hud : {true, false})
    for (int weather = 1; weather <= 4; ++weather)
      row(std::string(names[weather]) + (hud ? "+hud" : ", 3D only"), measure(weather, hud, frames, window, pngDir));
  reloads(5);
  SDL_GL_DeleteContext(ctx);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
