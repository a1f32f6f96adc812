#include "content/scenes/LevelWorld.h"

#include <string>
#include <vector>

#include "content/LevelLoader.h"
#include "content/TestLayouts.h"
#include "content/assets/Assets.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Atmosphere.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "level/CarPlay.h"
#include "level/FollowCamera.h"
#include "level/Gamemanager.h"
#include "level/ParkingSensors.h"
#include "level/Replay.h"
#include "level/TouchFeedback.h"

namespace content {

using engine::Color;
using engine::GameObject;

namespace {

engine::AudioSource& sound(GameObject& o, std::shared_ptr<const engine::AudioClip> c, bool loop, bool playOnAwake,
                           float volume) {
  auto& a = o.add<engine::AudioSource>();
  a.clip = std::move(c);
  a.loop = loop;
  a.playOnAwake = playOnAwake;
  a.volume = volume;
  return a;
}

// One ground for every layout, its top at y = 0: asphalt with a soft grain.
GameObject& buildGround(engine::Scene& scene, Assets& assets) {
  GameObject& ground = scene.create("Ground");
  auto& box = ground.add<engine::BoxCollider>();
  box.size = {600, 1, 600};
  box.center = {0, -0.5f, 0};
  auto asphalt = engine::Material::create("standard", engine::Color::white());
  asphalt->mainTexture = assets.texture("Asphalt");
  asphalt->smoothness = 0.3f;
  // It only receives shadows: nothing stands below it to be shadowed.
  ground.add<engine::MeshRenderer>(assets.mesh("ground"), asphalt).castShadows = false;
  return ground;
}

// A huge unlit plane overhead, facing down: the sky, or the dark of night.
void skyPlane(GameObject& parent, Assets& assets, const char* name, Color c, float height) {
  GameObject& o = parent.createChild(name);
  o.transform().setLocalPosition({0, height, 0});
  o.transform().setLocalEulerAngles({180, 0, 0});
  o.add<engine::MeshRenderer>(assets.mesh("sky"), engine::Material::create("unlit", c)).castShadows = false;
}

void sunLight(GameObject& parent, const char* name, Color c, float intensity, engine::Vec3 euler) {
  GameObject& o = parent.createChild(name);
  o.transform().setLocalEulerAngles(euler);
  auto& l = o.add<engine::Light>();
  l.color = c;
  l.intensity = intensity;
  l.shadows = true;
}

// The mode's air: fog toward the sky's colour at the horizon, the hemisphere ambient's tints
// and the exposure.
void atmosphere(GameObject& parent, Color fog, float density, Color sky, Color ground, float exposure) {
  auto& a = parent.createChild("Atmosphere").add<engine::Atmosphere>();
  a.fogColor = fog;
  a.fogDensity = density;
  a.skyAmbient = sky;
  a.groundAmbient = ground;
  a.exposure = exposure;
}

// A cover over the whole ground, 6 mm above the asphalt (so the depth test still tells them apart
// from the top view, high over the lot) and under the bay markings (12 mm up): the snow of
// snow mode, the wet surface of rain.
void groundCover(GameObject& parent, Assets& assets, const char* name, const char* texture, float smoothness) {
  GameObject& o = parent.createChild(name);
  o.transform().setLocalPosition({0, 0.006f, 0});
  auto m = engine::Material::create("standard", Color::white());
  m->mainTexture = assets.texture(texture);
  m->smoothness = smoothness;
  o.add<engine::MeshRenderer>(assets.mesh("ground"), m).castShadows = false;
}

// Falling particles over the whole play area.
engine::ParticleSystem& precipitation(GameObject& parent, const char* name, int maxParticles, float rate,
                                      float lifetime, float speed, float size, Color c) {
  GameObject& o = parent.createChild(name);
  o.transform().setLocalPosition({0, 16, 10});
  auto& ps = o.add<engine::ParticleSystem>();
  ps.maxParticles = maxParticles;
  ps.emissionRate = rate;
  ps.startLifetime = lifetime;
  ps.startSpeed = speed;
  ps.startSize = size;
  ps.startColor = c;
  ps.direction = {0.05f, -1, 0.02f};
  ps.coneAngle = 8;
  ps.boxSize = {130, 0, 130};
  ps.material = engine::Material::create("particle", c);
  return ps;
}

// The light and the sky of each mode, apart from the weather effects: the level controller
// switches them with the ambient light, and nothing that turns the weather off (a resume, a
// result screen) takes the sun away with it.
std::array<GameObject*, 4> buildLighting(engine::Scene& scene, Assets& assets) {
  std::array<GameObject*, 4> l{};
  for (int i = 0; i < 4; ++i) {
    l[i] = &scene.create("Lighting" + std::to_string(i));
    l[i]->setActive(false);
  }
  // Day: a warm sun in a clear sky.
  sunLight(*l[0], "Sun", {1.0f, 0.96f, 0.88f, 1}, 1.0f, {50, -30, 0});
  skyPlane(*l[0], assets, "Sky", {0.52f, 0.74f, 0.95f, 1}, 150);
  // A light haze; the full ambient of day, darker under things, and an exposure that keeps the
  // sunlit ground from washing out.
  atmosphere(*l[0], {0.74f, 0.84f, 0.95f, 1}, 0.0035f, {1.0f, 1.0f, 1.04f, 1}, {0.58f, 0.56f, 0.54f, 1}, 0.9f);
  // Snow: a low, cold sun through a grey-white sky over snow-covered ground.
  sunLight(*l[2], "Sun", {0.86f, 0.92f, 1.0f, 1}, 0.8f, {35, -30, 0});
  skyPlane(*l[2], assets, "Sky", {0.74f, 0.77f, 0.82f, 1}, 150);
  groundCover(*l[2], assets, "SnowCover", "Snow", 0.2f);
  // Thick grey-white air; snow throws light back up under things.
  atmosphere(*l[2], {0.8f, 0.82f, 0.86f, 1}, 0.011f, {0.98f, 1.0f, 1.04f, 1}, {0.8f, 0.82f, 0.86f, 1}, 0.8f);
  // Night: a faint moon under a dark sky.
  sunLight(*l[1], "Moon", {0.6f, 0.7f, 1.0f, 1}, 0.25f, {40, 60, 0});
  skyPlane(*l[1], assets, "Darkness", {0.02f, 0.03f, 0.08f, 1}, 140);
  // The dark closes in; a cold ambient from above, little from the ground.
  atmosphere(*l[1], {0.02f, 0.03f, 0.07f, 1}, 0.012f, {0.62f, 0.7f, 0.9f, 1}, {0.3f, 0.3f, 0.34f, 1}, 0.85f);
  // Rain: a dark overcast sky over wet, glossy asphalt.
  sunLight(*l[3], "Overcast", {0.7f, 0.74f, 0.82f, 1}, 0.5f, {60, 10, 0});
  skyPlane(*l[3], assets, "Clouds", {0.3f, 0.32f, 0.36f, 1}, 140);
  groundCover(*l[3], assets, "WetGround", "WetAsphalt", 0.9f);
  // Grey, wet air.
  atmosphere(*l[3], {0.36f, 0.38f, 0.42f, 1}, 0.009f, {0.92f, 0.95f, 1.02f, 1}, {0.5f, 0.5f, 0.54f, 1}, 1.0f);
  return l;
}

// The weather effects of each mode: snow and rain fall; day and night have none.
std::array<GameObject*, 4> buildWeathers(engine::Scene& scene) {
  std::array<GameObject*, 4> w{};
  for (int i = 0; i < 4; ++i) {
    w[i] = &scene.create("Weathers" + std::to_string(i));
    w[i]->setActive(false);
  }
  precipitation(*w[2], "Snow", 1500, 250, 7, 2.2f, 0.09f, {1, 1, 1, 0.9f}).gravityModifier = 0.01f;
  // Rain: fast streaks.
  precipitation(*w[3], "Rain", 2500, 1400, 1.1f, 15, 0.03f, {0.7f, 0.75f, 0.85f, 0.6f});
  return w;
}

// Puts child first among parent's children (the completion effect must be the car's first child).
void makeFirstChild(GameObject& parent, GameObject& child) {
  std::vector<GameObject*> others;
  for (auto& c : parent.children())
    if (c.get() != &child) others.push_back(c.get());
  for (GameObject* o : others) {
    o->setParent(nullptr);
    o->setParent(&parent);
  }
}

// The car, its collision watcher with the crash sound, and the completion effect first.
void buildCar(engine::Scene& scene, Assets& assets, LevelWorld& w) {
  w.car = buildPlayerCar(scene);
  GameObject& player = *w.car.root;

  GameObject& effect = player.createChild("CompleteEffect");
  effect.transform().setLocalPosition({0, 1.6f, 0});
  auto& ps = effect.add<engine::ParticleSystem>();
  ps.maxParticles = 3;
  ps.emissionRate = 12;
  ps.startLifetime = 1.4f;
  ps.startSpeed = 3.5f;
  ps.startSize = 0.35f;
  ps.startColor = {1.0f, 0.82f, 0.15f, 1};
  ps.coneAngle = 35;
  ps.gravityModifier = 0.3f;
  ps.fadeOut = true;
  ps.material = engine::Material::create("particle", ps.startColor);
  effect.setActive(false);
  makeFirstChild(player, effect);
  w.completionEffect = &effect;

  GameObject& crash = player.createChild("CrashSound");
  player.add<level::ParkingSensors>();
  auto& watcher = player.add<level::CarPlay>();
  watcher.CrashSound = &sound(crash, assets.sound("crash"), false, false, 1.0f);
  w.crashSound = &crash;
  // Every step of an attempt, for its replay; the wheel meshes are the car's own.
  w.recorder = &player.add<level::ReplayRecorder>();
  w.recorder->Car = w.car.controller;
  w.recorder->Wheels = {w.car.controller->on_sol, w.car.controller->on_sag, w.car.controller->arka_sol,
                        w.car.controller->arka_sag};
  player.setActive(false);

  // Stands over the first touch while a replay plays: a red cone pointing down at the point.
  GameObject& marker = scene.create("ReplayMarker");
  GameObject& cone = marker.createChild("Cone");
  cone.transform().setLocalPosition({0, 2.2f, 0});
  cone.transform().setLocalRotation(engine::Quat::euler(180, 0, 0));
  cone.transform().setLocalScale({0.6f, 1.4f, 0.6f});
  cone.add<engine::MeshRenderer>(assets.mesh("layout_cone"), engine::Material::create("unlit", {0.95f, 0.1f, 0.05f, 1}))
      .castShadows = false;
  marker.setActive(false);
  w.replayMarker = &marker;
}

// The flashes at a touch's point of contact: camera-facing quads, each with its own material so
// each fades on its own.
void buildTouchFlashes(engine::Scene& scene, Assets& assets, LevelWorld& w) {
  for (size_t i = 0; i < w.touchFlashes.size(); ++i) {
    GameObject& o = scene.create("TouchFlash" + std::to_string(i));
    auto m = engine::Material::create("particle", level::TouchFeedback::kFlash);
    m->mainTexture = assets.texture("touchFlash");
    o.add<engine::MeshRenderer>(assets.mesh("sprite_quad"), m).castShadows = false;
    o.setActive(false);
    w.touchFlashes[i] = &o;
  }
}

// The in-level camera rig, following the car.
void buildCamera(engine::Scene& scene, LevelWorld& w) {
  GameObject& cam = scene.create("RCCCam");
  auto& c = cam.add<engine::Camera>();
  c.fieldOfView = 60;
  c.depth = 1;
  c.farClipPlane = 600;
  w.followCamera = &cam.add<level::FollowCamera>();
  w.followCamera->target = &w.car.root->transform();
  cam.setActive(false);
  w.camera = &cam;
}

void buildSounds(engine::Scene& scene, Assets& assets, LevelWorld& w) {
  GameObject& music = scene.create("music");
  sound(music, assets.sound("levelMusic"), true, true, 0.45f).group = engine::AudioGroup::Music;
  music.setActive(false);
  w.music = &music;
  GameObject& startAudio = scene.create("CarStartaudio");
  sound(startAudio, assets.sound("carStart"), false, true, 0.8f);
  startAudio.setActive(false);
  w.startSound = &startAudio;
}

std::array<GameObject*, 220> buildLayouts(engine::Scene& scene, Layouts which, std::array<float, 220>& par) {
  if (which == Layouts::Game) {
    GameObject& root = scene.create("Levels");
    LayoutSet set = buildGameLayouts(root);
    if (set.ok()) {
      par = set.par;
      return set.objects;
    }
    // Never start the game without a layout for every index: the hand-made ones stand in.
    scene.engine().log().error("level layouts not built: " + set.error->text());
  }
  return buildTestLayouts(scene);
}

}  // namespace

LevelWorld buildLevelWorld(engine::Scene& scene, Layouts layouts) {
  Assets& assets = Assets::of(scene.engine());
  LevelWorld w;
  w.ground = &buildGround(scene, assets);
  w.gameManager = &scene.create("GameManager");
  w.gm = &w.gameManager->add<level::Gamemanager>();
  w.replay = &w.gameManager->add<level::ReplayPlayer>();
  buildCar(scene, assets, w);
  buildCamera(scene, w);
  buildTouchFlashes(scene, assets, w);
  buildSounds(scene, assets, w);
  w.lighting = buildLighting(scene, assets);
  w.weathers = buildWeathers(scene);
  w.layouts = buildLayouts(scene, layouts, w.par);
  return w;
}

}  // namespace content
