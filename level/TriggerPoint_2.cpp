/*
 * Adds no logic here; the marker's behaviour comes from BayMarker<TriggerPoint_2>.
 */
#include "level/TriggerPoint_2.h"

namespace level {

CARPARK_NO_OPERATIONS(TriggerPoint_2)

}  // namespace level
