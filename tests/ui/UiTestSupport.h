/*
 * Gives UI tests a running engine, a canvas to hang widgets on and simulated touches. UiFixture's
 * constructor sets this up; a test then adds widgets and sends touches. Each touch helper queues
 * its event and runs a frame, so results can be read as soon as it returns. PointerProbe sits on a
 * widget and keeps the pointer events in order of arrival and a count of bound calls.
 */
#pragma once
// A headless engine with the UI system and one empty scene, plus a finger to poke it with.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace uitest {

// One frame at 60 per second, rounded to whole nanoseconds.
constexpr int64_t kFrameNs = 16'666'667;

// Records the pointer hooks it receives.
class PointerProbe : public engine::Component {
  CARPARK_COMPONENT(PointerProbe)
  CARPARK_OPERATIONS(PointerProbe, Click, ClickWith)

 public:
  struct Hit {
    engine::PointerEvent::Type type;
    engine::Vec2 position;
    engine::Vec2 delta;
  };
  std::vector<Hit> hits;
  int clicks = 0;
  // Stays -1 until ClickWith passes an argument; Click leaves it alone.
  int lastArg = -1;

  bool acceptsPointer() const override { return true; }
  void onPointerDown(const engine::PointerEvent& e) override { hits.push_back({e.type, e.position, e.delta}); }
  void onDrag(const engine::PointerEvent& e) override { hits.push_back({e.type, e.position, e.delta}); }
  void onPointerUp(const engine::PointerEvent& e) override { hits.push_back({e.type, e.position, e.delta}); }
  void Click() { ++clicks; }
  void ClickWith(int a) {
    ++clicks;
    lastArg = a;
  }
};

// The ui and canvas pointers refer to objects held by the engine member, so they are good only
// while the fixture lives.
struct UiFixture {
  engine::Engine engine;
  engine::UiSystem* ui = nullptr;
  engine::GameObject* canvas = nullptr;

  explicit UiFixture(engine::Vec2 screen = {1280, 720}) {
    engine.log().setEcho(false);
    engine.setScreenSize(screen);
    ui = &engine.addSystem(std::make_unique<engine::UiSystem>());
    engine.registerScene(0, "test", [](engine::Scene&) {});
    engine.loadSceneNow(0);
    canvas = &makeCanvas("Canvas");
  }

  engine::GameObject& makeCanvas(const std::string& name, int sortingOrder = 0) {
    engine::GameObject& c = engine.createObject(name);
    c.add<engine::RectTransform>();
    c.add<engine::Canvas>().sortingOrder = sortingOrder;
    return c;
  }

  // A child widget at a fixed place: anchored at the parent's bottom-left, pivot bottom-left.
  engine::GameObject& widget(engine::GameObject& parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size) {
    engine::GameObject& o = parent.createChild(name);
    // Position {100, 50} with size {200, 100} spans x 100..300 and y 50..150 from the parent's
    // corner.
    o.add<engine::RectTransform>().place({0, 0}, pos, size, {0, 0});
    return o;
  }

  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) engine.tick(kFrameNs);
  }
  void down(engine::Vec2 p, int id = 1) {
    engine.input().push(engine::PointerEvent::Type::Down, id, p);
    frame();
  }
  void move(engine::Vec2 p, int id = 1) {
    engine.input().push(engine::PointerEvent::Type::Move, id, p);
    frame();
  }
  void up(engine::Vec2 p, int id = 1) {
    engine.input().push(engine::PointerEvent::Type::Up, id, p);
    frame();
  }
  // Press and release fall in separate frames and share one id.
  void tap(engine::Vec2 p, int id = 1) {
    down(p, id);
    up(p, id);
  }
};

}  // namespace uitest
