#pragma once
// Marker on corner 2 of the bay: check is true while a collider tagged "car" stays inside.
#include "level/BayMarker.h"

namespace level {

class TriggerPoint_2 : public BayMarker<TriggerPoint_2> {
  CARPARK_COMPONENT(TriggerPoint_2)

 public:
  static inline bool check = false;
  static constexpr const char* kTag = "car";
};

}  // namespace level
