#pragma once
// Builds a layout's objects the first time the layout is active, from the layout it keeps until
// then: what the layout places (LevelLoader.h's fillLevelLayout) and its lot's dressing
// (LotDressing.h), in that order, as a layout built at once holds them. A level costs only its
// empty object and its layout until it is first played, and stands from then on, as built, while
// the scene lives.
#include "engine/core/Component.h"
#include "levels/LevelFormat.h"

namespace engine {
class GameObject;
}

namespace content {

class LayoutBuilder : public engine::Component {
  CARPARK_COMPONENT(LayoutBuilder)

 public:
  LevelLayout layout;  // emptied once the layout is built

  void onCreate() override;
};

// The layout's object "levelGameobj<index>" under parent, inactive and empty, with a
// LayoutBuilder that builds it when it is first active.
engine::GameObject& buildLevelLayoutOnFirstActivation(engine::GameObject& parent, LevelLayout layout);

}  // namespace content
