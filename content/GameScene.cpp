// The game scene's content is built by the level-play code; until then it is empty.
#include "content/Scenes.h"

namespace content {

void buildGameScene(engine::Scene&) {}

}  // namespace content
