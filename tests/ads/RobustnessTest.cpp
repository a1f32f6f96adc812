// Seeded random play against flaky networks: reports late, repeated, rewards after the close,
// reports arriving after scene loads or with panels changed. Nothing may crash and no earned
// reward may be granted more than once.
#include <random>

#include "AdsTestSupport.h"

using namespace adstest;
using engine::adsdk::AdSdk;
using engine::adsdk::Fill;
using engine::adsdk::RewardOutcome;

namespace {

using Robustness = AdsFixture;

struct Outcome {
  int grants = 0;  // every grant that reached a target (cash counted from the store)
  int earned = 0;  // distinct rewards the networks handed out
};

Outcome play(AdsFixture& f, uint32_t seed, const std::function<void(AdsFixture&, std::mt19937&)>& act) {
  std::mt19937 rng(seed);
  auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
  engine::adsdk::AdSdkConfig cfg;
  cfg.chaosSeed = seed;
  cfg.loadDelaySeconds = uni(0.05, 0.8);
  cfg.rewardAfterSeconds = uni(0.1, 1.0);
  cfg.chaosMaxLateSeconds = uni(0.0, 1.5);
  SceneOptions o;
  o.gameId = rng() % 8 ? "1234" : "";
  f.start(o, cfg);
  const int frames = 120 + static_cast<int>(rng() % 120);
  for (int i = 0; i < frames; ++i) {
    act(f, rng);
    f.engine().tick(static_cast<int64_t>(uni(0.001, 0.06) * 1e9));
  }
  // Let everything on screen close and every report arrive.
  for (int i = 0; i < 400 && (f.sdk->fullScreen().kind != engine::adsdk::FullScreenKind::None ||
                              f.sdk->pendingReports() > 0 || f.engine().paused());
       ++i) {
    f.sdk->closeFullScreen();
    f.engine().tick(50'000'000);
  }
  Outcome r;
  r.grants = f.cash() / 500 + gGrants.total();
  r.earned = f.sdk->rewardsEarned();
  EXPECT_EQ(f.sdk->pendingReports(), 0u);
  EXPECT_FALSE(f.engine().paused());
  return r;
}

// One random player or device action.
void randomAction(AdsFixture& f, std::mt19937& rng) {
  const unsigned roll = rng() % 100;
  engine::Engine& e = f.engine();
  auto& m = ads::AdsManager::Instance(e);
  if (roll < 6) {
    m.ShowRewardBasedVideo(static_cast<int>(rng() % 5) - 1);
  } else if (roll < 9) {
    m.ShowInterstitial();
  } else if (roll < 12) {
    f.sdk->closeFullScreen();
  } else if (roll < 14) {
    e.loadScene(rng() % 2);
  } else if (roll < 16) {
    if (auto* menu = e.liveInstance<MenuProbe>()) menu->panels[rng() % 4]->setActive(rng() % 2);
  } else if (roll < 17) {
    if (auto* menu = e.liveInstance<MenuProbe>()) e.destroy(menu->gameObject());
  } else if (roll < 18) {
    if (auto* level = e.liveInstance<LevelProbe>()) e.destroy(level->gameObject());
  } else if (roll < 20) {
    f.sdk->setFill(rng() % 2 ? engine::adsdk::NetworkId::First : engine::adsdk::NetworkId::Second,
                   static_cast<Fill>(rng() % 3));
  } else if (roll < 21) {
    f.sdk->setNextReward(rng() % 2 ? RewardOutcome::Earn : RewardOutcome::CloseEarly);
  } else if (roll < 22) {
    f.sdk->setAutoClose(rng() % 3 == 0 ? 0.0 : (rng() % 30) / 10.0);
  } else if (roll < 24) {
    f.platform->setReachability(rng() % 2 ? engine::NetworkReachability::NotReachable
                                          : engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  } else if (roll < 26) {
    const char* ops[] = {"ShowBannerTop",    "ShowAdmobAdaptiveBannerTop", "ShowBannerRectangle",
                         "HideAllBannerAds", "HideAdmobBannerTop",         "HideAdmobBannerRectangle",
                         "ShowVexaAds",      "ShowVexaRewardedVideo",      "LoadVexaAD",
                         "AppopenAd"};
    m.operations().find(ops[rng() % 10])->call(m, 0);
  } else if (roll < 28) {
    ads::AppopenManager::Instance(e).ShowAdIfAvailable();
  } else if (roll < 30) {
    using W = AdSdk::WindowEvent;
    f.sdk->onWindowEvent(static_cast<W>(rng() % 4));
  } else if (roll < 31) {
    f.sdk->clickFullScreen();
  }
}

TEST_F(Robustness, RandomPlayAgainstFlakyNetworksNeverGrantsTwice) {
  int totalEarned = 0, totalGrants = 0;
  for (uint32_t seed = 1; seed <= 2000; ++seed) {
    SCOPED_TRACE(seed);
    SetUp();
    Outcome r = play(*this, seed, randomAction);
    ASSERT_LE(r.grants, r.earned);
    totalEarned += r.earned;
    totalGrants += r.grants;
    TearDown();
  }
  // The runs exercised rewards at all: most earned rewards reach a target.
  EXPECT_GT(totalEarned, 1000);
  EXPECT_GT(totalGrants, totalEarned / 4);
}

// Without misbehaviour every earned reward of a valid type reaches its target exactly once.
TEST_F(Robustness, AReliableNetworkGrantsEveryEarnedReward) {
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    SCOPED_TRACE(seed);
    SetUp();
    std::mt19937 rng(seed);
    engine::adsdk::AdSdkConfig cfg;
    cfg.rewardAfterSeconds = 0.5;
    start({}, cfg);
    seconds(1);
    for (int i = 0; i < 10; ++i) {
      if (rng() % 2) sdk->setNextReward(RewardOutcome::CloseEarly);
      if (rng() % 3 == 0)
        sdk->setFill(engine::adsdk::NetworkId::First, Fill::NoFill);
      else
        sdk->setFill(engine::adsdk::NetworkId::First, Fill::Fill);
      manager().ShowRewardBasedVideo(static_cast<int>(rng() % 3));
      watchAndClose(0.1 + (rng() % 10) / 10.0);
      seconds(1);
    }
    EXPECT_EQ(cash() / 500 + gGrants.total(), sdk->rewardsEarned());
    TearDown();
  }
}

}  // namespace
