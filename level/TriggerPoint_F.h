#pragma once
// Marker on the head of the bay, where the car's front must be: check is true while a collider tagged "Front" stays
// inside.
#include "engine/core/Component.h"

namespace engine {
class Collider;
}

namespace level {

class TriggerPoint_F : public engine::Component {
  CARPARK_COMPONENT(TriggerPoint_F)

 public:
  static inline bool check = false;
  static constexpr const char* kTag = "Front";

  void onEnable() override;
  void onTriggerStay(engine::Collider& other) override;
  void onTriggerExit(engine::Collider& other) override;
};

}  // namespace level
