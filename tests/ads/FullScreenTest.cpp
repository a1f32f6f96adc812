// Interstitials, rewarded videos with their fall-back to the second network, the reward
// dispatch, and the app-open manager.
#include <climits>

#include "AdsTestSupport.h"

using namespace adstest;
using engine::adsdk::Fill;
using engine::adsdk::FullScreenKind;
using engine::adsdk::NetworkId;
using engine::adsdk::RewardOutcome;

namespace {

using FullScreen = AdsFixture;

// Each case plays in a game of its own: freshStartWithFirstNetwork calls SetUp and builds a new
// engine, and TearDown is called by hand at the end of the loop body. The fixture's own TearDown
// then runs once more on an empty engine pointer, where the reset does nothing.
TEST_F(FullScreen, InterstitialFromTheFirstNetworkElseTheSecond) {
  struct Case {
    const char* name;
    Fill first;
    FullScreenKind shown;
    NetworkId network;
  };
  const Case cases[] = {
      {"first loaded", Fill::Fill, FullScreenKind::Interstitial, NetworkId::First},
      {"first empty", Fill::NoFill, FullScreenKind::Interstitial, NetworkId::Second},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshStartWithFirstNetwork(c.first);
    auto* before = manager().interstitialHandle();
    // The log index is taken before the show, so linesFrom leaves out the start-up requests and
    // compares just what this call asked for.
    const size_t from = log().lines().size();
    manager().ShowInterstitial();
    EXPECT_NE(manager().interstitialHandle(), before);  // a fresh one is requested either way
    // The count covers the whole log of this game: one load from the start-up and one from
    // ShowInterstitial.
    EXPECT_EQ(count("request interstitial load"), 2u);
    // Loaded: shown, then the next one requested. Not loaded: the fresh request, then the fallback.
    std::vector<std::string> requests;
    // Request lines of both networks contain "] request ", so this keeps them in one sequence and
    // drops the reports and handler lines between them.
    for (const std::string& l : linesFrom(from))
      if (l.find("] request ") != std::string::npos) requests.push_back(l);
    const std::vector<std::string> wanted =
        c.network == NetworkId::First
            ? std::vector<std::string>{"[first-sdk] request interstitial show unit \"u-inter\"",
                                       "[first-sdk] request interstitial load unit \"u-inter\""}
            : std::vector<std::string>{"[first-sdk] request interstitial load unit \"u-inter\"",
                                       "[second-sdk] request show \"Android_Interstitial\""};
    EXPECT_EQ(requests, wanted);
    EXPECT_EQ(sdk->fullScreen().kind, c.shown);
    EXPECT_EQ(sdk->fullScreen().network, c.network);
    EXPECT_TRUE(engine().paused());
    // The fallback uses up the second network's interstitial, which clears the flag. When the
    // first network shows, that advert is untouched and the flag stays true.
    EXPECT_EQ(manager().vexaLoaded(), c.network == NetworkId::First);
    watchAndClose(1);
    EXPECT_FALSE(engine().paused());
    TearDown();
  }
}

// The second network's interstitial is requested once at start-up and not again after its show.
// With the first network empty, the first call uses it up and the second call finds neither
// network ready.
TEST_F(FullScreen, TheSecondFallbackOfARunFindsNothingLoaded) {
  engine::adsdk::AdSdkConfig cfg;
  cfg.first = Fill::NoFill;
  startAndSettle({}, cfg);
  manager().ShowInterstitial();
  watchAndClose(1);
  manager().ShowInterstitial();
  EXPECT_EQ(sdk->fullScreen().kind, FullScreenKind::None);
  // The refusal is read from the log after 0.1 s, which seconds() turns into six frames (0.1 * 60
  // + 0.5, cut to 6).
  seconds(0.1);
  EXPECT_EQ(count("Error showing Ad Unit Android_Interstitial: NOT_READY - "), 1u);
  EXPECT_EQ(count("[second-sdk] request load \"Android_Interstitial\""), 1u);  // loaded once per run
}

// Four combinations of showing network and outcome. The reward must depend on the outcome and not
// on which network showed the advert, while the log lines and reloads differ by network.
TEST_F(FullScreen, RewardedGrantsOnceFromWhicheverNetworkShows) {
  struct Case {
    const char* name;
    Fill first;
    RewardOutcome outcome;
    int cashAfter;
    size_t secondRewardedLoads;  // the rewarded placement is loaded again after a completed show
  };
  const Case cases[] = {
      {"first network, earned", Fill::Fill, RewardOutcome::Earn, 500, 1},
      {"first network, closed early", Fill::Fill, RewardOutcome::CloseEarly, 0, 1},
      {"second network, completed", Fill::NoFill, RewardOutcome::Earn, 500, 2},
      {"second network, skipped", Fill::NoFill, RewardOutcome::CloseEarly, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshStartWithFirstNetwork(c.first);
    // The outcome has to be set after the fresh start, because that call replaces the SDK object
    // and with it any outcome set earlier.
    sdk->setNextReward(c.outcome);
    manager().ShowRewardBasedVideo(0);
    EXPECT_EQ(sdk->fullScreen().kind, FullScreenKind::Rewarded);
    watchAndClose(6);
    seconds(2);
    EXPECT_EQ(cash(), c.cashAfter);
    // One grant is 500 cash, so the division gives the expected number of label updates: 500 / 500
    // = 1 when earned, 0 / 500 = 0 otherwise.
    EXPECT_EQ(gGrants.cashUpdate, c.cashAfter / 500);
    // The start-up load accounts for 1. A completed show on the second network adds another, while
    // a skipped one leaves its placement without a new request.
    EXPECT_EQ(count("[second-sdk] request load \"rewardedVideo\""), c.secondRewardedLoads);
    const bool earned = c.cashAfter > 0;
    if (c.first == Fill::Fill) {
      EXPECT_EQ(count("HandleRewardedAdRewarded event received for 10 Reward"), earned ? 1u : 0u);
      EXPECT_EQ(count("KALDO"), earned ? 1u : 0u);
      EXPECT_EQ(count("HandleRewardedAdClosed event received"), 1u);
      EXPECT_EQ(count("request rewarded load"), 2u);  // a new one right after the show
    } else {
      EXPECT_EQ(count("Kaldo Vexa Ads Rewarded Ad Completed"), earned ? 1u : 0u);
      // Unlike the interstitial path, falling back here does not request a fresh advert from the
      // first network, so the start-up load stays the single one.
      EXPECT_EQ(count("request rewarded load"), 1u);
    }
    TearDown();
  }
}

// The network earns the reward while the game is paused, but the game hears of it after the close.
// The cash must therefore still be 0 during the show and 500 one frame after it.
TEST_F(FullScreen, GameIsPausedWhileOnScreenAndReportsArriveInOrder) {
  startAndSettle();
  const int64_t gameTime = engine().time().scaledNs;
  const size_t from = log().lines().size();
  manager().ShowRewardBasedVideo(0);
  seconds(8);
  // Eight seconds are 480 ticks, yet scaled time must not move at all while the advert holds the
  // pause.
  EXPECT_EQ(engine().time().scaledNs, gameTime + 0);
  EXPECT_EQ(cash(), 0);  // earned at the network, not yet reported
  sdk->closeFullScreen();
  // Exactly one frame: 1/60 * 60 + 0.5 is cut to 1. Opening, reward and close must all be
  // delivered within it.
  seconds(1.0 / 60);
  std::vector<std::string> handlers;
  for (auto& l : linesFrom(from))
    if ((l.rfind("Handle", 0) == 0 && l.rfind("HandleRewardedAdLoaded", 0) != 0) || l == "KALDO")
      handlers.push_back(l);  // the next advert's load report may come in between
  // The reward is reported before the close, and "KALDO" from the grant sits between the two, so
  // the grant happens inside the reward handler.
  EXPECT_EQ(handlers, (std::vector<std::string>{"HandleRewardedAdOpening event received",
                                                "HandleRewardedAdRewarded event received for 10 Reward", "KALDO",
                                                "HandleRewardedAdClosed event received"}));
  EXPECT_EQ(cash(), 500);
}

// The reward type is stored at the request, not tied to the advert. The first call stores 2 and
// puts an advert on screen; the refused second call still overwrites it with 0, so that advert
// pays 500 cash instead of a garage item.
TEST_F(FullScreen, TheStoredRewardTypeIsTheLatest) {
  startAndSettle();
  manager().ShowRewardBasedVideo(2);
  manager().ShowRewardBasedVideo(0);  // the new handle has not loaded: the second network is asked, and refuses
  EXPECT_EQ(manager().storedRewardType(), 0);
  watchAndClose(6);
  EXPECT_EQ(cash(), 500);
  EXPECT_EQ(gGrants.buyThroughAds, 0);
  EXPECT_EQ(count("Error showing Ad Unit rewardedVideo: ALREADY_SHOWING"), 1u);
}

// A second rewarded request while the second network's advert is on screen is refused; the
// refusal must not cost the advert on screen its reward.
TEST_F(FullScreen, ARefusedSecondRequestKeepsTheRewardOfTheShowOnScreen) {
  engine::adsdk::AdSdkConfig cfg;
  cfg.first = Fill::NoFill;
  startAndSettle({}, cfg);
  manager().ShowRewardBasedVideo(0);
  manager().ShowRewardBasedVideo(0);
  EXPECT_EQ(sdk->fullScreen().network, NetworkId::Second);
  watchAndClose(6);
  seconds(1);
  EXPECT_EQ(count("Error showing Ad Unit rewardedVideo: "), 1u);
  EXPECT_EQ(count("Kaldo Vexa Ads Rewarded Ad Completed"), 1u);
  EXPECT_EQ(cash(), 500);
  EXPECT_EQ(count("[second-sdk] request load \"rewardedVideo\""), 2u);  // reloaded after the completed show
}

// A network that repeats every report: each earned reward is granted once, and the second
// network's placement is loaded again once per completed show.
TEST_F(FullScreen, RepeatedReportsGrantOnce) {
  // grantLine must appear once for the report that pays, and repeatLine once for its duplicate,
  // which shows that the duplicate did arrive and was turned down.
  struct Case {
    const char* name;
    Fill first;
    const char* grantLine;
    const char* repeatLine;
  };
  const Case cases[] = {
      {"first network", Fill::Fill, "KALDO", "Reward of this advert already granted"},
      {"second network", Fill::NoFill, "Kaldo Vexa Ads Rewarded Ad Completed", "Reward of this show already granted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    engine::adsdk::AdSdkConfig cfg;
    cfg.first = c.first;
    cfg.chaosSeed = 7;
    cfg.chaosDuplicateChance = 1.0;  // every report twice, none late
    cfg.chaosMaxLateSeconds = 0;
    cfg.chaosRewardAfterCloseChance = 0;
    startAndSettle({}, cfg);
    // Taken after the start-up has settled, so the difference further down holds just the reloads
    // caused by this show.
    const size_t reloadsBefore = count("[second-sdk] request load \"rewardedVideo\"");
    manager().ShowRewardBasedVideo(0);
    ASSERT_EQ(sdk->fullScreen().kind, FullScreenKind::Rewarded);
    watchAndClose(6);
    seconds(1);
    EXPECT_EQ(cash(), 500);
    EXPECT_EQ(gGrants.cashUpdate, 1);
    EXPECT_EQ(count(c.grantLine), 1u);
    EXPECT_EQ(count(c.repeatLine), 1u);
    // A show on the first network leaves the second network's rewarded placement alone, hence 0. A
    // completed show on the second reloads it once although its completion is reported twice.
    EXPECT_EQ(count("[second-sdk] request load \"rewardedVideo\"") - reloadsBefore, c.first == Fill::Fill ? 0u : 1u);
    TearDown();
  }
}

// The failure reports of the start-up and of the first network's rewarded advert, word for word.
TEST_F(FullScreen, FailureReportsAreLoggedWithTheirWording) {
  struct Case {
    const char* name;
    Fill first;
    bool online;
    const char* line;
  };
  const Case cases[] = {
      {"second network start-up fails", Fill::Fill, false,
       "Vexa Ads Initialization Failed: INTERNAL_ERROR - Network is unreachable"},
      {"rewarded load fails", Fill::NoFill, true,
       "HandleRewardedAdFailedToLoad event received with message: Code: 3, Message: No fill., Domain: first-sdk"},
      {"rewarded show fails", Fill::FailShow, true,
       "HandleRewardedAdFailedToShow event received with message: The ad failed to show."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    engine::adsdk::AdSdkConfig cfg;
    cfg.first = c.first;
    start({}, cfg);
    // The network is cut after start() has loaded the scene but before the first tick, so the
    // start-up answers arrive while the device is offline.
    if (!c.online) platform->setReachability(engine::NetworkReachability::NotReachable);
    seconds(2);
    if (c.first == Fill::FailShow) {
      manager().ShowRewardBasedVideo(0);
      seconds(1);
      // A show that fails after the advert had loaded ends there. The fallback applies when
      // nothing is loaded, not when presenting fails.
      EXPECT_EQ(count("[second-sdk] request show"), 0u);  // no fall-back after a failed first-network show
      EXPECT_EQ(cash(), 0);
    }
    EXPECT_EQ(count(c.line), 1u);
    TearDown();
  }
}

// The second network's reports as its listener gets them: only a completed show of the rewarded
// placement grants and loads it again; a loaded report of an unknown placement changes nothing.
TEST_F(FullScreen, SecondNetworkReports) {
  using engine::adsdk::ShowCompletionState;
  struct Case {
    const char* placement;
    ShowCompletionState state;
    bool grants;
  };
  const Case cases[] = {
      {"rewardedVideo", ShowCompletionState::Completed, true},
      {"rewardedVideo", ShowCompletionState::Skipped, false},
      {"rewardedVideo", ShowCompletionState::Unknown, false},
      {"Android_Interstitial", ShowCompletionState::Completed, false},
  };
  SceneOptions o;
  // Without the bootstrap component the listener methods are called directly and no frame is
  // ticked, so the exact line comparison sees the output of these calls alone.
  o.bootstrap = false;
  start(o);
  auto& m = manager();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.placement) + " " + engine::adsdk::toString(c.state));
    const int cashBefore = cash();
    const size_t from = log().lines().size();
    m.OnShowStart(c.placement);
    m.OnShowClick(c.placement);
    m.OnShowComplete(c.placement, c.state);
    // No show was requested here, so the grant uses the reward type in force after the reset,
    // which pays cash. The balance carries over between cases, hence the comparison with
    // cashBefore.
    EXPECT_EQ(cash(), cashBefore + (c.grants ? 500 : 0));
    const std::vector<std::string> wanted =
        c.grants ? std::vector<std::string>{"Kaldo Vexa Ads Rewarded Ad Completed",
                                            "[second-sdk] request load \"rewardedVideo\""}
                 : std::vector<std::string>{};
    // For the cases without a grant the expected list is empty, so start and click reports must
    // not log anything either.
    EXPECT_EQ(linesFrom(from), wanted);
  }
  m.OnAdLoaded("someOtherPlacement");
  EXPECT_EQ(count("Ad Loaded: someOtherPlacement"), 1u);
  // The flag follows the interstitial placement: a loaded report for another name is logged but
  // leaves it false.
  EXPECT_FALSE(m.vexaLoaded());
  m.OnAdLoaded("Android_Interstitial");
  EXPECT_TRUE(m.vexaLoaded());
}

TEST_F(FullScreen, OperationsNothingInTheGameCallsAskNoNewAdvert) {
  engine::adsdk::AdSdkConfig cfg;
  cfg.first = cfg.second = Fill::NoFill;  // nothing loaded anywhere: the check still says yes
  startAndSettle({}, cfg);
  const size_t requests = sdk->requestCount();
  manager().HideInterstitial();
  EXPECT_TRUE(manager().CheckRewardedVideo());
  EXPECT_EQ(sdk->requestCount(), requests);

  // The second half needs networks that do fill, so the game is thrown away and rebuilt with the
  // default configuration.
  TearDown();
  SetUp();
  startAndSettle();
  const size_t loads = count("request interstitial load");
  manager().DestroyInterstitial();
  EXPECT_EQ(count("[first-sdk] request interstitial destroy unit \"u-inter\""), 1u);
  // Destroying must not request a replacement, so the number of loads stays as it was.
  EXPECT_EQ(count("request interstitial load"), loads);
  manager().ShowInterstitial();  // the destroyed one is not loaded any more: the second network stands in
  EXPECT_EQ(sdk->fullScreen().network, NetworkId::Second);
}

// Type 0 adds 500 to the stored cash, updates the level labels and closes the menu's panels; 1
// calls Afterskip; 2 calls BuyThroughAds; other values do nothing. A missing target drops its own
// part alone: without a level controller the cash is still stored and the panels still close.
TEST_F(FullScreen, RewardDispatch) {
  struct Case {
    const char* name;
    int type;
    bool level, menu;
    int cash, cashUpdate, afterskip, buy;
    bool panelsClosed;
  };
  const Case cases[] = {
      {"cash", 0, true, true, 500, 1, 0, 0, true},
      {"cash without a level controller", 0, false, true, 500, 0, 0, 0, true},
      {"cash without a menu", 0, true, false, 500, 1, 0, 0, false},
      {"skip", 1, true, true, 0, 0, 1, 0, false},
      {"skip without a level controller", 1, false, true, 0, 0, 0, 0, false},
      {"garage item", 2, true, true, 0, 0, 0, 1, false},
      {"unknown type", 7, true, true, 0, 0, 0, 0, false},
      {"negative type", -1, true, true, 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    SceneOptions o;
    o.level = c.level;
    o.menu = c.menu;
    startAndSettle(o);
    manager().ShowRewardBasedVideo(c.type);
    watchAndClose(6);
    EXPECT_EQ(cash(), c.cash);
    EXPECT_EQ(gGrants.cashUpdate, c.cashUpdate);
    // Without a label update cashAtUpdate keeps its initial -1, so it is compared only when an
    // update was expected.
    if (c.cashUpdate) {
      EXPECT_EQ(gGrants.cashAtUpdate, c.cash);  // the labels read the new balance
    }
    EXPECT_EQ(gGrants.afterskip, c.afterskip);
    EXPECT_EQ(gGrants.buyThroughAds, c.buy);
    // There is no menu in "cash without a menu", so the panels are not checked there and its
    // panelsClosed value has no effect.
    if (auto* menu = engine().liveInstance<MenuProbe>()) {
      for (auto* p : menu->panels) EXPECT_EQ(p->activeSelf(), !c.panelsClosed);
    }
    TearDown();
  }
}

TEST_F(FullScreen, CashRewardsAddUpAndSaturate) {
  startAndSettle();
  for (int i = 0; i < 3; ++i) {
    manager().ShowRewardBasedVideo(0);
    watchAndClose(6);
    seconds(1);  // the next rewarded advert loads
  }
  EXPECT_EQ(cash(), 1500);
  engine().prefs().setInt("Cash", INT_MAX - 100);
  // GiveReward pays by the stored type, still 0 from the last show. INT_MAX - 100 + 500 would
  // overflow an int, so the balance must stop at INT_MAX.
  manager().GiveReward();
  EXPECT_EQ(cash(), INT_MAX);
}

TEST_F(FullScreen, NothingLoadedAnywhereGrantsNothing) {
  engine::adsdk::AdSdkConfig cfg;
  cfg.first = cfg.second = Fill::NoFill;
  startAndSettle({}, cfg);
  manager().ShowRewardBasedVideo(0);
  // A refused show must not leave the game paused, since no advert would ever close and resume it.
  EXPECT_FALSE(engine().paused());
  seconds(1);
  EXPECT_EQ(count("Error showing Ad Unit rewardedVideo: NOT_READY"), 1u);
  EXPECT_EQ(count("Error loading Ad Unit: rewardedVideo - NO_FILL - No fill"), 1u);
  EXPECT_EQ(cash(), 0);
}

// --- App-open ---------------------------------------------------------------------------------

using AppOpen = AdsFixture;

TEST_F(AppOpen, ShowBeforeTheLoadHasAnsweredDoesNothing) {
  start();
  seconds(0.1);
  // The request has to be silent, so the total number of log lines is compared and not one
  // particular message.
  const size_t lines = log().lines().size();
  ads::AppopenManager::Instance(engine()).ShowAdIfAvailable();
  EXPECT_EQ(log().lines().size(), lines);
  EXPECT_EQ(sdk->fullScreen().kind, FullScreenKind::None);
}

TEST_F(AppOpen, ShownOnceThenReloadedWithoutExpiry) {
  startAndSettle();
  auto& app = ads::AppopenManager::Instance(engine());
  // The hour passes in a single tick, which is enough because the load was already answered while
  // settling.
  engine().tick(3600 * engine::Time::kNsPerSecond);  // held for an hour: still shown
  app.ShowAdIfAvailable();
  EXPECT_EQ(sdk->fullScreen().kind, FullScreenKind::AppOpen);
  EXPECT_EQ(sdk->fullScreen().unitId, "u-appopen");
  // The presented report is not in yet, so a second request subscribes again and asks again; the
  // network refuses the used advert, and every report then runs both subscriptions.
  app.ShowAdIfAvailable();
  const size_t from = log().lines().size();
  sdk->closeFullScreen();
  seconds(1.0 / 60);
  std::vector<std::string> lines;
  // Lines starting with '[' come from the networks; dropping them leaves the manager's own
  // messages.
  for (auto& l : linesFrom(from))
    if (l[0] != '[') lines.push_back(l);
  // Two subscriptions run for each of the five reports, giving ten lines in pairs. The refusal of
  // the second request comes before the close of the first.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Displayed app open ad",
                       "Displayed app open ad",
                       "Recorded ad impression",
                       "Recorded ad impression",
                       "Received paid event. (currency: USD, value: 1500",
                       "Received paid event. (currency: USD, value: 1500",
                       "Failed to present the ad (reason: The ad has already been shown.)",
                       "Failed to present the ad (reason: The ad has already been shown.)",
                       "Closed app open ad",
                       "Closed app open ad",
                   }));
  // Once the close is handled, the used advert is dropped and the showing flag cleared; without
  // both, the later show could not succeed.
  EXPECT_FALSE(app.hasAdForTests());
  EXPECT_FALSE(app.isShowingAdForTests());
  app.ShowAdIfAvailable();  // the new load has not answered yet
  EXPECT_EQ(sdk->fullScreen().kind, FullScreenKind::None);
  seconds(1);
  EXPECT_TRUE(app.hasAdForTests());
  app.ShowAdIfAvailable();
  EXPECT_EQ(sdk->fullScreen().kind, FullScreenKind::AppOpen);
}

TEST_F(AppOpen, ADismissalReloadsAtOnce) {
  startAndSettle();
  auto& app = ads::AppopenManager::Instance(engine());
  app.ShowAdIfAvailable();
  sdk->closeFullScreen();
  seconds(1.0 / 60);
  EXPECT_EQ(count("Closed app open ad"), 1u);
  // One load from the start-up and one issued in the same frame as the close report.
  EXPECT_EQ(count("request app-open load"), 2u);
}

TEST_F(AppOpen, FailuresAreLogged) {
  struct Case {
    const char* name;
    Fill fill;
    const char* line;
    // Expected app-open load requests over the whole run, including the one at start-up: a failed
    // load is not retried, a failed presentation is followed by one more.
    size_t loads;
  };
  const Case cases[] = {
      {"load fails: the run has no more app-open adverts", Fill::NoFill, "Failed to load the ad. (reason: No fill.)",
       1},
      {"present fails: dropped and reloaded", Fill::FailShow,
       "Failed to present the ad (reason: The ad failed to show.)", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshStartWithFirstNetwork(c.fill);
    auto& app = ads::AppopenManager::Instance(engine());
    // After a failed load there is no advert to present, so this call adds nothing. With FailShow
    // it triggers the failure that leads to the reload.
    app.ShowAdIfAvailable();
    seconds(2);
    EXPECT_EQ(count(c.line), 1u);
    EXPECT_EQ(count("request app-open load"), c.loads);
    EXPECT_EQ(sdk->fullScreen().kind, FullScreenKind::None);
    TearDown();
  }
}

}  // namespace
