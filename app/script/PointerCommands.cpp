// Script commands that act through the pointer as a player's finger does: taps, presses, drags,
// raw pointer events, the gear selector and the steering wheel, and expectations on labels,
// buttons and the car's speed. Every input goes through engine.input() and the UI routing.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/drivers/DrivingHands.h"
#include "app/script/ScriptDriver.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "vehicle/GearShift.h"
#include "vehicle/car.h"

namespace app {

namespace {

using engine::GameObject;
using engine::PointerEvent;
using engine::Vec2;

constexpr int kRawPointer = 0;  // "pointer down/move/up"; named fingers take ids from 1

// A finger that stays down after its command ends. The held object serves as the key: on()
// compares its address and reads nothing through it.
struct Finger {
  int id;
  GameObject* holding;  // the object the finger was pressed on
  // Where the finger was last sent, in screen coordinates. "drag" and "turn" update it, so the
  // next command goes on from there without a jump.
  Vec2 position;
};

// Fingers held down by "press", kept between commands.
struct Fingers {
  std::vector<Finger> held;
  // Each new finger takes the next id and none is given back, so a tap cannot be mixed up with a
  // finger still held. Starting at 1 leaves 0 to the raw pointer.
  int nextId = 1;
  // Returns a pointer into held, good only until the next press or drop changes the vector; null
  // when no finger holds obj.
  Finger* on(GameObject& obj) {
    for (Finger& f : held)
      if (f.holding == &obj) return &f;
    return nullptr;
  }
  // An id that is not in the list changes nothing.
  void drop(int id) {
    for (size_t i = 0; i < held.size(); ++i)
      if (held[i].id == id) {
        held.erase(held.begin() + static_cast<long>(i));
        return;
      }
  }
};

// Six significant digits without trailing zeros: 0.5 gives "0.5", 12.3456789 gives "12.3457".
std::string fmt(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

engine::UiSystem& ui(ScriptDriver& s) {
  auto* u = s.engine().system<engine::UiSystem>();
  if (!u) throw ScriptError("the game has no UI system");
  return *u;
}

// Walks up from the object that was hit. Hitting a button's label thus counts as hitting the
// button, and a null hit gives false.
bool isSelfOrDescendant(const GameObject* hit, const GameObject& root) {
  for (; hit; hit = hit->parent())
    if (hit == &root) return true;
  return false;
}

// The point a finger can touch obj at: its centre, when obj is active and nothing covers it.
Vec2 touchPoint(ScriptDriver& s, GameObject& obj, const std::string& path) {
  if (!obj.activeInHierarchy()) throw ScriptError("\"" + path + "\" is not active");
  Vec2 c = screenCentreOf(obj);
  // Asks the UI what a touch at the centre would reach. Anything other than obj or something
  // beneath it means a player's finger could not press obj there, so the command fails before an
  // event is sent.
  GameObject* top = ui(s).raycast(c);
  if (!isSelfOrDescendant(top, obj))
    throw ScriptError("\"" + path + "\" is not on top at (" + fmt(c.x) + ", " + fmt(c.y) +
                      "): " + (top ? "\"" + top->path() + "\" covers it" : "nothing there takes the pointer"));
  return c;
}

// Turns the optional seconds argument at index into frames, or uses fallback when it is absent:
// 0.2 s is 12 frames at 60 per second. Zero seconds still gives 1 frame, because moveFinger
// divides by the count. The upper limit of 600 s gives 36000 frames.
int framesFor(const std::vector<std::string>& a, size_t index, double fallback) {
  double sec = a.size() > index ? ScriptDriver::parseNumber(a[index], "seconds") : fallback;
  if (sec < 0 || sec > 600) throw ScriptError("seconds must be between 0 and 600");
  return std::max(1, static_cast<int>(std::lround(sec * ScriptDriver::kFps)));
}

// Moves a finger in a straight line to `to`, one event per frame.
void moveFinger(ScriptDriver& s, int id, Vec2 from, Vec2 to, int frames) {
  // Counting from 1 skips the starting point, where the finger already is, and makes the last t
  // exactly 1, so the finger ends on the target. With 12 frames the first event lies 1/12 of the
  // way along.
  for (int i = 1; i <= frames; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(frames);
    s.engine().input().push(PointerEvent::Type::Move, id, from + (to - from) * t);
    s.runFrames(1);
  }
}

// The object's own Text wins over one found among its children, so PATH can name either a label or
// the button around it.
engine::Text* labelOf(GameObject& obj) {
  if (auto* t = obj.get<engine::Text>()) return t;
  return obj.getInChildren<engine::Text>(true);
}

// The dynamic_cast accepts any class derived from Selectable; the first such component in the
// object's order is used.
engine::Selectable& selectableOf(GameObject& obj, const std::string& path) {
  for (auto& c : obj.components())
    if (auto* sel = dynamic_cast<engine::Selectable*>(c.get())) return *sel;
  throw ScriptError("\"" + path + "\" has no button");
}

vehicle::car& playerCar(ScriptDriver& s) {
  GameObject* player = s.engine().find("Player");
  if (!player) player = s.engine().findAny("Player");
  if (!player) throw ScriptError("no object named \"Player\"");
  auto* c = player->get<vehicle::car>();
  if (!c) throw ScriptError("\"Player\" has no car");
  return *c;
}

}  // namespace

void registerPointerCommands(ScriptDriver& d) {
  // Shared by the handlers that capture it, so it outlives this function and a finger put down by
  // "press" can be found by a later "drag", "turn" or "release".
  auto fingers = std::make_shared<Fingers>();

  d.addCommand("tap", [fingers](ScriptDriver& s, const auto& a) {
    ScriptDriver::needArgs(a, 1, 1, "tap PATH");
    GameObject& obj = s.resolvePath(a[0]);
    // Checked before an id is taken or an event sent: a covered or inactive object fails without
    // leaving a finger down.
    Vec2 c = touchPoint(s, obj, a[0]);
    int id = fingers->nextId++;
    s.engine().input().push(PointerEvent::Type::Down, id, c);
    // A frame runs between Down and Up, so the game handles the press and the release in separate
    // frames.
    s.runFrames(1);
    s.engine().input().push(PointerEvent::Type::Up, id, c);
    s.runFrames(1);
  });

  d.addCommand("press", [fingers](ScriptDriver& s, const auto& a) {
    ScriptDriver::needArgs(a, 1, 1, "press PATH");
    GameObject& obj = s.resolvePath(a[0]);
    // A second entry for the same object would be out of reach, since on() returns the first
    // match.
    if (fingers->on(obj)) throw ScriptError("\"" + a[0] + "\" is already held");
    Vec2 c = touchPoint(s, obj, a[0]);
    int id = fingers->nextId++;
    fingers->held.push_back({id, &obj, c});
    s.engine().input().push(PointerEvent::Type::Down, id, c);
    s.runFrames(1);
  });

  d.addCommand("release", [fingers](ScriptDriver& s, const auto& a) {
    ScriptDriver::needArgs(a, 1, 1, "release PATH");
    GameObject& obj = s.resolvePath(a[0]);
    // No touchPoint check here: a held finger can be lifted even when its object has since been
    // covered or switched off.
    Finger* f = fingers->on(obj);
    if (!f) throw ScriptError("\"" + a[0] + "\" is not held (press it first)");
    // Lifts the finger where it was last moved, not at the object's centre: after a press and
    // "drag PATH 100 0" that is 100 to the right of the press. This must come before drop, which
    // erases the entry f points to.
    s.engine().input().push(PointerEvent::Type::Up, f->id, f->position);
    fingers->drop(f->id);
    s.runFrames(1);
  });

  // From the finger already holding PATH, else from a new press at its centre that is released
  // at the end.
  d.addCommand("drag", [fingers](ScriptDriver& s, const auto& a) {
    ScriptDriver::needArgs(a, 3, 4, "drag PATH DX DY [SECONDS]");
    GameObject& obj = s.resolvePath(a[0]);
    Vec2 delta{static_cast<float>(ScriptDriver::parseNumber(a[1], "DX")),
               static_cast<float>(ScriptDriver::parseNumber(a[2], "DY"))};
    int frames = framesFor(a, 3, 0.2);
    if (Finger* f = fingers->on(obj)) {
      Vec2 from = f->position;
      // Stored before the frames run, so f is not needed once the game is advancing.
      f->position = from + delta;
      moveFinger(s, f->id, from, from + delta, frames);
      return;
    }
    Vec2 c = touchPoint(s, obj, a[0]);
    int id = fingers->nextId++;
    s.engine().input().push(PointerEvent::Type::Down, id, c);
    s.runFrames(1);
    moveFinger(s, id, c, c + delta, frames);
    // Let go at the same point as the last Move, so the release adds no movement of its own.
    s.engine().input().push(PointerEvent::Type::Up, id, c + delta);
    s.runFrames(1);
  });

  // Turns a finger round PATH's centre by DEGREES (positive clockwise), as a player turns the
  // steering wheel: the finger holding PATH keeps holding it; else a new finger presses at the
  // top of the wheel, turns and lets go.
  d.addCommand("turn", [fingers](ScriptDriver& s, const auto& a) {
    ScriptDriver::needArgs(a, 2, 3, "turn PATH DEGREES [SECONDS]");
    GameObject& obj = s.resolvePath(a[0]);
    double degrees = ScriptDriver::parseNumber(a[1], "degrees");
    if (std::fabs(degrees) > 3600) throw ScriptError("degrees must be between -3600 and 3600");
    int frames = framesFor(a, 2, 0.5);
    Vec2 c = screenCentreOf(obj);
    engine::RectFrame fr = engine::RectTransform::frameOf(obj);
    // The circle the finger follows is 35% of the object's height on screen, but at least 30: a
    // height of 200 gives 70, while 60 would give 21 and is raised to 30. The absolute value
    // covers a frame that is flipped vertically.
    float radius = std::max(30.0f, 0.35f * std::fabs(fr.toScreen.applyVector({0, fr.size().y}).y));
    Finger* f = fingers->on(obj);
    bool keep = f != nullptr;
    int id;
    Vec2 pos;
    if (f) {
      id = f->id;
      pos = f->position;
      // "press" puts its finger at the centre, where there is no usable angle to turn from. A
      // finger within half the radius is therefore first moved out to the circle; one farther out
      // keeps its own distance.
      if (Vec2::distance(pos, c) < radius * 0.5f) {
        // Straight up from the centre: the pointer angle stays 0, so the wheel does not turn.
        moveFinger(s, id, pos, c + Vec2{0, radius}, 3);
        pos = c + Vec2{0, radius};
      }
    } else {
      // Called for its check alone: the centre must be reachable, though the finger goes down at
      // the top of the circle.
      touchPoint(s, obj, a[0]);
      id = fingers->nextId++;
      pos = c + Vec2{0, radius};
      s.engine().input().push(PointerEvent::Type::Down, id, pos);
      s.runFrames(1);
    }
    Vec2 d0 = pos - c;
    float r = d0.magnitude();
    // The arguments are swapped from the usual y, x order, so straight up is 0 and right of the
    // centre is +90 degrees. The sine for x and cosine for y below are the matching inverse.
    float start = std::atan2(d0.x, d0.y);  // clockwise from straight up, radians
    // At most 10 degrees per event, so no step jumps across the vertical by accident.
    int steps = std::max(frames, static_cast<int>(std::ceil(std::fabs(degrees) / 10.0)));
    // Steps may outnumber frames: 720 degrees in 0.5 s is 30 frames but 72 steps of 10 degrees,
    // while 45 degrees in the same time is 30 steps of 1.5.
    for (int i = 1; i <= steps; ++i) {
      // Worked out from the start angle each time, so rounding does not build up over many steps.
      float ang = start + static_cast<float>(degrees * engine::kDeg2Rad * i / steps);
      pos = c + Vec2{std::sin(ang) * r, std::cos(ang) * r};
      s.engine().input().push(PointerEvent::Type::Move, id, pos);
      // Spreads the frames evenly over the steps by running one whenever the whole-number quotient
      // rises. With 30 frames and 72 steps the first runs after step 3 (90 / 72 = 1), and 30 run
      // in all. The limits in framesFor keep the product within int: at most 36000 * 36000.
      if (i * frames / steps != (i - 1) * frames / steps || i == steps) s.runFrames(1);
    }
    if (keep) {
      // Remembered so that a following "turn" starts from this angle and "release" lifts the
      // finger here.
      fingers->on(obj)->position = pos;
    } else {
      s.engine().input().push(PointerEvent::Type::Up, id, pos);
      s.runFrames(1);
    }
  });

  // Builds the handler for one event type. It keeps the usage pointer, not a copy, so the text
  // passed in must outlive the command, as a string literal does.
  auto raw = [](PointerEvent::Type type, const char* usage) {
    return [type, usage](ScriptDriver& s, const std::vector<std::string>& a) {
      ScriptDriver::needArgs(a, 2, 2, usage);
      Vec2 p{static_cast<float>(ScriptDriver::parseNumber(a[0], "X")),
             static_cast<float>(ScriptDriver::parseNumber(a[1], "Y"))};
      // Sent as given, with no check of what lies under the point and no entry in fingers; pairing
      // a down with an up is left to the script.
      s.engine().input().push(type, kRawPointer, p);
      s.runFrames(1);
    };
  };
  d.addCommand("pointer down", raw(PointerEvent::Type::Down, "pointer down X Y"));
  d.addCommand("pointer move", raw(PointerEvent::Type::Move, "pointer move X Y"));
  d.addCommand("pointer up", raw(PointerEvent::Type::Up, "pointer up X Y"));

  // Drags the gear selector's handle to where VALUE sits, as a player does.
  d.addCommand("gear", [fingers](ScriptDriver& s, const auto& a) {
    ScriptDriver::needArgs(a, 1, 1, "gear VALUE");
    double want = ScriptDriver::parseNumber(a[0], "gear value");
    if (want < 0 || want > 1) throw ScriptError("gear value \"" + a[0] + "\" must be between 0 and 1");
    auto* shift = s.engine().liveInstance<vehicle::GearShift>();
    if (!shift || !shift->Gear) throw ScriptError("the game has no gear selector");
    engine::Scrollbar& bar = *shift->Gear;
    if (!bar.handleRect || !bar.handleRect->gameObject().parent()) throw ScriptError("the gear selector has no handle");
    GameObject& handle = bar.handleRect->gameObject();
    // The returned centre is not used; the call makes sure that the handle can be touched before
    // the drag begins.
    touchPoint(s, handle, handle.path());
    auto [from, to] = gearDragPoints(bar, static_cast<float>(want));
    int id = fingers->nextId++;
    s.engine().input().push(PointerEvent::Type::Down, id, from);
    s.runFrames(1);
    // Six frames, a tenth of a second, from the grab point to the target.
    moveFinger(s, id, from, to, 6);
    s.engine().input().push(PointerEvent::Type::Up, id, to);
    s.runFrames(1);
    // The bar may settle on a different value from the one asked for, so the result is compared
    // with what snap makes of it. The comparison is exact.
    float expected = bar.snap(static_cast<float>(want));
    if (bar.value() != expected)
      throw ScriptError("the gear selector reads " + fmt(bar.value()) + " after the drag, expected " + fmt(expected));
  });

  d.addCommand("expect text", [](ScriptDriver& s, const auto& a) {
    ScriptDriver::needArgs(a, 2, 2, "expect text PATH \"TEXT\"");
    GameObject& obj = s.resolvePath(a[0]);
    engine::Text* t = labelOf(obj);
    if (!t) throw ScriptError("\"" + a[0] + "\" has no text label");
    // The whole text must match, case included. The message gives the label's own path, which may
    // be a child of PATH.
    if (t->text != a[1]) throw ScriptError("text of \"" + t->gameObject().path() + "\" is \"" + t->text + "\"");
  });
  d.addCommand("expect textcontains", [](ScriptDriver& s, const auto& a) {
    ScriptDriver::needArgs(a, 2, 2, "expect textcontains PATH \"TEXT\"");
    GameObject& obj = s.resolvePath(a[0]);
    engine::Text* t = labelOf(obj);
    if (!t) throw ScriptError("\"" + a[0] + "\" has no text label");
    // Passes when the text occurs anywhere in the label; on failure the full label is shown.
    if (t->text.find(a[1]) == std::string::npos)
      throw ScriptError("text of \"" + t->gameObject().path() + "\" is \"" + t->text + "\"");
  });

  d.addCommand("expect interactable", [](ScriptDriver& s, const auto& a) {
    ScriptDriver::needArgs(a, 1, 1, "expect interactable PATH");
    if (!selectableOf(s.resolvePath(a[0]), a[0]).interactable)
      throw ScriptError("\"" + a[0] + "\" is not interactable");
  });
  d.addCommand("expect notinteractable", [](ScriptDriver& s, const auto& a) {
    ScriptDriver::needArgs(a, 1, 1, "expect notinteractable PATH");
    if (selectableOf(s.resolvePath(a[0]), a[0]).interactable) throw ScriptError("\"" + a[0] + "\" is interactable");
  });

  d.addCommand("expect speed", [](ScriptDriver& s, const auto& a) {
    ScriptDriver::needArgs(a, 2, 2, "expect speed OP KMH");
    double want = ScriptDriver::parseNumber(a[1], "speed");
    float got = playerCar(s).currentSpeed();
    // The car's speed is the left operand: "expect speed > 50" holds when the car is faster than
    // 50 km/h.
    if (!ScriptDriver::compare(got, a[0], want))
      throw ScriptError("the car's speed is " + fmt(got) + " km/h, expected " + a[0] + " " + a[1]);
  });
}

}  // namespace app
