// Canvas scaling and rect transform placement, in screen pixels with the origin bottom-left.
#include <gtest/gtest.h>

#include "tests/ui/UiTestSupport.h"

using engine::RectTransform;
using engine::Vec2;
using engine::Vec3;
using uitest::UiFixture;

namespace {
void expectNear(Vec3 got, Vec2 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}
}  // namespace

TEST(UiLayout, CanvasScalesTheReferenceResolutionToTheScreen) {
  struct Case {
    Vec2 screen;
    float scale;
  } cases[] = {
      {{1280, 720}, 1.0f},
      {{2560, 1440}, 2.0f},
      {{640, 360}, 0.5f},
      {{2560, 720}, std::sqrt(2.0f)},  // width and height blended halfway, logarithmically
  };
  for (const Case& k : cases) {
    UiFixture f(k.screen);
    EXPECT_NEAR(f.canvas->get<engine::Canvas>()->scaleFactor(), k.scale, 1e-5f);
    // A widget anchored bottom-right keeps its margin in canvas units.
    auto& o = f.canvas->createChild("W");
    auto& rt = o.add<RectTransform>().place({1, 0}, {-40, 40}, {100, 50}, {1, 0});
    auto c = rt.getWorldCorners();
    float s = k.scale;
    expectNear(c[0], {k.screen.x - 140 * s, 40 * s}, "bottom-left");
    expectNear(c[1], {k.screen.x - 140 * s, 90 * s}, "top-left");
    expectNear(c[2], {k.screen.x - 40 * s, 90 * s}, "top-right");
    expectNear(c[3], {k.screen.x - 40 * s, 40 * s}, "bottom-right");
  }
}

TEST(UiLayout, AnchorsStretchPivotAndNesting) {
  UiFixture f;
  auto& panel = f.canvas->createChild("Panel");
  panel.add<RectTransform>().stretch(100, 50, 100, 50);  // 1080 x 620 from (100, 50)
  auto& child = panel.createChild("Child");
  auto& rt = child.add<RectTransform>();
  rt.anchorMin = {0.5f, 0.0f};
  rt.anchorMax = {1.0f, 0.5f};
  rt.sizeDelta = {-20, 10};
  rt.pivot = {0, 1};
  rt.anchoredPosition = {5, 0};
  // Anchor box: x 640..1180, y 50..360; size 520 x 320; the top-left pivot sits at (645, 360).
  auto c = rt.getWorldCorners();
  expectNear(c[0], {645, 40}, "bottom-left");
  expectNear(c[2], {1165, 360}, "top-right");
  EXPECT_NEAR(rt.size().x, 520, 1e-3f);
  EXPECT_NEAR(rt.size().y, 320, 1e-3f);
  // An object without a rect transform passes its parent's rectangle through.
  auto& group = panel.createChild("Group");
  auto& inner = group.createChild("Inner");
  auto& irt = inner.add<RectTransform>().stretch();
  expectNear(irt.getWorldCorners()[0], {100, 50}, "pass-through");
}

TEST(UiLayout, RotationAndScaleTurnTheCornersAboutThePivot) {
  UiFixture f;
  auto& o = f.canvas->createChild("Wheel");
  auto& rt = o.add<RectTransform>().place({0, 0}, {200, 200}, {100, 100});
  o.transform().setLocalEulerAngles({0, 0, -90});  // a quarter turn clockwise on screen
  auto c = rt.getWorldCorners();
  // The bottom-left corner swings up to the top-left.
  expectNear(c[0], {150, 250}, "bottom-left after turn");
  expectNear(c[2], {250, 150}, "top-right after turn");
  EXPECT_NEAR(rt.screenCenter().x, 200, 1e-3f);
  EXPECT_TRUE(rt.containsScreenPoint({240, 240}));
  o.transform().setLocalEulerAngles({0, 0, -45});
  EXPECT_FALSE(rt.containsScreenPoint({248, 248}));  // the corner of the unturned square
  o.transform().setLocalEulerAngles({0, 0, 0});
  o.transform().setLocalScale({2, 0.5f, 1});
  auto s = rt.getWorldCorners();
  expectNear(s[0], {100, 175}, "scaled bottom-left");
}
