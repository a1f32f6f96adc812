/*
 * Expands CARPARK_NO_OPERATIONS for Probe in one source file, outside the shared header.
 */
#include "PhysicsTestKit.h"

namespace physics_test {
CARPARK_NO_OPERATIONS(Probe)
}
