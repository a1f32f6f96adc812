#include "level/TriggerPoint_3.h"

#include "level/BayMarker.h"

namespace level {

CARPARK_NO_OPERATIONS(TriggerPoint_3)

void TriggerPoint_3::onEnable() { BayMarker<TriggerPoint_3>::enabled(); }
void TriggerPoint_3::onTriggerStay(engine::Collider& other) { BayMarker<TriggerPoint_3>::stay(other, kTag); }
void TriggerPoint_3::onTriggerExit(engine::Collider& other) { BayMarker<TriggerPoint_3>::exit(other, kTag); }

}  // namespace level
