// carpark: the desktop game, or with --headless the same game on a virtual clock running a script.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/ScriptDriver.h"
#include "content/Game.h"
#include "engine/platform/DataFolder.h"

namespace {

void usage() {
  std::fprintf(stderr,
               "usage: carpark [--data-dir DIR] [--headless --script FILE | --demo] [--quiet]\n"
               "  --headless --script FILE  run a script against the headless game\n"
               "  --demo                    play from the launch scene headless and print the log\n"
               "  --data-dir DIR            folder of the saved progress\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::string dataDir, script;
  bool headless = false, demo = false, quiet = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](const char* flag) -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "carpark: %s needs a value\n", flag);
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--headless") headless = true;
    else if (a == "--demo") demo = true;
    else if (a == "--quiet") quiet = true;
    else if (a == "--data-dir") dataDir = value("--data-dir");
    else if (a == "--script") script = value("--script");
    else if (a == "--help" || a == "-h") {
      usage();
      return 0;
    } else {
      std::fprintf(stderr, "carpark: unknown option %s\n", a.c_str());
      usage();
      return 2;
    }
  }
  if (!script.empty()) headless = true;
  if (headless && script.empty()) {
    std::fprintf(stderr, "carpark: --headless needs --script FILE\n");
    return 2;
  }
  if (!headless && !demo) demo = true;  // the window front end is not built yet: play the demo

  engine::Engine engine;
  engine.log().setEcho(!quiet);
  content::GameOptions options;
  // The demo always plays a fresh install and leaves the player's saved progress alone.
  if (!demo || !dataDir.empty()) {
    try {
      options.dataDir = engine::resolveDataFolder(dataDir);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "carpark: %s\n", e.what());
      return 2;
    }
  }
  content::setupEngine(engine, options);
  app::ScriptDriver driver(engine, [&] { content::startGame(engine); });
  if (headless) return driver.runFile(script);
  // Demo: from the launch scene through consent, the menu and the garage into day level 1, which
  // the autopilot parks through the on-screen controls, to the level-complete panel.
  return driver.runText(
      "ads autoclose 2\n"
      "run 25\n"
      "tap Play1\n"
      "run 3.2\n"
      "tap CarSelectionPanel/Play2\n"
      "run 3.2\n"
      "tap levelBtnPanelday/1\n"
      "run 3.5\n"
      "autopark\n"
      "run 6\n"
      "expect active panelGameCompleat\n"
      "expect pref Cash 400\n");
}
