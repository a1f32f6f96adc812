#pragma once
// The player's car as a model: the file "car" (content/assets/models/car.glb) cut into what the
// car builders place. The body is made in the unit box and shown on an object scaled to the car's
// size; each wheel is moved to metres and centred on its axle, so the wheel objects the car spins
// and steers carry it. The file's material slots take the game's looks by name: "Paint" the
// garage's paint, "Tyre" its tyre, "Decal" its decal; the other slots keep the file's materials.
#include <array>
#include <memory>
#include <vector>

#include "content/assets/Model.h"
#include "levels/CarGeometry.h"

namespace engine {
class GameObject;
class Material;
class Mesh;
}  // namespace engine

namespace content::car_model {

// The unit box's size in metres: the car's width, height and length, from the ground up.
inline constexpr engine::Vec3 kSize{car_geometry::kWidth, car_geometry::kHeight, car_geometry::kLength};
// The wheel nodes: front left, front right, rear left, rear right (left is -x).
inline constexpr const char* kWheelNodes[4] = {"wheel_fl", "wheel_fr", "wheel_rl", "wheel_rr"};

struct Pieces {
  std::vector<Model::Part> body;                   // unit space
  std::array<std::vector<Model::Part>, 4> wheels;  // metres, centred on the axle
  std::array<engine::Vec3, 4> wheelCentres{};      // metres, in the car's space
};

// Throws std::runtime_error when the model has no "body" node or lacks a wheel node.
Pieces cut(const Model& car);

// The looks put on the slots; a null one leaves the file's material.
struct Looks {
  std::shared_ptr<engine::Material> paint, tyre, decal;
};

// The body under parent: object bodyName (scaled to kSize) with the first "Paint" part on it and
// every other part on a child named after its material, but the decal, which goes on its own
// object decalName beside it (it casts no shadow).
void showBody(engine::GameObject& parent, const Pieces& car, const char* bodyName, const char* decalName,
              const Looks& looks);

// One wheel's parts on a wheel object: the "Tyre" part on the object itself, the rest on children
// named after their materials.
void showWheel(engine::GameObject& wheel, const std::vector<Model::Part>& parts, const Looks& looks);

// The tail lamps' shapes ("TailLight" parts) as one mesh for an object standing at `at` in the
// car's space turned to face backward, each lamp 1 cm proud of the body's own: the brake and
// reversing lights glow over the tail lamps.
std::shared_ptr<engine::Mesh> tailLampMesh(const Pieces& car, engine::Vec3 at);

}  // namespace content::car_model
