// Script commands of the in-level camera and the driving aids: "expect camera" (the view shown,
// or "clear": nothing opaque between the camera and the car), "expect framed bay" (the car and the
// bay on screen, clear of the HUD's widgets), "expect touches" and "expect failreason".
#include <cstdio>
#include <string>
#include <vector>

#include "app/script/ScriptDriver.h"
#include "engine/adsdk/AdRuntime.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "level/CarPlay.h"
#include "level/FollowCamera.h"
#include "level/ParkingSensors.h"

namespace app {

namespace {

// These names are compared as text with the words "expect camera" accepts, so both must change
// together. A value without a case of its own reads as "chase", and so would a newly added view
// until it gets one.
const char* shownName(level::FollowCamera::Shown s) {
  switch (s) {
    case level::FollowCamera::Shown::Top:
      return "top";
    case level::FollowCamera::Shown::Near:
      return "near";
    case level::FollowCamera::Shown::Rear:
      return "rear";
    default:
      return "chase";
  }
}

// The in-level camera rig, on screen with a car to follow.
level::FollowCamera& liveRig(ScriptDriver& s) {
  // The rig must exist, be active with all its parents, and have a target, tested in that order so
  // that a null rig is never dereferenced. The target test also serves cameraSeesCar, which uses
  // rig.target unchecked.
  auto* rig = s.engine().liveInstance<level::FollowCamera>();
  if (!rig || !rig->gameObject().activeInHierarchy() || !rig->target)
    throw ScriptError("the in-level camera is not on screen");
  return *rig;
}

}  // namespace

// Needs a rig whose target is set, since it is dereferenced straight away. The script command gets
// that guarantee from liveRig; any other caller has to check for itself.
bool cameraSeesCar(engine::Engine& e, level::FollowCamera& rig) {
  return level::Occluders::clearView(e, &rig.target->gameObject(), &rig.gameObject(), rig.transform().position(),
                                     level::Occluders::sightPoints(*rig.target));
}

void registerAidCommands(ScriptDriver& d) {
  d.addCommand("expect sensor", [](ScriptDriver& s, const auto& a) {
    ScriptDriver::needArgs(a, 3, 3, "expect sensor SECTOR OP METRES");
    // A negative index means the name is unknown. It must be caught here, before the index is used
    // to read a distance.
    const int sector = level::ParkingSensors::sectorNamed(a[0].c_str());
    if (sector < 0)
      throw ScriptError("sensor sector \"" + a[0] +
                        "\" is not one of front-left, front, front-right, right, rear-right, rear, rear-left, left");
    // Parsed before the sensors are looked up, so a malformed number is reported as such even when
    // no car is in play.
    const double want = ScriptDriver::parseNumber(a[2], "metres");
    auto* sensors = s.engine().liveInstance<level::ParkingSensors>();
    if (!sensors || !sensors->gameObject().activeInHierarchy())
      throw ScriptError("no car with parking sensors in play");
    const float got = sensors->distance(sector);
    // Compares the full reading, while the message rounds it to two decimals. A reading of 0.499
    // fails ">= 0.5" and is then printed as 0.50.
    if (!ScriptDriver::compare(got, a[1], want)) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.2f", got);
      throw ScriptError("sensor " + a[0] + " reads " + buf + " m, expected " + a[1] + " " + a[2]);
    }
  });
  d.addCommand("expect touches", [](ScriptDriver& s, const auto& a) {
    ScriptDriver::needArgs(a, 2, 2, "expect touches OP N");
    // Touches are counted whole, so the wanted value goes through parseInt rather than parseNumber
    // as the metres above do.
    const double want = ScriptDriver::parseInt(a[1], "touch count");
    auto* watcher = s.engine().liveInstance<level::CarPlay>();
    if (!watcher) throw ScriptError("no car with a collision watcher");
    const int got = watcher->touches();
    if (!ScriptDriver::compare(got, a[0], want))
      throw ScriptError("touches are " + std::to_string(got) + ", expected " + a[0] + " " + a[1]);
  });
  d.addCommand("expect failreason", [](ScriptDriver& s, const auto& a) {
    ScriptDriver::needArgs(a, 1, 1, "expect failreason \"TEXT\"");
    engine::GameObject& o = s.resolvePath("panelGamefail/FailReason");
    auto* label = o.get<engine::Text>();
    if (!label) throw ScriptError("the fail panel's reason line has no label");
    // Tested before the text is compared, so a reason still held by a hidden panel does not
    // satisfy the script.
    if (!o.activeInHierarchy()) throw ScriptError("the fail panel is not on screen");
    // Any part of the reason is enough, but the match is case-sensitive.
    if (label->text.find(a[0]) == std::string::npos)
      throw ScriptError("the fail reason is \"" + label->text + "\", expected it to contain \"" + a[0] + "\"");
  });
  d.addCommand("expect camera", [](ScriptDriver& s, const auto& a) {
    ScriptDriver::needArgs(a, 1, 1, "expect camera chase|top|near|rear|clear");
    level::FollowCamera& rig = liveRig(s);
    // "clear" is a question about the line of sight and not the name of a view, so it is answered
    // and left before the view names are checked.
    if (a[0] == "clear") {
      if (!cameraSeesCar(s.engine(), rig)) throw ScriptError("something opaque stands between the camera and the car");
      return;
    }
    if (a[0] != "chase" && a[0] != "top" && a[0] != "near" && a[0] != "rear")
      throw ScriptError("camera view \"" + a[0] + "\" is not one of chase, top, near, rear, clear");
    std::string got = shownName(rig.shown());
    if (got != a[0]) throw ScriptError("the camera shows the " + got + " view, expected " + a[0]);
  });
  d.addCommand("expect framed", [](ScriptDriver& s, const auto& a) {
    ScriptDriver::needArgs(a, 1, 1, "expect framed bay");
    if (a[0] != "bay") throw ScriptError("expect framed takes \"bay\"");
    level::FollowCamera& rig = liveRig(s);
    const auto* cam = rig.gameObject().get<engine::Camera>();
    std::vector<engine::Vec3> points;
    // The camera is tested first, so framedPoints is not asked to fill the list when there is
    // nothing to project the points with.
    if (!cam || !rig.framedPoints(points)) throw ScriptError("no bay in play");
    std::vector<level::ScreenRect> hud;
    std::vector<engine::adsdk::BannerRect> banners;
    const engine::Vec2 screen = s.engine().screenSize();
    // The rectangles are tested against the projected corners below, so both have to be in the
    // same screen coordinates.
    level::coveredRects(s.engine(), rig.hud, screen, hud, banners);
    for (size_t i = 0; i < points.size(); ++i) {
      const engine::Vec3 p = cam->worldToScreenPoint(points[i]);
      // The points alternate between car and bay, and i / 2 + 1 numbers the corners from 1: index
      // 0 is car corner 1, index 5 is bay corner 3. The order in which framedPoints fills the list
      // must keep to this.
      const char* what = i % 2 == 0 ? "car" : "bay";
      char where[160];
      const engine::Vec3 c = rig.transform().position();
      // Built before the tests because both errors below begin with it. snprintf cuts the text to
      // the buffer if it is ever too long.
      std::snprintf(where, sizeof where, "%s corner %zu at (%.0f, %.0f), camera at (%.1f, %.1f, %.1f)", what, i / 2 + 1,
                    p.x, p.y, c.x, c.y, c.z);
      // A point with z of zero or less is not in front of the camera, yet its x and y could still
      // fall within the screen, so the depth has to be tested as well. Points exactly on an edge
      // count as on screen.
      if (p.z <= 0 || p.x < 0 || p.y < 0 || p.x > screen.x || p.y > screen.y)
        throw ScriptError(std::string(where) + " is off the screen");
      // The first covered corner ends the command, so later corners that are also covered go
      // unreported.
      for (const level::ScreenRect& r : hud)
        if (r.contains({p.x, p.y}))
          throw ScriptError(std::string(where) + " is under a widget of the HUD or a banner");
    }
  });
}

}  // namespace app
