// The script driver over a bare engine: commands, expectations, and clear errors for bad input.
#include <gtest/gtest.h>

#include "app/ScriptDriver.h"
#include "tests/support/WasmSkips.h"

using namespace engine;
using app::ScriptDriver;

namespace {

// Runs short text scripts through a ScriptDriver over an engine with one hand-built scene, then
// checks the exit code, the captured stderr and the engine's state. The scene is registered up
// front but loaded only when the driver calls its start callback, so set-up lines can run first.
// Counter gives the call command a target whose total can be checked afterwards. Tests that need
// their own callback or extra commands build a driver directly on the fixture's engine.
class Counter : public Component {
  CARPARK_COMPONENT(Counter)
 public:
  void Add(int n) { total += n; }
  void Bump() { ++total; }
  int total = 0;
};
CARPARK_OPERATIONS(Counter, op<&Counter::Add>("Add"), op<&Counter::Bump>("Bump"))

struct Outcome {
  int code;
  std::string err;
};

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
  // Each call makes a new driver over the same engine, so prefs and frame counts carry over when
  // one fixture runs twice. The capture is closed in the return because gtest allows one stderr
  // capture at a time.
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
  // At 60 frames a second, "run 1.5" gives 90 frames and "frames 30" adds the rest; the pref,
  // expect and call lines add none. 120 frames make exactly 2 s.
  EXPECT_EQ(f.engine.time().frameCount, 120);
  EXPECT_EQ(f.engine.time().realNs, 2'000'000'000);
  EXPECT_EQ(f.engine.liveInstance<Counter>()->total, 6);
}

TEST(ScriptDriver, SetupCommandsApplyBeforeTheGameStarts) {
  DriverFixture f;
  int cashAtStart = -1;
  ScriptDriver d(f.engine, [&] {
    cashAtStart = f.engine.prefs().getInt("Cash");
    f.engine.loadSceneNow(0);
  });
  EXPECT_EQ(d.runText("pref set Cash 7\nrun 0.1\npref set Cash 9\n"), 0);
  // The first line ran before the start callback and the last one after it. A second start would
  // have left 9 here.
  EXPECT_EQ(cashAtStart, 7);
  EXPECT_EQ(f.engine.prefs().getInt("Cash"), 9);
}

TEST(ScriptDriver, AnAbsentFloatKeyReadsAsItsDeclaredDefault) {
  CARPARK_SKIP_IN_WASM("gtest's capture of stderr");
  DriverFixture f;
  Outcome r = f.run("expect preff distance = 13\n");  // what the garage camera starts at
  EXPECT_EQ(r.code, 0) << r.err;
  // The first run only read the key, so it is still absent, and the message shows the default that
  // was compared.
  r = f.run("expect preff distance = 0\n");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("absent (13)"), std::string::npos) << r.err;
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
  // Some inputs overflow: 1e400 is too large for a double, and 3000000000 is above the int maximum
  // of 2147483647. A pref expectation with no comparison sign means equality, and a key never
  // written reads as 0, hence "is 0, expected = 5".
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
  // Four words come out: expect, text, A/B and the quoted part, which keeps its space while its
  // escapes become a newline and plain quotes. The trailing comment adds no word.
  auto w = ScriptDriver::tokenize("expect text A/B \"Level No:1\\n\\\"x\\\"\" # trailing");
  ASSERT_EQ(w.size(), 4u);
  EXPECT_EQ(w[3], "Level No:1\n\"x\"");
  EXPECT_TRUE(ScriptDriver::tokenize("   # only a comment").empty());
  EXPECT_EQ(ScriptDriver::tokenize("say \"#not a comment\"")[1], "#not a comment");
}
