// carpark: the desktop game, or with --headless the same game on a virtual clock running a script.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/desktop/Desktop.h"
#include "app/script/ScriptDriver.h"
#include "content/Game.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/MessageBox.h"

namespace {

void usage() {
  std::fprintf(stderr,
               "usage: carpark [--data-dir DIR] [--headless --script FILE | --demo] [--watch] [--quiet | --verbose]\n"
               "               [--frames N] [--screenshot FILE.png]\n"
               "  (no mode)                 play in a window\n"
               "  --headless --script FILE  run a script against the headless game\n"
               "  --demo                    play from the launch scene headless and print the log\n"
               "  --watch                   with --demo or --script FILE: play it in a window, in real time\n"
               "  --data-dir DIR            folder of the saved progress\n"
               "  --quiet                   print no log lines\n"
               "  --verbose                 in a window, print every log line (else warnings and errors)\n"
               "  --frames N                the window game quits after N frames\n"
               "  --screenshot FILE.png     the window game (or a watched script) writes its last picture\n");
}

// A whole number of frames from 1; anything else ends the program with usage's exit code.
int frameCount(const std::string& n) {
  char* end = nullptr;
  long v = std::strtol(n.c_str(), &end, 10);
  if (n.empty() || *end != '\0' || v < 1 || v > 100000000) {
    std::fprintf(stderr, "carpark: --frames needs a whole number from 1\n");
    std::exit(2);
  }
  return static_cast<int>(v);
}

// From the launch scene through consent, the menu and the garage into day level 1, which the
// autopilot parks through the on-screen controls, to the level-complete panel.
const char* const kDemoScript =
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
    "expect pref Cash 400\n";

// Exit code of a copy that finds its data folder taken by another copy of the game.
constexpr int kFolderInUse = 3;

// Holds the data folder for the life of the process: two copies on one folder would each write
// over the other's saves. A second copy says so (in a message box too, for the window game where
// a display exists) and leaves before it has touched anything there.
std::unique_ptr<engine::DataFolderLock> holdDataFolder(const std::filesystem::path& folder, bool window) {
  auto lock = std::make_unique<engine::DataFolderLock>(folder);
  if (lock->state() == engine::DataFolderLock::State::HeldElsewhere) {
    std::fprintf(stderr, "carpark: %s; close that copy first\n", lock->error().c_str());
    if (window)
      engine::showErrorMessageBox("carpark", "The game is already running with the data folder\n" + folder.string() +
                                                 "\n\nClose that copy first.");
    std::exit(kFolderInUse);
  }
  if (lock->state() == engine::DataFolderLock::State::Failed)
    std::fprintf(stderr, "carpark: %s; carrying on without the lock\n", lock->error().c_str());
  return lock;
}

// The data folder named by --data-dir (or the user's), made if missing; exits 2 when it cannot be.
std::filesystem::path dataFolderOrExit(const std::string& dataDir) {
  try {
    return engine::resolveDataFolder(dataDir);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "carpark: %s\n", e.what());
    std::exit(2);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string dataDir, script, screenshot;
  int frames = 0;
  bool headless = false, demo = false, quiet = false, verbose = false, watch = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](const char* flag) -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "carpark: %s needs a value\n", flag);
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--headless")
      headless = true;
    else if (a == "--demo")
      demo = true;
    else if (a == "--quiet")
      quiet = true;
    else if (a == "--verbose")
      verbose = true;
    else if (a == "--watch")
      watch = true;
    else if (a == "--data-dir") {
      dataDir = value("--data-dir");
      // An empty folder name would quietly mean the player's own saved progress.
      if (dataDir.empty()) {
        std::fprintf(stderr, "carpark: --data-dir needs a folder name, not an empty one\n");
        return 2;
      }
    } else if (a == "--script") {
      script = value("--script");
      if (script.empty()) {
        std::fprintf(stderr, "carpark: --script needs a file name, not an empty one\n");
        return 2;
      }
    } else if (a == "--screenshot")
      screenshot = value("--screenshot");
    else if (a == "--frames")
      frames = frameCount(value("--frames"));
    else if (a == "--help" || a == "-h") {
      usage();
      return 0;
    } else {
      std::fprintf(stderr, "carpark: unknown option %s\n", a.c_str());
      usage();
      return 2;
    }
  }
  if (watch) {
    if (headless || (script.empty() == !demo)) {
      std::fprintf(stderr, "carpark: --watch plays one of --demo or --script FILE in a window\n");
      return 2;
    }
    if (frames > 0) {
      std::fprintf(stderr, "carpark: --frames belongs to the window game\n");
      return 2;
    }
    std::string text = kDemoScript;
    if (!demo) {
      if (!app::ScriptDriver::readFile(script, text)) return 1;
    }
    app::DesktopOptions o{dataDir, quiet, 0, screenshot};
    o.verbose = verbose;
    o.freshInstall = demo && dataDir.empty();  // as headless: the demo leaves saved progress alone
    std::unique_ptr<engine::DataFolderLock> lock;
    if (!o.freshInstall) {
      o.dataDir = dataFolderOrExit(dataDir).string();
      lock = holdDataFolder(o.dataDir, true);
    }
    return app::watchScript(o, text);
  }
  if (!script.empty()) headless = true;
  if (headless && script.empty()) {
    std::fprintf(stderr, "carpark: --headless needs --script FILE\n");
    return 2;
  }
  if ((headless || demo) && (frames > 0 || !screenshot.empty())) {
    std::fprintf(stderr, "carpark: --frames and --screenshot belong to the window game\n");
    return 2;
  }
  std::unique_ptr<engine::DataFolderLock> lock;
  if (!headless && !demo) {
    const std::filesystem::path folder = dataFolderOrExit(dataDir);
    lock = holdDataFolder(folder, true);
    app::DesktopOptions o{folder.string(), quiet, frames, screenshot};
    o.verbose = verbose;
    return app::runDesktop(o);
  }

  // The script is read before anything else: a file that cannot be a script touches no saved data.
  std::string scriptText = kDemoScript;
  if (headless && !app::ScriptDriver::readFile(script, scriptText)) return 1;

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
    lock = holdDataFolder(options.dataDir, false);
  }
  content::setupEngine(engine, options);
  app::ScriptDriver driver(engine, [&] { content::startGame(engine); });
  return driver.runText(scriptText);
}
