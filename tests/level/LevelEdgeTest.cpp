// The edges of level play: the bay's states and thresholds, the park range, the markers, hits and
// chances, weather and texts, the guard on the stored level, the end of a mode's series, repeated
// failures and cash at its limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "LevelScene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/ParticleSystem.h"
#include "level/CarPlay.h"
#include "level/Finish.h"
#include "level/FrontendLinks.h"
#include "level/TriggerPoint_1.h"
#include "level/TriggerPoint_2.h"
#include "level/TriggerPoint_3.h"
#include "level/TriggerPoint_4.h"
#include "level/TriggerPoint_F.h"

namespace leveltest {
namespace {

using level::Finish;
using level::Gamemanager;
namespace keys = level::keys;

// Writes the five static flags directly, in place of the trigger volumes that normally hold them.
// Being static, they belong to no layout or fixture and outlive each test, so a test that
// evaluates the bay by hand must set all five first.
void setFlags(bool c1, bool c2, bool c3, bool c4, bool f) {
  level::TriggerPoint_1::check = c1;
  level::TriggerPoint_2::check = c2;
  level::TriggerPoint_3::check = c3;
  level::TriggerPoint_4::check = c4;
  level::TriggerPoint_F::check = f;
}

// Each test gets its own loaded scene, but no level is started here: a test has to call startLevel
// before it uses finish() or hit(), which look up the layout of the manager's current level.
class LevelEdge : public ::testing::Test {
 protected:
  void SetUp() override { s.load(); }

  // The active layout's bay, evaluated by hand: the car stays away from it, so only the flags
  // set by the test drive it.
  Finish& finish() { return *s.layout(s.gm().level).findChild("Finish")->get<Finish>(); }
  // The bay's handlers need some collider as their argument; the car's body serves for both enter
  // and exit calls, while the outcome is steered through the flags.
  engine::Collider& anyCollider() { return *s.side.world.car.bodyCollider->get<engine::Collider>(); }
  std::vector<engine::WheelCollider*> wheels() {
    std::vector<engine::WheelCollider*> all;
    s.player().getAllInChildren(all);
    return all;
  }

  // Feeds one collision straight to CarPlay without moving the car, so each call is exactly one
  // hit at a known moment. The name must exist in the active layout and carry a collider, since
  // the result of the lookup is used unchecked.
  void hit(const char* obstacle) {
    engine::GameObject* o = s.layout(s.gm().level).findChild(obstacle);
    engine::Collision c;
    c.gameObject = o;
    c.collider = o->get<engine::Collider>();
    s.player().get<level::CarPlay>()->onCollisionEnter(c);
  }

  LevelScene s;
};

// Each row gives the flags and the state of both hints before one evaluation, then the expected
// paint and hints. The rows stand on both sides of each limit: the parked hint comes up at 218 but
// not at 219, and a lost corner hides it at 199 but not at 200.
TEST_F(LevelEdge, BayStatesAndHintThresholds) {
  struct Case {
    const char* what;
    int level;
    bool c1, c2, c3, c4, f, handBefore, wrongBefore;
    bool green, wrong, hand;
  } cases[] = {
      {"parked, drive", 0, true, true, true, true, true, false, false, true, false, true},
      {"parked leaves the wrong-way hint as it was", 0, true, true, true, true, true, false, true, true, true, true},
      {"parked at 218", 218, true, true, true, true, true, false, false, true, false, true},
      {"parked at 219: no hint", 219, true, true, true, true, true, false, false, true, false, false},
      {"reversed in", 0, true, true, true, true, false, true, false, false, true, false},
      {"reversed in at 219 keeps the hint as it was", 219, true, true, true, true, false, true, false, false, true,
       true},
      {"corner lost, front stays", 0, true, false, true, true, true, true, true, false, false, false},
      {"corner lost at 199", 199, false, true, true, true, true, true, true, false, false, false},
      {"corner lost at 200 keeps the hint", 200, false, true, true, true, true, true, true, false, false, true},
      {"nothing inside at 218 keeps the hint", 218, false, false, false, false, false, true, true, false, false, true},
  };
  for (const Case& c : cases) {
    // The type has to own the index, or the guard on the stored level would open another layout: 0
    // belongs to type 1, and 199 to 219 lie in type 4's range of 180 to 219.
    s.startLevel(c.level < 100 ? 1 : 4, c.level);
    s.placeAt({40, 0.05f, 0});
    s.frames(2);
    // The hints are preset after the frames have run, so a row can tell a hint that is left alone
    // from one that is switched. The second row, for instance, starts with the wrong-way hint on
    // and expects it still on.
    s.gm().Hand->setActive(c.handBefore);
    s.gm().Wrong->setActive(c.wrongBefore);
    // Set last, directly before the evaluation, so that no frame comes between in which the scene
    // could change the flags.
    setFlags(c.c1, c.c2, c.c3, c.c4, c.f);
    finish().onTriggerStay(anyCollider());
    engine::Color want = c.green ? Finish::kParked : Finish::kWaiting;
    for (int m = 1; m <= 4; ++m) EXPECT_EQ(s.marking(m), want) << c.what << " marking " << m;
    EXPECT_EQ(s.gm().Wrong->activeSelf(), c.wrong) << c.what;
    EXPECT_EQ(s.gm().Hand->activeSelf(), c.hand) << c.what;
    // All five flags alone do not finish the level; no row selects park, so even the green rows
    // must leave the attempt open.
    EXPECT_FALSE(s.gm().Completed) << c.what;
  }
}

// The exit handler has the same limit as a lost corner: 199 still hides the hint and 200 keeps it.
TEST_F(LevelEdge, LeavingTheBayRepaintsYellowAndHidesTheHintUpTo199) {
  struct Case {
    int level;
    bool hand;
  } cases[] = {{0, false}, {199, false}, {200, true}, {218, true}};
  for (const Case& c : cases) {
    s.startLevel(c.level < 100 ? 1 : 4, c.level);
    s.placeAt({40, 0.05f, 0});
    s.frames(2);
    setFlags(true, true, true, true, true);
    // Turns the bay green first, so that the yellow checked below is a real repaint and not the
    // colour the level opened with.
    finish().onTriggerStay(anyCollider());
    // Both hints go on after the stay call, which may have changed them, so what is read
    // afterwards comes from the exit alone.
    s.gm().Hand->setActive(true);
    s.gm().Wrong->setActive(true);
    finish().onTriggerExit(anyCollider());
    EXPECT_EQ(s.marking(2), Finish::kWaiting) << c.level;
    EXPECT_EQ(s.gm().Hand->activeSelf(), c.hand) << c.level;
    EXPECT_TRUE(s.gm().Wrong->activeSelf()) << "the wrong-way hint is left as it was";
  }
}

// Park sits at 1/3 on the selector, with drive at 0 and reverse at 1. The rows show a range around
// it rather than one exact value: 0.2 and 0.3 complete the level, 0 and 0.4 do not.
TEST_F(LevelEdge, ParkRangeOfTheGearSelector) {
  struct Case {
    float gear;
    bool completes;
  } cases[] = {{0.2f, true}, {0.4f, false}, {1.0f / 3.0f, true}, {0.0f, false}, {1.0f, false}, {0.3f, true}};
  for (const Case& c : cases) {
    s.startLevel(1, 0);
    s.placeAt({40, 0.05f, 0});
    s.frames(2);
    s.gm().Gear->numberOfSteps = 0;  // any value, not only the panel's four steps
    s.gm().Gear->setValue(c.gear);
    // Exact equality proves that the selector did not snap to a step. Had 0.4 been moved to 1/3,
    // the row would be testing park itself.
    ASSERT_EQ(s.gm().Gear->value(), c.gear);
    setFlags(true, true, true, true, true);
    finish().onTriggerStay(anyCollider());
    EXPECT_EQ(s.gm().Completed, c.completes) << c.gear;
    // Completion also freezes the car by making its body kinematic, so both must change together.
    EXPECT_EQ(s.body().isKinematic(), c.completes) << c.gear;
    // All rows share one scene, so completion is undone by hand. Otherwise the completed state
    // from 0.2 would still be there when 0.4 expects none.
    s.gm().Completed = false;
    s.body().setKinematic(false);
    s.gm().Gear->numberOfSteps = 4;
  }
}

// Two direct calls with no frame between them stand for two car colliders reported in the same
// physics step.
TEST_F(LevelEdge, TwoCollidersInTheCompletingStepCompleteOnce) {
  s.startLevel(1, 0);
  s.placeAt({40, 0.05f, 0});
  s.frames(2);
  s.setGear(kPark);
  s.gm().Wrong->setActive(true);
  setFlags(true, true, true, true, true);
  finish().onTriggerStay(anyCollider());
  EXPECT_TRUE(s.gm().Completed);
  EXPECT_EQ(s.marking(1), Finish::kParked);
  // Completing hides the wrong-way hint, unlike standing in the bay out of park, which leaves it
  // as it was.
  EXPECT_FALSE(s.gm().Wrong->activeSelf());
  finish().onTriggerStay(anyCollider());
  EXPECT_EQ(s.marking(1), Finish::kParked) << "a parked car keeps its bay green";
  // The cash starts at zero and this level pays 400, so a second completion would show as 800.
  EXPECT_EQ(s.prefs().getInt(keys::Cash), 400);
  // The next attempt opens the layout with yellow markings again.
  s.gm().clickReset();
  s.runClosingAdverts(5);
  EXPECT_FALSE(s.gm().Completed);
  EXPECT_EQ(s.marking(1), Finish::kWaiting);
}

// The three ways out are held as member pointers, so each one runs through the same steps from a
// fresh start.
TEST_F(LevelEdge, TheBayHintsGoWithTheAttemptThatShowedThem) {
  struct Case {
    const char* way;
    void (Gamemanager::*leave)();
  } cases[] = {{"restart", &Gamemanager::clickReset}, {"next", &Gamemanager::clickNext}, {"home", &Gamemanager::clickHome}};
  for (const Case& c : cases) {
    s.startLevel(1, 0);
    s.placeAt({40, 0.05f, 0});
    s.frames(2);
    s.gm().Hand->setActive(true);
    s.gm().Wrong->setActive(true);
    (s.gm().*c.leave)();
    s.runClosingAdverts(5);
    // Going home leaves the game panel off, and a hint under an inactive panel reads as inactive
    // whatever its own state. With the panel back on, the checks depend on the hints themselves.
    s.side.panels.panelGamePlay->setActive(true);
    EXPECT_FALSE(s.active(s.gm().Hand)) << c.way;
    EXPECT_FALSE(s.active(s.gm().Wrong)) << c.way;
  }
}

// Here the real volumes set the flags from the car's position. The assertion first proves that all
// five were on, so the false values after the second start are a change.
TEST_F(LevelEdge, MarkersClearWhenTheirVolumesBecomeActive) {
  s.startLevel(1, 0);
  s.placeInBay();
  s.frames(5);
  ASSERT_TRUE(level::TriggerPoint_1::check && level::TriggerPoint_2::check && level::TriggerPoint_3::check &&
              level::TriggerPoint_4::check && level::TriggerPoint_F::check);
  // Another layout opens: its bay starts empty.
  s.startLevel(1, 7);
  EXPECT_FALSE(level::TriggerPoint_1::check);
  EXPECT_FALSE(level::TriggerPoint_2::check);
  EXPECT_FALSE(level::TriggerPoint_3::check);
  EXPECT_FALSE(level::TriggerPoint_4::check);
  EXPECT_FALSE(level::TriggerPoint_F::check);
}

// Uses the car's real position instead of setFlags. Selecting park afterwards must not complete
// the level, because the car stands the wrong way round.
TEST_F(LevelEdge, ReversedIntoTheBayShowsTheWrongWayHint) {
  s.startLevel(1, 0);
  s.placeInBay(true);
  s.frames(5);
  EXPECT_TRUE(s.active(s.gm().Wrong));
  EXPECT_FALSE(s.active(s.gm().Hand));
  EXPECT_EQ(s.marking(3), Finish::kWaiting);
  s.setGear(kPark);
  s.frames(5);
  EXPECT_FALSE(s.gm().Completed);
}

// Follows the chances from 3 down to 0 and past it: the third hit takes the last chance, and only
// a further hit at 0 fails the attempt, about half a second later.
TEST_F(LevelEdge, HitsCostChancesAndOnlyFailObstaclesCount) {
  s.startLevel(1, 0);
  engine::AudioSource* crash = s.side.world.crashSound->get<engine::AudioSource>();
  hit("Bollard");  // untagged
  EXPECT_EQ(Gamemanager::Chance, 3);
  EXPECT_EQ(crash->playCount(), 0);
  // The red component still at 0.3 shows that an untagged obstacle keeps its own colour as well as
  // costing nothing.
  EXPECT_EQ(s.layout(0).findChild("Bollard")->get<engine::MeshRenderer>()->material()->color.r, 0.3f);
  for (int expect : {2, 1, 0}) {
    hit("ConeLeft");
    EXPECT_EQ(Gamemanager::Chance, expect);
    // Chance changes within the hit itself, but the label is read only after a frame has run.
    s.frames(1);
    EXPECT_EQ(s.gm().chancenum->text, "Chance :" + std::to_string(expect));
  }
  EXPECT_EQ(crash->playCount(), 3);
  // Twice the half-second delay of a failure, so one set off wrongly by the third hit would have
  // come due by now.
  s.seconds(1);
  EXPECT_TRUE(s.active(s.gm().panelGamePlay)) << "three hits leave the level going";
  hit("ConeLeft");
  EXPECT_EQ(crash->playCount(), 4);
  EXPECT_EQ(s.layout(0).findChild("ConeLeft")->get<engine::MeshRenderer>()->material()->color, engine::Color::red());
  // The two waits bracket the delay: nothing at 0.45 s, failing at 0.55 s.
  s.seconds(0.45);
  EXPECT_FALSE(s.gm().failing());
  s.seconds(0.1);
  EXPECT_TRUE(s.gm().failing());
  EXPECT_TRUE(s.active(s.gm().PleaseWaitpanel));
}

// The car keeps only its last hit. The second hit, at 0.2 s, replaces the first before its repaint
// is due at 0.5 s, so only the second cone turns white again.
TEST_F(LevelEdge, TwoObstaclesWithinHalfASecondLeaveTheFirstRed) {
  s.startLevel(1, 0);
  auto color = [&](const char* n) { return s.layout(0).findChild(n)->get<engine::MeshRenderer>()->material()->color; };
  hit("ConeLeft");
  s.seconds(0.2);
  hit("ConeRight");
  EXPECT_EQ(s.player().get<level::CarPlay>()->lastHit()->name(), "ConeRight");
  // Runs to 1.2 s after the first hit, past both repaints, due at 0.5 s and 0.7 s.
  s.seconds(1);
  EXPECT_EQ(color("ConeLeft"), engine::Color::red());
  EXPECT_EQ(color("ConeRight"), engine::Color::white());
  // It stays red across a restart, which brings the chances back.
  s.gm().clickReset();
  s.seconds(3.1);
  EXPECT_EQ(Gamemanager::Chance, 3);
  EXPECT_EQ(color("ConeLeft"), engine::Color::red());
}

// The hits at 0, 0.1 and 0.2 s bring failures due at 0.5, 0.6 and 0.7 s. The first one takes
// effect and the other two are only logged, hence the count of two.
TEST_F(LevelEdge, SeveralHitsAtNoChanceFailOnceWithOneAdvert) {
  s.startLevel(1, 0);
  s.frames(60);
  Gamemanager::Chance = 0;
  hit("ConeLeft");
  s.seconds(0.1);
  hit("ConeRight");
  s.seconds(0.1);
  hit("Wall");
  s.seconds(1);
  EXPECT_EQ(s.engine.log().count("Gamefail: the attempt is already failing"), 2u);
  // One interstitial, 2.5 s after the failure; once it is closed no second one follows.
  s.seconds(1.9);
  // The waits add up to 0.1 + 0.1 + 1 + 1.9 = 3.1 s after the first hit, just past the advert's
  // moment at 0.5 + 2.5 = 3.0 s.
  ASSERT_EQ(s.fullScreen().kind, engine::adsdk::FullScreenKind::Interstitial);
  s.ads->closeFullScreen();
  // Long enough for adverts of the second and third hits to appear, had they been scheduled as
  // well.
  s.seconds(1.5);
  EXPECT_EQ(s.fullScreen().kind, engine::adsdk::FullScreenKind::None);
  EXPECT_TRUE(s.active(s.gm().panelGamefail));
}

// A failure is checked again when it comes due, not only when the hit happens. The 0.6 s waits
// pass the half-second delay in both halves.
TEST_F(LevelEdge, AFailureDueAfterTheCarParkedOrAfterARestartIsDropped) {
  s.startLevel(1, 0);
  Gamemanager::Chance = 0;
  hit("ConeLeft");
  s.setGear(kPark);
  setFlags(true, true, true, true, true);
  finish().onTriggerStay(anyCollider());
  ASSERT_TRUE(s.gm().Completed);
  s.seconds(0.6);
  EXPECT_FALSE(s.gm().failing());
  EXPECT_TRUE(s.engine.log().contains("Gamefail: the level is already completed"));

  // A hit just before a restart: its failure would land in the new attempt.
  s.startLevel(1, 0);
  // Set after startLevel, because a new attempt brings the chances back to 3 and the hit would
  // then only cost one.
  Gamemanager::Chance = 0;
  hit("ConeLeft");
  s.startLevel(1, 0);
  s.seconds(0.6);
  EXPECT_FALSE(s.gm().failing());
  EXPECT_TRUE(s.active(s.gm().panelGamePlay));
}

// The last hit, then the pause panel at once: the failure comes due during the loading overlay,
// before the new attempt has started, and must neither fail it nor show over the menu.
TEST_F(LevelEdge, AFailureDueWhileTheAttemptIsBeingLeftIsDropped) {
  struct Case {
    const char* leave;
    bool playing;  // the next attempt is under way afterwards (else the menu is up)
  } cases[] = {{"clickReset", true}, {"Afterskip", true}, {"clickHome", false}};
  for (const Case& c : cases) {
    s.startLevel(1, 3);
    // Read before the hit, so the engine sound can be compared with its own normal level once the
    // attempt has been left.
    const float idle = s.side.world.car.controller->idealsound->volume;
    Gamemanager::Chance = 0;
    hit("ConeLeft");
    s.gm().ClickPause();
    s.frames(1);
    s.ads->closeFullScreen();
    // Looks the operation up by its registered name and calls it on the manager, which lets one
    // table cover all three ways out.
    s.gm().operations().find(c.leave)->call(s.gm(), 0);
    s.runClosingAdverts(5);
    EXPECT_FALSE(s.gm().failing()) << c.leave;
    EXPECT_FALSE(s.active(s.gm().panelGamefail)) << c.leave;
    EXPECT_FALSE(s.active(s.gm().PleaseWaitpanel)) << c.leave;
    EXPECT_EQ(s.active(s.gm().panelGamePlay), c.playing) << c.leave;
    EXPECT_EQ(s.active(s.side.world.music), c.playing) << c.leave;
    // The car must not stay frozen, in the menu either, or the next attempt would begin with a
    // body that physics does not move.
    EXPECT_FALSE(s.body().isKinematic()) << c.leave;
    EXPECT_EQ(s.side.world.car.controller->idealsound->volume, idle) << c.leave;
    EXPECT_TRUE(s.engine.log().contains("dropped: the attempt was left")) << c.leave;
    // Emptied so that the next way out has to produce its own "dropped" line and cannot pass on
    // this one.
    s.engine.log().clear();
  }
}

// Paused at speed and left at once (the advert held the car in motion): the next attempt starts
// with the car at rest on its start point, its wheels not spinning.
TEST_F(LevelEdge, ARestartOrHomeFromThePauseAtSpeedStartsTheCarAtRest) {
  for (const char* leave : {"clickReset", "clickHome"}) {
    s.startLevel(1, 0);
    s.body().setVelocity({0, 0, 8});
    // The wheels' spin is a state apart from the body's velocity: stopping the body alone would
    // leave them at 250 rpm, ready to push the car off its start point.
    for (engine::WheelCollider* w : wheels()) w->setRpm(250);
    s.gm().ClickPause();
    s.frames(1);
    s.ads->closeFullScreen();
    s.gm().operations().find(leave)->call(s.gm(), 0);
    s.runClosingAdverts(3.1);
    if (std::string(leave) == "clickHome") s.startLevel(1, 0);  // the menu starts the level again
    EXPECT_LT(s.body().velocity().magnitude(), 0.3f) << leave;
    for (engine::WheelCollider* w : wheels()) EXPECT_LT(std::fabs(w->rpm()), 5.0f) << leave;
    s.seconds(1);
    // At the old 8 m/s the car would be about 8 m away after this second, so 0.3 m leaves room
    // only for settling.
    EXPECT_LT(engine::Vec3::distance(s.player().transform().position(), content::test_layout::kStart), 0.3f) << leave;
  }
}

TEST_F(LevelEdge, CompletionWithNoChanceLeftStillPaysAndShowsNoParticles) {
  s.startLevel(1, 0);
  // Completing level 0 would unlock far less than 30; the check at the end shows that a replay
  // never lowers the progress.
  s.prefs().setInt(keys::UnlockedLevel, 30);  // a replay of an old level
  Gamemanager::Chance = 0;
  s.placeInBay();
  s.frames(3);
  s.setGear(kPark);
  s.frames(3);
  ASSERT_TRUE(s.gm().Completed);
  EXPECT_EQ(s.side.world.completionEffect->get<engine::ParticleSystem>()->maxParticles, 0);
  EXPECT_EQ(s.prefs().getInt(keys::Cash), 400);
  EXPECT_EQ(s.prefs().getInt(keys::UnlockedLevel), 30);
}

// The reward of 400 is more than the 100 left below INT_MAX. A plain addition would overflow,
// which is undefined for a signed int, so the sum must stop at the limit.
TEST_F(LevelEdge, CashSaturatesAtItsLimit) {
  s.prefs().setInt(keys::Cash, INT_MAX - 100);
  s.startLevel(1, 0);
  s.gm().GameCompleat();
  EXPECT_EQ(s.prefs().getInt(keys::Cash), INT_MAX);
  EXPECT_EQ(s.gm().Totalcash[0]->text, std::to_string(INT_MAX));
}

// Each row starts the first level of its mode. Type 3 has two sets on at once, and the ambient
// light is given as a byte, so 96 means 96 / 255, about 0.38.
TEST_F(LevelEdge, WeatherSetsAndAmbientLightPerMode) {
  struct Case {
    int type, level;
    bool w0, w1, w2, w3;
    int ambient;  // byte
  } cases[] = {{1, 0, true, false, false, false, 255},
               {2, 100, false, true, false, false, 96},
               {3, 140, true, false, true, false, 255},
               {4, 180, false, false, false, true, 195}};
  for (const Case& c : cases) {
    s.startLevel(c.type, c.level);
    EXPECT_EQ(s.active(s.gm().Weathers[0]), c.w0) << c.type;
    EXPECT_EQ(s.active(s.gm().Weathers[1]), c.w1) << c.type;
    EXPECT_EQ(s.active(s.gm().Weathers[2]), c.w2) << c.type;
    EXPECT_EQ(s.active(s.gm().Weathers[3]), c.w3) << c.type;
    engine::Color a = s.scene->ambientLight;
    EXPECT_FLOAT_EQ(a.r, c.ambient / 255.0f) << c.type;
    EXPECT_FLOAT_EQ(a.b, c.ambient / 255.0f) << c.type;
    EXPECT_FLOAT_EQ(a.a, 1 / 255.0f) << c.type;
  }
  // Another type keeps the light and switches every set off.
  engine::Color before = s.scene->ambientLight;
  s.startLevel(0, 0);
  for (engine::GameObject* w : s.gm().Weathers) EXPECT_FALSE(s.active(w));
  EXPECT_EQ(s.scene->ambientLight, before);
}

// The mode's sun (or moon) and sky stay on for the whole attempt: a pause, a resume (which turns
// the weather effects off) and the result screen keep them; only the mode's own set is on.
TEST_F(LevelEdge, EachModeKeepsItsOwnLightAndSkyThroughPauseResumeAndResult) {
  struct Case {
    int type, level;
    const char* light;  // the directional light of the mode's set
  } cases[] = {{1, 0, "Sun"}, {2, 100, "Moon"}, {3, 140, "Sun"}, {4, 180, "Overcast"}};
  for (const Case& c : cases) {
    s.startLevel(c.type, c.level);
    // Called again after each step of the attempt. Sets are numbered from 0 and types from 1, so
    // type 3 must have set 2 on and the others off.
    auto onlyOwnSet = [&](const char* when) {
      for (int i = 0; i < 4; ++i)
        EXPECT_EQ(s.active(s.gm().Lighting[static_cast<size_t>(i)]), i == c.type - 1)
            << "type " << c.type << " " << when << ", set " << i;
      engine::GameObject* set = s.gm().Lighting[static_cast<size_t>(c.type - 1)];
      engine::GameObject* light = set ? set->findDescendant(c.light) : nullptr;
      // Inside a lambda this assertion leaves only the lambda, not the test. It still keeps the
      // next line from using a null light, and the test goes on to the next step.
      ASSERT_NE(light, nullptr) << c.light;
      EXPECT_TRUE(light->activeInHierarchy()) << "type " << c.type << " " << when;
    };
    onlyOwnSet("at the start");
    s.gm().ClickPause();
    onlyOwnSet("paused");
    s.gm().clickResume();
    for (engine::GameObject* w : s.gm().Weathers) EXPECT_FALSE(s.active(w)) << c.type;
    onlyOwnSet("resumed");
    s.gm().GameCompleat();
    s.gm().OnComplete();
    onlyOwnSet("on the result screen");
  }
}

// The label counts within the mode: 179 in type 3 is 179 - 140 + 1 = 40. An index outside the
// mode's range opens the mode's first level, so 220 in type 4 gives 180 and -3 in type 2 gives
// 100.
TEST_F(LevelEdge, LevelNumberTextsAndTheGuardOnTheStoredLevel) {
  struct Case {
    int type, stored;
    const char* text;
    int opened;
    bool logged;
  } cases[] = {
      {1, 0, "Level No:1", 0, false},      {1, 99, "Level No:100", 99, false},  {2, 100, "Level No:1", 100, false},
      {3, 179, "Level No:40", 179, false}, {4, 219, "Level No:40", 219, false}, {1, 150, "Level No:1", 0, true},
      {4, 220, "Level No:1", 180, true},   {2, -3, "Level No:1", 100, true},    {1, 5000, "Level No:1", 0, true},
  };
  for (const Case& c : cases) {
    s.engine.log().clear();
    s.startLevel(c.type, c.stored);
    EXPECT_EQ(s.gm().leverNum->text, c.text) << c.type << " " << c.stored;
    EXPECT_EQ(s.gm().level, c.opened);
    EXPECT_TRUE(s.layout(c.opened).activeSelf());
    EXPECT_EQ(s.activeLayouts(), 1);
    EXPECT_EQ(s.engine.log().contains("stored level"), c.logged) << c.stored;
    EXPECT_EQ(s.prefs().getInt(keys::Level), c.stored) << "the stored value is not rewritten";
    EXPECT_TRUE(s.engine.log().contains("level type" + std::to_string(c.type)));
    // The index opened is logged on a line of its own.
    const auto& lines = s.engine.log().lines();
    // Compares whole lines, because a search for "0" would also match inside many other messages.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const auto& l) {
      return l.text == std::to_string(c.opened);
    })) << c.opened;
  }
  // Another type leaves the label as it was.
  s.startLevel(0, 12);
  // The text is left from the last row; index 12 would otherwise have read "Level No:13".
  EXPECT_EQ(s.gm().leverNum->text, "Level No:1");
  EXPECT_TRUE(s.layout(12).activeSelf());
  // Every start runs at full speed, whatever the time scale was.
  s.engine.time().timeScale = 0.0f;
  s.gm().StartUp();
  EXPECT_EQ(s.engine.time().timeScale, 1.0f);
}

// Checked after every restart, so a layout left on by one of them is caught at that round and not
// hidden by a later one.
TEST_F(LevelEdge, ExactlyOneLayoutAfterAnyNumberOfRestarts) {
  s.startLevel(1, 3);
  for (int i = 0; i < 6; ++i) {
    s.gm().clickReset();
    s.seconds(3.1);
    ASSERT_EQ(s.activeLayouts(), 1) << i;
    EXPECT_TRUE(s.layout(3).activeSelf());
    EXPECT_EQ(Gamemanager::Chance, 3);
  }
}

TEST_F(LevelEdge, CashLabelsShowZeroWithNoCash) {
  s.startLevel(1, 0);
  for (engine::Text* t : s.gm().Totalcash) EXPECT_EQ(t->text, "0");
}

TEST_F(LevelEdge, TheCameraRigTrailsTheCarAndJumpsWithItToANewStart) {
  s.startLevel(1, 0);
  engine::Transform& cam = s.side.world.camera->transform();
  engine::Transform& car = s.player().transform();
  // Measured in the car's own frame, so it holds for any heading: over 5 m behind, over 2.5 m up
  // and less than 1 m to the side.
  auto behindAndAbove = [&] {
    engine::Vec3 d = car.inverseTransformPoint(cam.position());
    return d.z < -5.0f && d.y > 2.5f && std::fabs(d.x) < 1.0f;
  };
  EXPECT_TRUE(behindAndAbove());
  // Looking at the car.
  engine::Vec3 toCar = (car.position() - cam.position()).normalized();
  // A dot product of 0.95 between unit vectors allows the view to be about 18 degrees off the car.
  EXPECT_GT(engine::Vec3::dot(cam.forward(), toCar), 0.95f);
  // A restart puts the car back on its start point far away: the rig is there the next frame.
  s.placeAt({30, 0.05f, 30}, 90);
  // A single frame is the point here: a rig that only eased towards the car would still be on its
  // way, and the turn to 90 degrees has to be followed too.
  s.frames(1);
  EXPECT_TRUE(behindAndAbove());
}

// A menu stand-in that records the level-selection step the end of a series asks for.
class Menu : public engine::Component, public level::MenuLevelSelection {
  CARPARK_COMPONENT(Menu)
 public:
  // Both methods append to one string, so a single comparison checks which steps were asked for,
  // their order and that none came twice.
  void checkLock() override { calls += "checkLock;"; }
  void Play2() override { calls += "Play2;"; }
  std::string calls;
};
// At a mode's last index there is no next level: 100 would already belong to type 2. Next and skip
// therefore raise the unlocked count, leave the stored level alone and go back through the loading
// panel to the menu.
TEST_F(LevelEdge, NextAndSkipAtTheLastLevelOfAModeGoBackToItsLevelSelection) {
  Menu& menu = s.engine.createObject("Menu").add<Menu>();
  struct Case {
    int type, level;
    bool skip;
    const char* unlockKey;
  } cases[] = {{1, 99, false, keys::UnlockedLevel},
               {2, 139, false, keys::UnlockedLevelnight},
               {3, 179, true, keys::UnlockedLevelsnow},
               {4, 219, false, keys::UnlockedLevelrain},
               {4, 219, true, keys::UnlockedLevelrain}};
  for (const Case& c : cases) {
    menu.calls.clear();
    s.startLevel(c.type, c.level);
    if (c.skip) {
      s.gm().Afterskip();
    } else {
      s.gm().GameCompleat();
      // GameCompleat is called directly, without the bay that normally completes the level, so the
      // flag is set by hand.
      s.gm().Completed = true;
      s.gm().clickNext();
      EXPECT_EQ(s.prefs().getInt(keys::FirstTimeAds), 1);
    }
    s.frames(1);
    EXPECT_EQ(s.prefs().getInt(keys::Level), c.level) << "level stays on the mode's last index";
    EXPECT_EQ(s.prefs().getInt(c.unlockKey), c.level + 1) << "every level of the mode shows as done";
    // While the loading panel is up, the car and the camera are already off; the menu's calls are
    // checked only once it has closed.
    EXPECT_FALSE(s.active(&s.player()));
    EXPECT_FALSE(s.active(s.side.world.camera));
    EXPECT_TRUE(s.active(s.gm().loadongPanel));
    s.runClosingAdverts(2.1);
    EXPECT_EQ(menu.calls, "checkLock;Play2;") << c.type;
    EXPECT_FALSE(s.active(s.gm().loadongPanel));
    EXPECT_TRUE(s.layout(c.level).activeSelf());
    EXPECT_EQ(s.activeLayouts(), 1);
    EXPECT_FALSE(s.gm().Completed);
    EXPECT_TRUE(level::MenuOrbitFlag::Orbit);
  }
  // One level before the end, Next goes on as usual.
  s.startLevel(1, 98);
  // The index before the last shows that the special way back starts exactly at the end: from 98,
  // Next stores 99.
  s.gm().clickNext();
  EXPECT_EQ(s.prefs().getInt(keys::Level), 99);
}

// The scene is loaded anew for each test, so the menu added in the test above is not here.
TEST_F(LevelEdge, WithoutAMenuTheEndOfASeriesStillGoesHome) {
  // Nothing in the scene offers a level selection: that step is skipped and the rest of the
  // return home runs as usual.
  s.startLevel(2, 139);
  s.gm().GameCompleat();
  s.gm().Completed = true;
  s.gm().clickNext();
  s.runClosingAdverts(2.1);
  EXPECT_FALSE(s.active(s.gm().loadongPanel));
  EXPECT_TRUE(s.layout(139).activeSelf());
  EXPECT_FALSE(s.gm().Completed);
  EXPECT_TRUE(level::MenuOrbitFlag::Orbit);
  // The missing menu must be passed over quietly, not by way of an error that is caught and
  // logged.
  EXPECT_FALSE(s.engine.log().contains("Exception"));
}

}  // namespace
}  // namespace leveltest
