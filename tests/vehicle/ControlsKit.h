/*
 * Gives each test its own running engine and turns test intents into finger events. The
 * constructor adds the systems, registers a scene whose builder fills the car and panel, loads it
 * and runs one frame. After that a pointer helper queues one event and ticks one frame, so its
 * effect can be read as soon as the call returns. Positions are read from the current layout in
 * screen coordinates, and fingers are told apart by the id the test passes.
 */
#pragma once
// The player's car on flat ground with the driving panel on a canvas, in a headless engine with
// physics, audio and the UI system; fingers press the panel through engine.input().
#include <cmath>
#include <memory>

#include "content/CarFactory.h"
#include "content/scenes/DrivingPanel.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/UiSystem.h"
#include "vehicle/BreakButton.h"
#include "vehicle/GearShift.h"
#include "vehicle/RaceButton.h"
#include "vehicle/SteerWheel.h"
#include "vehicle/car.h"

namespace controls_test {

using engine::PointerEvent;
using engine::Vec2;

// The engine is declared first and so destroyed last, after the structs that point into its scene.
struct Rig {
  engine::Engine engine;
  content::CarParts car;
  content::DrivingPanel panel;
  // Null until the constructor has run the first frame and copied it from the controller.
  engine::GameObject* backlight = nullptr;

  Rig() {
    engine.log().setEcho(false);
    engine.addSystem(std::make_unique<engine::PhysicsWorld>());
    engine.addSystem(std::make_unique<engine::AudioSystem>());
    engine.addSystem(std::make_unique<engine::UiSystem>());
    engine.registerScene(0, "drive", [&](engine::Scene& s) {
      auto& ground = s.create("Ground");
      // The box is 1 high and sits half a unit down, so its top face is at y = 0.
      ground.transform().setLocalPosition({0, -0.5f, 0});
      ground.add<engine::BoxCollider>().size = {400, 1, 400};
      car = content::buildPlayerCar(s);
      auto& canvas = s.create("Canvas");
      canvas.add<engine::RectTransform>();
      canvas.add<engine::Canvas>();
      auto& play = canvas.createChild("panelGamePlay");
      play.add<engine::RectTransform>().stretch();
      panel = content::buildDrivingPanel(play);
    });
    engine.loadSceneNow(0);
    frames(1);
    backlight = car.controller->backlight;
  }

  vehicle::car& controller() { return *car.controller; }
  engine::Scrollbar& gear() { return *panel.gear; }
  Vec2 wheelCentre() const { return panel.steerWheel->centre(); }
  float wheelAngle() const { return panel.steerWheel->wheelAngle; }

  void frames(int n) {
    // One sixtieth of a second in nanoseconds, so 60 frames make about one second.
    for (int i = 0; i < n; ++i) engine.tick(16'666'667);
  }
  void down(Vec2 p, int id) {
    engine.input().push(PointerEvent::Type::Down, id, p);
    frames(1);
  }
  void move(Vec2 p, int id) {
    engine.input().push(PointerEvent::Type::Move, id, p);
    frames(1);
  }
  void up(Vec2 p, int id) {
    engine.input().push(PointerEvent::Type::Up, id, p);
    frames(1);
  }
  Vec2 centreOf(engine::GameObject& o) const { return o.get<engine::RectTransform>()->screenCenter(); }
  void press(engine::Component& c, int id) { down(centreOf(c.gameObject()), id); }
  void release(engine::Component& c, int id) { up(centreOf(c.gameObject()), id); }

  // A point on a circle about the wheel's centre, `deg` clockwise from straight up.
  Vec2 onWheel(float deg, float radius = 100) const {
    float r = deg * engine::kDeg2Rad;
    return wheelCentre() + Vec2{std::sin(r) * radius, std::cos(r) * radius};
  }

  // Drags the gear selector's handle to the place of `value`, as a finger does.
  void shiftTo(float value, int id = 9) {
    engine::RectTransform& handle = *gear().handleRect;
    engine::RectFrame area = engine::RectTransform::frameOf(*handle.gameObject().parent());
    Vec2 from = handle.screenCenter();
    // The handle's centre can travel only the area's height less the handle's own. With a height
    // of 200 and a size of 0.2 the handle is 40 long, and value 0.5 puts its centre 100 above the
    // bottom.
    float hs = area.size().y * gear().size;
    Vec2 local{0, area.min.y + hs * 0.5f + value * (area.size().y - hs)};
    Vec2 to{from.x, area.toScreen.apply(local).y};
    down(from, id);
    // The fourth move lands exactly on the target, so the lift adds no motion.
    for (int i = 1; i <= 4; ++i) move(from + (to - from) * (i / 4.0f), id);
    up(to, id);
  }
};

}  // namespace controls_test
