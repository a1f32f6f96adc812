// The stand-in ad networks: timing on real time, pausing behind full-screen adverts, report order,
// failure settings, banner state, the app-state notifier and report lifetimes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/adsdk/AdSdk.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"

using namespace engine;
using namespace engine::adsdk;

namespace {

// Checks how the simulated ad networks behave by driving an engine at a fixed step of 16,666,667
// ns, about 1/60 s, so no test waits on a wall clock. Rig builds the engine, platform, ad SDK and
// a one-object scene. Tests then make a request, advance frames with seconds() and compare the
// strings gathered in a report list. Reports arrive while frames run, so a test has to tick after
// a request or a close before it looks for the result. While a full-screen advert is up the game
// is paused and its reports are held back.
constexpr int64_t kFrame = 16'666'667;

// Evidence that game code runs: the count stands still while the engine is paused and rises by one
// per frame otherwise.
class FrameCounter : public Component {
  CARPARK_COMPONENT(FrameCounter)
 public:
  int frames = 0;
  void update() override { ++frames; }
};

// The callbacks registered here capture this, so a Rig has to stay at the address where it was
// built. owner is the lifetime token handed to subscribe(); it lives as long as the Rig, which
// keeps these subscriptions active for the whole test.
struct Rig {
  Engine engine;
  Platform* platform;
  AdSdk* sdk;
  FrameCounter* counter;
  std::shared_ptr<int> owner = std::make_shared<int>(0);
  std::vector<std::string> reports;

  // counter is filled in by the scene callback, so it has no value until loadSceneNow(0) has built
  // the scene.
  explicit Rig(AdSdkConfig c = {}) {
    engine.log().setEcho(false);
    platform = &engine.addSystem(std::make_unique<Platform>());
    sdk = &engine.addSystem(std::make_unique<AdSdk>(c));
    engine.registerScene(0, "s", [this](Scene& s) { counter = &s.create("Counter").add<FrameCounter>(); });
    engine.loadSceneNow(0);
  }
  void seconds(double s) {
    // Adding 0.5 before the cast rounds to the nearest whole frame: 0.05 s gives 3 ticks, 4.9 s
    // gives 294 and 1.0 / 60 gives exactly one. Without it a product just under a whole number
    // would lose a frame.
    for (int64_t n = static_cast<int64_t>(s * 60 + 0.5); n > 0; --n) engine.tick(kFrame);
  }
  // Turns each callback into a short string in reports, so one vector comparison checks which
  // reports came, how often and in what order. Failures carry the error's message after a colon,
  // which puts the wording under test too.
  std::shared_ptr<RewardedAd> rewarded() {
    auto r = sdk->first().createRewardedAd("unit-r");
    r->OnAdLoaded.subscribe(owner, [this](RewardedAd&) { reports.push_back("loaded"); });
    r->OnAdFailedToLoad.subscribe(owner,
                                  [this](RewardedAd&, const AdError& e) { reports.push_back("failed:" + e.message); });
    r->OnAdOpening.subscribe(owner, [this](RewardedAd&) { reports.push_back("opening"); });
    r->OnAdFailedToShow.subscribe(
        owner, [this](RewardedAd&, const AdError& e) { reports.push_back("showfailed:" + e.message); });
    r->OnUserEarnedReward.subscribe(owner, [this](RewardedAd&, const Reward&) { reports.push_back("earned"); });
    r->OnAdClosed.subscribe(owner, [this](RewardedAd&) { reports.push_back("closed"); });
    return r;
  }
};

using Reports = std::vector<std::string>;

TEST(AdSdk, LoadsAnswerAfterTheirDelayOnRealTime) {
  struct Case {
    const char* name;
    double delay;
    Fill fill;
    bool online;
    const char* report;
  };
  const Case cases[] = {
      {"fill", 0.5, Fill::Fill, true, "loaded"},
      {"configured delay", 2.0, Fill::Fill, true, "loaded"},
      {"no fill", 0.5, Fill::NoFill, true, "failed:No fill."},
      {"fail show still loads", 0.5, Fill::FailShow, true, "loaded"},
      {"offline", 0.5, Fill::Fill, false, "failed:Network error."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdSdkConfig cfg;
    cfg.loadDelaySeconds = c.delay;
    cfg.first = c.fill;
    Rig rig(cfg);
    if (!c.online) rig.platform->setReachability(NetworkReachability::NotReachable);
    auto r = rig.rewarded();
    r->loadAd({});
    // Stops 0.05 s short of the delay, then goes 0.05 s past it. For a delay of 0.5 that is 27
    // frames (0.45 s) with nothing reported, then 6 more (0.55 s) with the answer in.
    rig.seconds(c.delay - 0.05);
    EXPECT_TRUE(rig.reports.empty());
    EXPECT_FALSE(r->isLoaded());
    rig.seconds(0.1);
    EXPECT_EQ(rig.reports, Reports{c.report});
    // The expected state follows from the report: an advert is loaded exactly in the rows that
    // expect "loaded", which includes the one set to fail at show time.
    EXPECT_EQ(r->isLoaded(), std::string(c.report) == "loaded");
  }
}

TEST(AdSdk, RewardedAdvertPausesTheGameAndItsReportsArriveInOrderOnResume) {
  Rig rig;
  auto r = rig.rewarded();
  r->loadAd({});
  rig.seconds(1);
  // Drops the "loaded" entry so that the later comparison covers the show alone.
  rig.reports.clear();
  r->show();
  EXPECT_TRUE(rig.engine.paused());
  EXPECT_EQ(rig.sdk->fullScreen().kind, FullScreenKind::Rewarded);
  // Taken after show(), so any later change would mean that the game ran behind the advert.
  const int frames = rig.counter->frames;
  const int64_t gameTime = rig.engine.time().scaledNs;

  // The reward falls due between 4.9 s and 5.1 s. With about 0.1 s left the status still says 1 s,
  // so the countdown does not drop to zero early.
  rig.seconds(4.9);
  EXPECT_FALSE(rig.sdk->fullScreen().rewardEarned);
  EXPECT_EQ(rig.sdk->fullScreen().status, "Reward in 1 s");
  rig.seconds(0.2);
  EXPECT_TRUE(rig.sdk->fullScreen().rewardEarned);
  rig.seconds(30);  // stays until the player closes it
  EXPECT_EQ(rig.sdk->fullScreen().kind, FullScreenKind::Rewarded);
  EXPECT_EQ(rig.counter->frames, frames);
  EXPECT_EQ(rig.engine.time().scaledNs, gameTime);
  // Opening and earning have both happened by now, yet neither is reported until the game resumes.
  EXPECT_TRUE(rig.reports.empty());

  EXPECT_TRUE(rig.sdk->closeFullScreen());
  EXPECT_FALSE(rig.engine.paused());
  // A single tick has to deliver the three held reports and also run one game update, hence frames
  // + 1 below.
  rig.seconds(1.0 / 60);
  EXPECT_EQ(rig.reports, (Reports{"opening", "earned", "closed"}));
  EXPECT_EQ(rig.counter->frames, frames + 1);
  EXPECT_EQ(rig.sdk->rewardsEarned(), 1);
  // With nothing left on screen there is nothing to close, and the call says so by returning
  // false.
  EXPECT_FALSE(rig.sdk->closeFullScreen());
}

TEST(AdSdk, RewardOutcomesAndAutoClose) {
  struct Case {
    const char* name;
    RewardOutcome next;
    // Seconds after the advert opens; 0 leaves auto-close off, which is why the first row stays up
    // until the player closes it at 6 s.
    double autoClose;
    double playerClosesAt;  // 0: never
    Reports reports;
  };
  const Case cases[] = {
      {"earned, closed by the player", RewardOutcome::Earn, 0, 6, {"opening", "earned", "closed"}},
      {"closed early by the player", RewardOutcome::CloseEarly, 0, 0, {"opening", "closed"}},
      {"auto-close before the reward", RewardOutcome::Earn, 3, 0, {"opening", "closed"}},
      {"auto-close after the reward", RewardOutcome::Earn, 7, 0, {"opening", "earned", "closed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    auto r = rig.rewarded();
    r->loadAd({});
    rig.seconds(1);
    rig.reports.clear();
    // Both settings have to be in place before show(). The CloseEarly row gets no closing call
    // from the test: the advert goes away by itself.
    rig.sdk->setNextReward(c.next);
    rig.sdk->setAutoClose(c.autoClose);
    r->show();
    if (c.playerClosesAt > 0) {
      rig.seconds(c.playerClosesAt);
      rig.sdk->closeFullScreen();
    }
    // Long enough for the latest auto-close, at 7 s, and for the held reports to come through
    // after it.
    rig.seconds(10);
    EXPECT_EQ(rig.sdk->fullScreen().kind, FullScreenKind::None);
    EXPECT_FALSE(rig.engine.paused());
    EXPECT_EQ(rig.reports, c.reports);
  }
  // The one-shot setting applies to the next rewarded advert only.
  Rig rig;
  rig.sdk->setNextReward(RewardOutcome::CloseEarly);
  // The first round uses up CloseEarly and earns nothing; the second runs 6 s, past the reward,
  // and earns. A setting that stuck would give 0 rewards, and one that was ignored would give 2.
  for (int i = 0; i < 2; ++i) {
    auto r = rig.rewarded();
    r->loadAd({});
    rig.seconds(1);
    r->show();
    rig.seconds(6);
    rig.sdk->closeFullScreen();
    rig.seconds(0.1);
  }
  EXPECT_EQ(rig.sdk->rewardsEarned(), 1);
}

TEST(AdSdk, ShowFailuresLeaveTheGameRunning) {
  struct Case {
    const char* name;
    Fill fill;
    bool load;
    bool busy;
    const char* report;
  };
  const Case cases[] = {
      {"told to fail shows", Fill::FailShow, true, false, "showfailed:The ad failed to show."},
      {"not loaded", Fill::Fill, false, false, "showfailed:The ad is not ready to be shown."},
      {"another advert on screen", Fill::Fill, true, true, "showfailed:An ad is already showing."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdSdkConfig cfg;
    cfg.first = c.fill;
    Rig rig(cfg);
    // Loaded in each row but shown only in the busy one. Nothing subscribes to it, so its own
    // reports stay out of rig.reports.
    auto other = rig.sdk->first().createInterstitialAd("unit-i");
    other->loadAd({});
    auto r = rig.rewarded();
    if (c.load) r->loadAd({});
    rig.seconds(1);
    rig.reports.clear();
    if (c.busy) {
      other->show();
      // Stops the test here if the interstitial did not come up, since the "already showing"
      // failure depends on it.
      ASSERT_EQ(rig.sdk->fullScreen().kind, FullScreenKind::Interstitial);
    }
    r->show();
    // A failed show must not pause the game by itself; in the busy row the pause belongs to the
    // interstitial.
    EXPECT_EQ(rig.engine.paused(), c.busy);
    // In the busy row this resumes the game so that the held failure report can arrive. In the
    // other rows there is nothing to close.
    rig.sdk->closeFullScreen();
    rig.seconds(0.1);
    EXPECT_EQ(rig.reports, Reports{c.report});
  }
}

// Records what a second-network listener hears.
struct Listener : InitializationListener, LoadListener, ShowListener {
  // Calls from the three listener interfaces share this one list, so their order relative to each
  // other can be checked.
  Reports heard;
  void OnInitializationComplete() override { heard.push_back("init"); }
  // Records the error's name and ignores the message text.
  void OnInitializationFailed(InitializationError e, const std::string&) override {
    heard.push_back(std::string("initfailed:") + toString(e));
  }
  void OnAdLoaded(const std::string& p) override { heard.push_back("loaded:" + p); }
  void OnAdFailedToLoad(const std::string& p, LoadError e, const std::string&) override {
    heard.push_back("loadfailed:" + p + ":" + toString(e));
  }
  void OnShowFailure(const std::string& p, ShowError e, const std::string&) override {
    heard.push_back("showfailed:" + p + ":" + toString(e));
  }
  void OnShowStart(const std::string& p) override { heard.push_back("start:" + p); }
  void OnShowClick(const std::string& p) override { heard.push_back("click:" + p); }
  void OnShowComplete(const std::string& p, ShowCompletionState s) override {
    heard.push_back("complete:" + p + ":" + toString(s));
  }
};

TEST(AdSdk, SecondNetworkStartsLoadsAndShowsPlacements) {
  Rig rig;
  Listener l;
  SecondNetwork& net = rig.sdk->second();
  // Fails because the network has not started, and that failure is heard ahead of "init".
  net.load("rewardedVideo", &l);  // before the start-up
  net.initialize("1234", false, &l);
  rig.seconds(1);
  net.load("rewardedVideo", &l);
  net.load("Android_Interstitial", &l);
  rig.seconds(1);
  EXPECT_EQ(l.heard, (Reports{"loadfailed:rewardedVideo:INITIALIZE_FAILED", "init", "loaded:rewardedVideo",
                              "loaded:Android_Interstitial"}));
  l.heard.clear();

  net.show("rewardedVideo", &l);
  EXPECT_EQ(rig.sdk->fullScreen().kind, FullScreenKind::Rewarded);
  rig.sdk->clickFullScreen();
  // Past the 5 s reward, so closing afterwards counts as COMPLETED. The click before it is
  // reported but leaves the advert up.
  rig.seconds(6);
  rig.sdk->closeFullScreen();
  rig.seconds(0.1);
  net.show("rewardedVideo", &l);  // shown once per load
  net.show("Android_Interstitial", &l);
  EXPECT_EQ(rig.sdk->fullScreen().kind, FullScreenKind::Interstitial);
  rig.sdk->closeFullScreen();
  rig.seconds(0.1);
  EXPECT_EQ(l.heard, (Reports{"start:rewardedVideo", "click:rewardedVideo", "complete:rewardedVideo:COMPLETED",
                              "showfailed:rewardedVideo:NOT_READY", "start:Android_Interstitial",
                              "complete:Android_Interstitial:SKIPPED"}));

  // A rewarded placement closed before its reward completes as skipped.
  l.heard.clear();
  // The earlier show used up the placement's load, so it needs a new one.
  net.load("rewardedVideo", &l);
  rig.seconds(1);
  rig.sdk->setNextReward(RewardOutcome::CloseEarly);
  net.show("rewardedVideo", &l);
  rig.seconds(3);
  EXPECT_EQ(l.heard, (Reports{"loaded:rewardedVideo", "start:rewardedVideo", "complete:rewardedVideo:SKIPPED"}));
}

TEST(AdSdk, SecondNetworkStartUpFailures) {
  struct Case {
    const char* name;
    const char* gameId;
    bool online;
    Reports heard;
  };
  const Case cases[] = {
      {"empty game id", "", true, {"initfailed:INVALID_ARGUMENT", "showfailed:rewardedVideo:NOT_INITIALIZED"}},
      {"offline", "1234", false, {"initfailed:INTERNAL_ERROR", "showfailed:rewardedVideo:NOT_INITIALIZED"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    Listener l;
    if (!c.online) rig.platform->setReachability(NetworkReachability::NotReachable);
    rig.sdk->second().initialize(c.gameId, false, &l);
    rig.seconds(1);
    // A failed start-up leaves the network unstarted, so a later show is refused with
    // NOT_INITIALIZED whatever the cause was.
    rig.sdk->second().show("rewardedVideo", &l);
    rig.seconds(0.1);
    EXPECT_EQ(l.heard, c.heard);
    EXPECT_FALSE(rig.sdk->second().isInitialized());
  }
}

TEST(AdSdk, BannerViewsKeepTheirStateForTests) {
  Rig rig;
  FirstNetwork& net = rig.sdk->first();
  auto standard = net.createBannerView("b", AdSize::banner(), AdPosition::Bottom);
  auto adaptive = net.createBannerView("a", AdSize::anchoredAdaptive(AdSize::FullWidth), AdPosition::Top);
  auto rect = net.createBannerView("r", AdSize::mediumRectangle(), AdPosition::BottomLeft);
  EXPECT_EQ(adaptive->size().width, 1280);  // the full-width marker takes the screen's width
  // Goes through pointers to the handles, so the loop neither copies nor moves them.
  for (auto* b : {&standard, &adaptive, &rect}) (*b)->loadAd({});
  EXPECT_FALSE(rig.sdk->bannerOnScreen(AdSize::Kind::Standard));  // nothing until loaded
  rig.seconds(1);
  EXPECT_TRUE(rig.sdk->bannerOnScreen(AdSize::Kind::Standard));
  standard->hide();
  adaptive->hide();
  EXPECT_FALSE(rig.sdk->bannerOnScreen(AdSize::Kind::Standard));
  EXPECT_FALSE(rig.sdk->bannerOnScreen(AdSize::Kind::AnchoredAdaptive));
  EXPECT_TRUE(rig.sdk->bannerOnScreen(AdSize::Kind::MediumRectangle));
  rect->destroy();
  rect->show();  // a destroyed view stays destroyed
  EXPECT_FALSE(rig.sdk->bannerOnScreen(AdSize::Kind::MediumRectangle));
  standard->show();
  EXPECT_TRUE(rig.sdk->bannerOnScreen(AdSize::Kind::Standard));
  // Hidden and destroyed views stay in the list; rect is still counted although it was destroyed.
  EXPECT_EQ(rig.sdk->banners().size(), 3u);
}

TEST(AdSdk, AppStateFollowsTheWindow) {
  Rig rig;
  Reports states;
  rig.sdk->first().appStateNotifier().AppStateChanged.subscribe(rig.owner,
                                                                [&](AppState s) { states.push_back(toString(s)); });
  using W = AdSdk::WindowEvent;
  // Five window events give two reports: repeated events that leave the state as it was are not
  // announced again. The ticks after each event give its report time to arrive.
  for (W e : {W::FocusLost, W::Minimised, W::Restored, W::FocusGained, W::FocusGained}) {
    rig.sdk->onWindowEvent(e);
    rig.seconds(0.1);
  }
  EXPECT_EQ(states, (Reports{"Background", "Foreground"}));
}

TEST(AdSdk, ReportsSkipSubscribersAndListenersThatAreGone) {
  Rig rig;
  auto r = rig.rewarded();
  auto gone = std::make_shared<int>(0);
  int called = 0;
  r->OnAdLoaded.subscribe(gone, [&](RewardedAd&) { ++called; });
  r->loadAd({});
  // Gone after the request but before the answer is due, so the subscription is still registered
  // when the report fires and has to be skipped.
  gone.reset();
  auto listener = std::make_unique<Listener>();
  rig.sdk->second().initialize("1234", false, listener.get());
  // The network was given a plain pointer, so calling this listener once its start-up finishes
  // would touch freed memory.
  listener.reset();
  rig.seconds(1);
  EXPECT_EQ(called, 0);
  EXPECT_EQ(rig.reports, Reports{"loaded"});
  // A handle the game dropped while its advert is on screen still reports.
  r->show();
  r.reset();
  // Closed without a tick after show(), so no reward time has passed and "earned" is absent from
  // the list.
  rig.sdk->closeFullScreen();
  rig.seconds(0.1);
  EXPECT_EQ(rig.reports, (Reports{"loaded", "opening", "closed"}));
}

TEST(AdSdk, EveryRequestAndReportIsLoggedWithTheNetworksPrefix) {
  Rig rig;
  Listener l;
  auto r = rig.rewarded();
  r->loadAd({});
  rig.sdk->second().initialize("1234", false, &l);
  rig.seconds(1);
  const Log& log = rig.engine.log();
  EXPECT_EQ(log.count("[first-sdk] request rewarded load unit \"unit-r\""), 1u);
  EXPECT_EQ(log.count("[first-sdk] report rewarded loaded"), 1u);
  EXPECT_EQ(log.count("[second-sdk] request initialize game \"1234\""), 1u);
  EXPECT_EQ(log.count("[second-sdk] report initialization complete"), 1u);
  // One load and one initialize; creating the advert and delivering reports do not add to the
  // count.
  EXPECT_EQ(rig.sdk->requestCount(), 2u);
}

TEST(AdSdk, AFlakyNetworkKeepsItsReportOrderButRepeatsAndDelaysThem) {
  AdSdkConfig cfg;
  cfg.chaosSeed = 7;
  cfg.chaosDuplicateChance = 0.5;
  Rig rig(cfg);
  std::vector<int> order;
  std::vector<std::shared_ptr<InterstitialAd>> ads;
  for (int i = 0; i < 40; ++i) {
    auto a = rig.sdk->first().createInterstitialAd("i" + std::to_string(i));
    // i is captured by value so that each callback records its own advert's number; order is
    // shared by reference.
    a->OnAdLoaded.subscribe(rig.owner, [&order, i](InterstitialAd&) { order.push_back(i); });
    a->loadAd({});
    ads.push_back(a);
    // Spaces the requests 3 frames apart, so the 40 loads spread over 2 s.
    rig.seconds(0.05);
  }
  rig.seconds(5);
  // Equal neighbours count as sorted, so 3, 3, 4 passes as a repeat while 3, 4, 3 fails as a
  // report out of order.
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  EXPECT_GT(order.size(), 40u);  // some arrived twice
  // The 5 s run above must also have drained the delayed and repeated reports.
  EXPECT_EQ(rig.sdk->pendingReports(), 0u);
}

}  // namespace
