/*
 * Adds no logic here; the marker's behaviour comes from BayMarker<TriggerPoint_4>.
 */
#include "level/TriggerPoint_4.h"

namespace level {

CARPARK_NO_OPERATIONS(TriggerPoint_4)

}  // namespace level
