#pragma once
// Marker on corner 3 of the bay: check is true while a collider tagged "car" stays inside.
#include "level/BayMarker.h"

namespace level {

class TriggerPoint_3 : public BayMarker<TriggerPoint_3> {
  CARPARK_COMPONENT(TriggerPoint_3)

 public:
  static inline bool check = false;
  static constexpr const char* kTag = "car";
};

}  // namespace level
