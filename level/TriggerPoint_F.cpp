#include "level/TriggerPoint_F.h"

#include "level/BayMarker.h"

namespace level {

CARPARK_NO_OPERATIONS(TriggerPoint_F)

void TriggerPoint_F::onEnable() { BayMarker<TriggerPoint_F>::enabled(); }
void TriggerPoint_F::onTriggerStay(engine::Collider& other) { BayMarker<TriggerPoint_F>::stay(other, kTag); }
void TriggerPoint_F::onTriggerExit(engine::Collider& other) { BayMarker<TriggerPoint_F>::exit(other, kTag); }

}  // namespace level
