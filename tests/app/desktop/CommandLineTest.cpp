// The game's command line, run as the player runs it: an empty data folder or script name, and a
// script that is not a regular file of bounded size, are refused with a clear message; the
// window game's terminal shows warnings and errors only unless --verbose, and a machine without
// a sound device gets one line about it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "tests/support/TempDir.h"
#include "tests/support/WasmSkips.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int rc;
  std::string err;
};

// Runs the game binary with args (already quoted for the shell); stderr is kept.
Outcome carpark(const std::string& args, const std::string& env = "") {
  const testsupport::TempDir tmp("carpark-cli-stderr");
  const fs::path err = tmp / "stderr.txt";
  // In a sanitizer build the child's leak check is off, as for the other runs of the binary.
  std::string cmd = "ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" " + env + " timeout 120 \"" +
                    CARPARK_BINARY_DIR + "/app/carpark\" " + args + " </dev/null >/dev/null 2>\"" + err.string() + "\"";
  int status = std::system(cmd.c_str());
  std::ifstream in(err);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

size_t linesContaining(const std::string& text, std::initializer_list<const char*> words) {
  std::istringstream in(text);
  std::string line;
  size_t n = 0;
  while (std::getline(in, line))
    for (const char* w : words)
      if (line.find(w) != std::string::npos) {
        ++n;
        break;
      }
  return n;
}

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir / "a-folder"); }
  const testsupport::TempDir tmp{"carpark-cli"};
  const fs::path& dir = tmp.path();
};

}  // namespace

TEST_F(CommandLine, BadDataFolderAndScriptNamesAreRefusedWithTheReason) {
  CARPARK_SKIP_IN_WASM("child processes");
  {
    std::ofstream big(dir / "big.cps");
    big << std::string((1 << 20) + 10, '#');
  }
  const std::string data = " --data-dir \"" + (dir / "data").string() + "\"";
  struct Case {
    std::string args;
    int rc;
    const char* message;
  } cases[] = {
      {"--data-dir \"\" --demo", 2, "carpark: --data-dir needs a folder name, not an empty one"},
      {"--headless --data-dir \"\" --script x.cps", 2, "--data-dir needs a folder name"},
      {"--script \"\"", 2, "carpark: --script needs a file name, not an empty one"},
      {"--headless --script \"" + (dir / "a-folder").string() + "\"" + data, 1, "it is a folder, not a script file"},
      {"--headless --script /dev/zero" + data, 1, "script: cannot read /dev/zero: it is not a regular file"},
      {"--headless --script \"" + (dir / "big.cps").string() + "\"" + data, 1, "it is larger than 1 MB"},
      {"--watch --script /dev/zero" + data, 1, "it is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Outcome r = carpark(c.args);
    EXPECT_EQ(r.rc, c.rc) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // The refused runs touched no saved progress: not even the data folder was made.
  EXPECT_FALSE(fs::exists(dir / "data"));
}

TEST_F(CommandLine, TheWindowGameShowsWarningsAndErrorsUnlessVerbose) {
  CARPARK_SKIP_IN_WASM("child processes");
  // ALSA without a sound card is what most machines without sound have; with a card the sound
  // simply opens and the check on its lines holds as well.
  const std::string env = "ALSOFT_DRIVERS=alsa";
  Outcome quietly = carpark("--frames 30 --data-dir \"" + (dir / "one").string() + "\"", env);
  if (quietly.rc == 2) GTEST_SKIP() << "no window could be opened here: " << quietly.err;
  ASSERT_EQ(quietly.rc, 0) << quietly.err;
  // The engine log's plain lines stay off the terminal: the banner positions, the advert SDKs.
  for (const char* plain : {"BottomCenter", "[first-sdk]", "Initialize Vexa Ads", "Sound: "})
    EXPECT_EQ(quietly.err.find(plain), std::string::npos) << plain << " in:\n" << quietly.err;
  EXPECT_LE(linesContaining(quietly.err, {"ALSA", "AL lib", "OpenAL", "sound", "Sound"}), 1u) << quietly.err;

  Outcome verbose = carpark("--verbose --frames 30 --data-dir \"" + (dir / "two").string() + "\"", env);
  ASSERT_EQ(verbose.rc, 0) << verbose.err;
  for (const char* plain : {"BottomCenter", "[first-sdk] request initialize", "Initialize Vexa Ads"})
    EXPECT_NE(verbose.err.find(plain), std::string::npos) << plain << " in:\n" << verbose.err;
  EXPECT_LE(linesContaining(verbose.err, {"ALSA", "AL lib", "OpenAL"}), 1u) << verbose.err;
}
