/*
 * Builds the level part of the game scene in code, with no scene data behind it. buildLevelSide
 * makes the ground, the level controller, the car, the follow camera, the synthesised sounds, the
 * four weathers and the 220 layouts, then calls buildLevelPanels for the screens on the canvas.
 * The controller is created early because the buttons bind to it by operation name, and its own
 * references are filled in last, once the objects they point to exist. Screens, weathers, car,
 * camera and sounds are left switched off. The raw pointers handed out refer to objects of the
 * scene, so they hold only as long as those objects do.
 */
#include "content/LevelPanels.h"

#include <cmath>
#include <memory>
#include <string>

#include "content/LevelLoader.h"
#include "content/TestLayouts.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "level/CarPlay.h"
#include "level/FollowCamera.h"
#include "level/Gamemanager.h"
#include "level/RatingWindow.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Text;
using engine::Vec2;

namespace {

const Color kShade{0, 0, 0, 0.65f};
const Color kCard{0.12f, 0.14f, 0.2f, 0.95f};
const Color kGreen{0.2f, 0.7f, 0.3f, 1};
const Color kBlue{0.2f, 0.45f, 0.85f, 1};
const Color kGrey{0.4f, 0.42f, 0.48f, 1};
const Color kGold{1.0f, 0.78f, 0.1f, 1};

// Hands the new RectTransform back through rt so the caller can place or stretch it. Whatever rt
// held before is overwritten, so callers pass it uninitialised.
GameObject& node(GameObject& parent, const std::string& name, RectTransform*& rt) {
  GameObject& o = parent.createChild(name);
  rt = &o.add<RectTransform>();
  return o;
}

// A full-screen panel, shaded so the level shows dimly behind it.
GameObject& panel(GameObject& parent, const char* name, Color shade) {
  RectTransform* rt;
  GameObject& o = node(parent, name, rt);
  rt->stretch();
  // A shade with zero alpha adds no Image at all, which is how panelGamePlay leaves the level view
  // clear.
  if (shade.a > 0) o.add<engine::Image>(shade);
  o.setActive(false);
  return o;
}

// The anchor is a fraction of the parent, {0, 0} being bottom left and {1, 1} top right, and pos
// is the offset from it with y upwards. The level text uses {0, 1} and {150, -40}, so its middle
// lies 150 right of and 40 below the top left corner; at 260 wide, its left edge is 20 in.
Text& label(GameObject& parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 pos, Vec2 size,
            float fontSize = 30, engine::TextAnchor align = engine::TextAnchor::MiddleCenter) {
  RectTransform* rt;
  GameObject& o = node(parent, name, rt);
  rt->place(anchor, pos, size);
  Text& t = o.add<Text>(text, fontSize, align);
  t.color = Color::white();
  return t;
}

// A button calling operation op of target, with its caption as a child label.
engine::Button& button(GameObject& parent, const char* name, engine::Component& target, const char* op,
                       const char* caption, Vec2 anchor, Vec2 pos, Vec2 size, Color c) {
  RectTransform* rt;
  GameObject& o = node(parent, name, rt);
  rt->place(anchor, pos, size);
  o.add<engine::Image>(c);
  auto& b = o.add<engine::Button>();
  // The operation is looked up by its name as text, so renaming one on the target means changing
  // the string here too; the compiler does not catch a mismatch.
  b.onClick.bind(target, op);
  RectTransform* lrt;
  GameObject& cap = node(o, "Text", lrt);
  lrt->stretch();
  cap.add<Text>(caption, 28, engine::TextAnchor::MiddleCenter);
  return b;
}

// A button named after the level controller's operation it calls.
engine::Button& button(GameObject& parent, level::Gamemanager& gm, const char* op, const char* caption, Vec2 anchor,
                       Vec2 pos, Vec2 size = {240, 70}, Color c = kBlue) {
  // op serves as both object name and operation, so two buttons for the same operation under one
  // parent would share a name. Screens that repeat an operation, such as clickReset, each hold it
  // in their own card.
  return button(parent, op, gm, op, caption, anchor, pos, size, c);
}

GameObject& card(GameObject& parent, Vec2 size) {
  RectTransform* rt;
  GameObject& o = node(parent, "Card", rt);
  rt->place({0.5f, 0.5f}, {0, 0}, size);
  o.add<engine::Image>(kCard);
  return o;
}

// Samples per second for every clip made here. The generators divide a sample index by it to get
// seconds.
constexpr int kRate = 22050;

// An empty clip of the right size for a generator to fill: 8 seconds at 22050 gives 176400
// samples, all zero to begin with.
std::shared_ptr<engine::AudioClip> clip(const char* name, float seconds) {
  auto c = std::make_shared<engine::AudioClip>();
  c->name = name;
  c->sampleRate = kRate;
  c->samples.resize(static_cast<size_t>(seconds * kRate));
  c->length = seconds;
  return c;
}

// A calm four-bar arpeggio, looped under play.
std::shared_ptr<engine::AudioClip> musicClip() {
  auto c = clip("levelMusic", 8.0f);
  const float notes[8] = {220.0f, 277.18f, 329.63f, 440.0f, 196.0f, 246.94f, 293.66f, 392.0f};
  // Sixteen half-second slots: 176400 / 16 = 11025 samples each. The division leaves no remainder,
  // so the slot number stays within 0 to 15.
  const size_t perNote = c->samples.size() / 16;
  for (size_t i = 0; i < c->samples.size(); ++i) {
    size_t n = i / perNote;
    // Halving the slot number strikes each pitch twice: slots 0 and 1 play 220 Hz, slots 14 and 15
    // play 392 Hz. The eight pitches therefore fill the eight seconds exactly once per loop.
    float f = notes[(n / 2) % 8];
    float t = static_cast<float>(i % perNote) / kRate;
    // The fade restarts with each slot because t does. By the end of a half-second slot the level
    // is down to exp(-1.5), about 0.22, and the next strike brings it back to full.
    float env = std::exp(-3.0f * t);
    c->samples[i] = 0.25f * env * std::sin(2.0f * engine::kPi * f * static_cast<float>(i) / kRate);
  }
  return c;
}

// An engine catching: a rough tone rising in pitch over a second.
std::shared_ptr<engine::AudioClip> startClip() {
  auto c = clip("carStart", 1.2f);
  float phase = 0;
  for (size_t i = 0; i < c->samples.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float f = 30.0f + 60.0f * std::min(t, 1.0f);
    // The phase is summed sample by sample because the pitch moves from 30 to 90 Hz during the
    // first second. Computing it as pitch times elapsed time would make the tone sweep too fast.
    phase += f / kRate;
    float saw = 2.0f * (phase - std::floor(phase)) - 1.0f;
    // Two ramps keep the clip from starting or stopping with a click: it fades in over the first
    // 1/8 second and out over the last 0.2, since (1.2 - t) * 5 falls below 1 once t passes 1.0.
    c->samples[i] = 0.4f * saw * std::min(1.0f, t * 8.0f) * std::min(1.0f, (1.2f - t) * 5.0f);
  }
  return c;
}

// A short, hard noise burst.
std::shared_ptr<engine::AudioClip> crashClip() {
  auto c = clip("crash", 0.4f);
  uint32_t r = 99991;
  for (size_t i = 0; i < c->samples.size(); ++i) {
    // Unsigned arithmetic wraps at 32 bits, which this generator relies on. The starting value is
    // fixed, so each run produces the same burst.
    r = r * 1664525u + 1013904223u;
    // Dropping the low 8 bits leaves 24, which a float holds exactly. Dividing by 2^24 gives 0 up
    // to just under 1, then scaling moves that to -1 up to just under 1.
    float noise = static_cast<float>(r >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
    // The level falls by a factor of e every 0.08 seconds, so at the 0.4 second end it is near
    // exp(-5), under 1 percent, and the cut is not heard.
    c->samples[i] = 0.8f * noise * std::exp(-static_cast<float>(i) / (kRate * 0.08f));
  }
  return c;
}

engine::AudioSource& sound(GameObject& o, std::shared_ptr<engine::AudioClip> c, bool loop, bool playOnAwake,
                           float volume) {
  auto& a = o.add<engine::AudioSource>();
  a.clip = std::move(c);
  a.loop = loop;
  a.playOnAwake = playOnAwake;
  a.volume = volume;
  return a;
}

// A huge unlit plane overhead, facing down: the sky, or the dark of night.
void skyPlane(GameObject& parent, const char* name, Color c, float height) {
  GameObject& o = parent.createChild(name);
  o.transform().setLocalPosition({0, height, 0});
  o.transform().setLocalEulerAngles({180, 0, 0});
  // One mesh serves every sky plane, built on the first call; only the material differs between
  // them. Changing this mesh for one weather would change it for all.
  static const auto mesh = std::make_shared<engine::Mesh>(engine::Mesh::plane(900, 900));
  o.add<engine::MeshRenderer>(mesh, engine::Material::create("unlit", c)).castShadows = false;
}

void sunLight(GameObject& parent, const char* name, Color c, float intensity, engine::Vec3 euler) {
  GameObject& o = parent.createChild(name);
  o.transform().setLocalEulerAngles(euler);
  auto& l = o.add<engine::Light>();
  l.color = c;
  l.intensity = intensity;
  l.shadows = true;
}

// Falling particles over the whole play area.
engine::ParticleSystem& precipitation(GameObject& parent, const char* name, int maxParticles, float rate,
                                      float lifetime, float speed, float size, Color c) {
  GameObject& o = parent.createChild(name);
  // The emitter is a flat 130 by 130 sheet 16 above the ground, so speed times lifetime must come
  // to about 16 for particles to reach it. Snow covers 2.2 * 7 = 15.4 before its slight gravity is
  // added, rain 15 * 1.1 = 16.5.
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

std::array<GameObject*, 4> buildWeathers(engine::Scene& scene) {
  std::array<GameObject*, 4> w{};
  for (int i = 0; i < 4; ++i) {
    w[i] = &scene.create("Weathers" + std::to_string(i));
    // Switched off before anything is added, so the lights, planes and particles are set up on
    // inactive objects.
    w[i]->setActive(false);
  }
  // Day: the sun and a clear sky.
  sunLight(*w[0], "Sun", {1.0f, 0.96f, 0.88f, 1}, 1.0f, {50, -30, 0});
  skyPlane(*w[0], "Sky", {0.52f, 0.74f, 0.95f, 1}, 150);
  // Night: a faint moon under a dark sky.
  sunLight(*w[1], "Moon", {0.6f, 0.7f, 1.0f, 1}, 0.25f, {40, 60, 0});
  skyPlane(*w[1], "Darkness", {0.02f, 0.03f, 0.08f, 1}, 140);
  // Snow falls through the day set, which is switched on with it.
  precipitation(*w[2], "Snow", 1500, 250, 7, 2.2f, 0.09f, {1, 1, 1, 0.9f}).gravityModifier = 0.01f;
  // Rain: fast streaks under an overcast sky.
  sunLight(*w[3], "Overcast", {0.75f, 0.78f, 0.85f, 1}, 0.55f, {60, 10, 0});
  skyPlane(*w[3], "Clouds", {0.42f, 0.44f, 0.48f, 1}, 140);
  precipitation(*w[3], "Rain", 2500, 1400, 1.1f, 15, 0.03f, {0.7f, 0.75f, 0.85f, 0.6f});
  return w;
}

// Puts child first among parent's children (the completion effect must be the car's first child).
void makeFirstChild(GameObject& parent, GameObject& child) {
  // The pointers are copied first because setParent changes the very list being walked.
  std::vector<GameObject*> others;
  for (auto& c : parent.children())
    if (c.get() != &child) others.push_back(c.get());
  // Taking each of the others out and putting it back moves it to the end, in the same order: A,
  // B, child becomes child, A, B.
  for (GameObject* o : others) {
    o->setParent(nullptr);
    o->setParent(&parent);
  }
}

}  // namespace

// refs.scene must be set on entry; the other members used here are filled in as their objects are
// made. The order matters: the camera needs the car, the panels need the controller, and the
// controller's references need everything else.
LevelSide buildLevelSide(GameSceneRefs& refs, Layouts which) {
  engine::Scene& scene = *refs.scene;
  LevelSide side;

  // One ground for every layout, its top at y = 0.
  {
    GameObject& ground = scene.create("Ground");
    auto& box = ground.add<engine::BoxCollider>();
    box.size = {600, 1, 600};
    box.center = {0, -0.5f, 0};
    // Asphalt: a soft grain repeated every 8 m, so the ground shows the car's motion in every view.
    engine::Mesh plane = engine::Mesh::plane(600, 600, 8);
    // uvs running from 0 to 1 become 0 to 75, since 600 / 8 = 75 repeats. This has to happen
    // before the mesh is moved into the shared pointer below.
    for (engine::Vec2& uv : plane.uvs) uv = uv * (600.0f / 8.0f);
    auto asphalt = engine::Material::create("standard", engine::Color::white());
    asphalt->mainTexture =
        engine::Texture::noise("Asphalt", 128, 41, {0.27f, 0.28f, 0.3f, 1}, {0.32f, 0.33f, 0.35f, 1}, 16);
    asphalt->smoothness = 0.3f;
    // It only receives shadows: nothing stands below it to be shadowed.
    ground.add<engine::MeshRenderer>(std::make_shared<engine::Mesh>(std::move(plane)), asphalt).castShadows = false;
  }

  GameObject& gmObj = scene.create("GameManager");
  // Exists from here on as a click target, but its references stay unset until the block of
  // assignments at the end of this function.
  auto& gm = gmObj.add<level::Gamemanager>();
  refs.gm = &gm;
  refs.gameManager = &gmObj;

  // The car, its collision watcher with the crash sound, and the completion effect first.
  side.car = buildPlayerCar(scene);
  GameObject& player = *side.car.root;
  {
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
    // Run after buildPlayerCar has added its own children. CrashSound is created later and so
    // lands behind the effect without disturbing it.
    makeFirstChild(player, effect);
    side.completionEffect = &effect;

    GameObject& crash = player.createChild("CrashSound");
    auto& watcher = player.add<level::CarPlay>();
    // The clip neither loops nor plays on waking; it is left to the watcher, which holds this
    // pointer.
    watcher.CrashSound = &sound(crash, crashClip(), false, false, 1.0f);
    side.crashSound = &crash;
  }
  player.setActive(false);
  refs.player = &player;

  GameObject& cam = scene.create("RCCCam");
  {
    auto& c = cam.add<engine::Camera>();
    c.fieldOfView = 60;
    c.depth = 1;
    c.farClipPlane = 600;
    cam.add<level::FollowCamera>().target = &player.transform();
    cam.setActive(false);
  }
  refs.rccCam = &cam;

  GameObject& music = scene.create("music");
  // Looping and set to play on waking, with its object then switched off, so switching the object
  // on is what brings the music in. The start sound below works the same way, but plays once.
  sound(music, musicClip(), true, true, 0.45f);
  music.setActive(false);
  refs.music = &music;
  GameObject& startAudio = scene.create("CarStartaudio");
  sound(startAudio, startClip(), false, true, 0.8f);
  startAudio.setActive(false);

  std::array<GameObject*, 4> weathers = buildWeathers(scene);
  std::array<GameObject*, 220> layouts{};
  if (which == Layouts::Game) {
    GameObject& root = scene.create("Levels");
    LayoutSet set = buildGameLayouts(root);
    if (set.ok()) {
      layouts = set.objects;
    } else {
      // Never start the game without a layout for every index: the hand-made ones stand in.
      scene.engine().log().error("level layouts not built: " + set.error->text());
      // Changing which sends control into the test branch below, which is why that is a separate
      // if and not an else.
      which = Layouts::Test;
    }
  }
  if (which == Layouts::Test) layouts = buildTestLayouts(scene);

  GameObject& canvas = scene.create("Canvas");
  canvas.add<engine::Canvas>();
  refs.canvas = &canvas;
  // The camera button is added here afterwards, because buildLevelPanels is given the controller
  // but not the camera.
  side.panels = buildLevelPanels(canvas, gm);
  LevelPanels& p = side.panels;
  refs.panelGamePlay = p.panelGamePlay;
  // The camera button, under pause in the top-right corner, clear of the HUD texts and of the
  // driving controls along the bottom; it cycles the rig's views.
  button(*p.panelGamePlay, "CameraView", *cam.get<level::FollowCamera>(), "NextView", "VIEW", {1, 1}, {-90, -130},
         {90, 70}, kGrey);

  gm.PleaseWaitpanel = p.PleaseWaitpanel;
  gm.panelGameCompleat = p.panelGameCompleat;
  gm.Cutomads = p.Cutomads;
  gm.panelGamePaus = p.panelGamePaus;
  gm.panelGamefail = p.panelGamefail;
  gm.panelGamePlay = p.panelGamePlay;
  gm.RateUsPanel = p.RateUsPanel;
  gm.loadongPanel = p.loadongPanel;
  gm.music = &music;
  gm.Wrong = p.Wrong;
  gm.Gear = p.driving.gear;
  // Both builders return their layouts by global level index, so slot i here is level index i.
  for (int i = 0; i < 220; ++i) gm.levelGameobj[i] = layouts[i];
  gm.RCCCam = &cam;
  gm.Hand = p.Hand;
  gm.CarStartaudio = &startAudio;
  gm.Player = &player;
  gm.leverNum = p.leverNum;
  gm.chancenum = p.chancenum;
  gm.Totalcash = p.Totalcash;
  // Keeps the order of buildWeathers: 0 day, 1 night, 2 snow, 3 rain. Reordering them there
  // changes what each index means to the controller.
  gm.Weathers = weathers;
  gm.EngineSound = side.car.controller;
  gm.Steer = p.driving.steerWheel;
  return side;
}

// Uses gm only as the target of button clicks and as the rating window's GameManager; the caller
// passes the returned pointers on to it. Siblings created later are drawn over earlier ones, so
// the order of the panels is also their stacking order.
LevelPanels buildLevelPanels(GameObject& canvas, level::Gamemanager& gm) {
  LevelPanels p;
  const Vec2 top{0.5f, 1}, centre{0.5f, 0.5f};

  // Play: the driving controls, the level texts, cash, pause, and the two parking hints.
  p.panelGamePlay = &panel(canvas, "panelGamePlay", {0, 0, 0, 0});
  p.driving = buildDrivingPanel(*p.panelGamePlay);
  p.leverNum = &label(*p.panelGamePlay, "leverNum", "Level No:1", {0, 1}, {150, -40}, {260, 50});
  p.chancenum = &label(*p.panelGamePlay, "chancenum", "Chance :3", top, {0, -40}, {260, 50});
  // Index 0 of Totalcash is this play screen text and index 1 is the one on the completion card.
  // Both show the same total, so an update has to go through the whole list.
  p.Totalcash.push_back(&label(*p.panelGamePlay, "Totalcash0", "0", {1, 1}, {-300, -40}, {200, 50}));
  button(*p.panelGamePlay, gm, "ClickPause", "II", {1, 1}, {-90, -45}, {90, 70}, kGrey);
  {
    RectTransform* rt;
    p.Wrong = &node(*p.panelGamePlay, "Wrong", rt);
    rt->place(centre, {0, 120}, {620, 80});
    p.Wrong->add<engine::Image>(Color{0.75f, 0.1f, 0.1f, 0.85f});
    label(*p.Wrong, "Text", "Wrong way! Park front first", centre, {0, 0}, {600, 70}, 32);
    p.Wrong->setActive(false);
  }
  {
    RectTransform* rt;
    p.Hand = &node(*p.panelGamePlay, "Hand", rt);
    // Just left of the gear selector (bottom right), clear of every control.
    rt->place({1, 0}, {-460, 180}, {300, 70}, {1, 0.5f});
    p.Hand->add<engine::Image>(Color{0.1f, 0.55f, 0.2f, 0.9f});
    label(*p.Hand, "Text", "Move the gear to P >", centre, {0, 0}, {290, 60}, 28);
    p.Hand->setActive(false);
  }

  // The frame the rectangle banner fills on result and pause screens.
  {
    RectTransform* rt;
    // A child of the canvas and not of one panel, so several screens can share it; it therefore
    // has to be switched on and off separately from them.
    p.Cutomads = &node(canvas, "Cutomads", rt);
    rt->place({0, 0.5f}, {200, 0}, {340, 300});
    p.Cutomads->add<engine::Image>(Color{1, 1, 1, 0.15f});
    p.Cutomads->setActive(false);
  }

  p.panelGamePaus = &panel(canvas, "panelGamePaus", kShade);
  {
    GameObject& c = card(*p.panelGamePaus, {520, 520});
    label(c, "Title", "Paused", top, {0, -50}, {400, 60}, 44);
    button(c, gm, "clickResume", "Resume", centre, {0, 90}, {300, 70}, kGreen);
    button(c, gm, "clickReset", "Restart", centre, {0, 0}, {300, 70});
    button(c, gm, "skipLevel", "Skip level (video)", centre, {0, -90}, {300, 70}, kGold);
    button(c, gm, "clickHome", "Home", centre, {0, -180}, {300, 70}, kGrey);
  }

  p.panelGameCompleat = &panel(canvas, "panelGameCompleat", kShade);
  {
    // Buttons 70 high are spaced 90 apart, leaving gaps of 20. The lowest, centred at -190, ends
    // at -225, inside the card's lower edge at -260.
    GameObject& c = card(*p.panelGameCompleat, {520, 520});
    label(c, "Title", "Level complete!", top, {0, -50}, {460, 60}, 44);
    // Fixed text: the label's reference is not kept, so a different reward amount has to be
    // changed here by hand.
    label(c, "Reward", "+400", top, {0, -120}, {300, 50}, 34);
    p.Totalcash.push_back(&label(c, "Totalcash1", "0", top, {0, -175}, {300, 50}, 30));
    button(c, gm, "clickNext", "Next", centre, {0, -10}, {300, 70}, kGreen);
    button(c, gm, "clickReset", "Replay", centre, {0, -100}, {300, 70});
    button(c, gm, "clickHome", "Home", centre, {0, -190}, {300, 70}, kGrey);
  }

  p.panelGamefail = &panel(canvas, "panelGamefail", kShade);
  {
    GameObject& c = card(*p.panelGamefail, {520, 520});
    label(c, "Title", "Level failed", top, {0, -50}, {460, 60}, 44);
    button(c, gm, "clickReset", "Try again", centre, {0, 60}, {300, 70}, kGreen);
    button(c, gm, "skipLevel", "Skip level (video)", centre, {0, -30}, {300, 70}, kGold);
    button(c, gm, "clickHome", "Home", centre, {0, -120}, {300, 70}, kGrey);
  }

  // The rating prompt: five stars, submit, or later.
  p.RateUsPanel = &panel(canvas, "RateUsPanel", kShade);
  {
    GameObject& c = card(*p.RateUsPanel, {620, 460});
    label(c, "Title", "Enjoying the game? Rate us!", top, {0, -50}, {580, 60}, 36);
    RectTransform* rt;
    GameObject& win = node(c, "RatingWindow", rt);
    rt->place(centre, {0, 20}, {560, 200});
    auto& rating = win.add<level::RatingWindow>();
    rating.GameManager = &gm;
    for (int i = 0; i < 5; ++i) {
      RectTransform* srt;
      GameObject& star = node(win, "Star" + std::to_string(i + 1), srt);
      // Centres run from -200 to 200 in steps of 100, leaving 20 between stars 80 wide.
      srt->place(centre, {(i - 2) * 100.0f, 40}, {80, 80});
      rating.stars[i] = &star.add<engine::Image>(level::RatingWindow::kUnlit);
      // The star passes its number from 1 to 5, while its image is stored under 0 to 4: the third
      // star sits in stars[2] and sends 3.
      star.add<engine::Button>().onClick.bind(rating, "Star", i + 1);
    }
    {
      RectTransform* brt;
      GameObject& submit = node(win, "Submit", brt);
      brt->place(centre, {0, -60}, {240, 64});
      submit.add<engine::Image>(kGreen);
      auto& b = submit.add<engine::Button>();
      b.onClick.bind(rating, "Submit");
      rating.submitButton = &b;
      label(submit, "Text", "Submit", centre, {0, 0}, {230, 60}, 28);
    }
    // Goes straight to the controller and past the rating window, so no star choice is involved.
    // It hangs on the card, below the window's area, which ends at -80.
    button(c, gm, "LaterGameCompleat", "Later", centre, {0, -170}, {240, 64}, kGrey);
    p.rating = &rating;
  }

  // Overlays last, so they cover the panels beneath them.
  p.PleaseWaitpanel = &panel(canvas, "PleaseWaitpanel", kShade);
  label(*p.PleaseWaitpanel, "Text", "Please wait...", centre, {0, 0}, {500, 80}, 44);
  // Fully opaque, unlike the shaded panels, so the scene behind is hidden; created last, it also
  // covers the wait panel.
  p.loadongPanel = &panel(canvas, "loadongPanel", {0.05f, 0.06f, 0.1f, 1});
  label(*p.loadongPanel, "Text", "Loading...", centre, {0, 0}, {500, 80}, 48);
  return p;
}

}  // namespace content
