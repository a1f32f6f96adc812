// UI painting: the cost of turning the canvases into screen quads each frame, for the main menu
// and for the in-level panel during play, with quads and heap allocations per painted frame
// once the glyph atlas holds what is on screen.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/AllocCounter.h"
#include "bench/GameInPlay.h"
#include "engine/core/Engine.h"
#include "engine/ui/UiPainter.h"

namespace {

std::unique_ptr<engine::Engine> gameScene(bool playing) {
  bench::SceneOptions o;
  o.play = playing;
  auto e = bench::gameScene(o);
  if (playing) e->tick(bench::kFrame);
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
