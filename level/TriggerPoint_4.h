#pragma once
// Marker on corner 4 of the bay: check is true while a collider tagged "car" stays inside.
#include "level/BayMarker.h"

namespace level {

class TriggerPoint_4 : public BayMarker<TriggerPoint_4> {
  CARPARK_COMPONENT(TriggerPoint_4)

 public:
  static inline bool check = false;
  static constexpr const char* kTag = "car";
};

}  // namespace level
