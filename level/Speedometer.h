#pragma once
// The HUD's speedometer "Speedometer": the player's car's speed in whole km/h ("12 km/h"),
// forwards or backwards alike, refreshed every frame the text would change.
#include "engine/core/Component.h"

namespace engine {
class Text;
}
namespace vehicle {
class car;
}

namespace level {

class Speedometer : public engine::Component {
  CARPARK_COMPONENT(Speedometer)

 public:
  engine::Text* label = nullptr;

  void update() override;
  // The text for a speed in km/h.
  static int shownKmh(float kmh);

 private:
  vehicle::car* car_ = nullptr;  // the player's, found when first needed
  int shown_ = -1;
};

}  // namespace level
