// UI painting: the cost of turning the canvases into screen quads each frame, for the main menu
// and for the in-level panel during play, with quads and heap allocations per painted frame
// once the glyph atlas holds what is on screen.
#include <benchmark/benchmark.h>

#include <memory>

#include "ads/AdsManager.h"
#include "ads/AppopenManager.h"
#include "bench/AllocCounter.h"
#include "content/Game.h"
#include "content/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/ui/UiPainter.h"
#include "level/Gamemanager.h"
#include "level/PrefKeys.h"

namespace {

constexpr int64_t kFrame = 16'666'667;

std::unique_ptr<engine::Engine> gameScene(bool playing) {
  ads::AdsManager::resetStaticsForTests();
  ads::AppopenManager::resetForTests();
  auto e = std::make_unique<engine::Engine>();
  e->log().setEcho(false);
  content::setupEngine(*e, {});
  e->prefs().setInt(level::keys::Type, 1);
  e->prefs().setInt(level::keys::Level, 0);
  e->loadSceneNow(content::kGameScene);
  e->tick(kFrame);
  if (playing) {
    auto& gm = *e->liveInstance<level::Gamemanager>();
    gm.panelGamePlay->setActive(true);
    gm.Player->setActive(true);
    gm.RCCCam->setActive(true);
    if (gm.Menupanel) gm.Menupanel->setActive(false);
    gm.StartUp();
    e->tick(kFrame);
  }
  return e;
}

void paintFrames(benchmark::State& st, bool playing) {
  auto e = gameScene(playing);
  engine::UiPainter painter;
  engine::DrawList2D out;
  painter.paint(*e, out);  // fills the atlas and the list's capacity
  const long before = AllocCounter::count.load();
  long frames = 0;
  for (auto _ : st) {
    out.clear();
    painter.paint(*e, out);
    benchmark::DoNotOptimize(out.quads().data());
    ++frames;
  }
  st.counters["quads"] = static_cast<double>(out.quads().size());
  st.counters["allocs_per_frame"] =
      static_cast<double>(AllocCounter::count.load() - before) / static_cast<double>(frames);
  st.counters["atlas_pages"] = static_cast<double>(painter.atlasPageCount());
  st.counters["glyphs_cached"] = static_cast<double>(painter.cachedGlyphCount());
}

void BM_PaintMenu(benchmark::State& st) { paintFrames(st, false); }
void BM_PaintPlay(benchmark::State& st) { paintFrames(st, true); }
BENCHMARK(BM_PaintMenu)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintPlay)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
