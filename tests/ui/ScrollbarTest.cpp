// Scroll bars: steps, handle placement, dragging the handle and pressing the track.
#include <gtest/gtest.h>

#include "engine/ui/Scrollbar.h"
#include "tests/ui/UiTestSupport.h"

using engine::RectTransform;
using engine::Scrollbar;
using engine::Vec2;
using uitest::PointerProbe;
using uitest::UiFixture;

namespace {

struct Bar {
  Scrollbar* bar;
  RectTransform* handle;
  PointerProbe* probe;
};

// A vertical four-step bar, 300 units tall from (100, 100), handle a quarter of it.
Bar makeBar(UiFixture& f, Scrollbar::Direction dir = Scrollbar::Direction::BottomToTop) {
  auto& o = f.widget(*f.canvas, "Bar", {100, 100}, {60, 300});
  o.add<engine::Image>();
  auto& bar = o.add<Scrollbar>();
  bar.direction = dir;
  bar.numberOfSteps = 4;
  bar.size = 0.25f;
  auto& area = o.createChild("Sliding Area");
  area.add<RectTransform>().stretch();
  auto& h = area.createChild("Handle");
  auto& hrt = h.add<RectTransform>().stretch();
  h.add<engine::Image>();
  bar.handleRect = &hrt;
  bar.updateHandle();
  auto& probe = o.add<PointerProbe>();
  bar.onValueChanged.bind(probe, "Click");
  return {&bar, &hrt, &probe};
}

}  // namespace

TEST(UiScrollbar, ValuesSnapToSteps) {
  UiFixture f;
  Bar b = makeBar(f);
  struct Case {
    float in, out;
  } cases[] = {{0.0f, 0.0f}, {0.1f, 0.0f}, {0.2f, 1.0f / 3}, {0.34f, 1.0f / 3},    {0.5f, 2.0f / 3},
               {0.9f, 1.0f}, {1.7f, 1.0f}, {-3.0f, 0.0f},    {std::nanf(""), 0.0f}};
  for (const Case& k : cases) EXPECT_FLOAT_EQ(b.bar->snap(k.in), k.out) << k.in;
  // The snapped values the gear needs: exactly 0 and 1, and a park step inside 0.2..0.4.
  EXPECT_EQ(b.bar->snap(1.0f), 1.0f);
  EXPECT_GE(b.bar->snap(0.3f), 0.2f);
  EXPECT_LE(b.bar->snap(0.3f), 0.4f);
  b.bar->numberOfSteps = 0;
  EXPECT_FLOAT_EQ(b.bar->snap(0.123f), 0.123f);
}

TEST(UiScrollbar, EveryChangeFiresOnceAndTheHandleFollows) {
  UiFixture f;
  Bar b = makeBar(f);
  b.bar->setValue(0.0f);  // unchanged
  EXPECT_EQ(b.probe->clicks, 0);
  b.bar->setValue(0.4f);
  EXPECT_EQ(b.probe->clicks, 1);
  b.bar->setValue(0.3f);  // snaps to the same step
  EXPECT_EQ(b.probe->clicks, 1);
  b.bar->setValueWithoutNotify(1.0f);
  EXPECT_EQ(b.probe->clicks, 1);
  // At 1 the handle fills the top quarter.
  auto c = b.handle->getWorldCorners();
  EXPECT_NEAR(c[0].y, 100 + 225, 1e-3f);
  EXPECT_NEAR(c[2].y, 400, 1e-3f);
}

TEST(UiScrollbar, DraggingTheHandleMovesTheValueLikeAFinger) {
  UiFixture f;
  Bar b = makeBar(f);
  // Grab the handle a little off its centre (137.5 at value 0) and drag up step by step.
  f.down({130, 150});
  EXPECT_EQ(b.bar->value(), 0.0f);
  f.move({130, 150 + 75});
  EXPECT_FLOAT_EQ(b.bar->value(), 1.0f / 3);
  f.move({130, 150 + 140});
  EXPECT_FLOAT_EQ(b.bar->value(), 2.0f / 3);
  f.move({130, 700});  // far past the end
  EXPECT_EQ(b.bar->value(), 1.0f);
  f.move({130, 150 + 80});
  f.up({130, 150 + 80});
  EXPECT_FLOAT_EQ(b.bar->value(), 1.0f / 3);
  EXPECT_EQ(b.probe->clicks, 4);  // 1/3, 2/3, 1, 1/3
}

TEST(UiScrollbar, TrackPressStepsTowardThePressAndReversedDirections) {
  UiFixture f;
  Bar b = makeBar(f, Scrollbar::Direction::TopToBottom);
  // Value 0 sits at the top; a press near the bottom steps one step down the bar.
  auto c = b.handle->getWorldCorners();
  EXPECT_NEAR(c[2].y, 400, 1e-3f);
  f.tap({130, 110});
  EXPECT_FLOAT_EQ(b.bar->value(), 1.0f / 3);
  b.bar->interactable = false;
  f.tap({130, 110});
  EXPECT_FLOAT_EQ(b.bar->value(), 1.0f / 3);
}
