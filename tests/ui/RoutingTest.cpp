// Pointer routing: topmost widget, drags kept by the pressed widget, selection, buttons.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/ui/UiTestSupport.h"

using engine::Button;
using engine::GameObject;
using engine::PointerEvent;
using engine::Vec2;
using uitest::PointerProbe;
using uitest::UiFixture;

TEST(UiRouting, PressGoesToTopmostSiblingAndCanvas) {
  UiFixture f;
  // Two overlapping siblings on the first canvas, a third widget on a later canvas.
  auto& a = f.widget(*f.canvas, "A", {100, 100}, {200, 200});
  auto& pa = a.add<PointerProbe>();
  auto& b = f.widget(*f.canvas, "B", {150, 150}, {200, 200});
  auto& pb = b.add<PointerProbe>();
  auto& later = f.makeCanvas("Later");
  auto& c = f.widget(later, "C", {300, 300}, {100, 100});
  auto& pc = c.add<PointerProbe>();

  struct Case {
    Vec2 at;
    GameObject* expect;
  } cases[] = {
      {{120, 120}, &a},  // only A
      {{200, 200}, &b},  // A and B overlap: the later sibling is on top
      {{320, 320}, &c},  // B and C overlap: the later canvas is on top
      {{600, 600}, nullptr},
  };
  for (const Case& k : cases) EXPECT_EQ(f.ui->raycast(k.at), k.expect) << k.at.x << "," << k.at.y;

  f.tap({200, 200});
  EXPECT_TRUE(pa.hits.empty());
  ASSERT_EQ(pb.hits.size(), 2u);
  EXPECT_EQ(pb.hits[0].type, PointerEvent::Type::Down);
  EXPECT_EQ(pb.hits[1].type, PointerEvent::Type::Up);

  // A higher sorting order puts the first canvas on top of the later one.
  f.canvas->get<engine::Canvas>()->sortingOrder = 5;
  EXPECT_EQ(f.ui->raycast({320, 320}), &b);
  // Inactive widgets take nothing; what is beneath them is hit.
  b.setActive(false);
  EXPECT_EQ(f.ui->raycast({200, 200}), &a);
  EXPECT_TRUE(pc.hits.empty());
}

TEST(UiRouting, DragsAndReleaseStayWithThePressedWidgetWithMotion) {
  UiFixture f;
  auto& a = f.widget(*f.canvas, "A", {0, 0}, {100, 100});
  auto& pa = a.add<PointerProbe>();
  auto& b = f.widget(*f.canvas, "B", {400, 0}, {100, 100});
  auto& pb = b.add<PointerProbe>();
  f.down({50, 50});
  f.move({80, 60});
  f.move({450, 50});  // over B now: A keeps the drag
  f.up({460, 40});
  ASSERT_EQ(pa.hits.size(), 4u);
  EXPECT_EQ(pa.hits[1].type, PointerEvent::Type::Move);
  EXPECT_EQ(pa.hits[1].delta, (Vec2{30, 10}));
  EXPECT_EQ(pa.hits[2].delta, (Vec2{370, -10}));
  EXPECT_EQ(pa.hits[3].type, PointerEvent::Type::Up);
  EXPECT_EQ(pa.hits[3].position, (Vec2{460, 40}));
  EXPECT_TRUE(pb.hits.empty());
}

TEST(UiRouting, TwoFingersAreRoutedEachToTheirOwnWidget) {
  UiFixture f;
  auto& pa = f.widget(*f.canvas, "Wheel", {0, 0}, {200, 200}).add<PointerProbe>();
  auto& pb = f.widget(*f.canvas, "Pedal", {1000, 0}, {100, 200}).add<PointerProbe>();
  f.down({1050, 100}, 7);
  f.down({100, 100}, 3);
  f.move({150, 150}, 3);
  f.up({1050, 100}, 7);
  f.move({160, 150}, 3);
  ASSERT_EQ(pb.hits.size(), 2u);
  EXPECT_EQ(pb.hits[1].type, PointerEvent::Type::Up);
  ASSERT_EQ(pa.hits.size(), 3u);
  EXPECT_EQ(pa.hits[2].delta, (Vec2{10, 0}));
}

TEST(UiRouting, LabelOverAButtonPassesThePressToTheButton) {
  UiFixture f;
  auto& btn = f.widget(*f.canvas, "Play2", {100, 100}, {200, 80});
  btn.add<engine::Image>();
  auto& button = btn.add<Button>();
  auto& probe = btn.add<PointerProbe>();
  button.onClick.bind(probe, "Click");
  auto& label = btn.createChild("Text");
  label.add<engine::RectTransform>().stretch();
  label.add<engine::Text>("Play").raycastTarget = true;
  EXPECT_EQ(f.ui->raycast({200, 140}), &label);
  EXPECT_EQ(f.ui->handlerAt({200, 140}), &btn);
  f.tap({200, 140});
  EXPECT_EQ(probe.clicks, 1);
  EXPECT_EQ(f.ui->currentSelectedGameObject(), &btn);
}

TEST(UiRouting, AnImageWithoutHandlerBlocksWhatIsBeneath) {
  UiFixture f;
  auto& under = f.widget(*f.canvas, "Under", {0, 0}, {300, 300}).add<PointerProbe>();
  auto& cover = f.widget(*f.canvas, "Cover", {0, 0}, {300, 300});
  auto& img = cover.add<engine::Image>();
  f.tap({100, 100});
  EXPECT_TRUE(under.hits.empty());
  img.raycastTarget = false;  // a decoration that lets the pointer through
  f.tap({100, 100});
  EXPECT_EQ(under.hits.size(), 2u);
}

TEST(UiButtons, ClickSelectionAndInteractable) {
  UiFixture f;
  auto make = [&](const char* name, Vec2 pos) -> std::pair<Button*, PointerProbe*> {
    auto& o = f.widget(*f.canvas, name, pos, {100, 50});
    o.add<engine::Image>();
    auto& b = o.add<Button>();
    auto& p = o.add<PointerProbe>();
    b.onClick.bind(p, "ClickWith", 7);
    return {&b, &p};
  };
  auto [b1, p1] = make("1", {0, 0});
  auto [b2, p2] = make("2", {200, 0});
  auto& plain = f.widget(*f.canvas, "Plain", {400, 0}, {100, 50});
  plain.add<engine::Image>();

  f.tap({50, 25});
  EXPECT_EQ(p1->clicks, 1);
  EXPECT_EQ(p1->lastArg, 7);
  EXPECT_EQ(f.ui->currentSelectedGameObject(), &b1->gameObject());
  f.tap({250, 25});
  EXPECT_EQ(f.ui->currentSelectedGameObject(), &b2->gameObject());

  // Released away from the button: no click, though it was pressed.
  f.down({50, 25});
  f.move({600, 25});
  f.up({600, 25});
  EXPECT_EQ(p1->clicks, 1);

  // A button that is not interactable takes no click and does not become selected.
  b2->interactable = false;
  f.tap({250, 25});
  EXPECT_EQ(p2->clicks, 0 + 1);  // only the first tap above clicked it
  EXPECT_EQ(f.ui->currentSelectedGameObject(), nullptr);
  EXPECT_EQ(b2->tintColor(), b2->colors.disabledColor);

  // Pressing something that is not selectable clears the selection.
  f.tap({50, 25});
  EXPECT_EQ(f.ui->currentSelectedGameObject(), &b1->gameObject());
  f.tap({450, 25});
  EXPECT_EQ(f.ui->currentSelectedGameObject(), nullptr);
}

TEST(UiButtons, SelectionForgetsADestroyedWidget) {
  UiFixture f;
  auto& o = f.widget(*f.canvas, "B", {0, 0}, {100, 50});
  o.add<engine::Image>();
  o.add<Button>();
  f.tap({50, 25});
  ASSERT_EQ(f.ui->currentSelectedGameObject(), &o);
  f.engine.destroy(o);
  f.frame();
  EXPECT_EQ(f.ui->currentSelectedGameObject(), nullptr);
}

TEST(UiBindings, NamesAreCheckedWhenBound) {
  UiFixture f;
  auto& o = f.widget(*f.canvas, "B", {0, 0}, {100, 50});
  auto& b = o.add<Button>();
  auto& p = o.add<PointerProbe>();
  EXPECT_THROW(b.onClick.bind(p, "Clik"), engine::UnknownOperation);
  EXPECT_THROW(b.onClick.bind(p, "Nope", 3), engine::UnknownOperation);
  EXPECT_THROW(b.onClick.bind(p, "Click", 3), std::invalid_argument);  // takes no argument
  EXPECT_EQ(b.onClick.bindingCount(), 0u);
  b.onClick.bind(p, "ClickWith");  // an int operation bound without one gets 0
  b.onClick.invoke();
  EXPECT_EQ(p.lastArg, 0);

  // A bad name in a scene's data fails the build of the scene.
  engine::Engine e;
  e.log().setEcho(false);
  e.addSystem(std::make_unique<engine::UiSystem>());
  e.registerScene(0, "bad", [](engine::Scene& s) {
    auto& root = s.create("Canvas");
    auto& btn = root.createChild("clickNext");
    btn.add<Button>().onClick.bind(btn.add<PointerProbe>(), "clickNext");
  });
  EXPECT_THROW(e.loadSceneNow(0), engine::UnknownOperation);
}

namespace {
// Notes whether it had started when a finger first reached it.
class StartProbe : public engine::Component {
  CARPARK_COMPONENT(StartProbe)

 public:
  bool started = false;
  int pressesBeforeStart = 0;
  int presses = 0;
  bool acceptsPointer() const override { return true; }
  void onStart() override { started = true; }
  void onPointerDown(const engine::PointerEvent&) override {
    ++presses;
    if (!started) ++pressesBeforeStart;
  }
};
}  // namespace

// A panel shown in one frame and pressed in the next (the finger was already on its way) must
// meet components that have started: a press handler may rely on what its start wired up.
TEST(UiRouting, APressInTheFirstFrameAWidgetIsShownReachesItStarted) {
  UiFixture f;
  auto& panel = f.widget(*f.canvas, "Panel", {0, 0}, {100, 50});
  panel.setActive(false);
  auto& probe = panel.add<StartProbe>();
  f.frame();
  panel.setActive(true);  // e.g. a delayed call shows the panel at the end of a frame
  f.down({50, 25});
  EXPECT_EQ(probe.presses, 1);
  EXPECT_EQ(probe.pressesBeforeStart, 0);
}
