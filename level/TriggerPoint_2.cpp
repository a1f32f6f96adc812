#include "level/TriggerPoint_2.h"

#include "level/BayMarker.h"

namespace level {

CARPARK_NO_OPERATIONS(TriggerPoint_2)

void TriggerPoint_2::onEnable() { BayMarker<TriggerPoint_2>::enabled(); }
void TriggerPoint_2::onTriggerStay(engine::Collider& other) { BayMarker<TriggerPoint_2>::stay(other, kTag); }
void TriggerPoint_2::onTriggerExit(engine::Collider& other) { BayMarker<TriggerPoint_2>::exit(other, kTag); }

}  // namespace level
