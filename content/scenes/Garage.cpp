#include "content/scenes/Garage.h"

#include <string>

#include "content/assets/Assets.h"
#include "content/assets/CarModel.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "frontend/PinchZoom.h"
#include "frontend/garageOrbit.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vec3;

namespace {

// The garage stands far from the level layouts so that neither shows in the other's camera.
constexpr Vec3 kGaragePos{1000.0f, 0.0f, 0.0f};
// The turntable's deck top, where the display car's wheels stand.
constexpr float kDeckHeight = 0.12f;
// The display car stands turned on the turntable, its nose toward the camera's rest place and a
// little to the side: the player sees the bonnet (where the decal goes), a headlamp and one flank.
constexpr float kDisplayYaw = 145.0f;
// The camera rests above the car looking down on it, so the bonnet and roof show, not only the
// car's side at sill height.
constexpr float kCameraRestPitch = 16.0f;

engine::MeshRenderer& meshObject(GameObject& parent, const std::string& name, const std::shared_ptr<engine::Mesh>& mesh,
                                 Vec3 pos, std::shared_ptr<engine::Material> mat) {
  GameObject& o = parent.createChild(name);
  o.transform().setLocalPosition(pos);
  return o.add<engine::MeshRenderer>(mesh, std::move(mat));
}

// The looks the shop changes: the paint (first of the plain colours), the tyre tread, the decal.
void makeLooks(Assets& assets, Garage& g) {
  g.carBody = engine::Material::create("standard", kPlainColours[0]);
  g.carBody->name = "CarBody";
  g.carTire = engine::Material::create("standard", Color::white());
  g.carTire->name = "CarTire";
  g.carDecal = engine::Material::create("transparent", Color::white());
  g.carDecal->name = "CarDecal";
  g.carTire->mainTexture = assets.texture("Tyre1");
  g.carDecal->mainTexture = assets.texture("Decal0");
}

void buildRoom(engine::Scene& scene, Assets& assets, Garage& g) {
  auto concrete = engine::Material::create("standard", {0.45f, 0.46f, 0.5f, 1});
  concrete->mainTexture = assets.texture("GarageFloor");
  auto wall = engine::Material::create("standard", {0.25f, 0.28f, 0.35f, 1});

  GameObject& garage = scene.create("Garage");
  garage.transform().setLocalPosition(kGaragePos);
  // The floor only receives shadows: nothing stands below it to be shadowed.
  meshObject(garage, "Floor", assets.mesh("garage_floor"), {0, 0, 0}, concrete).castShadows = false;
  meshObject(garage, "BackWall", assets.mesh("garage_wall"), {0, 4, 15}, wall);
  GameObject& light = garage.createChild("GarageLight");
  light.transform().setLocalPosition({0, 7, -4});
  light.transform().setLocalEulerAngles({50, 0, 0});
  light.add<engine::Light>();
  // Two softer lights from the other sides, so the car shows its paint whichever way the camera turns.
  const float fillYaw[] = {120, 240};
  for (int i = 0; i < 2; ++i) {
    GameObject& fill = garage.createChild("GarageFill" + std::to_string(i + 1));
    fill.transform().setLocalEulerAngles({30, fillYaw[i], 0});
    auto& fillLight = fill.add<engine::Light>();
    fillLight.intensity = 0.55f;
    fillLight.color = {0.9f, 0.93f, 1.0f, 1};
  }
  // The turntable the car stands on: a dark disc with a lit rim, and a spot light above it that
  // pools on the disc, so the car is the brightest thing in the room.
  auto deck = engine::Material::create("standard", {0.16f, 0.17f, 0.2f, 1});
  auto rim = engine::Material::create("standard", {0.35f, 0.6f, 1.0f, 1});
  rim->emission = {0.25f, 0.45f, 0.9f, 1};
  GameObject& table = garage.createChild("Turntable");
  // The disc mesh turns about x; stood on end it lies flat.
  table.transform().setLocalEulerAngles({0, 0, 90});
  meshObject(table, "Deck", assets.mesh("turntable_deck"), {kDeckHeight * 0.5f, 0, 0}, deck).castShadows = false;
  meshObject(table, "Rim", assets.mesh("turntable_rim"), {0.04f, 0, 0}, rim).castShadows = false;
  GameObject& spot = garage.createChild("GarageSpot");
  spot.transform().setLocalPosition({0, 6.5f, 0});
  spot.transform().setLocalEulerAngles({90, 0, 0});
  auto& spotLight = spot.add<engine::Light>();
  spotLight.type = engine::Light::Type::Spot;
  spotLight.spotAngle = 75;
  spotLight.range = 14;
  spotLight.intensity = 1.4f;
  spotLight.color = {1.0f, 0.97f, 0.92f, 1};
  g.garage = &garage;

  // The city around the garage, seen behind the menu; the menu switches it on at start.
  GameObject& city = scene.create("City");
  city.transform().setLocalPosition(kGaragePos);
  auto facade = engine::Material::create("standard", {0.35f, 0.38f, 0.45f, 1});
  for (int i = 0; i < kCityBlocks; ++i) {
    const std::shared_ptr<engine::Mesh>& block = assets.mesh("city_block" + std::to_string(i));
    float h = block->bounds().max.y - block->bounds().min.y;
    float x = -42.0f + static_cast<float>(i) * 12.0f;
    meshObject(city, "Block" + std::to_string(i), block, {x, h * 0.5f, 40}, facade);
  }
  city.setActive(false);
  g.city = &city;
}

// The display car of the garage: the player's car model with its paint slot in CarBody, its tyres
// in CarTire and its decal in CarDecal; without the model, boxes in the same three looks.
void buildDisplayCar(engine::Scene& scene, Assets& assets, Garage& g) {
  GameObject& car = scene.create("Car");
  car.transform().setLocalPosition(kGaragePos + Vec3{0, kDeckHeight, 0});  // on the turntable
  car.transform().setLocalEulerAngles({0, kDisplayYaw, 0});
  g.displayCar = &car;
  if (assets.models.has("car")) {
    const car_model::Pieces model = car_model::cut(*assets.model("car"));
    const car_model::Looks looks{g.carBody, g.carTire, g.carDecal};
    car_model::showBody(car, model, "Body", "Decal", looks);
    const char* names[] = {"on_sol", "on_sag", "arka_sol", "arka_sag"};
    for (size_t i = 0; i < 4; ++i) {
      GameObject& wheel = car.createChild(names[i]);
      wheel.transform().setLocalPosition(model.wheelCentres[i]);
      car_model::showWheel(wheel, model.wheels[i], looks);
    }
    car.setActive(false);
    return;
  }
  meshObject(car, "Body", assets.mesh("display_body"), {0, 0.65f, 0}, g.carBody);
  meshObject(car, "Cabin", assets.mesh("display_cabin"), {0, 1.25f, -0.3f}, g.carBody);
  auto& decal = meshObject(car, "Decal", assets.mesh("display_decal"), {0, 1.005f, 1.4f}, g.carDecal);
  decal.castShadows = false;
  const float x = 0.78f, z = 1.3f;
  const Vec3 wheels[] = {{-x, 0.3f, z}, {x, 0.3f, z}, {-x, 0.3f, -z}, {x, 0.3f, -z}};
  const char* names[] = {"on_sol", "on_sag", "arka_sol", "arka_sag"};
  for (int i = 0; i < 4; ++i) meshObject(car, names[i], assets.mesh("display_wheel"), wheels[i], g.carTire);
  car.setActive(false);
  g.displayCar = &car;
}

// The orbit rig: a pivot at the car, the camera under it.
void buildOrbit(engine::Scene& scene, Garage& g) {
  GameObject& pivot = scene.create("OrbitPivot");
  pivot.transform().setLocalPosition(kGaragePos + Vec3{0, 0.8f, 0});
  GameObject& camObj = pivot.createChild("Camreset");
  auto& cam = camObj.add<engine::Camera>();
  cam.depth = -1;  // the in-level camera, when active, draws over it
  // A long lens: from the orbit's distance the car fills the middle of the screen, between the
  // shop's tabs and its buttons.
  cam.fieldOfView = 25;
  cam.screen = g.garage;  // the front-end screens: the camera shows nothing while a level is played
  auto& pinch = camObj.add<frontend::PinchZoom>();
  pinch.nGuiCam = &cam;
  auto& orbit = camObj.add<frontend::garageOrbit>();
  orbit.nGuiCam = &cam;
  orbit.target = &pivot.transform();
  orbit.touchZoom = &pinch;
  orbit.restPitch = kCameraRestPitch;
  g.orbit = &orbit;
}

}  // namespace

Garage buildGarage(engine::Scene& scene) {
  Assets& assets = Assets::of(scene.engine());
  Garage g;
  makeLooks(assets, g);
  buildRoom(scene, assets, g);
  buildDisplayCar(scene, assets, g);
  buildOrbit(scene, g);
  return g;
}

}  // namespace content
