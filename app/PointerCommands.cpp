// Script commands of this group are registered here by the engineer who builds what they touch.
#include "app/ScriptDriver.h"

namespace app {

void registerPointerCommands(ScriptDriver&) {}

}  // namespace app
