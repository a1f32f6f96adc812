#pragma once
// What the five bay markers share: a flag of the class, true while a collider with the class's tag
// stays inside a volume of that class, cleared each time the volume becomes active.
#include "engine/core/Component.h"
#include "engine/physics/Collider.h"

namespace level {

// Marker supplies `static bool check` and `static constexpr const char* kTag`.
template <class Marker>
class BayMarker : public engine::Component {
 public:
  void onEnable() override { Marker::check = false; }
  void onTriggerStay(engine::Collider& other) override {
    if (other.gameObject().compareTag(Marker::kTag)) Marker::check = true;
  }
  void onTriggerExit(engine::Collider& other) override {
    if (other.gameObject().compareTag(Marker::kTag)) Marker::check = false;
  }
};

}  // namespace level
