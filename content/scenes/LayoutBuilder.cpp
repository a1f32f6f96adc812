#include "content/scenes/LayoutBuilder.h"

#include "content/LevelLoader.h"
#include "content/assets/Assets.h"
#include "content/scenes/LotDressing.h"
#include "engine/core/GameObject.h"

namespace content {

void LayoutBuilder::onCreate() {
  // The object is active now: each piece is built switched off and woken once it is whole.
  fillLevelLayout(gameObject(), layout);
  dressLot(gameObject(), layout, Assets::of(engine()));
  layout = {};  // read once: the layout stands from now on
}

engine::GameObject& buildLevelLayoutOnFirstActivation(engine::GameObject& parent, LevelLayout layout) {
  engine::GameObject& o = layoutObject(parent, layout.index);
  o.add<LayoutBuilder>().layout = std::move(layout);
  return o;
}

}  // namespace content
