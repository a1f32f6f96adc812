#pragma once
// Marker on the head of the bay, where the car's front must be: check is true while a collider tagged "Front" stays
// inside.
#include "level/BayMarker.h"

namespace level {

class TriggerPoint_F : public BayMarker<TriggerPoint_F> {
  CARPARK_COMPONENT(TriggerPoint_F)

 public:
  static inline bool check = false;
  static constexpr const char* kTag = "Front";
};

}  // namespace level
