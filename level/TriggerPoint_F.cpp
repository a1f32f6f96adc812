/*
 * Adds no logic here; the marker's behaviour comes from BayMarker<TriggerPoint_F>.
 */
#include "level/TriggerPoint_F.h"

namespace level {

CARPARK_NO_OPERATIONS(TriggerPoint_F)

}  // namespace level
