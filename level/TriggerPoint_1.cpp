/*
 * Adds no logic here; the marker's behaviour comes from BayMarker<TriggerPoint_1>.
 */
#include "level/TriggerPoint_1.h"

namespace level {

CARPARK_NO_OPERATIONS(TriggerPoint_1)

}  // namespace level
