#include "content/scenes/LevelWorld.h"

#include <cmath>
#include <string>
#include <vector>

#include "content/LevelLoader.h"
#include "content/TestLayouts.h"
#include "content/assets/Assets.h"
#include "content/scenes/LayoutBuilder.h"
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
#include "engine/render/SkyShell.h"
#include "level/CarPlay.h"
#include "level/FollowCamera.h"
#include "level/Gamemanager.h"
#include "level/ParkingSensors.h"
#include "level/Precipitation.h"
#include "level/Replay.h"
#include "level/TouchFeedback.h"
#include "vehicle/Headlights.h"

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

// One ground for every layout, its top at y = 0. What it looks like is each mode's own surface
// (buildLighting): grass, the verges round each layout's lot, by day and night, snow or soaked
// grass in the other modes; only one of them is ever drawn, so no pixel of the ground is drawn
// twice.
GameObject& buildGround(engine::Scene& scene) {
  GameObject& ground = scene.create("Ground");
  auto& box = ground.add<engine::BoxCollider>();
  box.size = {600, 1, 600};
  box.center = {0, -0.5f, 0};
  return ground;
}

// The sky of a mode with its horizon (the tree line and hills): a dome round the lot in wedges and
// a cap, one material, the gradient, the stars at night and the horizon's colours in its texture.
// The mode's air is painted into those colours (the sky meets the fog's colour at the horizon,
// the far trees and hills already hazed), so the fog is kept off it.
void skyDome(GameObject& parent, Assets& assets, const char* name, const char* texture) {
  GameObject& o = parent.createChild(name);
  auto m = engine::Material::create("unlit", Color::white());
  m->mainTexture = assets.texture(texture);
  m->fog = false;
  auto piece = [&](const std::string& mesh) {
    auto& r = o.createChild(mesh).add<engine::MeshRenderer>(assets.mesh(mesh), m);
    r.castShadows = false;
    r.receiveShadows = false;
  };
  for (int k = 0; k < kSkySectors; ++k) piece("sky_sector" + std::to_string(k));
  piece("sky_cap");
  // The dome and the mode's ground cover beside it close round the lot: the renderer's sky
  // gradient behind them is left out.
  auto& shell = o.add<engine::SkyShell>();
  shell.radius = kSkyRadius;
  shell.rimHeight = kSkyRadius * std::sin(kSkyRimDegrees * engine::kDeg2Rad);
  shell.floorHeight = 0;
  shell.floorHalfSize = kGroundSize / 2;
}

// The sun's (or the moon's) disc with its glow, in the sky where its light comes from.
void skyDisc(GameObject& parent, Assets& assets, const char* name, const GameObject& light, Color c, float size) {
  GameObject& o = parent.createChild(name);
  const engine::Vec3 toLight = light.transform().forward() * -1.0f;
  o.transform().setLocalPosition(toLight * 430.0f);
  // The quad faces -Z: turned so that its face looks back at the lot.
  o.transform().setLocalRotation(engine::Quat::lookRotation(toLight));
  o.transform().setLocalScale({size, size, 1});
  auto m = engine::Material::create("particle", c);
  m->mainTexture = assets.texture("SunGlow");
  m->fog = false;
  auto& r = o.add<engine::MeshRenderer>(assets.mesh("sky_disc"), m);
  r.castShadows = false;
  r.receiveShadows = false;
}

GameObject& sunLight(GameObject& parent, const char* name, Color c, float intensity, engine::Vec3 euler) {
  GameObject& o = parent.createChild(name);
  o.transform().setLocalEulerAngles(euler);
  auto& l = o.add<engine::Light>();
  l.color = c;
  l.intensity = intensity;
  l.shadows = true;
  return o;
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

// The mode's surface over the whole ground, `lift` metres up and under each lot's own surface (7 mm
// up; 3 mm apart is far enough for the depth test from the top view, high over the lot): the grass
// of day and night, the snow of snow mode, the soaked grass of rain. It only receives shadows:
// nothing stands below it to be shadowed.
void groundCover(GameObject& parent, Assets& assets, const char* name, const char* texture, float smoothness,
                 float lift = 0.003f) {
  GameObject& o = parent.createChild(name);
  o.transform().setLocalPosition({0, lift, 0});
  auto m = engine::Material::create("standard", Color::white());
  m->mainTexture = assets.texture(texture);
  m->smoothness = smoothness;
  o.add<engine::MeshRenderer>(assets.mesh("ground"), m).castShadows = false;
}

// Snow or rain round the camera: a posed particle system for the drops and, for rain, one for
// the splashes, both kept filled by the weather component.
level::Precipitation& precipitation(GameObject& parent, const char* name, int drops, Color c,
                                    const engine::Transform& camera, const engine::Transform& car) {
  GameObject& o = parent.createChild(name);
  auto& ps = o.add<engine::ParticleSystem>();
  ps.maxParticles = drops;
  ps.playOnAwake = false;
  ps.material = engine::Material::create("particle", c);
  auto& w = o.add<level::Precipitation>();
  w.drops = drops;
  w.color = c;
  w.camera = &camera;
  w.car = &car;
  w.drawn = &ps;
  return w;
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
  // Day: a warm sun in a clear blue sky, its disc where the light comes from.
  const GameObject& sun = sunLight(*l[0], "Sun", {1.0f, 0.96f, 0.88f, 1}, 1.0f, {50, -30, 0});
  skyDome(*l[0], assets, "Sky", "SkyDay");
  skyDisc(*l[0], assets, "SunDisc", sun, {1.0f, 0.97f, 0.85f, 1}, 46);
  groundCover(*l[0], assets, "Grass", "Grass", 0.1f, 0);
  // A light haze; the full ambient of day, darker under things, and an exposure that keeps the
  // sunlit ground from washing out.
  atmosphere(*l[0], kModeAir[0], 0.0035f, {1.0f, 1.0f, 1.04f, 1}, {0.58f, 0.56f, 0.54f, 1}, 0.9f);
  // Snow: a low, cold sun through a grey-white sky over snow-covered ground.
  sunLight(*l[2], "Sun", {0.86f, 0.92f, 1.0f, 1}, 0.8f, {35, -30, 0});
  skyDome(*l[2], assets, "Sky", "SkySnow");
  groundCover(*l[2], assets, "SnowCover", "Snow", 0.2f);
  // Thick grey-white air; snow throws light back up under things.
  atmosphere(*l[2], kModeAir[2], 0.011f, {0.98f, 1.0f, 1.04f, 1}, {0.8f, 0.82f, 0.86f, 1}, 0.8f);
  // Night: a faint moon in a dark blue sky full of stars.
  // The moon casts no shadow: at a quarter of the sun's light its shadows hardly show on the dark
  // lot (a picture with them and one without look alike), and its shadow pass would cost about
  // what the sun's does by day. The lamps and headlights carry the night's light.
  GameObject& moon = sunLight(*l[1], "Moon", {0.6f, 0.7f, 1.0f, 1}, 0.25f, {40, 60, 0});
  moon.get<engine::Light>()->shadows = false;
  skyDome(*l[1], assets, "Darkness", "SkyNight");
  skyDisc(*l[1], assets, "MoonDisc", moon, {0.85f, 0.9f, 1.0f, 0.9f}, 22);
  groundCover(*l[1], assets, "Grass", "Grass", 0.1f, 0);
  // The dark closes in; a cold ambient from above, little from the ground.
  atmosphere(*l[1], kModeAir[1], 0.012f, {0.62f, 0.7f, 0.9f, 1}, {0.3f, 0.3f, 0.34f, 1}, 0.85f);
  // Rain: a dark overcast sky over soaked ground (each lot's own surface is wet and glossy).
  sunLight(*l[3], "Overcast", {0.7f, 0.74f, 0.82f, 1}, 0.5f, {60, 10, 0});
  skyDome(*l[3], assets, "Clouds", "SkyRain");
  groundCover(*l[3], assets, "WetGround", "WetGrass", 0.6f);
  // Grey, wet air.
  atmosphere(*l[3], kModeAir[3], 0.009f, {0.92f, 0.95f, 1.02f, 1}, {0.5f, 0.5f, 0.54f, 1}, 1.0f);
  return l;
}

// The weather effects of each mode: snow and rain fall round the camera; day and night have none.
std::array<GameObject*, 4> buildWeathers(engine::Scene& scene, const engine::Transform& camera,
                                         const engine::Transform& car) {
  std::array<GameObject*, 4> w{};
  for (int i = 0; i < 4; ++i) {
    w[i] = &scene.create("Weathers" + std::to_string(i));
    w[i]->setActive(false);
  }
  // Snow: slow flakes drifting from side to side.
  auto& snow = precipitation(*w[2], "Snow", 1400, {1, 1, 1, 0.9f}, camera, car);
  snow.fallSpeed = 1.3f;
  snow.size = 0.11f;
  snow.sway = 0.5f;
  // Rain: fast drops, drawn as streaks, and their splashes on the ground.
  auto& rain = precipitation(*w[3], "Rain", 1300, {0.72f, 0.77f, 0.86f, 0.5f}, camera, car);
  rain.fallSpeed = 11.0f;
  rain.size = 0.025f;
  rain.sway = 0;
  rain.box = {32, 16, 32};
  rain.wind = {0.8f, 0, 0.3f};
  GameObject& splashes = w[3]->createChild("Splashes");
  auto& ps = splashes.add<engine::ParticleSystem>();
  ps.maxParticles = rain.splashCount;
  ps.playOnAwake = false;
  ps.material = engine::Material::create("particle", rain.splashColor);
  rain.splashes = &ps;
  return w;
}

// The headlights' light on the road ahead: a fan of light laid on the ground in front of the car,
// shown with the beams while the level is dark.
void headlightPool(Assets& assets, CarParts& car) {
  auto* lamps = car.root->get<vehicle::Headlights>();
  if (!lamps) return;
  GameObject& o = car.root->createChild("HeadlightPool");
  const float length = 13.0f;
  o.transform().setLocalPosition({0, 0.06f, car_geometry::kLength / 2 + length / 2 - 0.3f});
  o.transform().setLocalScale({7.0f, 1, length});
  auto& r = o.add<engine::MeshRenderer>(assets.mesh("light_pool"), assets.material("headlight_pool"));
  r.castShadows = false;
  r.setEnabled(false);
  lamps->glows.push_back(&r);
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
  headlightPool(assets, w.car);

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
    ParseResult parsed = embeddedLevels();
    // Each layout built from its own data (what it places, then its lot's surface, kerbs, hedges
    // and houses) when the level is first opened: the scene holds only the layouts that have been
    // played.
    LayoutSet set = buildLevelLayouts(root, parsed, [](GameObject& parent, LevelLayout& l) -> GameObject& {
      return buildLevelLayoutOnFirstActivation(parent, std::move(l));
    });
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
  w.ground = &buildGround(scene);
  w.gameManager = &scene.create("GameManager");
  w.gm = &w.gameManager->add<level::Gamemanager>();
  w.replay = &w.gameManager->add<level::ReplayPlayer>();
  buildCar(scene, assets, w);
  buildCamera(scene, w);
  buildTouchFlashes(scene, assets, w);
  buildSounds(scene, assets, w);
  w.lighting = buildLighting(scene, assets);
  w.weathers = buildWeathers(scene, w.camera->transform(), w.car.root->transform());
  w.layouts = buildLayouts(scene, layouts, w.par);
  return w;
}

}  // namespace content
