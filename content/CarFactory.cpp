#include "content/CarFactory.h"

#include <cmath>
#include <optional>
#include <vector>

#include "content/assets/Assets.h"
#include "content/assets/CarModel.h"
#include "content/assets/CarShapes.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "vehicle/Headlights.h"

namespace content {

using engine::Vec3;

namespace {

// The car rests with its root on the ground: the suspension tops sit this high on the body.
constexpr float kSuspensionTop = 0.34f;
constexpr float kBodyBottom = 0.22f;
constexpr float kFrontAxle = car_geometry::kWheelbase / 2;
constexpr float kRearAxle = -car_geometry::kWheelbase / 2;
constexpr float kExtraAxle = kRearAxle + 0.7f;

engine::WheelCollider& addWheel(engine::GameObject& root, const char* name, float x, float z) {
  engine::GameObject& o = root.createChild(name);
  o.transform().setLocalPosition({x, kSuspensionTop, z});
  auto& w = o.add<engine::WheelCollider>();
  w.radius = car_geometry::kWheelRadius;
  w.mass = 4.0f;
  w.wheelDampingRate = 0.1f;
  w.suspensionDistance = 0.2f;
  w.forceAppPointDistance = 0.3f;
  w.suspensionSpring = {6000.0f, 450.0f, 0.5f};
  w.forwardFriction = {0.1f, 1.0f, 0.5f, 0.75f, 1.0f};
  w.sidewaysFriction = {0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
  return w;
}

// A wheel the car spins and steers: the model's wheel (tyre and rim) or a plain tyre.
engine::GameObject& addWheelMesh(engine::GameObject& root, const char* name, float x, float z, bool visuals,
                                 const std::shared_ptr<engine::Mesh>& mesh,
                                 const std::shared_ptr<engine::Material>& mat,
                                 const std::vector<Model::Part>* model = nullptr) {
  engine::GameObject& o = root.createChild(name);
  o.transform().setLocalPosition({x, car_geometry::kWheelRadius, z});
  if (visuals && model)
    car_model::showWheel(o, *model, {nullptr, mat, nullptr});
  else if (visuals)
    o.add<engine::MeshRenderer>(mesh, mat);
  return o;
}

// The brake and reversing lights: a spot light behind the car and a glowing shape, the tail lamps'
// own shapes on the model (a bar across the tail on the boxes).
constexpr Vec3 kRearLightsAt{0, 0.9f, -car_geometry::kLength / 2 - 0.02f};

engine::GameObject& addLights(engine::GameObject& root, Assets& assets, const char* name, engine::Color color,
                              bool visuals, const car_model::Pieces* model) {
  engine::GameObject& o = root.createChild(name);
  o.transform().setLocalPosition(kRearLightsAt);
  o.transform().setLocalEulerAngles({0, 180, 0});
  if (visuals) {
    auto& l = o.add<engine::Light>();
    l.type = engine::Light::Type::Spot;
    l.color = color;
    l.intensity = 1.5f;
    l.range = 6.0f;
    l.spotAngle = 70.0f;
    auto mat = engine::Material::create("unlit", color);
    mat->emission = color;
    o.add<engine::MeshRenderer>(model ? car_model::tailLampMesh(*model, kRearLightsAt) : assets.mesh("car_lamp_bar"),
                                mat)
        .castShadows = false;
  }
  return o;
}

engine::MeshRenderer& meshPart(engine::GameObject& parent, const char* name, const std::shared_ptr<engine::Mesh>& mesh,
                               Vec3 at, const std::shared_ptr<engine::Material>& mat) {
  engine::GameObject& o = parent.createChild(name);
  o.transform().setLocalPosition(at);
  return o.add<engine::MeshRenderer>(mesh, mat);
}

void addHeadlamps(engine::GameObject& root, Assets& assets, bool glass);

// What the player sees of the car from the model "car": its body on "CarBodyMesh" in the paint
// "CarPaint" the garage's paint replaces, its decal on "CarDecal" in a clear "CarDecal" the
// garage's decal replaces, and the head lamps' beams (the model's lamps glow by themselves).
void buildModelLook(engine::GameObject& shell, engine::GameObject& root, Assets& assets,
                    const car_model::Pieces& model) {
  auto paint = engine::Material::create("standard", engine::Color::white());
  paint->name = "CarPaint";
  auto decal = engine::Material::create("transparent", engine::Color::white());
  decal->name = "CarDecal";
  decal->mainTexture = assets.texture("Decal0");
  car_model::showBody(shell, model, "CarBodyMesh", "CarDecal", {paint, nullptr, decal});
  addHeadlamps(root, assets, false);
}

// What the player sees of the car without the model (the collider stays one box): a painted lower body riding
// over the upper half of the wheels, a painted cabin set back, a dark glass band round the
// cabin, bumpers, and the headlamps, whose beams shine when the level is dark.
void buildBodyLook(engine::GameObject& shell, engine::GameObject& root, Assets& assets) {
  using namespace car_look;
  auto paint = engine::Material::create("standard", engine::Color::white());
  paint->name = "CarPaint";
  auto glass = engine::Material::create("standard", engine::Color{0.08f, 0.1f, 0.13f, 1});
  glass->smoothness = 0.9f;
  auto trim = engine::Material::create("standard", engine::Color{0.1f, 0.1f, 0.11f, 1});
  const float w = car_geometry::kWidth, l = car_geometry::kLength;
  meshPart(shell, "CarBodyMesh", assets.mesh("car_body"), {0, (kSill + kWaist) / 2, 0}, paint);
  meshPart(shell, "CarCabin", assets.mesh("car_cabin"), {0, (kWaist + kRoof) / 2, kCabinZ}, paint);
  meshPart(shell, "CarGlass", assets.mesh("car_glass"), {0, kWaist + (kRoof - kWaist) * 0.45f, kCabinZ}, glass);
  meshPart(shell, "CarBumperFront", assets.mesh("car_bumper"), {0, kSill + 0.1f, l / 2}, trim);
  meshPart(shell, "CarBumperRear", assets.mesh("car_bumper"), {0, kSill + 0.1f, -l / 2}, trim);

  // Tail lamps: dim red glass at the rear corners (the brake light bar glows over them when braking).
  auto tailGlass = engine::Material::create("standard", engine::Color{0.55f, 0.04f, 0.04f, 1});
  tailGlass->emission = engine::Color{0.25f, 0.0f, 0.0f, 1};
  for (float side : {-1.0f, 1.0f})
    meshPart(shell, side < 0 ? "CarTailLampLeft" : "CarTailLampRight", assets.mesh("car_tail_lamp"),
             {side * (w / 2 - 0.22f), 0.8f, -l / 2 - 0.01f}, tailGlass);

  addHeadlamps(root, assets, true);
}

// The head lamps' beams, which shine when the level is dark, and (without the model) their glass.
void addHeadlamps(engine::GameObject& root, Assets& assets, bool glass) {
  const float w = car_geometry::kWidth, l = car_geometry::kLength;
  auto lampGlass = engine::Material::create("unlit", engine::Color{1, 0.97f, 0.85f, 1});
  lampGlass->emission = lampGlass->color;
  auto& lamps = root.add<vehicle::Headlights>();
  for (float side : {-1.0f, 1.0f}) {
    engine::GameObject& lamp = root.createChild(side < 0 ? "headlamp_left" : "headlamp_right");
    lamp.transform().setLocalPosition({side * (w / 2 - 0.3f), 0.78f, l / 2 + 0.01f});
    lamp.transform().setLocalEulerAngles({8, 0, 0});  // dipped a little toward the road
    if (glass) lamp.add<engine::MeshRenderer>(assets.mesh("car_headlamp"), lampGlass);
    auto& beam = lamp.add<engine::Light>();
    beam.type = engine::Light::Type::Spot;
    beam.color = engine::Color{1, 0.96f, 0.85f, 1};
    beam.intensity = 2.2f;
    beam.range = 22.0f;
    beam.spotAngle = 55.0f;
    beam.setEnabled(false);
    lamps.beams.push_back(&beam);
  }
}

void build(engine::GameObject& root, const CarSpec& spec, CarParts& parts) {
  Assets& assets = Assets::of(root.engine());
  parts.root = &root;
  auto& body = root.add<engine::RigidBody>();
  body.setMass(spec.mass);
  body.setDrag(0.1f);
  body.setAngularDrag(0.05f);
  parts.body = &body;

  const float bodyHeight = car_geometry::kHeight - kBodyBottom;
  engine::GameObject& shell = root.createChild("CarBody");
  shell.setTag("car");
  auto& box = shell.add<engine::BoxCollider>();
  box.size = {car_geometry::kWidth, bodyHeight, car_geometry::kLength};
  box.center = {0, kBodyBottom + bodyHeight / 2, 0};
  parts.bodyCollider = &shell;

  // A thin trigger across the nose: the bay's head marker looks for it.
  engine::GameObject& front = root.createChild("CarFront");
  front.setTag("Front");
  front.transform().setLocalPosition({0, 0.8f, car_geometry::kLength / 2 - 0.15f});
  auto& nose = front.add<engine::BoxCollider>();
  nose.isTrigger = true;
  nose.size = {car_geometry::kWidth - 0.2f, 0.6f, 0.3f};
  parts.frontCollider = &front;

  const float half = car_geometry::kTrack / 2;
  parts.wOn_sol = &addWheel(root, "wOn_sol", -half, kFrontAxle);
  parts.wOn_sag = &addWheel(root, "wOn_sag", half, kFrontAxle);
  parts.wArka_sol = &addWheel(root, "wArka_sol", -half, kRearAxle);
  parts.wArka_sag = &addWheel(root, "wArka_sag", half, kRearAxle);
  const bool extraMeshes = spec.sixWheel || spec.wheelType == vehicle::wheel_type::wheel6;
  if (spec.sixWheel) {
    parts.wArka_sol_extra = &addWheel(root, "wArka_sol_extra", -half, kExtraAxle);
    parts.wArka_sag_extra = &addWheel(root, "wArka_sag_extra", half, kExtraAxle);
  }

  std::shared_ptr<engine::Mesh> tyre;
  std::shared_ptr<engine::Material> rubber;
  // The model when this build reads model files; the boxes otherwise (the web build).
  std::optional<car_model::Pieces> model;
  if (spec.visuals) {
    tyre = assets.mesh("car_tyre");
    rubber = engine::Material::create("standard", engine::Color{0.12f, 0.12f, 0.12f, 1});
    if (assets.models.has("car")) model = car_model::cut(*assets.model("car"));
    if (model)
      buildModelLook(shell, root, assets, *model);
    else
      buildBodyLook(shell, root, assets);
  }
  auto wheelOf = [&](int w) { return model ? &model->wheels[static_cast<size_t>(w)] : nullptr; };

  auto& c = root.add<vehicle::car>();
  parts.controller = &c;
  c.on_sol = &addWheelMesh(root, "on_sol", -half, kFrontAxle, spec.visuals, tyre, rubber, wheelOf(0));
  c.on_sag = &addWheelMesh(root, "on_sag", half, kFrontAxle, spec.visuals, tyre, rubber, wheelOf(1));
  c.arka_sol = &addWheelMesh(root, "arka_sol", -half, kRearAxle, spec.visuals, tyre, rubber, wheelOf(2));
  c.arka_sag = &addWheelMesh(root, "arka_sag", half, kRearAxle, spec.visuals, tyre, rubber, wheelOf(3));
  if (extraMeshes) {
    c.arka_sol_extra = &addWheelMesh(root, "arka_sol_extra", -half, kExtraAxle, spec.visuals, tyre, rubber, wheelOf(2));
    c.arka_sag_extra = &addWheelMesh(root, "arka_sag_extra", half, kExtraAxle, spec.visuals, tyre, rubber, wheelOf(3));
  }
  c.wOn_sol = parts.wOn_sol;
  c.wOn_sag = parts.wOn_sag;
  c.wArka_sol = parts.wArka_sol;
  c.wArka_sag = parts.wArka_sag;
  c.wArka_sol_extra = parts.wArka_sol_extra;
  c.wArka_sag_extra = parts.wArka_sag_extra;
  c._6Wheel = spec.sixWheel;
  c.wheelType = spec.wheelType;
  c.MaxEngineSpeed = spec.maxEngineSpeed;
  c.centerOfMass = spec.centerOfMass;
  c.breakOfMass = spec.breakOfMass;
  c.pitch = spec.pitch;
  c.pitchMin = spec.pitchMin;
  c.pitchMax = spec.pitchMax;

  engine::GameObject& motorObj = root.createChild("motor");
  auto& motor = motorObj.add<engine::AudioSource>();
  motor.clip = assets.sound("engine");
  motor.loop = true;
  motor.volume = 0.0f;
  engine::GameObject& idleObj = root.createChild("idealsound");
  auto& idle = idleObj.add<engine::AudioSource>();
  idle.clip = assets.sound("idle");
  idle.loop = true;
  idle.volume = 0.4f;
  c.motor = parts.motor = &motor;
  c.idealsound = parts.idealsound = &idle;

  const car_model::Pieces* lamps = model ? &*model : nullptr;
  c.far = &addLights(root, assets, "far", engine::Color{1, 0.05f, 0.05f, 1}, spec.visuals, lamps);
  c.backlight = &addLights(root, assets, "backlight", engine::Color{1, 1, 0.95f, 1}, spec.visuals, lamps);
}

}  // namespace

CarSpec sixWheelCarSpec() {
  CarSpec s;
  s.sixWheel = true;
  s.wheelType = vehicle::wheel_type::wheel6;
  return s;
}

CarParts buildPlayerCar(engine::Scene& scene, const CarSpec& spec) {
  CarParts parts;
  build(scene.create("Player"), spec, parts);
  return parts;
}

CarParts buildPlayerCar(engine::GameObject& parent, const CarSpec& spec) {
  CarParts parts;
  build(parent.createChild("Player"), spec, parts);
  return parts;
}

}  // namespace content
