#pragma once
// Marker on corner 1 of the bay: check is true while a collider tagged "car" stays inside.
#include "level/BayMarker.h"

namespace level {

class TriggerPoint_1 : public BayMarker<TriggerPoint_1> {
  CARPARK_COMPONENT(TriggerPoint_1)

 public:
  static inline bool check = false;
  static constexpr const char* kTag = "car";
};

}  // namespace level
