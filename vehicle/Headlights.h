#pragma once
// The car's headlamps: their spot lights shine only while the scene is dark (night, rain), so a
// sunny level is not lit twice. The lamp glass itself always shows.
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Light;
class MeshRenderer;
}  // namespace engine

namespace vehicle {

class Headlights : public engine::Component {
  CARPARK_COMPONENT(Headlights)

 public:
  std::vector<engine::Light*> beams;
  // What the beams show on the road (a pool of light laid on the ground), on with them.
  std::vector<engine::MeshRenderer*> glows;
  // The beams are on while the scene's ambient light is dimmer than this (0..1, its brightest channel).
  float darkBelow = 0.8f;

  void lateUpdate() override;
  bool on() const { return on_; }

 private:
  bool on_ = false;
};

}  // namespace vehicle
