// A level from its start to each outcome, on the headless level side of the game scene: parking
// and completion, four hits and the failure, pause and resume, restart, next, the rewarded skip,
// home, and the rating prompt.
#include <gtest/gtest.h>

#include "LevelScene.h"
#include "engine/render/ParticleSystem.h"
#include "level/CarPlay.h"
#include "level/Finish.h"
#include "level/FrontendLinks.h"
#include "level/RatingWindow.h"
#include "vehicle/SteerWheel.h"

namespace leveltest {
namespace {

using engine::adsdk::FullScreenKind;
using level::Gamemanager;
namespace keys = level::keys;

// GoogleTest builds a new fixture for each test, so each one starts from its own scene. Chance and
// MenuOrbitFlag::Orbit are reached through their classes and not through the scene, so tests that
// depend on them start a level first or set them by hand.
class LevelFlow : public ::testing::Test {
 protected:
  void SetUp() override { s.load(); }

  // Parks in the bay with the gear in park and runs until the completion; returns false if it
  // never came.
  bool park() {
    // Needs a started level. The three frames between the placement and the gear change let the
    // level side run with the car already standing in the bay before park is selected.
    s.placeInBay();
    s.frames(3);
    s.setGear(kPark);
    // The completion is found while frames run, not inside setGear, so up to ten more are granted.
    // The loop stops at the first frame that shows it, which keeps later frame counts close to the
    // completion.
    for (int i = 0; i < 10 && !s.gm().Completed; ++i) s.frames(1);
    return s.gm().Completed;
  }

  // Runs frame by frame until pred holds; the number of frames it took, or -1.
  template <class P>
  int framesUntil(P pred, int limit = 600) {
    // The condition is tested after each frame, so one that already holds gives 1, never 0. The
    // result is also the number of frames run, which lets callers add up successive waits. At 60
    // frames a second the default limit is 10 s.
    for (int i = 1; i <= limit; ++i) {
      s.frames(1);
      if (pred()) return i;
    }
    return -1;
  }

  bool interstitialUp() { return s.fullScreen().kind == FullScreenKind::Interstitial; }

  // Drives the car into the wall at the head of the test layout and back out; one touch.
  void hitWall() {
    // The car starts 3.2 units before the wall's position and moves at 6 units a second. The 30
    // frames, half a second, cover at most 3 units, so the touch relies on the extent of the car
    // and the wall.
    s.placeAt(content::test_layout::kWall + engine::Vec3{0, 0.05f, -3.2f});
    s.body().setVelocity({0, 0, 6});
    s.frames(30);
    // Taking the car back to the start ends the contact, so the next call counts as a new touch.
    s.placeAt(content::test_layout::kStart);
    s.frames(2);
  }

  LevelScene s;
};

TEST_F(LevelFlow, ParkingDayLevelOneCompletesWithCashUnlockAdvertAndPanel) {
  // The first argument is 1 for day and 2 for night, the second a global index that counts from 0.
  // Index 0 is therefore shown as "Level No:1".
  s.startLevel(1, 0);
  EXPECT_EQ(s.gm().leverNum->text, "Level No:1");
  EXPECT_EQ(s.gm().chancenum->text, "Chance :3");
  EXPECT_EQ(s.gm().Totalcash[0]->text, "0");

  // In the bay in drive: green markings and the gear hint, but no completion yet.
  s.placeInBay();
  s.frames(5);
  EXPECT_EQ(s.marking(1), level::Finish::kParked);
  EXPECT_EQ(s.marking(4), level::Finish::kParked);
  EXPECT_TRUE(s.active(s.gm().Hand));
  EXPECT_FALSE(s.gm().Completed);
  EXPECT_TRUE(s.active(s.gm().panelGamePlay));

  s.setGear(kPark);
  // The predicate reads the flag afresh after each frame. The wait ends on the completion frame
  // itself, so the frame counts below start there.
  ASSERT_NE(framesUntil([&] { return s.gm().Completed; }, 10), -1);
  EXPECT_TRUE(s.active(s.gm().PleaseWaitpanel));
  EXPECT_FALSE(s.active(s.gm().panelGamePlay));
  EXPECT_FALSE(s.active(s.gm().panelGameCompleat));
  // The balance began at 0, so this is the payment for one completion. The unlock value is the
  // index of the next level: finishing index 0 stores 1.
  EXPECT_EQ(s.prefs().getInt(keys::Cash), 400);
  EXPECT_EQ(s.prefs().getInt(keys::UnlockedLevel), 1);
  EXPECT_EQ(s.gm().Totalcash[0]->text, "400");
  EXPECT_EQ(s.gm().Totalcash[1]->text, "400");
  EXPECT_TRUE(s.body().isKinematic());
  EXPECT_TRUE(s.side.world.car.controller->BreakInput);
  EXPECT_EQ(s.gm().Gear->value(), 0.0f);
  EXPECT_TRUE(level::MenuOrbitFlag::Orbit);
  ASSERT_TRUE(s.active(s.side.world.completionEffect));
  EXPECT_EQ(s.side.world.completionEffect->get<engine::ParticleSystem>()->maxParticles, 3);

  // The interstitial comes 2.5 s after the completion (150 frames), the panel at 3.5 s.
  int f = framesUntil([&] { return interstitialUp(); }, 200);
  // 2.5 s at 60 frames a second is 150 frames; two frames either way absorb the rounding of timers
  // to whole frames.
  EXPECT_GE(f, 148);
  EXPECT_LE(f, 152);
  EXPECT_FALSE(s.active(s.gm().panelGameCompleat));
  // Closing the advert runs no frame itself, so f and g together still count every frame since the
  // completion.
  ASSERT_TRUE(s.ads->closeFullScreen());
  int g = framesUntil([&] { return s.active(s.gm().panelGameCompleat); }, 200);
  // 3.5 s is 210 frames. With the advert at about 150, the panel should follow some 60 frames
  // later.
  EXPECT_GE(f + g, 208);
  EXPECT_LE(f + g, 213);
  EXPECT_FALSE(s.active(s.gm().PleaseWaitpanel));
  EXPECT_TRUE(s.active(s.gm().Cutomads));
  EXPECT_FALSE(s.active(s.gm().RateUsPanel));
  EXPECT_FALSE(s.active(s.side.world.completionEffect));
  for (engine::GameObject* w : s.gm().Weathers) EXPECT_FALSE(s.active(w));
  // Afterwards the bay reads the level as done: the markings stay green, no second completion.
  s.frames(10);
  EXPECT_EQ(s.marking(1), level::Finish::kParked);
  // A second completion would pay another 400, so an unchanged balance shows that the parked car
  // was not counted twice.
  EXPECT_EQ(s.prefs().getInt(keys::Cash), 400);
}

TEST_F(LevelFlow, FourHitsFailTheLevelHalfASecondAfterTheFourthWithoutCash) {
  s.startLevel(1, 0);
  engine::GameObject* wall = s.layout(0).findChild("Wall");
  // The colour is read again at each call, because a hit changes it and the test polls it frame by
  // frame.
  auto color = [&] { return wall->get<engine::MeshRenderer>()->material()->color; };
  for (int hit = 1; hit <= 3; ++hit) {
    hitWall();
    // The allowance falls from 3 to 2, 1 and 0. The third hit leaves 0 with play still going; only
    // a hit beyond that fails the level.
    EXPECT_EQ(Gamemanager::Chance, 3 - hit);
    EXPECT_EQ(s.gm().chancenum->text, "Chance :" + std::to_string(3 - hit));
  }
  // 40 frames outlast the half second, 30 frames, between a hit and the failure. If the third hit
  // had started one, the panels checked below would show it.
  s.frames(40);
  EXPECT_EQ(color(), engine::Color::white());
  EXPECT_TRUE(s.active(s.gm().panelGamePlay));
  EXPECT_FALSE(s.active(s.gm().PleaseWaitpanel));

  // The fourth: flashed red, then the failure at 0.5 s.
  s.placeAt(content::test_layout::kWall + engine::Vec3{0, 0.05f, -3.2f});
  s.body().setVelocity({0, 0, 6});
  // This approach is written out because hitWall runs a fixed 30 frames, which would go past the
  // contact. The wait has to stop on the frame of the red flash, since the half second is measured
  // from there.
  ASSERT_NE(framesUntil([&] { return color() == engine::Color::red(); }, 60), -1);
  // The fourth hit finds the allowance at 0 and leaves it there, so it never turns negative.
  EXPECT_EQ(Gamemanager::Chance, 0);
  int f = framesUntil([&] { return s.active(s.gm().PleaseWaitpanel); }, 60);
  EXPECT_GE(f, 28);
  EXPECT_LE(f, 32);
  EXPECT_FALSE(s.active(s.gm().panelGamePlay));
  EXPECT_TRUE(s.body().isKinematic());
  EXPECT_EQ(s.side.world.car.controller->RaceInput, 0.0f);
  // A failure silences the idle sound through its volume instead of stopping it. The volume
  // therefore has to be put back on each way out of the fail panel.
  EXPECT_EQ(s.side.world.car.controller->idealsound->volume, 0.0f);

  int g = framesUntil([&] { return interstitialUp(); }, 200);
  EXPECT_GE(g, 148);
  EXPECT_LE(g, 152);
  ASSERT_TRUE(s.ads->closeFullScreen());
  int h = framesUntil([&] { return s.active(s.gm().panelGamefail); }, 200);
  // The failure keeps the same timetable as the completion, counted from the wait panel: advert at
  // about 150 frames, result panel at about 210.
  EXPECT_GE(g + h, 208);
  EXPECT_LE(g + h, 213);
  EXPECT_FALSE(s.active(s.gm().PleaseWaitpanel));
  EXPECT_TRUE(s.active(s.gm().Cutomads));
  EXPECT_EQ(s.prefs().getInt(keys::Cash), 0);
  EXPECT_EQ(s.prefs().getInt(keys::UnlockedLevel), 0);
  EXPECT_FALSE(s.gm().Completed);
}

TEST_F(LevelFlow, PauseShowsTheWeatherAndAnAdvertResumeSwitchesTheWeatherOff) {
  s.startLevel(1, 0);
  s.frames(60);  // the interstitial loads
  EXPECT_TRUE(s.active(s.gm().Weathers[0]));
  s.gm().clickResume();  // a resume during play switches the weather off too
  s.frames(1);
  ASSERT_TRUE(s.ads->bannerOnScreen(engine::adsdk::AdSize::Kind::Standard));
  // A turned wheel makes the reset to 0 visible; from a centred wheel the check would prove
  // nothing.
  s.gm().Steer->wheelAngle = -60.0f;
  s.gm().ClickPause();
  EXPECT_EQ(s.gm().Steer->wheelAngle, 0.0f);
  EXPECT_FALSE(s.ads->bannerOnScreen(engine::adsdk::AdSize::Kind::Standard));
  EXPECT_TRUE(s.active(s.gm().panelGamePaus));
  EXPECT_FALSE(s.active(s.gm().panelGamePlay));
  EXPECT_FALSE(s.active(s.side.world.music));
  EXPECT_TRUE(s.active(s.gm().Cutomads));
  // The earlier resume had switched this weather off, so finding it on shows that the pause itself
  // switches it on.
  EXPECT_TRUE(s.active(s.gm().Weathers[0]));
  EXPECT_TRUE(s.side.world.car.controller->BreakInput);
  EXPECT_FALSE(s.side.world.car.controller->idealsound->isPlaying());
  // With the time scale at 0 scaled time stands still, yet the rectangle banner must still come
  // after half a second. Its delay therefore has to run on real time.
  EXPECT_EQ(s.engine.time().timeScale, 0.0f);
  s.frames(1);
  EXPECT_TRUE(interstitialUp());
  ASSERT_TRUE(s.ads->closeFullScreen());
  // The rectangle banner half a second into the pause.
  s.frames(27);
  // One frame and then 27 make 28 since the pause, just short of the 30 in half a second. The next
  // six bring it to 34, past the mark.
  EXPECT_FALSE(s.ads->bannerOnScreen(engine::adsdk::AdSize::Kind::MediumRectangle));
  s.frames(6);
  EXPECT_TRUE(s.ads->bannerOnScreen(engine::adsdk::AdSize::Kind::MediumRectangle));

  s.gm().clickResume();
  EXPECT_TRUE(s.side.world.car.controller->idealsound->isPlaying());
  EXPECT_TRUE(s.ads->bannerOnScreen(engine::adsdk::AdSize::Kind::Standard));
  EXPECT_EQ(s.engine.time().timeScale, 1.0f);
  EXPECT_TRUE(s.active(s.gm().panelGamePlay));
  EXPECT_FALSE(s.active(s.gm().panelGamePaus));
  EXPECT_FALSE(s.active(s.gm().Cutomads));
  EXPECT_TRUE(s.active(s.side.world.music));
  EXPECT_FALSE(s.side.world.car.controller->BreakInput);
  for (engine::GameObject* w : s.gm().Weathers) EXPECT_FALSE(s.active(w));
  s.frames(30);
  EXPECT_FALSE(s.ads->bannerOnScreen(engine::adsdk::AdSize::Kind::MediumRectangle));
}

TEST_F(LevelFlow, AResumeWithinHalfASecondKeepsTheRectangleBannerOffThePlay) {
  s.startLevel(1, 0);
  s.frames(60);
  s.gm().ClickPause();
  s.frames(1);
  // The interstitial may or may not be up here; it is closed only if it is, since this test is
  // about the banner.
  if (interstitialUp()) {
    ASSERT_TRUE(s.ads->closeFullScreen());
  }
  // With the frame before, the resume comes about 11 frames into the pause, well before the banner
  // call is due at 30.
  s.frames(10);
  s.gm().clickResume();
  s.frames(60);  // the delayed banner call has run by now
  EXPECT_FALSE(s.ads->bannerOnScreen(engine::adsdk::AdSize::Kind::MediumRectangle));
  EXPECT_TRUE(s.ads->bannerOnScreen(engine::adsdk::AdSize::Kind::Standard));
  // The missing banner alone could also mean that the delayed call never ran. The log line shows
  // that it ran, found the pause over and stood down.
  EXPECT_TRUE(s.engine.log().contains("Waitad: the pause was left; no rectangle banner over play"));
}

TEST_F(LevelFlow, RestartAfterAFailureBringsTheAllowanceAndTheIdleSoundBack) {
  s.startLevel(1, 0);
  // Taken before the failure, which sets the volume to 0, so that the restart can be held to the
  // exact earlier value.
  const float idle = s.side.world.car.controller->idealsound->volume;
  // The failure is called directly instead of through four hits. Setting the allowance to 0 first
  // makes its return to 3 a real change.
  Gamemanager::Chance = 0;
  s.gm().Gamefail();
  // 3.6 s is just past the 3.5 s at which the result panel replaces the wait panel.
  s.runClosingAdverts(3.6);
  ASSERT_TRUE(s.active(s.gm().panelGamefail));
  s.gm().clickReset();
  EXPECT_TRUE(s.active(s.gm().loadongPanel));
  EXPECT_FALSE(s.active(&s.player()));
  EXPECT_EQ(s.activeLayouts(), 0);
  EXPECT_FALSE(level::MenuOrbitFlag::Orbit);
  // 2.9 s and then 0.2 s bracket the 3 s wait: the overlay must still be up at 2.9 and gone by
  // 3.1.
  s.seconds(2.9);
  EXPECT_TRUE(s.active(s.gm().loadongPanel));
  s.seconds(0.2);
  EXPECT_FALSE(s.active(s.gm().loadongPanel));
  EXPECT_TRUE(s.active(&s.player()));
  EXPECT_FALSE(s.body().isKinematic());
  EXPECT_TRUE(s.active(s.gm().panelGamePlay));
  EXPECT_FALSE(s.active(s.gm().panelGamefail));
  EXPECT_EQ(Gamemanager::Chance, 3);
  EXPECT_EQ(s.gm().chancenum->text, "Chance :3");
  EXPECT_EQ(s.activeLayouts(), 1);
  EXPECT_TRUE(s.layout(0).activeSelf());
  EXPECT_FALSE(s.gm().Completed);
  EXPECT_EQ(s.side.world.car.controller->idealsound->volume, idle);
}

// Home and the rewarded skip from the fail panel give the idle sound back too, as the restart does.
TEST_F(LevelFlow, HomeOrSkipAfterAFailureBringsTheIdleSoundBack) {
  // The names are looked up in operations() and the result is used at once, so they must match
  // registered entries exactly.
  for (const char* leave : {"clickHome", "Afterskip"}) {
    s.startLevel(1, 6);
    const float idle = s.side.world.car.controller->idealsound->volume;
    // If the volume were already 0 here, the comparison after leaving would hold even if nothing
    // had been restored.
    ASSERT_GT(idle, 0.0f);
    s.gm().Gamefail();
    s.runClosingAdverts(3.6);
    ASSERT_TRUE(s.active(s.gm().panelGamefail)) << leave;
    ASSERT_EQ(s.side.world.car.controller->idealsound->volume, 0.0f);
    s.gm().operations().find(leave)->call(s.gm(), 0);
    // 3.1 s covers the longer of the two waits: 3 s for the skip, 2 s for home.
    s.runClosingAdverts(3.1);
    EXPECT_EQ(s.side.world.car.controller->idealsound->volume, idle) << leave;
    EXPECT_FALSE(s.body().isKinematic()) << leave;
  }
}

TEST_F(LevelFlow, NextOpensTheFollowingLevelAndMarksTheFirstNext) {
  s.startLevel(1, 0);
  ASSERT_TRUE(park());
  s.runClosingAdverts(3.6);
  ASSERT_TRUE(s.active(s.gm().panelGameCompleat));
  // The next layout's start point faces across the lot.
  const engine::Quat facing = engine::Quat::euler(0, 90, 0);
  // Turned before the click, so the rotation is in place when the next level sets the car down.
  s.layout(1).findChild("Player_Position")->transform().setRotation(facing);
  s.gm().clickNext();
  // The stored index changes with the click itself, while the level shown is checked only after
  // the loading wait.
  EXPECT_EQ(s.prefs().getInt(keys::Level), 1);
  EXPECT_EQ(s.prefs().getInt(keys::FirstTimeAds), 1);
  EXPECT_FALSE(s.side.world.car.controller->BreakInput);
  EXPECT_FALSE(s.active(s.gm().panelGameCompleat));
  s.seconds(3.1);
  EXPECT_EQ(s.gm().level, 1);
  EXPECT_EQ(s.gm().leverNum->text, "Level No:2");
  EXPECT_TRUE(s.layout(1).activeSelf());
  EXPECT_EQ(s.activeLayouts(), 1);
  EXPECT_FALSE(s.gm().Completed);
  EXPECT_FALSE(s.body().isKinematic());
  // The car stands on the new layout's start point, turned as it is.
  EXPECT_LT(engine::Vec3::distance(s.player().transform().position(), content::test_layout::kStart), 0.5f);
  EXPECT_LT(engine::Quat::angle(s.player().transform().rotation(), facing), 2.0f);
}

TEST_F(LevelFlow, SkipThroughAnEarnedRewardedAdvertRaisesTheUnlockWithoutCash) {
  // Night levels are numbered from 100, so index 102 is the third one and the skip leads to 103,
  // shown as "Level No:4".
  s.startLevel(2, 102);  // night level 3
  s.frames(60);          // the rewarded advert loads
  // The outcome is fixed before the advert is shown; it decides whether closing the advert earns
  // the skip.
  s.ads->setNextReward(engine::adsdk::RewardOutcome::Earn);
  s.gm().skipLevel();
  s.frames(1);
  ASSERT_EQ(s.fullScreen().kind, FullScreenKind::Rewarded);
  s.frames(6 * 60);  // real time runs on while the game waits behind the advert
  ASSERT_TRUE(s.ads->closeFullScreen());
  s.frames(2);
  // Night progress has its own key, apart from the day levels' UnlockedLevel.
  EXPECT_GE(s.prefs().getInt(keys::UnlockedLevelnight), 103);
  EXPECT_EQ(s.prefs().getInt(keys::Level), 103);
  EXPECT_EQ(s.prefs().getInt(keys::Cash), 0);
  EXPECT_TRUE(s.active(s.gm().loadongPanel));
  s.seconds(3.1);
  EXPECT_EQ(s.gm().leverNum->text, "Level No:4");
  EXPECT_TRUE(s.layout(103).activeSelf());
}

TEST_F(LevelFlow, AnAdvertClosedEarlySkipsNothing) {
  s.startLevel(1, 3);
  s.frames(60);
  // Same path as the earned skip, but closing the advert now grants nothing: the stored level, the
  // unlock and the overlay must all stay as they were.
  s.ads->setNextReward(engine::adsdk::RewardOutcome::CloseEarly);
  s.gm().skipLevel();
  s.frames(1);
  ASSERT_EQ(s.fullScreen().kind, FullScreenKind::Rewarded);
  s.ads->closeFullScreen();
  s.frames(5);
  EXPECT_EQ(s.prefs().getInt(keys::Level), 3);
  EXPECT_EQ(s.prefs().getInt(keys::UnlockedLevel), 0);
  EXPECT_FALSE(s.active(s.gm().loadongPanel));
}

TEST_F(LevelFlow, HomeReopensTheStoredLevelBehindTheMenu) {
  s.startLevel(1, 5);
  s.gm().ClickPause();
  s.frames(1);
  s.ads->closeFullScreen();
  s.gm().clickHome();
  EXPECT_FALSE(s.active(s.side.world.camera));
  EXPECT_FALSE(s.active(&s.player()));
  EXPECT_TRUE(s.active(s.gm().loadongPanel));
  // The pause had set the time scale to 0, so home has to restore it before the menu opens.
  EXPECT_EQ(s.engine.time().timeScale, 1.0f);
  s.seconds(2.1);
  EXPECT_FALSE(s.active(s.gm().loadongPanel));
  EXPECT_FALSE(s.active(s.gm().panelGamePaus));
  EXPECT_FALSE(s.active(s.side.world.music));
  EXPECT_FALSE(s.active(&s.player()));
  // The stored level's layout is switched on as the menu's backdrop, while the car and the music
  // stay off.
  EXPECT_TRUE(s.layout(5).activeSelf());
  EXPECT_EQ(s.activeLayouts(), 1);
  EXPECT_TRUE(level::MenuOrbitFlag::Orbit);
  // "1st_TimeAds" is not 1 yet, so the adaptive banner is asked for.
  s.frames(60);
  EXPECT_TRUE(s.ads->bannerOnScreen(engine::adsdk::AdSize::Kind::AnchoredAdaptive));
}

// The rating prompt replaces the complete panel at global indices 4, 9 and 15 until "rate" is set.
TEST_F(LevelFlow, RatingPromptAtTheFifthTenthAndSixteenthDayLevelsUntilRated) {
  // Indices 3, 5 and 16 are neighbours of prompting levels, 104 is the fifth night level, and the
  // last two rows repeat prompting levels with the rating already given.
  struct Case {
    int level, rate;
    bool prompt;
  } cases[] = {{4, 0, true},   {9, 0, true},    {15, 0, true}, {3, 0, false}, {5, 0, false},
               {16, 0, false}, {104, 0, false}, {4, 1, false}, {15, 1, false}};
  for (const Case& c : cases) {
    s.prefs().setInt(keys::Rate, c.rate);
    s.startLevel(c.level < 100 ? 1 : 2, c.level);
    ASSERT_TRUE(park()) << c.level;
    s.runClosingAdverts(3.6);
    EXPECT_EQ(s.active(s.gm().RateUsPanel), c.prompt) << "level " << c.level << " rate " << c.rate;
    EXPECT_EQ(s.active(s.gm().panelGameCompleat), !c.prompt) << "level " << c.level << " rate " << c.rate;
    // Put away by hand, so a prompt from this case cannot be mistaken for one in the next. The
    // restart and its 3 s wait then bring the scene back to ordinary play.
    s.gm().RateUsPanel->setActive(false);
    s.gm().clickReset();
    s.seconds(3.1);
  }
}

TEST_F(LevelFlow, SubmittingStarsWritesRateAndShowsTheCompletePanel) {
  s.startLevel(1, 4);
  ASSERT_TRUE(park());
  s.runClosingAdverts(3.6);
  ASSERT_TRUE(s.active(s.gm().RateUsPanel));
  level::RatingWindow& rating = *s.side.panels.rating;
  rating.Submit();  // no star chosen: nothing
  EXPECT_EQ(s.prefs().getInt(keys::Rate), 0);
  EXPECT_TRUE(s.active(s.gm().RateUsPanel));
  // With a star chosen, the same Submit that did nothing before now stores the rating and moves on
  // to the complete panel.
  rating.Star(4);
  rating.Submit();
  EXPECT_EQ(s.prefs().getInt(keys::Rate), 1);
  EXPECT_FALSE(s.active(s.gm().RateUsPanel));
  EXPECT_TRUE(s.active(s.gm().panelGameCompleat));
  EXPECT_TRUE(s.active(s.gm().Cutomads));
}

TEST_F(LevelFlow, LaterLeavesRateUnsetAndShowsTheCompletePanel) {
  s.startLevel(1, 9);
  ASSERT_TRUE(park());
  s.runClosingAdverts(3.6);
  ASSERT_TRUE(s.active(s.gm().RateUsPanel));
  s.gm().LaterGameCompleat();
  // Because the key stays at 0, the prompt can return at a later prompting level such as index 15.
  EXPECT_EQ(s.prefs().getInt(keys::Rate), 0);
  EXPECT_FALSE(s.active(s.gm().RateUsPanel));
  EXPECT_TRUE(s.active(s.gm().panelGameCompleat));
}

// Completion and failure both take the car and the controls out of play and hide the top banner
// at once; the result panel comes 3.5 s later with the rectangle banner and the weather off.
TEST_F(LevelFlow, CompletionAndFailureFreezeThePlayAndStageTheResultPanel) {
  using engine::adsdk::AdSize;
  for (bool complete : {true, false}) {
    SCOPED_TRACE(complete ? "completion" : "failure");
    s.startLevel(1, 2);
    s.frames(60);  // the banners load
    // The banner is asked for explicitly, so that its disappearance at the outcome can be
    // observed.
    ads::AdsManager::Instance(s.engine).ShowBannerTop();
    s.frames(2);
    ASSERT_TRUE(s.ads->bannerOnScreen(AdSize::Kind::Standard));
    vehicle::car& car = *s.side.world.car.controller;
    // Sound, throttle, brake, steering, gear and orbit flag are all set to the opposite of what
    // the outcome must leave, so each check below proves a change.
    car.idealsound->play();
    car.RaceInput = 1.0f;
    car.BreakInput = false;
    s.gm().Steer->wheelAngle = 40.0f;
    s.setGear(1.0f);
    level::MenuOrbitFlag::Orbit = false;
    // The balance is compared relatively because both passes share one scene: the completion has
    // already paid 400 when the failure pass begins.
    const int cash = s.prefs().getInt(keys::Cash);

    if (complete)
      s.gm().GameCompleat();
    else
      s.gm().Gamefail();
    EXPECT_EQ(s.gm().Gear->value(), 0.0f);
    EXPECT_TRUE(level::MenuOrbitFlag::Orbit);
    EXPECT_TRUE(car.BreakInput);
    EXPECT_EQ(s.gm().Steer->wheelAngle, 0.0f);
    EXPECT_FALSE(s.active(s.gm().panelGamePlay));
    EXPECT_FALSE(s.active(s.side.world.music));
    EXPECT_TRUE(s.active(s.gm().PleaseWaitpanel));
    EXPECT_FALSE(s.ads->bannerOnScreen(AdSize::Kind::Standard));
    if (complete) {
      EXPECT_FALSE(car.idealsound->isPlaying());
      EXPECT_EQ(s.prefs().getInt(keys::Cash), cash + 400);
    } else {
      EXPECT_EQ(car.idealsound->volume, 0.0f);
      EXPECT_EQ(car.RaceInput, 0.0f);
      EXPECT_TRUE(s.body().isKinematic());
      EXPECT_EQ(s.prefs().getInt(keys::Cash), cash);
    }

    // 3.4 s and then 0.2 s bracket the 3.5 s at which the result panel is due.
    s.runClosingAdverts(3.4);
    EXPECT_TRUE(s.active(s.gm().PleaseWaitpanel)) << "the result panel waits 3.5 s";
    EXPECT_FALSE(s.ads->bannerOnScreen(AdSize::Kind::MediumRectangle));
    s.runClosingAdverts(0.2);
    EXPECT_FALSE(s.active(s.gm().PleaseWaitpanel));
    EXPECT_TRUE(s.active(complete ? s.gm().panelGameCompleat : s.gm().panelGamefail));
    EXPECT_TRUE(s.active(s.gm().Cutomads));
    EXPECT_TRUE(s.ads->bannerOnScreen(AdSize::Kind::MediumRectangle));
    EXPECT_FALSE(s.ads->bannerOnScreen(AdSize::Kind::Standard));
    for (engine::GameObject* w : s.gm().Weathers) EXPECT_FALSE(s.active(w));
    s.gm().clickReset();
    s.runClosingAdverts(3.1);
  }
}

// Restart, Next, the skip and home from the pause panel: each keeps the loading overlay up for its
// wait (3 s, home 2 s), then opens a fresh attempt or the menu with the banners of that screen.
TEST_F(LevelFlow, EachWayOutWaitsBehindTheLoadingOverlayThenSetsUpItsScreen) {
  using engine::adsdk::AdSize;
  engine::GameObject& menuPanel = s.engine.createObject("Menupanel");
  menuPanel.setActive(false);
  s.gm().Menupanel = &menuPanel;
  // Counts the camera resets. It is a local of this test while the scene belongs to the fixture
  // and outlives it, so the pointer to it is cleared at the end.
  struct CountingOrbit : level::OrbitReset {
    int resets = 0;
    void Resetposition() override { ++resets; }
  } orbit;
  s.gm().Camreset = &orbit;
  // levelAfter is the stored index expected when starting from 2: restart and home keep it, next
  // and the skip move to 3. Home appears twice because its adaptive banner depends on
  // firstTimeAds.
  struct Case {
    const char* leave;
    double wait;
    int firstTimeAds;
    int levelAfter;
    bool home;
  } cases[] = {{"clickReset", 3.0, 0, 2, false},
               {"clickNext", 3.0, 0, 3, false},
               {"Afterskip", 3.0, 0, 3, false},
               {"clickHome", 2.0, 0, 2, true},
               {"clickHome", 2.0, 1, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.leave) + " 1st_TimeAds " + std::to_string(c.firstTimeAds));
    menuPanel.setActive(false);
    s.startLevel(1, 2);
    s.frames(60);  // the banners load
    // A home case can leave the adaptive banner up. Hiding it here means the check at the end of a
    // case sees only what that case asked for.
    ads::AdsManager::Instance(s.engine).HideAdaptiveBannerTop();
    s.gm().ClickPause();
    s.frames(1);
    s.ads->closeFullScreen();
    // 0.6 s is past the half second after which the pause shows the rectangle banner, so each case
    // begins with something to take down.
    s.runClosingAdverts(0.6);
    ASSERT_TRUE(s.ads->bannerOnScreen(AdSize::Kind::MediumRectangle));
    ASSERT_TRUE(s.active(s.gm().Cutomads));
    s.setGear(1.0f);
    s.gm().CarStartaudio->setActive(false);
    // Written for every case, since clickNext sets this key to 1 and would otherwise change what
    // the home cases see.
    s.prefs().setInt(keys::FirstTimeAds, c.firstTimeAds);
    Gamemanager::Chance = 1;
    // Cleared just before leaving, so resets during the start or the pause are not counted.
    orbit.resets = 0;

    s.gm().operations().find(c.leave)->call(s.gm(), 0);
    EXPECT_EQ(orbit.resets, 1) << "the garage camera is reset on the way out";
    // Stopping 0.1 s before the wait ends and going on 0.2 s checks both sides of it: at 2.9 and
    // 3.1 s, or for home at 1.9 and 2.1 s.
    s.runClosingAdverts(c.wait - 0.1);
    EXPECT_TRUE(s.active(s.gm().loadongPanel));
    EXPECT_FALSE(s.active(s.gm().panelGamePlay));
    EXPECT_FALSE(menuPanel.activeSelf());
    s.runClosingAdverts(0.2);
    EXPECT_FALSE(s.active(s.gm().loadongPanel));
    EXPECT_EQ(s.prefs().getInt(keys::Level), c.levelAfter);
    EXPECT_TRUE(s.layout(c.levelAfter).activeSelf());
    EXPECT_EQ(Gamemanager::Chance, 3);
    EXPECT_TRUE(s.active(s.gm().CarStartaudio));
    EXPECT_FALSE(s.active(s.gm().Cutomads));
    EXPECT_FALSE(s.ads->bannerOnScreen(AdSize::Kind::MediumRectangle));
    EXPECT_EQ(s.engine.time().timeScale, 1.0f);
    EXPECT_FALSE(s.side.world.car.controller->BreakInput) << "the pause's brake is let go";
    if (c.home) {
      EXPECT_TRUE(menuPanel.activeSelf());
      EXPECT_FALSE(s.active(&s.player()));
      EXPECT_FALSE(s.active(s.side.world.music));
      EXPECT_TRUE(level::MenuOrbitFlag::Orbit);
      // The adaptive banner belongs to the menu and is shown only while the stored value is not 1,
      // so of the two home cases only the first expects it.
      EXPECT_EQ(s.ads->bannerOnScreen(AdSize::Kind::AnchoredAdaptive), c.firstTimeAds != 1);
    } else {
      EXPECT_EQ(s.gm().level, c.levelAfter);
      EXPECT_TRUE(s.active(s.gm().panelGamePlay));
      EXPECT_TRUE(s.active(s.side.world.music));
      EXPECT_EQ(s.gm().Gear->value(), 0.0f);
      EXPECT_FALSE(level::MenuOrbitFlag::Orbit);
      EXPECT_TRUE(s.ads->bannerOnScreen(AdSize::Kind::Standard));
      EXPECT_FALSE(s.ads->bannerOnScreen(AdSize::Kind::AnchoredAdaptive));
    }
  }
  // The counter goes out of scope with this test, so the manager must not keep pointing at it.
  s.gm().Camreset = nullptr;
}

}  // namespace
}  // namespace leveltest
