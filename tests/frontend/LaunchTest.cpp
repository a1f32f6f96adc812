// The launch scene: privacy consent by waiting, by button and by the policy page; the second
// launch with its app-open advert; the in-app update check.
#include "content/Config.h"
#include "engine/platform/StoreUpdateService.h"
#include "engine/ui/Text.h"
#include "tests/frontend/GameFixture.h"

namespace fetest {
namespace {

// Tests set the stored consent first, call startGame(), then step through game time with runTo(),
// checking just before and just after each moment at which something is due.
class Launch : public Game {
 protected:
  // Runs until game time t (seconds) or until a full-screen advert stops the game.
  void runTo(float t) {
    // The small tolerance keeps rounding in the summed frame times from costing an extra frame.
    // The cap of 3600 frames, a minute at 60 fps, ends the loop if the clock never gets there.
    for (int i = 0; i < 60 * 60 && gameTime() < t - 1e-4f && !E().paused(); ++i) frames(1);
  }
};

TEST_F(Launch, FirstLaunchWaitingAcceptsAt22AndLoadsTheGameAt24) {
  // Set to 1 beforehand so that the 0 read after the first frame proves the launch reset it,
  // rather than that it was never written.
  prefs().setInt("Adspacage", 1);
  content::startGame(E());
  frames(1);
  EXPECT_TRUE(active("StartPrivacy"));
  EXPECT_FALSE(active("LoadingPanel"));
  EXPECT_EQ(prefs().getInt("Adspacage"), 0);
  runTo(21.9f);
  EXPECT_TRUE(active("StartPrivacy"));
  EXPECT_EQ(prefs().getInt("pricacy"), 0);
  runTo(22.05f);
  EXPECT_FALSE(active("StartPrivacy"));
  EXPECT_TRUE(active("LoadingPanel"));
  EXPECT_EQ(prefs().getInt("pricacy"), 1);
  // The automatic accept at 22 s starts the same two-second wait as a press, so the load falls at
  // 24 s.
  runTo(23.95f);
  EXPECT_EQ(E().activeSceneIndex(), 0);
  runTo(24.05f);
  EXPECT_EQ(E().activeSceneIndex(), 1);
  EXPECT_EQ(sdk().fullScreen().kind, engine::adsdk::FullScreenKind::None);  // no app-open on this launch
  EXPECT_TRUE(platform().openedURLs().empty());
}

TEST_F(Launch, AcceptButtonsStoreConsentAndLoadTwoSecondsLater) {
  struct Case {
    const char* button;
    bool opensPolicy;
  };
  for (const Case c : {Case{"Accept", false}, Case{"yesprivacy", true}}) {
    SCOPED_TRACE(c.button);
    restart();
    content::startGame(E());
    runTo(3.0f);
    tap(std::string("StartPrivacy/") + c.button);
    // Read after the tap, which itself runs two frames; the 0.1 s margins on either side of two
    // seconds cover that.
    float at = gameTime();
    EXPECT_EQ(prefs().getInt("pricacy"), 1);
    EXPECT_FALSE(active("StartPrivacy"));
    EXPECT_TRUE(active("LoadingPanel"));
    EXPECT_EQ(platform().openedURLs(),
              c.opensPolicy ? std::vector<std::string>{content::kPrivacyPage} : std::vector<std::string>{});
    runTo(at + 1.9f);
    EXPECT_EQ(E().activeSceneIndex(), 0);
    runTo(at + 2.1f);
    EXPECT_EQ(E().activeSceneIndex(), 1);
  }
}

TEST_F(Launch, AcceptingJustBeforeTheAutomaticAcceptLoadsTheGameOnceTwoSecondsAfterThePress) {
  content::startGame(E());
  runTo(20.5f);
  tap("StartPrivacy/Accept");
  float at = gameTime();
  // The press at about 20.5 s has its load due near 22.5 s. At 22.2 s the scene must still be the
  // first: the repeat at 22 s neither loads at once nor, as the next check shows, puts the load
  // off to 24 s.
  runTo(22.2f);  // the automatic Accept has run again meanwhile
  EXPECT_EQ(prefs().getInt("pricacy"), 1);
  EXPECT_EQ(E().activeSceneIndex(), 0);
  runTo(at + 2.1f);
  EXPECT_EQ(E().activeSceneIndex(), 1);
  // Goes past 24 s, when a load started by the automatic accept would have come.
  runTo(26.0f);
  EXPECT_EQ(E().activeSceneIndex(), 1);
  EXPECT_EQ(E().log().count("level man menue unlocker"), 1u);  // the game scene started once
}

TEST_F(Launch, SecondLaunchOffersTheAppOpenAdvertAtSixAndLoadsAtSeven) {
  prefs().setInt("pricacy", 1);
  content::startGame(E());
  frames(1);
  EXPECT_FALSE(active("StartPrivacy"));
  EXPECT_TRUE(active("LoadingPanel"));
  runTo(5.95f);
  EXPECT_EQ(sdk().fullScreen().kind, engine::adsdk::FullScreenKind::None);
  runTo(6.05f);
  EXPECT_EQ(sdk().fullScreen().kind, engine::adsdk::FullScreenKind::AppOpen);
  // runTo() stops as soon as the game pauses, so a clock short of the target shows that the advert
  // halted it.
  EXPECT_LT(gameTime(), 6.05f);
  // The game stands still behind the advert, then goes on where it stopped.
  frames(120);
  EXPECT_EQ(E().activeSceneIndex(), 0);
  sdk().closeFullScreen();
  runTo(6.95f);
  EXPECT_EQ(E().activeSceneIndex(), 0);
  runTo(7.05f);
  EXPECT_EQ(E().activeSceneIndex(), 1);
}

TEST_F(Launch, SecondLaunchWithoutAnAdvertStillLoadsAtSeven) {
  prefs().setInt("pricacy", 1);
  // With nothing to show there is no pause either, so the load has to come at seven seconds with
  // no advert being closed.
  sdk().setFill(engine::adsdk::NetworkId::First, engine::adsdk::Fill::NoFill);
  content::startGame(E());
  runTo(6.95f);
  EXPECT_EQ(E().activeSceneIndex(), 0);
  runTo(7.05f);
  EXPECT_EQ(sdk().fullScreen().kind, engine::adsdk::FullScreenKind::None);
  EXPECT_EQ(E().activeSceneIndex(), 1);
}

TEST_F(Launch, UpdateAnswersShowInTheStatusLabel) {
  using Answer = engine::StoreUpdateService::Answer;
  struct Case {
    Answer answer;
    const char* label;
    int updateRequests;
  };
  // The label and the update request are separate: NoUpdate and InProgress show the "No Update"
  // text and still start an update, while a failed check leaves the first label and starts none.
  const Case cases[] = {
      {Answer::Available, "UpdateAvailable", 1},
      {Answer::NoUpdate, "No Update Available Kaldo", 1},
      {Answer::InProgress, "No Update Available Kaldo", 1},
      {Answer::Fail, "Checking for updates", 0},
      {Answer::NotConfigured, "Checking for updates", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    restart();
    // Set before the game starts, because the launch scene makes its check by itself.
    engine::StoreUpdateService::of(E()).setAnswer(c.answer);
    content::startGame(E());
    run(2.0);
    EXPECT_EQ(obj("inAppStatus").get<engine::Text>()->text, c.label);
    auto& service = *E().system<engine::StoreUpdateService>();
    EXPECT_EQ(service.infoRequests(), 1);
    EXPECT_EQ(service.updateRequests(), c.updateRequests);
    // The options list has an entry to read only when an update was started.
    if (c.updateRequests) {
      EXPECT_EQ(service.startedOptions()[0].type, engine::AppUpdateType::Immediate);
      EXPECT_FALSE(service.startedOptions()[0].allowAssetPackDeletion);
    }
  }
}

}  // namespace
}  // namespace fetest
