#include "level/TriggerPoint_1.h"

#include "level/BayMarker.h"

namespace level {

CARPARK_NO_OPERATIONS(TriggerPoint_1)

void TriggerPoint_1::onEnable() { BayMarker<TriggerPoint_1>::enabled(); }
void TriggerPoint_1::onTriggerStay(engine::Collider& other) { BayMarker<TriggerPoint_1>::stay(other, kTag); }
void TriggerPoint_1::onTriggerExit(engine::Collider& other) { BayMarker<TriggerPoint_1>::exit(other, kTag); }

}  // namespace level
