#pragma once
// What the five bay markers share: a flag of the class, true while a collider with the class's tag
// stays inside a volume of that class, cleared each time the volume becomes active.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/physics/Collider.h"

namespace level {

template <class Marker>
struct BayMarker {
  static void enabled() { Marker::check = false; }
  static void stay(engine::Collider& other, std::string_view tag) {
    if (other.gameObject().compareTag(tag)) Marker::check = true;
  }
  static void exit(engine::Collider& other, std::string_view tag) {
    if (other.gameObject().compareTag(tag)) Marker::check = false;
  }
};

}  // namespace level
