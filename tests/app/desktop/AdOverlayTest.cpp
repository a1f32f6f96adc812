// The advert overlay over the stand-in networks: visible banners become labelled quads at their
// anchors, the full-screen creative covers the screen and takes the pointer (close button closes,
// elsewhere clicks), and a pointer the game already held still gets its release.
#include <gtest/gtest.h>

#include <memory>

#include "app/desktop/AdOverlay.h"
#include "engine/adsdk/AdSdk.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"

using namespace engine;
using namespace engine::adsdk;
using app::AdOverlay;

namespace {

constexpr int64_t kFrame = 16'666'667;
const Vec2 kScreen{1280, 720};

struct Rig {
  Engine engine;
  AdSdk* sdk;
  Rig() {
    engine.log().setEcho(false);
    engine.setScreenSize(kScreen);
    engine.addSystem(std::make_unique<Platform>());
    sdk = &engine.addSystem(std::make_unique<AdSdk>());
    engine.registerScene(0, "s", [](Scene& s) { s.create("Root"); });
    engine.loadSceneNow(0);
  }
  void seconds(double s) {
    for (int64_t n = static_cast<int64_t>(s * 60 + 0.5); n > 0; --n) engine.tick(kFrame);
  }
};

bool inside(const Quad2D& q, const app::ScreenRect& r) {
  for (Vec2 c : q.corners)
    if (c.x < r.min.x - 0.01f || c.x > r.max.x + 0.01f || c.y < r.min.y - 0.01f || c.y > r.max.y + 0.01f) return false;
  return true;
}

}  // namespace

TEST(AdOverlay, AShownBannerDrawsAtItsAnchorAndAHiddenOneDoesNot) {
  Rig rig;
  AdOverlay overlay(*rig.sdk);
  auto banner = rig.sdk->first().createBannerView("unit-b", AdSize::banner(), AdPosition::Bottom);
  banner->loadAd({});
  DrawList2D list;
  overlay.paint(kScreen, list);
  EXPECT_TRUE(list.empty());  // not loaded yet

  rig.seconds(1);
  ASSERT_TRUE(rig.sdk->bannerOnScreen(AdSize::Kind::Standard));
  overlay.paint(kScreen, list);
  BannerState st = rig.sdk->banners().front();
  app::ScreenRect at = AdOverlay::bannerRect(st, kScreen);
  EXPECT_EQ(at.min, (Vec2{480, 0}));
  EXPECT_EQ(at.max, (Vec2{800, 50}));
  // The creative and its label's letters, all within the banner.
  ASSERT_GT(list.quads().size(), 10u);
  for (const Quad2D& q : list.quads()) EXPECT_TRUE(inside(q, at));

  banner->hide();
  list.clear();
  overlay.paint(kScreen, list);
  EXPECT_TRUE(list.empty());
}

TEST(AdOverlay, TheFullScreenCreativeTakesThePointerAndItsCloseButtonClosesIt) {
  Rig rig;
  AdOverlay overlay(*rig.sdk);
  using T = PointerEvent::Type;
  // A finger already on a control when the advert comes up.
  EXPECT_FALSE(overlay.handlePointer(T::Down, 3, {100, 100}, kScreen));

  auto ad = rig.sdk->first().createInterstitialAd("unit-i");
  ad->loadAd({});
  rig.seconds(1);
  ad->show();
  ASSERT_EQ(rig.sdk->fullScreen().kind, FullScreenKind::Interstitial);
  ASSERT_TRUE(rig.engine.paused());

  DrawList2D list;
  overlay.paint(kScreen, list);
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list.quads().front().corners[0], (Vec2{0, 0}));
  EXPECT_EQ(list.quads().front().corners[2], kScreen);

  EXPECT_TRUE(overlay.handlePointer(T::Move, 3, {110, 100}, kScreen));
  EXPECT_FALSE(overlay.handlePointer(T::Up, 3, {110, 100}, kScreen));  // the game gets its release
  EXPECT_TRUE(overlay.handlePointer(T::Down, 0, {640, 360}, kScreen));
  EXPECT_TRUE(rig.engine.log().contains("creative clicked"));
  EXPECT_TRUE(overlay.handlePointer(T::Up, 0, {640, 360}, kScreen));
  EXPECT_EQ(rig.sdk->fullScreen().kind, FullScreenKind::Interstitial);

  app::ScreenRect close = AdOverlay::closeButton(kScreen);
  EXPECT_TRUE(overlay.handlePointer(T::Down, 1, (close.min + close.max) * 0.5f, kScreen));
  EXPECT_EQ(rig.sdk->fullScreen().kind, FullScreenKind::None);
  EXPECT_TRUE(rig.engine.log().contains("closed by the player"));
  rig.seconds(0.1);
  EXPECT_FALSE(rig.engine.paused());
  EXPECT_FALSE(overlay.handlePointer(T::Down, 0, {640, 360}, kScreen));
}
