// The window game end to end: carpark runs 240 frames in a window, writes its last picture and
// exits 0; the picture is the window's size and shows more than one colour. Skips without a
// display (carpark then exits 2 and says so). A mouse click in the window presses the game's
// button under it. The PNG writer turns GL's bottom-up rows around.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/desktop/Desktop.h"
#include "app/drivers/DrivingHands.h"
#include "engine/platform/SdlWindow.h"
#include "tests/support/SystemLibraryLeaks.h"
#include "tests/support/TempDir.h"
#include "tests/support/WasmSkips.h"

TEST(DesktopSmoke, TwoHundredFortyFramesAndAScreenshot) {
  CARPARK_SKIP_IN_WASM("a window");
  namespace fs = std::filesystem;
  const testsupport::TempDir tmp("carpark-smoke");
  const fs::path& dir = tmp.path();
  fs::path shot = dir / "shot.png";
  // In a sanitizer build the child's leak check is off: at its exit SDL has unloaded the GL driver,
  // whose own allocations then cannot be named. The same game runs leak-checked in-process below.
  std::string cmd = std::string("ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" \"") + CARPARK_BINARY_DIR +
                    "/app/carpark\" --quiet --data-dir \"" + dir.string() + "\" --frames 240 --screenshot \"" +
                    shot.string() + "\" 2>\"" + (dir / "stderr.txt").string() + "\"";
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  int rc = WEXITSTATUS(status);
  if (rc == 2) GTEST_SKIP() << "no window could be opened here";
  ASSERT_EQ(rc, 0);

  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr) << "no readable PNG at " << shot;
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);
  size_t others = 0;
  bool differs = false;
  for (size_t i = 4; i < static_cast<size_t>(w) * h * 4; i += 4)
    if (px[i] != px[0] || px[i + 1] != px[1] || px[i + 2] != px[2]) {
      differs = true;
      ++others;
    }
  stbi_image_free(px);
  EXPECT_TRUE(differs) << "the picture is one colour";
  EXPECT_GT(others, static_cast<size_t>(w) * h / 100) << "almost the whole picture is one colour";
}

// A script played in the window with --watch: at real-time pace, its expectations checked as in
// a headless run (a failing one gives exit 1 and names its line), its last picture written.
TEST(DesktopSmoke, AWatchedScriptPlaysInTheWindowInRealTime) {
  CARPARK_SKIP_IN_WASM("a window");
  namespace fs = std::filesystem;
  const testsupport::TempDir tmp("carpark-watch");
  const fs::path& dir = tmp.path();
  struct Case {
    const char* name;
    const char* script;
    int rc;
    const char* stderrHas;
  } cases[] = {
      {"holds", "pref set pricacy 1\nrun 0.75\nexpect pref pricacy 1\n", 0, ""},
      {"fails", "pref set pricacy 1\nrun 0.75\nexpect pref pricacy 0\n", 1, "script line 3 failed"},
  };
  for (const Case& c : cases) {
    fs::path script = dir / (std::string(c.name) + ".cps"), shot = dir / (std::string(c.name) + ".png");
    std::FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(c.script, f);
    std::fclose(f);
    fs::path err = dir / (std::string(c.name) + ".txt");
    std::string cmd = std::string("ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" \"") + CARPARK_BINARY_DIR +
                      "/app/carpark\" --quiet --watch --data-dir \"" + dir.string() + "/" + c.name + "\" --script \"" +
                      script.string() + "\" --screenshot \"" + shot.string() + "\" 2>\"" + err.string() + "\"";
    auto start = std::chrono::steady_clock::now();
    int status = std::system(cmd.c_str());
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(WIFEXITED(status));
    int rc = WEXITSTATUS(status);
    if (rc == 2) GTEST_SKIP() << "no window could be opened here";
    EXPECT_EQ(rc, c.rc) << c.name;
    // The 45 frames of 0.75 s are held to the clock, never run ahead of it.
    EXPECT_GE(seconds, 0.7) << c.name;
    std::ifstream in(err);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(c.stderrHas), std::string::npos) << c.name << ": " << text;
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr) << c.name << ": no picture at " << shot;
    EXPECT_EQ(w, 1280);
    stbi_image_free(px);
  }
}

TEST(DesktopSmoke, ScreenshotRowsAreWrittenTopFirst) {
  namespace fs = std::filesystem;
  const testsupport::TempDir tmp("carpark-rows");
  const fs::path file = tmp / "rows.png";
  // Bottom row red, top row blue, as GL reads them.
  const unsigned char rows[2][2][4] = {{{255, 0, 0, 255}, {255, 0, 0, 255}}, {{0, 0, 255, 255}, {0, 0, 255, 255}}};
  ASSERT_TRUE(app::writePng(file.string(), 2, 2, &rows[0][0][0]));
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(file.c_str(), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(px[2], 255);  // the PNG's first row is the top: blue
  EXPECT_EQ(px[0], 0);
  EXPECT_EQ(px[8], 255);  // its second row red
  stbi_image_free(px);
  fs::remove(file);
}

TEST(DesktopSmoke, AMouseClickInTheWindowPressesTheButtonUnderIt) {
  CARPARK_SKIP_IN_WASM("a window");
  namespace fs = std::filesystem;
  const testsupport::TempDir tmp("carpark-click");
  const fs::path dir = tmp / "data";
  std::unique_ptr<app::Desktop> desktop;
  try {
    desktop = std::make_unique<app::Desktop>(app::DesktopOptions{dir.string(), true, 0, ""});
  } catch (const engine::SdlWindow::Unavailable& e) {
    GTEST_SKIP() << e.what();
  }
  keepSystemLibrariesLoaded();
  engine::Engine& e = desktop->engine();
  engine::GameObject* accept = nullptr;
  for (int i = 0; i < 600 && !accept; ++i) {
    desktop->frame();
    accept = e.find("Accept");  // the privacy notice of a first launch
  }
  ASSERT_NE(accept, nullptr);
  desktop->frame();
  EXPECT_EQ(e.prefs().getInt("pricacy"), 0);

  const engine::Vec2 c = app::screenCentreOf(*accept);
  desktop->window().postMouseButton(c, true);
  desktop->frame();
  desktop->window().postMouseButton(c, false);
  for (int i = 0; i < 5; ++i) desktop->frame();
  EXPECT_EQ(e.prefs().getInt("pricacy"), 1);

  // F11 fills the screen and gives the engine the screen's size; F11 again, the window is back.
  // (Under the test's virtual screen the window already has the screen's size, so the flag is
  // what tells the two apart there.)
  auto key = [&](engine::Key k) {
    desktop->window().postKey(k, true);
    desktop->frame();
    desktop->window().postKey(k, false);
    desktop->frame();
  };
  const engine::Vec2 full = engine::SdlWindow::desktopSize();
  ASSERT_GT(full.x, 0.0f);
  const engine::Vec2 windowed = e.screenSize();
  key(engine::Key::F11);
  EXPECT_TRUE(desktop->window().fullscreen());
  for (int i = 0; i < 100 && e.screenSize() != full; ++i) desktop->frame();
  EXPECT_EQ(e.screenSize(), full);
  key(engine::Key::F11);
  EXPECT_FALSE(desktop->window().fullscreen());
  for (int i = 0; i < 100 && e.screenSize() != windowed; ++i) desktop->frame();
  EXPECT_EQ(e.screenSize(), windowed);
  desktop.reset();
}
