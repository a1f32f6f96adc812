// Outbound links, sharing and the connectivity check.
#include <regex>

#include "content/Config.h"
#include "engine/platform/AndroidBridge.h"
#include "frontend/Links.h"
#include "frontend/ShareMenu.h"
#include "tests/frontend/GameFixture.h"

namespace fetest {
namespace {

using Kind = engine::adsdk::AdSize::Kind;
using LinksShare = Game;

// Builds the page address that a link button is expected to open; the package id is appended as it
// stands, so it must need no escaping.
std::string details(const char* package) {
  return std::string("https://play.google.com/store/apps/details?id=") + package;
}

TEST_F(LinksShare, EveryLinkButtonOpensItsPageAndNothingElse) {
  bootToMenu();
  struct Case {
    const char* path;
    std::string url;
  };
  const Case cases[] = {
      {"Menupanel/yesRate", details(content::kOtherGames[2])},
      {"Menupanel/yesMore", std::string("https://play.google.com/store/apps/developer?id=") + content::kDeveloperId},
      {"Menupanel/yesprivacy", content::kPrivacyPage},
      {"Menupanel/GameLinkA", details(content::kOtherGames[0])},
      {"Menupanel/GameLinkB", details(content::kOtherGames[1])},
      {"Links/GameLinkB", details(content::kOtherGames[1])},
      {"Links/GameLinkC", details(content::kOtherGames[2])},
      {"Links/GameLinkD", details(content::kOtherGames[3])},
  };
  // A known 0 is written first, so the check after the loop can tell an untouched key from one
  // that the tap on Menupanel/yesprivacy changed.
  prefs().setInt("pricacy", 0);
  for (const Case& c : cases) {
    // The count is taken afresh before each tap, so a button that opens no page, or two, fails
    // here. The ASSERT also keeps back() from being called on an empty list.
    size_t before = platform().openedURLs().size();
    tap(c.path);
    ASSERT_EQ(platform().openedURLs().size(), before + 1) << c.path;
    EXPECT_EQ(platform().openedURLs().back(), c.url) << c.path;
  }
  EXPECT_EQ(prefs().getInt("pricacy"), 0);  // the menu's privacy button records no consent
  EXPECT_TRUE(active("Menupanel"));
  // Four distinct games.
  std::set<std::string> games(std::begin(content::kOtherGames), std::end(content::kOtherGames));
  // The set drops duplicates: two equal packages among the four would leave 3.
  EXPECT_EQ(games.size(), 4u);
  // None of them quits; the exit button does.
  EXPECT_FALSE(platform().quitRequested());
  // Exit comes last, since the check before it has to cover all the link taps first.
  tap("Menupanel/Exit");
  EXPECT_TRUE(platform().quitRequested());
}

TEST_F(LinksShare, ShareHandsTheExactTextOverOncePerPress) {
  bootToMenu();
  auto& share = *E().liveInstance<frontend::ShareMenu>();
  // The first call raises processing() and the second finds it raised, so two calls in one frame
  // must end as a single entry in shares().
  share.shareImage();
  share.shareImage();  // the same frame: ignored
  EXPECT_TRUE(share.processing());
  frames(2);
  EXPECT_FALSE(share.processing());
  auto& bridge = engine::AndroidBridge::of(E());
  ASSERT_EQ(bridge.shares().size(), 1u);
  // The two literals join with nothing between them, so the expected text runs
  // "ExpectationsDownload"; the line break sits just before the address.
  EXPECT_EQ(bridge.shares()[0].text,
            " Unique Driving Fun Beyond The Expectations"
            "Download the game on play store at \nhttps://play.google.com/store/apps/details?id=vud.urovevi.mavik");
  EXPECT_EQ(bridge.shares()[0].type, "text/plain");
  EXPECT_EQ(platform().clipboardText(), bridge.shares()[0].text);
  // Processing has ended by now, so this press counts as a new one and brings the list to 2.
  tap("Menupanel/shareImage");
  frames(1);
  EXPECT_EQ(bridge.shares().size(), 2u);
  // The picture name is logged with the moment of sharing.
  bool logged = false;
  // The name depends on the time of the run, so its shape is matched instead of an exact value:
  // digits grouped 4-2-2-6, then .png at the end of the line. One matching line is enough.
  for (const auto& l : E().log().lines())
    logged |= std::regex_search(l.text, std::regex(R"(\d{4}-\d{2}-\d{2}-\d{6}\.png$)"));
  EXPECT_TRUE(logged);
}

TEST_F(LinksShare, APictureNameUsesTheTwentyFourHourClock) {
  // tzset() makes the C library read the changed TZ, so the expected names do not depend on the
  // zone of the machine running the test.
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(frontend::ShareMenu::screenshotName(0), "1970-01-01-000000.png");
  // 1700000000 is 22:13:20 UTC; a twelve-hour clock would write 10 here, and 12 instead of 00 for
  // second 0 above.
  EXPECT_EQ(frontend::ShareMenu::screenshotName(1700000000), "2023-11-14-221320.png");
  EXPECT_EQ(frontend::ShareMenu::screenshotName(1700000000), frontend::ShareMenu::screenshotName(1700000000));
}

TEST_F(LinksShare, AFailedAndroidCallLeavesTheShareButtonWorking) {
  bootToMenu();
  auto& bridge = engine::AndroidBridge::of(E());
  engine::AndroidBridge::ClassDef broken;  // no constructor: the intent cannot be made
  bridge.defineClass("android.content.Intent", broken);
  auto& share = *E().liveInstance<frontend::ShareMenu>();
  share.shareImage();
  frames(2);
  // The flag must drop after a failure too, because a flag left up would make later presses be
  // ignored.
  EXPECT_FALSE(share.processing());
  EXPECT_TRUE(bridge.shares().empty());
  EXPECT_TRUE(E().log().contains("Share failed"));
}

TEST_F(LinksShare, WithoutNetworkAnActivatedPlaceholderHidesEveryBannerAndItself) {
  using R = engine::NetworkReachability;
  struct Case {
    R reach;
    bool hides;
  };
  for (const Case c : {Case{R::NotReachable, true}, Case{R::ReachableViaCarrierDataNetwork, false},
                       Case{R::ReachableViaLocalAreaNetwork, false}}) {
    SCOPED_TRACE(static_cast<int>(c.reach));
    restart();
    bootToMenu();
    ASSERT_TRUE(bannerShown(Kind::AnchoredAdaptive));
    platform().setReachability(c.reach);
    // Marked after the boot, so the banner requests made while the menu came up are not counted.
    size_t mark = markLog();
    tap("Play1");  // the loading overlay's banner placeholder becomes active
    EXPECT_EQ(active("LoadingBannerSpace"), !c.hides);
    EXPECT_TRUE(active("LoadingPanel"));
    // hidAll needs exactly one hide of each kind; a missing or repeated hide makes it false.
    auto seq = adRequestsSince(mark);
    bool hidAll = std::count(seq.begin(), seq.end(), "banner hide standard") == 1 &&
                  std::count(seq.begin(), seq.end(), "banner hide rectangle") == 1;
    EXPECT_EQ(hidAll, c.hides);
    // These three hold in all cases: online the overlay has already hidden the adaptive banner,
    // and its rectangle follows about a second later.
    EXPECT_FALSE(bannerShown(Kind::AnchoredAdaptive));
    EXPECT_FALSE(bannerShown(Kind::Standard));
    EXPECT_FALSE(bannerShown(Kind::MediumRectangle));
  }
}

TEST_F(LinksShare, TheNetworkIsReadOnlyWhenThePlaceholderBecomesActive) {
  bootToMenu();
  tap("Play1");  // online: the overlay's placeholder stays
  ASSERT_TRUE(active("LoadingBannerSpace"));
  platform().setReachability(engine::NetworkReachability::NotReachable);
  size_t mark = markLog();
  // Half a second is short of the moment when the overlay asks for its rectangle, so an empty
  // request list is right even while the overlay runs.
  run(0.5);
  EXPECT_TRUE(active("LoadingBannerSpace"));  // losing the network while shown changes nothing
  EXPECT_TRUE(adRequestsSince(mark).empty());
  // 0.5 + 2.6 = 3.1 seconds, just past the overlay's three.
  run(2.6);
  ASSERT_FALSE(active("LoadingPanel"));
  tap("CarSelectionPanel/Play2");  // the placeholder becomes active again, now offline
  EXPECT_TRUE(active("LoadingPanel"));
  EXPECT_FALSE(active("LoadingBannerSpace"));
  EXPECT_FALSE(bannerShown(Kind::AnchoredAdaptive));
}

}  // namespace
}  // namespace fetest
