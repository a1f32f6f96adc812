// The script driver over a bare engine: commands, expectations, and clear errors for bad input.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/script/ScriptDriver.h"
#include "tests/support/WasmSkips.h"
#include "tests/support/TempDir.h"

using namespace engine;
using app::ScriptDriver;

namespace {

// Runs short script texts through the driver on an engine with one small scene, then checks the
// exit code, the captured stderr and the state left in the engine. Most tests use a DriverFixture,
// whose run() builds a new driver over the fixture's engine, so saved values carry over between
// runs of one fixture but not between fixtures. Loading scene 0 is left to the start callback,
// which runs after any leading pref set lines. Counter is the target of the scripts' call lines.
class Counter : public Component {
  CARPARK_COMPONENT(Counter)
  CARPARK_OPERATIONS(Counter, Add, Bump)
 public:
  void Add(int n) { total += n; }
  void Bump() { ++total; }
  int total = 0;
};
struct Outcome {
  int code;
  std::string err;
};

// Scene 0 is registered here but not loaded, so a script's set-up lines can run before any of its
// objects exist. Once loaded it holds Root/Panel/Label, active, and Root/Hidden, inactive.
struct DriverFixture {
  Engine engine;
  bool started = false;
  DriverFixture() {
    engine.log().setEcho(false);
    engine.registerScene(0, "t", [](Scene& s) {
      GameObject& root = s.create("Root");
      root.createChild("Panel").createChild("Label").add<Counter>();
      GameObject& hidden = root.createChild("Hidden");
      hidden.setActive(false);
    });
  }
  // gtest allows one capture of stderr at a time, so a test must not hold a capture of its own
  // around this call. The code is 0 for a script that held and 1 for one that failed.
  Outcome run(const std::string& text) {
    ScriptDriver d(engine, [&] {
      started = true;
      engine.loadSceneNow(0);
    });
    testing::internal::CaptureStderr();
    int code = d.runText(text);
    return {code, testing::internal::GetCapturedStderr()};
  }
};

}  // namespace

TEST(ScriptDriver, RunsCommandsAndExpectations) {
  DriverFixture f;
  Outcome r = f.run(
      "# set-up before the game starts\n"
      "pref set Cash 400\n"
      "pref setf distance 2.5\n"
      "run 1.5\n"
      "frames 30\n"
      "expect pref Cash 400\n"
      "expect pref Cash >= 400\n"
      "expect pref level = 0\n"
      "expect preff distance > 2\n"
      "expect preff Never_written = 0\n"
      "expect scene 0\n"
      "expect active Root/Panel/Label\n"
      "expect active Label\n"
      "expect inactive Hidden\n"
      "call Counter Add 5\n"
      "call Counter Bump\n"
      "expect timescale = 1\n");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(f.started);
  // run 1.5 gives 90 frames at 60 a second, and frames 30 adds the rest.
  EXPECT_EQ(f.engine.time().frameCount, 120);
  // Exactly two seconds: 120 steps of a rounded 16'666'667 ns would come to 2'000'000'040, so the
  // driver can't simply repeat that step.
  EXPECT_EQ(f.engine.time().realNs, 2'000'000'000);
  // Add 5 and then Bump make 6.
  EXPECT_EQ(f.engine.liveInstance<Counter>()->total, 6);
}

TEST(ScriptDriver, SetupCommandsApplyBeforeTheGameStarts) {
  DriverFixture f;
  int cashAtStart = -1;
  ScriptDriver d(f.engine, [&] {
    cashAtStart = f.engine.prefs().getInt("Cash");
    f.engine.loadSceneNow(0);
  });
  // run 0.1 is what starts the game: the 7 before it is already stored when the callback reads
  // Cash, and the 9 after it replaces the value later.
  EXPECT_EQ(d.runText("pref set Cash 7\nrun 0.1\npref set Cash 9\n"), 0);
  EXPECT_EQ(cashAtStart, 7);
  EXPECT_EQ(f.engine.prefs().getInt("Cash"), 9);
}

TEST(ScriptDriver, AnAbsentFloatKeyReadsAsItsDeclaredDefault) {
  CARPARK_SKIP_IN_WASM("gtest's capture of stderr");
  DriverFixture f;
  Outcome r = f.run("expect preff distance = 13\n");  // what the garage camera starts at
  EXPECT_EQ(r.code, 0) << r.err;
  // The same fixture runs again: reading the key did not store it, so it is still absent, and the
  // failure text names the default.
  r = f.run("expect preff distance = 0\n");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("absent (13)"), std::string::npos) << r.err;
}

TEST(ScriptDriver, AnAbsentIntKeyReadsAsItsDeclaredDefault) {
  CARPARK_SKIP_IN_WASM("gtest's capture of stderr");
  struct Case {
    const char* script;
    int code;
    const char* says;  // in the failure, when it fails
  };
  const Case cases[] = {
      {"expect pref musicVolume = 100\n", 0, ""},  // absent: the declared default
      {"expect pref aidGuides 1\n", 0, ""},
      {"expect pref fullScreen 0\n", 0, ""},
      {"expect pref Cash 0\n", 0, ""},  // the design's keys: 0
      {"expect pref Not_a_key 0\n", 0, ""},
      {"expect pref musicVolume 0\n", 1, "is 100, expected = 0 (absent"},
      {"expect pref sfxVolume < 100\n", 1, "is 100, expected < 100 (absent"},
      // Stored values read as stored, out of range or not.
      {"pref set musicVolume 40\nrun 0.1\nexpect pref musicVolume 40\n", 0, ""},
      {"pref set musicVolume 250\nrun 0.1\nexpect pref musicVolume 100\n", 1, "is 250,"},
  };
  // A fresh fixture per row keeps a stored value, such as musicVolume 40, from reaching a row that
  // needs the key absent.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    DriverFixture f;
    Outcome r = f.run(c.script);
    EXPECT_EQ(r.code, c.code) << r.err;
    if (c.code != 0) EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

TEST(ScriptDriver, StopsOnceTheGameHasQuit) {
  CARPARK_SKIP_IN_WASM("gtest's capture of stderr");
  // The game's exit (or a closed window) ends the script there: no later line runs, and the
  // script is not failed for the expectations it could no longer check.
  DriverFixture f;
  int bumpsAfterQuit = 0;
  ScriptDriver d(f.engine, [&] { f.engine.loadSceneNow(0); });
  d.addCommand("quit", [](ScriptDriver& s, const std::vector<std::string>&) { s.engine().requestQuit(); });
  d.addCommand("bump", [&](ScriptDriver&, const std::vector<std::string>&) { ++bumpsAfterQuit; });
  testing::internal::CaptureStderr();
  // Had the script gone on past the quit, run 1 would have added 60 frames, bump would have
  // counted one, and the Cash expectation would have failed, as nothing here stores that key.
  int code = d.runText("run 0.5\nquit\nrun 1\nbump\nexpect pref Cash 12345\n");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 0) << err;
  EXPECT_EQ(bumpsAfterQuit, 0);
  EXPECT_EQ(f.engine.time().frameCount, 30) << "no frame after the quit";
  EXPECT_NE(err.find("the game quit before line 3"), std::string::npos) << err;
}

TEST(ScriptDriver, BadInputFailsWithLineNumberAndReason) {
  CARPARK_SKIP_IN_WASM("gtest's capture of stderr");
  struct Case {
    const char* script;
    const char* message;
  };
  // 1e400 is too large even for a double and counts as no number at all, while 1e39 fits a double
  // but not a float and is refused as out of range. The "expect pref Cash 5" row also shows that a
  // bare value means equality: the failure reports "= 5".
  const Case cases[] = {
      {"run 1\nfly away\n", "line 2 failed: unknown command \"fly\""},
      {"run abc\n", "seconds \"abc\" is not a number"},
      {"run -1\n", "must be between 0 and 36000"},
      {"run 1e400\n", "is not a number"},
      {"frames 99999999999\n", "out of range"},
      {"frames 2.5\n", "is not a whole number"},
      {"pref set Cash\n", "usage: pref set KEY INT"},
      {"pref set Cash 12x\n", "is not a whole number"},
      {"expect pref Cash 5\n", "pref \"Cash\" is 0, expected = 5"},
      {"expect pref Cash ~ 5\n", "unknown comparison \"~\""},
      {"expect active Nope\n", "no object named \"Nope\""},
      {"expect active Root//Label\n", "bad path"},
      {"expect active Root/Missing\n", "has no descendant named \"Missing\""},
      {"expect inactive Root/Panel\n", "\"Root/Panel\" is active"},
      {"expect active Hidden\n", "\"Root/Hidden\" is inactive"},
      {"expect log \"never said\n", "line 1: unterminated quoted string"},
      {"expect log \"never said\"\n", "no log line contains \"never said\""},
      {"call Nobody Add 1\n", "no live instance of class \"Nobody\""},
      {"call Counter Fly\n", "has no operation \"Fly\""},
      {"call Counter Bump 3\n", "takes no argument"},
      {"call Counter Add 3000000000\n", "out of range"},
      {"expect scene 1\n", "scene is 0, expected 1"},
      {"key tap Enter\n", "unknown key \"Enter\" (use Up Down Left Right W A S D 1 2 3 4 Escape C F3 F11)"},
      {"key press W\n", "unknown key action \"press\""},
      {"key tap\n", "usage: key down|up|tap NAME"},
      {"key up W\n", "key W is not held"},
      {"key down W\nkey down W\n", "line 2 failed: key W is already held"},
      // Beyond the float range: refused, never carried on as infinity.
      {"pref setf distance 1e39\n", "value \"1e39\" is out of range"},
      {"pref setf distance -3.5e38\n", "value \"-3.5e38\" is out of range"},
      {"expect preff distance = 1e39\n", "value \"1e39\" is out of range"},
      {"expect timescale < 1e39\n", "time scale \"1e39\" is out of range"},
      {"pointer down 1e39 5\n", "X \"1e39\" is out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    DriverFixture f;
    Outcome r = f.run(c.script);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

TEST(ScriptDriver, TokenizerHandlesQuotesAndComments) {
  // The script text still holds backslash escapes after C++ has read the literal; turning them
  // into a newline and plain quotes is the tokenizer's work. The quoted part stays one word
  // despite its space and the trailing comment adds none, which makes four.
  auto w = ScriptDriver::tokenize("expect text A/B \"Level No:1\\n\\\"x\\\"\" # trailing");
  ASSERT_EQ(w.size(), 4u);
  EXPECT_EQ(w[3], "Level No:1\n\"x\"");
  EXPECT_TRUE(ScriptDriver::tokenize("   # only a comment").empty());
  EXPECT_EQ(ScriptDriver::tokenize("say \"#not a comment\"")[1], "#not a comment");
}

TEST(ScriptDriver, TheLargestFloatIsStillANumber) {
  DriverFixture f;
  // 3.4e38 lies just under the largest float, about 3.4028e38, so it must pass both as a value to
  // store and as one to compare with.
  Outcome r = f.run("pref setf distance 3.4e38\nexpect preff distance > 3e38\nexpect timescale < 3.4e38\n");
  EXPECT_EQ(r.code, 0) << r.err;
}

// A script is a regular file of at most 1 MB: a folder, a device that never ends, a file too
// large or one that is not there is refused with the reason, before anything runs.
TEST(ScriptDriver, AScriptFileMustBeARegularFileOfAtMostOneMegabyte) {
  CARPARK_SKIP_IN_WASM("gtest's capture of stderr");
  namespace fs = std::filesystem;
  const testsupport::TempDir tmp("carpark-script-files");
  const fs::path& dir = tmp.path();
  fs::create_directories(dir / "folder.cps");
  // Makes a file of exactly the given size: whole 18-byte lines while they fit, then # for the
  // remainder. For 40 bytes that is two lines, 36 bytes, and four #. The stream closes as the
  // lambda returns, so the size is final for the caller.
  auto write = [&](const char* name, size_t bytes) {
    std::ofstream out(dir / name, std::ios::binary);
    std::string line = "run 0.1 # padding\n";
    for (size_t n = 0; n + line.size() <= bytes; n += line.size()) out << line;
    out << std::string(bytes % line.size(), '#');
    return (dir / name).string();
  };
  const std::string atLimit = write("at-limit.cps", ScriptDriver::kMaxFileBytes);
  // One byte over, so the pair pins the limit from both sides.
  const std::string tooBig = write("too-big.cps", ScriptDriver::kMaxFileBytes + 1);
  ASSERT_EQ(fs::file_size(atLimit), ScriptDriver::kMaxFileBytes);
  struct Case {
    std::string path;
    bool ok;
    const char* reason;
  } cases[] = {
      {(dir / "folder.cps").string(), false, "it is a folder, not a script file"},
      {"/dev/zero", false, "it is not a regular file"},
      {tooBig, false, "it is larger than 1 MB"},
      {(dir / "absent.cps").string(), false, "there is no such file"},
      {atLimit, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string text = "untouched";
    testing::internal::CaptureStderr();
    bool ok = ScriptDriver::readFile(c.path, text);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ok, c.ok) << err;
    if (c.ok) {
      EXPECT_EQ(text.size(), ScriptDriver::kMaxFileBytes);
      EXPECT_EQ(err, "");
    } else {
      EXPECT_NE(err.find("script: cannot read " + c.path + ": " + c.reason), std::string::npos) << err;
      DriverFixture f;
      testing::internal::CaptureStderr();
      ScriptDriver d(f.engine, [&] { f.started = true; });
      EXPECT_EQ(d.runFile(c.path), 1);
      // The text isn't needed, but the capture must be ended, or the next CaptureStderr would
      // abort the test program.
      testing::internal::GetCapturedStderr();
      EXPECT_FALSE(f.started) << "nothing runs";
    }
  }
}

// The log record keeps only the newest lines, yet a script still finds a line the game wrote
// long before them: expect log holds and expect nolog fails on it.
TEST(ScriptDriver, ExpectLogFindsALineFromLongAgoInALongRun) {
  CARPARK_SKIP_IN_WASM("gtest's capture of stderr");
  struct Case {
    const char* script;
    int code;
    const char* message;
  } cases[] = {
      {"expect log \"Vexa Ads initialization complete.\"\n", 0, ""},
      {"expect log \"unlocker 99999\"\n", 0, ""},
      {"expect nolog \"Vexa Ads initialization\"\n", 1, "log line \"Vexa Ads initialization complete.\" contains it"},
      {"expect nolog \"never said\"\n", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    DriverFixture f;
    f.engine.log().info("Vexa Ads initialization complete.");
    // These lines are logged before run() creates the driver, so the script must find text older
    // than itself. The last one ends in 99999, which the second row looks for among the newest.
    for (int i = 0; i < 100'000; ++i) f.engine.log().info("level man menue unlocker " + std::to_string(i));
    // If the first line were still in the record, finding it would prove nothing about lines that
    // have dropped out.
    ASSERT_FALSE(f.engine.log().lines().front().text.starts_with("Vexa")) << "the line is no longer among the newest";
    Outcome r = f.run(c.script);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}
