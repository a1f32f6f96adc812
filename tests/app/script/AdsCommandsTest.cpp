// The advert and reachability script commands over a small engine with the ad bootstrap.
#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "app/script/ScriptDriver.h"
#include "content/AdConfig.h"
#include "engine/adsdk/AdSdk.h"
#include "engine/platform/Platform.h"
#include "tests/support/WasmSkips.h"

using namespace engine;
using app::ScriptDriver;

namespace {

// Runs advert and network script lines against an engine that holds the platform and ad systems
// and a single scene with the ad bootstrap. The scene loads when the driver starts the game, so
// lines placed ahead of the first "run" can set ad behaviour beforehand. One test expects whole
// scenarios to pass, the other expects a given message for each bad line. AdsManager's static
// state outlives an engine, so it is reset on both sides of every case.
struct AdsScript {
  Engine engine;
  AdsScript() {
    ads::AdsManager::resetStaticsForTests();
    engine.log().setEcho(false);
    engine.addSystem(std::make_unique<Platform>());
    engine.addSystem(std::make_unique<adsdk::AdSdk>());
    engine.registerScene(0, "launch", [](Scene& s) { content::addAdBootstrap(s); });
  }
  // This body runs before the engine member is destroyed, so the statics are reset while the
  // engine still exists.
  ~AdsScript() { ads::AdsManager::resetStaticsForTests(); }
  std::pair<int, std::string> run(const std::string& text) {
    ScriptDriver d(engine, [&] { engine.loadSceneNow(0); });
    testing::internal::CaptureStderr();
    int code = d.runText(text);
    return {code, testing::internal::GetCapturedStderr()};
  }
};

TEST(AdsCommands, DriveTheStandInsAndCheckWhatIsOnScreen) {
  struct Case {
    const char* name;
    const char* script;
  };
  // The waits are chosen around the moments of change. With "ads autoclose 2" the interstitial is
  // still up after 1.5 s and gone after 2.5 s. The earned reward stays unreported through 6 s of
  // advert, and Cash becomes 500 only within the 0.1 s run after the close; an advert closed early
  // leaves it at 0.
  const Case cases[] = {
      {"rewarded earned and closed",
       "run 1\n"
       "call AdsManager ShowRewardBasedVideo 0\n"
       "expect fullscreen rewarded\n"
       "run 6\n"
       "expect pref Cash 0\n"  // the game is paused: the reward is not reported yet
       "ads close\n"
       "run 0.1\n"
       "expect fullscreen none\n"
       "expect pref Cash 500\n"
       "expect log \"[first-sdk] report rewarded earned\"\n"},
      {"closed early",
       "ads reward close\n"
       "run 1\n"
       "call AdsManager ShowRewardBasedVideo 0\n"
       "run 6\n"
       "expect fullscreen none\n"
       "expect pref Cash 0\n"},
      {"auto-close",
       "ads autoclose 2\nrun 1\ncall AdsManager ShowInterstitial\nexpect fullscreen interstitial\n"
       "run 1.5\nexpect fullscreen interstitial\nrun 1\nexpect fullscreen none\n"},
      {"first network empty: the second shows",
       "ads first nofill\nrun 2\ncall AdsManager ShowInterstitial\nexpect fullscreen interstitial\n"
       "expect log \"[second-sdk] request show \\\"Android_Interstitial\\\"\"\n"},
      {"second network fails its shows",
       "ads first nofill\nads second failshow\nrun 2\ncall AdsManager ShowRewardBasedVideo 1\n"
       "expect fullscreen none\nrun 0.1\nexpect log \"Error showing Ad Unit rewardedVideo: VIDEO_PLAYER_ERROR\"\n"},
      {"banners",
       "run 1\nexpect banner standard hidden\ncall AdsManager ShowBannerTop\nexpect banner standard shown\n"
       "expect banner rectangle hidden\ncall AdsManager ShowAdmobAdaptiveBannerTop\nexpect banner adaptive shown\n"},
      {"offline device",
       "network off\nrun 1\ncall AdsManager ShowBannerTop\nexpect banner standard hidden\n"
       "expect log \"Network error.\"\nnetwork on\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new engine for each case keeps the ad behaviours, the network state and Cash apart: the
    // 500 earned in the first case would break the "Cash 0" check in the second.
    AdsScript s;
    auto [code, err] = s.run(c.script);
    EXPECT_EQ(code, 0) << err;
  }
}

TEST(AdsCommands, ClearErrors) {
  // The checks below need the captured text itself; the scenarios above are judged by exit code
  // and use the text only to explain a failure.
  CARPARK_SKIP_IN_WASM("gtest's capture of stderr");
  struct Case {
    const char* script;
    const char* message;
  };
  // Closing an advert fails the same way as the very first line and after a second of play, since
  // no advert opens unasked. The last case shows that a mismatch also reports the label of the
  // advert on screen.
  const Case cases[] = {
      {"ads close\n", "no full-screen advert is on screen"},
      {"run 1\nads close\n", "no full-screen advert is on screen"},
      {"ads first maybe\n", "unknown ad behaviour \"maybe\""},
      {"ads third fill\n", "unknown ads command \"third\""},
      {"ads reward twice\n", "unknown reward outcome \"twice\""},
      {"ads autoclose -1\n", "must be between 0 and 3600"},
      {"ads\n", "usage: ads"},
      {"network maybe\n", "usage: network on|off"},
      {"run 1\nexpect banner huge shown\n", "unknown banner \"huge\""},
      {"run 1\nexpect banner standard shown\n", "the standard banner is hidden, expected shown"},
      {"run 1\nexpect fullscreen rewarded\n", "the full-screen advert is none, expected rewarded"},
      {"run 1\ncall AdsManager ShowInterstitial\nexpect fullscreen rewarded\n",
       "the full-screen advert is interstitial (Test Ad - interstitial - first-sdk, carpark-test/interstitial)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    AdsScript s;
    auto [code, err] = s.run(c.script);
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
}

}  // namespace
