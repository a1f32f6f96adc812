/*
 * Expands CARPARK_NO_OPERATIONS once for each probe component class.
 */
#include "AdsTestSupport.h"

namespace adstest {
CARPARK_NO_OPERATIONS(LevelProbe)
CARPARK_NO_OPERATIONS(MenuProbe)
}  // namespace adstest
