// The ad manager's singleton, its one-time start-up of both networks and the banners.
#include <algorithm>

#include "AdsTestSupport.h"

using namespace adstest;
using engine::adsdk::AdPosition;
using engine::adsdk::AdSize;
using engine::adsdk::TagForChildDirectedTreatment;

namespace {

// Index of the first line containing text, or -1.
long indexOf(const std::vector<std::string>& lines, const std::string& text) {
  // Matching is by substring and stops at the earliest hit, so a search text should be specific
  // enough not to match an unrelated earlier line.
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find(text) != std::string::npos) return static_cast<long>(i);
  return -1;
}

using AdsStartUp = AdsFixture;

// Start-up order is checked through the log: each expected text is looked up on its own, and its
// position must lie after those of the texts before it. Other lines may stand in between.
TEST_F(AdsStartUp, StartsBothNetworksInItsOrder) {
  start();
  seconds(1.0 / 60);  // the bootstrap starts in the first frame
  const auto lines = linesFrom(0);
  const char* order[] = {
      "[first-sdk] pause on background on",
      "[first-sdk] request configuration: child-directed tag -1, same-app key enabled",
      "[first-sdk] request initialize",
      "BottomCenter",  // standard, then rectangle, then adaptive
      "BottomLeft",
      "Top Center",
      "[first-sdk] create banner standard unit \"u-banner\" at bottom",
      "[first-sdk] create banner adaptive unit \"u-adaptive\" at top",
      "[first-sdk] create banner rectangle unit \"u-rect\" at bottom-left",
      "[first-sdk] request banner load adaptive",
      "[first-sdk] request banner load standard",
      "[first-sdk] request banner load rectangle",
      "[first-sdk] request interstitial load unit \"u-inter\"",
      "[first-sdk] request rewarded load unit \"u-rewarded\"",
      "[first-sdk] request app-open load unit \"u-appopen\" landscape-left",
      "Initialize Vexa Ads using Game ID 1234 with Test Mode disabled.",
      "[second-sdk] request initialize game \"1234\" test mode off",
      "[first-sdk] request banner hide standard",
      "[first-sdk] request banner hide adaptive",
      "[first-sdk] request banner hide rectangle",
  };
  // Starting at -1 makes a missing text fail even in first place, because indexOf then returns -1
  // and -1 is not greater than -1.
  long last = -1;
  for (const char* text : order) {
    long at = indexOf(lines, text);
    EXPECT_GT(at, last) << text;
    // Taking the maximum keeps one missing or early text from loosening the checks after it. If
    // last is 7 and a text is not found, last stays 7 rather than dropping to -1.
    last = std::max(last, at);
  }
  auto cfg = sdk->first().requestConfiguration();
  EXPECT_EQ(cfg.tagForChildDirectedTreatment, TagForChildDirectedTreatment::Unspecified);
  EXPECT_TRUE(cfg.sameAppKeyEnabled);
  EXPECT_TRUE(sdk->first().iOSAppPauseOnBackground());
  // The network's named sizes; the adaptive one spans the screen.
  for (const auto& b : sdk->banners()) {
    SCOPED_TRACE(engine::adsdk::toString(b.kind));
    const int widthWanted = b.kind == AdSize::Kind::Standard          ? 320
                            : b.kind == AdSize::Kind::MediumRectangle ? 300
                                                                      : static_cast<int>(engine().screenSize().x);
    EXPECT_EQ(b.width, widthWanted);
    // The adaptive banner's height is left unchecked; the two fixed sizes are 320x50 and 300x250.
    if (b.kind != AdSize::Kind::AnchoredAdaptive) {
      EXPECT_EQ(b.height, b.kind == AdSize::Kind::Standard ? 50 : 250);
    }
  }

  // Gives the pending loads time to report, so the results below can be counted.
  seconds(2);
  EXPECT_EQ(count("Vexa Ads initialization complete."), 1u);
  EXPECT_EQ(count("Ad Loaded: Android_Interstitial"), 1u);
  EXPECT_EQ(count("Ad Loaded: rewardedVideo"), 1u);
  // The three banner kinds log the same text when they load, hence 3 rather than one line per
  // kind.
  EXPECT_EQ(count("HandleAdLoaded event received"), 3u);
  EXPECT_TRUE(manager().IsBannerLoaded && manager().IsAdaptiveBannerLoaded && manager().IsRectBannerLoaded);
  for (auto kind : {AdSize::Kind::Standard, AdSize::Kind::AnchoredAdaptive, AdSize::Kind::MediumRectangle})
    EXPECT_FALSE(sdk->bannerOnScreen(kind)) << "no banner shows until a screen asks";
}

// Each case tries another way of starting the ads again after a complete start-up, then compares
// the requests and the log with the state just before the attempt.
TEST_F(AdsStartUp, StartsOncePerProcess) {
  struct Case {
    const char* name;
    void (*again)(AdsFixture&, engine::Engine&);
  };
  const Case cases[] = {
      {"same instance", [](AdsFixture&, engine::Engine& e) { ads::AdsManager::Instance(e).InitializeAds(); }},
      {"the scene loaded again (a second bootstrap)",
       [](AdsFixture& f, engine::Engine& e) {
         e.loadScene(1);
         (void)f;
       }},
      {"a fresh manager after its object was destroyed",
       [](AdsFixture&, engine::Engine& e) {
         auto& old = ads::AdsManager::Instance(e);
         e.destroy(old.gameObject());
         // A frame passes between destroying the old manager's object and asking for the instance
         // again. The reference to the old manager must not be used from here on.
         e.tick(kFrame);
         auto& fresh = ads::AdsManager::Instance(e);
         EXPECT_TRUE(fresh.AdmobIntersID.empty());  // initial values
         fresh.InitializeAds();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own SetUp and TearDown on top of the pair the test framework runs around
    // the whole body. Both therefore have to bear being called twice in a row.
    SetUp();
    startAndSettle();
    manager().ShowBannerTop();
    ASSERT_TRUE(sdk->bannerOnScreen(AdSize::Kind::Standard));
    const size_t requests = sdk->requestCount();
    const size_t lines = log().lines().size();
    c.again(*this, engine());
    seconds(2);
    // Hides are allowed in this phase, as a reloaded scene hides the banners again, and they must
    // leave this count unchanged.
    EXPECT_EQ(sdk->requestCount(), requests);
    for (const std::string& l : linesFrom(lines)) {
      // The two searches agree when the line has no "request" at all (both npos) or when its first
      // "request" begins a hide. "[first-sdk] request banner hide standard" gives 12 and 12, while
      // a banner load gives 12 and npos and fails.
      EXPECT_EQ(l.find("request"), l.find("request banner hide")) << l;  // hiding only
      EXPECT_EQ(l.find("Vexa"), std::string::npos) << l;
      // This compares the whole line, not a part of it: a position text on a line of its own would
      // mean the banner positions were converted again.
      for (const char* position : {"Top Center", "BottomCenter", "BottomLeft"}) EXPECT_NE(l, position);
    }
    TearDown();
  }
}

// The banners are put on screen first, so that finding them gone after the scene load proves the
// new bootstrap hid them. Loading the scene does not start the networks again, but it does repeat
// the hiding.
TEST_F(AdsStartUp, ASecondBootstrapHidesTheBannersAgain) {
  startAndSettle();
  manager().ShowBannerTop();
  manager().ShowAdmobAdaptiveBannerTop();
  manager().ShowBannerRectangle();
  engine().loadScene(1);
  seconds(0.1);
  for (auto kind : {AdSize::Kind::Standard, AdSize::Kind::AnchoredAdaptive, AdSize::Kind::MediumRectangle})
    EXPECT_FALSE(sdk->bannerOnScreen(kind)) << engine::adsdk::toString(kind);
}

TEST_F(AdsStartUp, AnEmptyGameIdStartsTheFirstNetworkOnly) {
  SceneOptions o;
  o.gameId = "";
  startAndSettle(o);
  EXPECT_EQ(count("Failed to initialize Vexa Ads. Game ID is null or empty."), 1u);
  // The second network must not appear in the log at all, while the counts below show that the
  // first one still loads its banners, rewarded, app-open and interstitial ads.
  EXPECT_EQ(count("[second-sdk]"), 0u);
  EXPECT_EQ(count("HandleAdLoaded event received"), 3u);
  EXPECT_EQ(count("HandleRewardedAdLoaded event received"), 1u);
  EXPECT_EQ(count("[first-sdk] report app-open loaded"), 1u);
  EXPECT_EQ(count("[first-sdk] report interstitial loaded"), 1u);
  // Counting lines checks only their text, so the line itself is looked up to check its level too.
  // A find result of 0 means the line starts with the text.
  auto it = std::find_if(log().lines().begin(), log().lines().end(),
                         [](const engine::Log::Line& l) { return l.text.find("Failed to initialize") == 0; });
  // Stops the test before the iterator is dereferenced when no such line exists.
  ASSERT_NE(it, log().lines().end());
  EXPECT_EQ(it->level, engine::LogLevel::Error);
}

TEST_F(AdsStartUp, InstanceIsOneObjectThatSurvivesSceneLoads) {
  startAndSettle();
  // The address is kept so that identity can be compared after the scene load; an equal-looking
  // new manager would not pass.
  ads::AdsManager* first = &manager();
  EXPECT_EQ(&manager(), first);
  engine().loadScene(1);
  seconds(0.1);
  EXPECT_EQ(&manager(), first);
  EXPECT_EQ(first->gameObject().scene(), &engine().persistentScene());
  int objects = 0;
  engine().forEachObject([&](engine::GameObject& o) {
    objects += o.name() == "AdsManager";
    return true;
  });
  // The count has to come before the hand-placed manager below is created, since that object has
  // the same name and would raise it to 2.
  EXPECT_EQ(objects, 1);
  // A manager placed into a scene by hand is not the instance.
  auto& byHand = engine().createObject("AdsManager").add<ads::AdsManager>();
  EXPECT_NE(&manager(), &byHand);
}

// Every AppopenAd call adds one more run of the handler per window event, with no merging of
// repeats: two calls lead to two log lines for one event.
TEST_F(AdsStartUp, AppStateSubscriptionsEachRunTheHandler) {
  struct Case {
    int subscriptions;
    engine::adsdk::AdSdk::WindowEvent event;
    const char* line;
    bool shows;
  };
  using W = engine::adsdk::AdSdk::WindowEvent;
  // The case without subscriptions uses the shorter prefix "App State is", which matches both the
  // foreground and the background text, so a handler run of either sort would be noticed.
  const Case cases[] = {
      {2, W::Restored, "App State is Foreground", true},
      {1, W::Minimised, "App State is Background", false},
      {0, W::Restored, "App State is", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line + std::to_string(c.subscriptions));
    SetUp();
    startAndSettle();
    for (int i = 0; i < c.subscriptions; ++i) manager().AppopenAd();
    // A restore is tested from a minimised window, so the window is minimised first and given time
    // to settle.
    if (c.event == W::Restored) {
      sdk->onWindowEvent(W::Minimised);
      seconds(0.1);
    }
    // Taken after the preparing minimise, so that its own background lines are not counted with
    // those of the tested event.
    size_t from = log().lines().size();
    sdk->onWindowEvent(c.event);
    seconds(0.1);
    size_t n = 0;
    for (auto& l : linesFrom(from)) n += l.find(c.line) == 0;
    EXPECT_EQ(n, static_cast<size_t>(c.subscriptions));
    bool shown = sdk->fullScreen().kind == engine::adsdk::FullScreenKind::AppOpen;
    // An app-open ad needs both a restore and at least one subscription. The case with 0
    // subscriptions has shows set to true, yet nothing may appear.
    EXPECT_EQ(shown, c.shows && c.subscriptions > 0);
    TearDown();
  }
}

// --- Banners ---------------------------------------------------------------------------------

using Banners = AdsFixture;

TEST_F(Banners, PositionsConvertWithTheirLogTexts) {
  struct Case {
    int pos;
    AdPosition anchor;
    const char* text;
  };
  // Positions 4 and 5 keep their own log texts but are anchored at the centre like 3. Values
  // outside 0 to 8, here 9 and -1, fall back to the top and log no text.
  const Case cases[] = {
      {0, AdPosition::TopLeft, "Top Left"},
      {1, AdPosition::Top, "Top Center"},
      {2, AdPosition::TopRight, "Top Right"},
      {3, AdPosition::Center, "Centered"},
      {4, AdPosition::Center, "CenterLeft"},
      {5, AdPosition::Center, "CenterRight"},
      {6, AdPosition::BottomLeft, "BottomLeft"},
      {7, AdPosition::Bottom, "BottomCenter"},
      {8, AdPosition::BottomRight, "BottomRight"},
      {9, AdPosition::Top, nullptr},
      {-1, AdPosition::Top, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pos);
    SetUp();
    SceneOptions o;
    // Without the bootstrap nothing starts by itself, which leaves room to set the three positions
    // before InitializeAds converts them.
    o.bootstrap = false;
    start(o);
    auto& m = manager();
    m.Banner_Position = static_cast<ads::BannerPos>(c.pos);
    m.RectBanner_Position = static_cast<ads::BannerPos>(c.pos);
    m.AdaptiveBanner_Position = static_cast<ads::BannerPos>(c.pos);
    m.InitializeAds();
    EXPECT_EQ(m.bannerAnchor(), c.anchor);
    EXPECT_EQ(m.rectBannerAnchor(), c.anchor);
    EXPECT_EQ(m.adaptiveBannerAnchor(), c.anchor);
    if (c.text) {
      // All three banner kinds are given the same position, so its text is logged once for each.
      EXPECT_EQ(count(c.text), 3u);
    } else {  // nothing logged between the start-up call and the banner creation
      auto lines = linesFrom(0);
      long init = indexOf(lines, "request initialize"), create = indexOf(lines, "create banner");
      // The position texts would stand between these two lines, so adjacency proves that none was
      // written. If neither line were found, both indexes would be -1 and the check would still
      // fail, as -1 is not 0.
      EXPECT_EQ(create, init + 1);
    }
    for (const auto& b : sdk->banners()) EXPECT_EQ(b.position, c.anchor);
    TearDown();
  }
}

TEST_F(Banners, HidingClearsTheLoadedFlagsItNames) {
  struct Case {
    const char* op;
    bool banner, rect, adaptive;
    std::vector<std::string> hides;  // the views the network is asked to hide, in order
  };
  // The flags do not follow the hidden view one to one. Hiding the rectangle or the standard
  // banner clears both of their flags, hiding the adaptive one clears none, and no operation here
  // clears the adaptive flag.
  const Case cases[] = {
      {"HideAdmobBannerRectangle", false, false, true, {"rectangle"}},
      {"HideAdmobBannerTop", false, false, true, {"standard"}},
      {"HideAdaptiveBannerTop", true, true, true, {"adaptive"}},
      {"HideAllBannerAds", false, false, true, {"standard", "rectangle", "adaptive"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    SetUp();
    startAndSettle();
    auto& m = manager();
    // All flags must be true beforehand, or a false one afterwards would not show that the
    // operation cleared it.
    ASSERT_TRUE(m.IsBannerLoaded && m.IsRectBannerLoaded && m.IsAdaptiveBannerLoaded);
    const size_t from = log().lines().size();
    m.operations().find(c.op)->call(m, 0);
    EXPECT_EQ(m.IsBannerLoaded, c.banner);
    EXPECT_EQ(m.IsRectBannerLoaded, c.rect);
    EXPECT_EQ(m.IsAdaptiveBannerLoaded, c.adaptive);
    std::vector<std::string> hides;
    const std::string hide = "[first-sdk] request banner hide ";
    for (const std::string& l : linesFrom(from))
      if (l.rfind(hide, 0) == 0) hides.push_back(l.substr(hide.size()));
    // Comparing the whole list catches a wrong order and extra hides as well as missing ones.
    EXPECT_EQ(hides, c.hides);
    TearDown();
  }
}

// Each load report names its own banner kind's flag and no other.
TEST_F(Banners, LoadReportsSetTheirOwnKindsFlag) {
  using M = ads::AdsManager;
  using engine::adsdk::BannerView;
  using engine::adsdk::LoadAdError;
  struct Case {
    const char* name;
    void (*report)(M&, BannerView&, const LoadAdError&);
    bool M::*flag;
    bool loaded;
  };
  const Case cases[] = {
      {"standard loaded", [](M& m, BannerView& v, const LoadAdError&) { m.HandleOnAdLoaded(v); }, &M::IsBannerLoaded,
       true},
      {"adaptive loaded", [](M& m, BannerView& v, const LoadAdError&) { m.HandleOnAdLoaded_A(v); },
       &M::IsAdaptiveBannerLoaded, true},
      {"rectangle loaded", [](M& m, BannerView& v, const LoadAdError&) { m.HandleOnAdLoaded_R(v); },
       &M::IsRectBannerLoaded, true},
      {"standard failed", [](M& m, BannerView& v, const LoadAdError& e) { m.HandleOnAdFailedToLoad(v, e); },
       &M::IsBannerLoaded, false},
      {"adaptive failed", [](M& m, BannerView& v, const LoadAdError& e) { m.HandleOnAdFailedToLoad_A(v, e); },
       &M::IsAdaptiveBannerLoaded, false},
      {"rectangle failed", [](M& m, BannerView& v, const LoadAdError& e) { m.HandleOnAdFailedToLoad_R(v, e); },
       &M::IsRectBannerLoaded, false},
  };
  const LoadAdError noFill{3, "first-sdk", "No fill."};
  SceneOptions o;
  o.bootstrap = false;
  start(o);
  // One standard-size view is passed to all six handlers, so the flag that changes depends on
  // which handler is called and not on the view's kind.
  auto view = sdk->first().createBannerView("u", AdSize::banner(), AdPosition::Top);
  auto& m = manager();
  bool M::*const flags[] = {&M::IsBannerLoaded, &M::IsAdaptiveBannerLoaded, &M::IsRectBannerLoaded};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every flag starts at the opposite of the reported result, which makes any write visible. For
    // "adaptive failed" all three start true, and only IsAdaptiveBannerLoaded may turn false.
    for (bool M::*f : flags) m.*f = !c.loaded;
    const size_t from = log().lines().size();
    c.report(m, *view, noFill);
    for (bool M::*f : flags) EXPECT_EQ(m.*f, f == c.flag ? c.loaded : !c.loaded);
    const char* line =
        c.loaded ? "HandleAdLoaded event received" : "HandleFailedToReceiveAd event received with message: No fill.";
    // The handler must log exactly this one line and nothing else.
    EXPECT_EQ(linesFrom(from), std::vector<std::string>{line});
  }
}

TEST_F(Banners, ShowsFollowReachabilityHidesDoNot) {
  struct Case {
    bool online;
    bool standard, adaptive, rect;
  };
  // Offline, the standard and rectangle shows are held back, but the adaptive one still goes
  // through.
  for (const Case& c : {Case{true, true, true, true}, Case{false, false, true, false}}) {
    SCOPED_TRACE(c.online ? "online" : "offline");
    SetUp();
    startAndSettle();
    auto& m = manager();
    // The network is lost only after start-up has settled, so the banners are already loaded and
    // only the show calls are put to the test.
    if (!c.online) platform->setReachability(engine::NetworkReachability::NotReachable);
    m.ShowBannerTop();
    m.ShowAdmobAdaptiveBannerTop();
    m.ShowBannerRectangle();
    EXPECT_EQ(sdk->bannerOnScreen(AdSize::Kind::Standard), c.standard);
    EXPECT_EQ(sdk->bannerOnScreen(AdSize::Kind::AnchoredAdaptive), c.adaptive);
    EXPECT_EQ(sdk->bannerOnScreen(AdSize::Kind::MediumRectangle), c.rect);
    // The connection returns so that the standard and rectangle banners are on screen in both
    // cases, then goes away again before the hide. This proves that hiding works offline.
    platform->setReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    m.ShowBannerTop();
    m.ShowBannerRectangle();
    platform->setReachability(engine::NetworkReachability::NotReachable);
    m.HideAllBannerAds();
    for (auto kind : {AdSize::Kind::Standard, AdSize::Kind::AnchoredAdaptive, AdSize::Kind::MediumRectangle})
      EXPECT_FALSE(sdk->bannerOnScreen(kind));
    TearDown();
  }
}

TEST_F(Banners, ALoadAfterAHideSetsTheFlagAndShowsNothing) {
  start();
  // This wait is long enough for the start-up hides but too short for the standard banner's load,
  // which reports during the following second. The load thus arrives after the hide.
  seconds(0.1);  // started, loads under way, banners hidden
  EXPECT_FALSE(manager().IsBannerLoaded);
  seconds(1);
  EXPECT_TRUE(manager().IsBannerLoaded);
  EXPECT_FALSE(sdk->bannerOnScreen(AdSize::Kind::Standard));
}

TEST_F(Banners, FailedLoadsAreLoggedAndNeverRetried) {
  engine::adsdk::AdSdkConfig cfg;
  cfg.first = engine::adsdk::Fill::NoFill;
  startAndSettle({}, cfg);
  EXPECT_EQ(count("HandleFailedToReceiveAd event received with message: No fill."), 3u);
  EXPECT_FALSE(manager().IsBannerLoaded || manager().IsAdaptiveBannerLoaded || manager().IsRectBannerLoaded);
  seconds(5);
  // The count covers the whole log, so 3 means one request for each banner kind at start-up and
  // none in the five seconds after the failures.
  EXPECT_EQ(count("request banner load"), 3u);
  manager().ShowBannerTop();  // still passed on to the network
  EXPECT_EQ(count("request banner show standard"), 1u);
}

TEST_F(Banners, DestroyedViewsStayDestroyedAndOperationsBeforeStartUpDoNothing) {
  SceneOptions o;
  o.bootstrap = false;
  start(o);
  auto& m = manager();
  for (const char* op : {"ShowBannerTop", "ShowAdmobAdaptiveBannerTop", "ShowBannerRectangle", "HideAllBannerAds",
                         "DestroyAdmobBannerTop", "DestroyAdmobRectangle", "ShowInterstitial"})
    m.operations().find(op)->call(m, 0);
  // Only the interstitial's fall-back runs: a fresh interstitial is requested, the second network asked.
  EXPECT_EQ(sdk->requestCount(), 2u);
  EXPECT_EQ(count("banner"), 0u);
  EXPECT_EQ(count("[second-sdk] request show \"Android_Interstitial\""), 1u);

  m.InitializeAds();
  seconds(2);
  m.DestroyAdmobBannerTop();
  m.DestroyAdmobRectangle();
  m.ShowBannerTop();
  m.ShowBannerRectangle();
  EXPECT_FALSE(sdk->bannerOnScreen(AdSize::Kind::Standard));
  EXPECT_FALSE(sdk->bannerOnScreen(AdSize::Kind::MediumRectangle));
  // The shows after the destroy must not create replacements: the three views made at start-up
  // remain the only ones.
  EXPECT_EQ(count("create banner"), 3u);
}

}  // namespace
