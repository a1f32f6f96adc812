#pragma once
// Dresses a layout's lot (LotDressing.h) the first time the layout is active, on its "Dressing"
// object, from the layout it keeps until then: a level's lot costs nothing until the level is
// first played, and stands from then on, as built, while the scene lives.
#include "engine/core/Component.h"
#include "levels/LevelFormat.h"

namespace content {

class LotDresser : public engine::Component {
  CARPARK_COMPONENT(LotDresser)

 public:
  LevelLayout layout;  // emptied once the lot is dressed

  void onCreate() override;
};

}  // namespace content
