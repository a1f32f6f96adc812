// The launch scene's content is built by the front-end code; until then it is empty.
#include "content/Scenes.h"

namespace content {

void buildLaunchScene(engine::Scene&) {}

}  // namespace content
