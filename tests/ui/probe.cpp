/*
 * Lists the probe's operations under the names that bindings use.
 */
#include "tests/ui/UiTestSupport.h"

namespace uitest {
CARPARK_OPERATIONS(PointerProbe, op<&PointerProbe::Click>("Click"), op<&PointerProbe::ClickWith>("ClickWith"))
}
