// The pointer and gear script commands, run against the car and its driving panel: they act
// through engine.input() and the UI routing, and fail with a clear message when a finger could
// not do what the line says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/script/ScriptDriver.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "level/FollowCamera.h"
#include "tests/level/LevelScene.h"
#include "tests/support/WasmSkips.h"
#include "tests/vehicle/ControlsKit.h"

using app::ScriptDriver;

namespace {

struct Outcome {
  int code;
  std::string err;
};

// The rig and one driver over it, as one game run has one: fingers held by "press" stay down
// from one run of lines to the next.
struct Session {
  controls_test::Rig rig;
  ScriptDriver driver{rig.engine, [] {}};
  Outcome run(const std::string& text) {
    testing::internal::CaptureStderr();
    int code = driver.runText(text);
    return {code, testing::internal::GetCapturedStderr()};
  }
};

float heading(controls_test::Rig& rig) {
  engine::Vec3 f = rig.car.root->transform().forward();
  return std::atan2(f.x, f.z) * engine::kRad2Deg;
}

}  // namespace

TEST(PointerCommands, DriveSteerBrakeAndParkByScript) {
  Session session;
  controls_test::Rig& rig = session.rig;
  Outcome r = session.run(
      "expect speed < 1\n"
      "expect text RaceButton \"GAS\"\n"
      "expect interactable GearShift\n"
      "press RaceButton\n"
      "run 2\n"
      "expect speed > 10\n"
      "press SteerWheel\n"
      "turn SteerWheel 150 0.5\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(rig.controller().RaceInput, 1.0f);
  EXPECT_GT(rig.wheelAngle(), 120.0f);  // held: no spring-back yet
  rig.frames(60);
  EXPECT_GT(heading(rig), 10.0f);

  r = session.run(
      "release SteerWheel\n"
      "release RaceButton\n"
      "press BreakButton\n"
      "run 2\n"
      "expect speed < 0.5\n"
      "release BreakButton\n"
      "gear 0.3333\n"
      "press RaceButton\n"
      "run 1\n"
      "expect speed < 0.5\n"
      "release RaceButton\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(rig.wheelAngle(), 0.0f);
  EXPECT_FLOAT_EQ(rig.gear().value(), 1.0f / 3);
  EXPECT_FALSE(rig.backlight->activeSelf());

  r = session.run("gear 1\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(rig.backlight->activeSelf());
}

TEST(PointerCommands, TapDragAndRawPointerGoThroughRouting) {
  Session session;
  controls_test::Rig& rig = session.rig;
  // A button over the brake pedal, to tap and to cover things with.
  auto& canvas = *rig.engine.findAny("Canvas");
  auto& btn = canvas.createChild("clickPause");
  btn.add<engine::RectTransform>().place({0.5f, 1}, {0, -60}, {120, 60});
  btn.add<engine::Image>();
  auto& button = btn.add<engine::Button>();
  int clicks = 0;
  button.onClick.addListener([&] { ++clicks; });
  auto& caption = btn.createChild("Text");
  caption.add<engine::RectTransform>().stretch();
  caption.add<engine::Text>("Pause");

  Outcome r = session.run("tap clickPause\nexpect text clickPause \"Pause\"\nexpect interactable clickPause\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(rig.engine.system<engine::UiSystem>()->currentSelectedGameObject(), &btn);

  // A drag from the wheel's centre straight up does not turn it; raw pointer events do.
  r = session.run("drag SteerWheel 0 100\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(rig.wheelAngle(), 0.0f);
  engine::Vec2 c = rig.wheelCentre();
  char buf[256];
  std::snprintf(buf, sizeof buf, "pointer down %g %g\npointer move %g %g\npointer move %g %g\n", c.x - 100, c.y, c.x,
                c.y + 100, c.x + 100, c.y);
  r = session.run(buf);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NEAR(rig.wheelAngle(), 180.0f, 0.5f);
  std::snprintf(buf, sizeof buf, "pointer up %g %g\nrun 1\n", c.x + 100, c.y);
  ASSERT_EQ(session.run(buf).code, 0);
  EXPECT_EQ(rig.wheelAngle(), 0.0f);

  button.interactable = false;
  EXPECT_EQ(session.run("expect notinteractable clickPause\n").code, 0);
  EXPECT_EQ(session.run("tap clickPause\n").code, 0);
  EXPECT_EQ(clicks, 1);  // tapped, but a button that is not interactable takes no click
}

TEST(PointerCommands, LinesAFingerCouldNotDoFailClearly) {
  CARPARK_SKIP_IN_WASM("gtest's capture of stderr");
  Session session;
  controls_test::Rig& rig = session.rig;
  // Cover the brake pedal with a plain image.
  auto& canvas = *rig.engine.findAny("Canvas");
  auto& cover = canvas.createChild("Cover");
  cover.add<engine::RectTransform>().place({1, 0}, {-190, 40}, {130, 160}, {1, 0});
  cover.add<engine::Image>();
  rig.panel.raceButton->gameObject().setActive(false);
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"tap BreakButton", "Cover\" covers it"},
      {"press RaceButton", "is not active"},
      {"release SteerWheel", "is not held"},
      {"gear 1.5", "between 0 and 1"},
      {"expect text SteerWheel \"x\"", "has no text label"},
      {"expect text BreakButton \"GAS\"", "is \"BRAKE\""},
      {"expect interactable SteerWheel", "has no button"},
      {"expect notinteractable GearShift", "is interactable"},
      {"expect speed > 5", "the car's speed is"},
      {"turn Nowhere 10", "no object named \"Nowhere\""},
  };
  for (const Case& k : cases) {
    Outcome r = session.run(std::string(k.line) + "\n");
    EXPECT_EQ(r.code, 1) << k.line;
    EXPECT_NE(r.err.find(k.message), std::string::npos) << k.line << " -> " << r.err;
  }
  // Covered, the gear handle cannot be dragged either.
  cover.get<engine::RectTransform>()->place({1, 0}, {-360, 40}, {80, 280}, {1, 0});
  Outcome r = session.run("gear 1\n");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("covers it"), std::string::npos) << r.err;
  EXPECT_EQ(rig.gear().value(), 0.0f);
}

// The free look through the script driver's raw pointer, on the level side of the game scene: a
// drag on the empty screen turns the chase camera round the car while another finger holds the
// accelerator; released, the camera springs back smoothly, without swinging past its place.
// Day level 1 in play on the level side of the game scene, and one driver over it.
struct LevelInPlay {
  LevelInPlay() {
    s.load();
    s.startLevel(1, 0);
  }
  leveltest::LevelScene s;
  ScriptDriver d{s.engine, [] {}};
  level::FollowCamera& rig() { return *s.side.world.followCamera; }
};

TEST(PointerCommands, ADragOnTheEmptyScreenOrbitsTheCameraWhileAFingerHoldsThePedal) {
  LevelInPlay game;
  leveltest::LevelScene& s = game.s;
  ScriptDriver& d = game.d;
  level::FollowCamera& rig = game.rig();
  auto flatArm = [&] {
    engine::Vec3 a = rig.transform().position() - s.player().transform().position();
    a.y = 0;
    return a.normalized();
  };
  const engine::Vec3 behind = flatArm();
  testing::internal::CaptureStderr();
  int code = d.runText(
      "press RaceButton\n"
      "run 0.3\n"
      "pointer down 640 480\n"
      "pointer move 700 480\n"
      "pointer move 780 470\n"
      "pointer move 860 470\n"
      "run 0.5\n"
      "expect speed > 5\n");
  std::string err = testing::internal::GetCapturedStderr();
  ASSERT_EQ(code, 0) << err;
  EXPECT_TRUE(rig.looking());
  EXPECT_GT(rig.lookOffset().x, 20.0f);
  const float turned = std::acos(std::clamp(engine::Vec3::dot(flatArm(), behind), -1.0f, 1.0f)) * engine::kRad2Deg;
  EXPECT_GT(turned, 20.0f) << "the camera went round the car";
  EXPECT_EQ(s.side.world.car.controller->RaceInput, 1.0f) << "the pedal is still held";

  testing::internal::CaptureStderr();
  code = d.runText("pointer up 860 470\n");
  err = testing::internal::GetCapturedStderr();
  ASSERT_EQ(code, 0) << err;
  EXPECT_FALSE(rig.looking());
  float last = rig.lookOffset().x;
  for (int f = 0; f < 90; ++f) {
    s.frames(1);
    const float now = rig.lookOffset().x;
    EXPECT_GE(now, 0.0f) << "no swing past the place, frame " << f;
    EXPECT_LE(now, last) << "always on its way back, frame " << f;
    last = now;
  }
  EXPECT_EQ(rig.lookOffset(), (engine::Vec2{})) << "back within 1.5 s";
  testing::internal::CaptureStderr();
  code = d.runText("release RaceButton\n");
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(code, 0);
}

// Fingers on the controls never look: the wheel turned, a pedal pressed, the view button tapped.
TEST(PointerCommands, FingersOnTheControlsDoNotTurnTheCamera) {
  LevelInPlay game;
  level::FollowCamera& rig = game.rig();
  testing::internal::CaptureStderr();
  const int code = game.d.runText(
      "press SteerWheel\n"
      "turn SteerWheel 90 0.3\n"
      "drag RaceButton 200 150 0.3\n"
      "drag GearShift 0 -200 0.3\n"
      "run 0.2\n");
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_EQ(code, 0) << err;
  EXPECT_FALSE(rig.looking());
  EXPECT_EQ(rig.lookOffset(), (engine::Vec2{}));
}
