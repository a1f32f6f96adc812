// carpark in a browser page: the window game (app/Desktop) driven by the browser's frame callback,
// its saved data in a folder the page keeps in IndexedDB, and a small probe the page's tests read.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/desktop/Desktop.h"
#include "app/script/ScriptDriver.h"
#include "app/web/WebPlatform.h"
#include "app/web/WebProbe.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/SqlitePrefs.h"

namespace {

struct WebGame {
  std::unique_ptr<app::Desktop> desktop;
  app::web::WebPlatformBackend platform;
  app::web::SavedDataFlush flush;
  app::web::FrameClock clock;
  std::unique_ptr<app::web::Probe> probe;
};

// One frame of the page. While saved data is on its way to IndexedDB no frame runs: what the
// game does after a commit waits until the commit is stored.
void frame(void* arg) {
  auto& g = *static_cast<WebGame*>(arg);
  if (g.flush.outstanding()) return;
  double start = emscripten_get_now();
  bool more = g.desktop->frame();
  g.clock.add(emscripten_get_now() - start);
  if (g.clock.frames() == 1) EM_ASM(if (Module.onFirstFrame) Module.onFirstFrame(););
  if (!more) emscripten_cancel_main_loop();
}

WebGame* game = nullptr;  // the page's one game, alive until the page goes

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* carpark_probe(const char* keys) {
  static std::string out;
  out = game ? game->probe->state(keys ? keys : "") : "{}";
  return out.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* carpark_locate(const char* path) {
  static std::string out;
  out = game ? game->probe->locate(path ? path : "") : "{}";
  return out.c_str();
}

int main() {
  auto* g = new WebGame;
  app::DesktopOptions options;
  options.dataDir = app::web::kSavedDataFolder;
  try {
    g->desktop = std::make_unique<app::Desktop>(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "carpark: the game cannot start in this browser (%s)\n", e.what());
    EM_ASM(
        {
          if (Module.onFailure) Module.onFailure(UTF8ToString($0));
        },
        e.what());
    return 1;
  }
  engine::Engine& e = g->desktop->engine();
  if (auto* platform = e.system<engine::Platform>()) platform->setBackend(&g->platform);
  if (auto* store = dynamic_cast<engine::SqlitePrefs*>(&e.prefs()))
    store->setCommitListener([g] { g->flush.commit(); });
  g->probe = std::make_unique<app::web::Probe>(e, g->flush, g->clock);
  game = g;
  // 0: at the browser's own frame rate (requestAnimationFrame).
  emscripten_set_main_loop_arg(frame, g, 0, true);
  return 0;
}
