#include "content/scenes/LotDresser.h"

#include "content/assets/Assets.h"
#include "content/scenes/LotDressing.h"
#include "engine/core/GameObject.h"

namespace content {

void LotDresser::onCreate() {
  fillDressing(gameObject(), layout, Assets::of(engine()));
  layout = {};  // read once: the dressing stands from now on
}

}  // namespace content
