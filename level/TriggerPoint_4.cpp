#include "level/TriggerPoint_4.h"

#include "level/BayMarker.h"

namespace level {

CARPARK_NO_OPERATIONS(TriggerPoint_4)

void TriggerPoint_4::onEnable() { BayMarker<TriggerPoint_4>::enabled(); }
void TriggerPoint_4::onTriggerStay(engine::Collider& other) { BayMarker<TriggerPoint_4>::stay(other, kTag); }
void TriggerPoint_4::onTriggerExit(engine::Collider& other) { BayMarker<TriggerPoint_4>::exit(other, kTag); }

}  // namespace level
