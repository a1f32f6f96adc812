#pragma once
// Marker on corner 1 of the bay: check is true while a collider tagged "car" stays inside.
#include "engine/core/Component.h"

namespace engine {
class Collider;
}

namespace level {

class TriggerPoint_1 : public engine::Component {
  CARPARK_COMPONENT(TriggerPoint_1)

 public:
  static inline bool check = false;
  static constexpr const char* kTag = "car";

  void onEnable() override;
  void onTriggerStay(engine::Collider& other) override;
  void onTriggerExit(engine::Collider& other) override;
};

}  // namespace level
