// Script commands of the in-level camera and the driving aids: "expect camera" (the view shown,
// or "clear": nothing opaque between the camera and the car).
#include <string>

#include "app/script/ScriptDriver.h"
#include "level/FollowCamera.h"

namespace app {

namespace {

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
  auto* rig = s.engine().liveInstance<level::FollowCamera>();
  if (!rig || !rig->gameObject().activeInHierarchy() || !rig->target)
    throw ScriptError("the in-level camera is not on screen");
  return *rig;
}

}  // namespace

bool cameraSeesCar(engine::Engine& e, level::FollowCamera& rig) {
  return level::Occluders::clearView(e, &rig.target->gameObject(), &rig.gameObject(), rig.transform().position(),
                                     level::Occluders::sightPoints(*rig.target));
}

void registerAidCommands(ScriptDriver& d) {
  d.addCommand("expect camera", [](ScriptDriver& s, const auto& a) {
    ScriptDriver::needArgs(a, 1, 1, "expect camera chase|top|near|rear|clear");
    level::FollowCamera& rig = liveRig(s);
    if (a[0] == "clear") {
      if (!cameraSeesCar(s.engine(), rig)) throw ScriptError("something opaque stands between the camera and the car");
      return;
    }
    if (a[0] != "chase" && a[0] != "top" && a[0] != "near" && a[0] != "rear")
      throw ScriptError("camera view \"" + a[0] + "\" is not one of chase, top, near, rear, clear");
    std::string got = shownName(rig.shown());
    if (got != a[0]) throw ScriptError("the camera shows the " + got + " view, expected " + a[0]);
  });
}

}  // namespace app
