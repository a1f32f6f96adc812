/*
 * Adds no logic here; the marker's behaviour comes from BayMarker<TriggerPoint_3>.
 */
#include "level/TriggerPoint_3.h"

namespace level {

CARPARK_NO_OPERATIONS(TriggerPoint_3)

}  // namespace level
