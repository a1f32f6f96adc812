#pragma once
// The garage in the game scene's world, far from the layouts: floor, back wall and lights, the
// city seen behind the menu, the display car, and the orbit camera rig "OrbitPivot"/"Camreset".
// It also makes the three looks the shop changes (paint, tyres, decal), which the display car
// wears and the game scene's wiring pass gives to the menu and the player's car.
#include <memory>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Material;
class Scene;
}  // namespace engine
namespace frontend {
class garageOrbit;
}

namespace content {

// The plain paints of the shop's colour tab; the car starts in the first.
inline const engine::Color kPlainColours[] = {
    {0.80f, 0.08f, 0.08f, 1}, {0.95f, 0.95f, 0.95f, 1}, {0.08f, 0.08f, 0.09f, 1}, {0.10f, 0.30f, 0.80f, 1},
    {0.95f, 0.75f, 0.05f, 1}, {0.10f, 0.60f, 0.20f, 1}, {0.55f, 0.55f, 0.60f, 1}, {0.95f, 0.45f, 0.05f, 1}};

struct Garage {
  engine::GameObject* garage = nullptr;        // "Garage"
  engine::GameObject* city = nullptr;          // "City", inactive
  engine::GameObject* displayCar = nullptr;    // "Car", inactive
  frontend::garageOrbit* orbit = nullptr;      // on "Camreset"
  std::shared_ptr<engine::Material> carBody;   // "CarBody"
  std::shared_ptr<engine::Material> carTire;   // "CarTire"
  std::shared_ptr<engine::Material> carDecal;  // "CarDecal"
};

Garage buildGarage(engine::Scene& scene);

}  // namespace content
