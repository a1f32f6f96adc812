// The front-end half of the game scene: the main menu with the mode choice and mode unlocks, the
// level selection with its four button panels, the garage shop, the short-cash and large-advert
// panels, the tutorial overlay, the loading overlay, and in the world the garage with the display
// car under its orbit camera.
#include <cmath>
#include <string>

#include "content/Config.h"
#include "content/FrontEndWidgets.h"
#include "content/SceneRefs.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "frontend/CheckInternt.h"
#include "frontend/Links.h"
#include "frontend/Menu.h"
#include "frontend/PinchZoom.h"
#include "frontend/ShareMenu.h"
#include "frontend/UI_Drag.h"
#include "frontend/garageOrbit.h"
#include "level/Gamemanager.h"
#include "level/PrefKeys.h"

namespace content {

using namespace widgets;
using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// The garage stands far from the level layouts so that neither shows in the other's camera.
constexpr Vec3 kGaragePos{1000.0f, 0.0f, 0.0f};
// The menus' top band is the adaptive banner's (90 px high across a 1280 px wide window): titles
// and the back buttons sit below it, so a banner never hides the way back.
constexpr float kBannerBand = 90.0f;

// Indexed by paint number, in step with makePaints and the paint keys. Entry 1 costs nothing.
constexpr int kPaintPrice[frontend::Menu::kGarageItems] = {2000, 0,    3000, 3500, 4000, 5000,
                                                           6000, 7000, 8000, 9000, 12000};
// Indexed by tyre number. Entry 1 is the free one, which is why buildFrontEnd puts TireColor[1] on
// the tyre material at the start.
constexpr int kTyrePrice[frontend::Menu::kGarageItems] = {1500, 0,    2000, 2500, 3000, 3500,
                                                          4000, 4500, 5000, 6000, 8000};
// These carry no price and get no lock in the garage. The tab takes its button count from the
// array's size, so a colour can be added here alone as long as the row still fits. The first entry
// is also the starting colour of CarBody.
const Color kPlainColours[] = {{0.80f, 0.08f, 0.08f, 1}, {0.95f, 0.95f, 0.95f, 1}, {0.08f, 0.08f, 0.09f, 1},
                               {0.10f, 0.30f, 0.80f, 1}, {0.95f, 0.75f, 0.05f, 1}, {0.10f, 0.60f, 0.20f, 1},
                               {0.55f, 0.55f, 0.60f, 1}, {0.95f, 0.45f, 0.05f, 1}};

// The textured paints: patterns a player can tell apart at a glance.
std::vector<std::shared_ptr<engine::Texture>> makePaints() {
  using engine::Texture;
  const Color red{0.8f, 0.1f, 0.1f, 1}, white{0.95f, 0.95f, 0.95f, 1}, black{0.08f, 0.08f, 0.1f, 1},
      blue{0.1f, 0.3f, 0.85f, 1}, yellow{0.95f, 0.8f, 0.1f, 1}, green{0.1f, 0.6f, 0.25f, 1},
      purple{0.5f, 0.15f, 0.7f, 1}, orange{0.95f, 0.45f, 0.05f, 1}, silver{0.7f, 0.72f, 0.76f, 1};
  // The place in this list is the paint number: it picks the price, the preference key and the
  // garage button. buildGarage reads one texture for each of kGarageItems, so a shorter list would
  // be read past its end.
  return {
      Texture::checker("Paint0", 64, 8, black, white),   Texture::stripes("Paint1", 64, 4, red, white),
      Texture::stripes("Paint2", 64, 6, blue, white),    Texture::noise("Paint3", 64, 3, green, black),
      Texture::checker("Paint4", 64, 4, yellow, black),  Texture::noise("Paint5", 64, 5, purple, blue, 4),
      Texture::stripes("Paint6", 64, 2, orange, black),  Texture::noise("Paint7", 64, 7, silver, white, 16),
      Texture::checker("Paint8", 64, 16, red, black),    Texture::stripes("Paint9", 64, 8, green, yellow),
      Texture::noise("Paint10", 64, 11, orange, red, 6),
  };
}

std::vector<std::shared_ptr<engine::Texture>> makeTyres() {
  using engine::Texture;
  std::vector<std::shared_ptr<Texture>> t;
  const Color rubber{0.1f, 0.1f, 0.11f, 1};
  // One groove colour per tyre number. The loop below runs to kGarageItems, so this table has to
  // grow with that constant.
  const Color grooves[] = {{0.3f, 0.3f, 0.3f, 1},   {0.2f, 0.2f, 0.22f, 1}, {0.8f, 0.1f, 0.1f, 1},
                           {0.1f, 0.3f, 0.85f, 1},  {0.95f, 0.8f, 0.1f, 1}, {0.95f, 0.95f, 0.95f, 1},
                           {0.1f, 0.6f, 0.25f, 1},  {0.5f, 0.15f, 0.7f, 1}, {0.95f, 0.45f, 0.05f, 1},
                           {0.7f, 0.72f, 0.76f, 1}, {0.9f, 0.3f, 0.6f, 1}};
  // Each tyre differs from the one before in two ways: the groove colour and the tread argument,
  // which runs from 6 for Tyre0 to 16 for Tyre10.
  for (int i = 0; i < frontend::Menu::kGarageItems; ++i)
    t.push_back(Texture::tread("Tyre" + std::to_string(i), 64, 6 + i, rubber, grooves[i]));
  return t;
}

std::vector<std::shared_ptr<engine::Texture>> makeDecals() {
  using engine::Texture;
  // Zero alpha lets the paint show through. Decal0 is made of nothing else, so choosing it, the
  // button captioned "None", takes the decal away without removing the renderer or its material.
  const Color clear{0, 0, 0, 0};
  return {Texture::solid("Decal0", clear), Texture::stripes("Decal1", 64, 2, {1, 1, 1, 1}, clear),
          Texture::checker("Decal2", 64, 4, {0, 0, 0, 1}, clear),
          Texture::stripes("Decal3", 64, 5, {1, 0.8f, 0, 1}, clear),
          Texture::noise("Decal4", 64, 9, {0.9f, 0.1f, 0.1f, 1}, clear, 4)};
}

// A sine beep, for the purchase sound.
std::shared_ptr<engine::AudioClip> beep() {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = "buy";
  clip->sampleRate = 22050;
  // A fifth of a second: 22050 / 5 = 4410 samples, so the length below comes to 0.2 s.
  const int n = clip->sampleRate / 5;
  clip->length = static_cast<float>(n) / static_cast<float>(clip->sampleRate);
  clip->samples.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(clip->sampleRate);
    // The pitch steps up halfway, at t = 0.1 s. Both tones have run whole cycles by then (880 *
    // 0.1 = 88 and 1320 * 0.1 = 132), so the wave crosses zero at the step and makes no click.
    // Another pitch or length should keep this.
    float f = i < n / 2 ? 880.0f : 1320.0f;
    // The last factor fades the beep from full strength at t = 0 to 1 - 0.2 * 4 = 0.2 at the end.
    // It would turn negative past 0.25 s, so a longer clip needs a gentler slope. The peak stays
    // within 0.4.
    clip->samples[static_cast<size_t>(i)] = 0.4f * std::sin(2.0f * engine::kPi * f * t) * (1.0f - t * 4.0f);
  }
  return clip;
}

// The mesh is taken by value and moved into a shared pointer of its own, so no two objects made
// here share geometry. The material is shared with the caller: a later change to it shows on every
// object that was given it.
engine::MeshRenderer& meshObject(GameObject& parent, const std::string& name, engine::Mesh mesh, Vec3 pos,
                                 std::shared_ptr<engine::Material> mat) {
  GameObject& o = parent.createChild(name);
  o.transform().setLocalPosition(pos);
  return o.add<engine::MeshRenderer>(std::make_shared<engine::Mesh>(std::move(mesh)), std::move(mat));
}

// The display car of the garage: a body in CarBody, four wheels in CarTire, a bonnet decal.
GameObject& buildDisplayCar(engine::Scene& scene, frontend::Menu& menu) {
  // The menu's three materials must exist before this runs, since the renderers take the pointers
  // as they are now. A material object put into the menu later would not reach this car; a change
  // inside the same object does.
  GameObject& car = scene.create("Car");
  car.transform().setLocalPosition(kGaragePos);
  meshObject(car, "Body", engine::Mesh::box({1.8f, 0.7f, 4.2f}), {0, 0.65f, 0}, menu.CarBody);
  meshObject(car, "Cabin", engine::Mesh::box({1.6f, 0.55f, 2.0f}), {0, 1.25f, -0.3f}, menu.CarBody);
  // The body is 0.7 high around y = 0.65, so its top is at 1.0. The decal lies 0.005 above it: at
  // the same height the two surfaces would flicker through each other.
  auto& decal = meshObject(car, "Decal", engine::Mesh::plane(1.4f, 1.2f), {0, 1.005f, 1.4f}, menu.CarDecal);
  decal.castShadows = false;
  const float x = 0.78f, z = 1.3f;
  // The wheel centres are one radius (0.3) above the ground, so the tyres just touch the garage
  // floor at y = 0. The order matches the names below, with the on_ pair toward +z, the bonnet
  // end.
  const Vec3 wheels[] = {{-x, 0.3f, z}, {x, 0.3f, z}, {-x, 0.3f, -z}, {x, 0.3f, -z}};
  const char* names[] = {"on_sol", "on_sag", "arka_sol", "arka_sag"};
  for (int i = 0; i < 4; ++i) meshObject(car, names[i], engine::Mesh::cylinder(0.3f, 0.25f), wheels[i], menu.CarTire);
  return car;
}

// The player's car shares the garage look: its paint renderers take CarBody, its wheels CarTire.
void applyLookToPlayer(GameObject& player, const frontend::Menu& menu) {
  std::vector<engine::MeshRenderer*> renderers;
  player.getAllInChildren(renderers);
  for (engine::MeshRenderer* r : renderers) {
    const std::string& obj = r->gameObject().name();
    // rfind with position 0 tests for a prefix without searching the rest of the name. The wheel
    // colliders' objects, such as wOn_sol, do not match. Renaming the wheel meshes in the car
    // factory would leave them in their plain rubber.
    bool wheel = obj.rfind("on_", 0) == 0 || obj.rfind("arka_", 0) == 0;
    // The wheel test comes first because wheels are told by object name, while paint and decal are
    // told by material name. A renderer that fits none of the three, such as the glass or the
    // bumpers, keeps its own material.
    if (wheel && menu.CarTire)
      r->setMaterial(menu.CarTire);
    else if (r->material() && r->material()->name == "CarPaint")
      r->setMaterial(menu.CarBody);
    else if (r->material() && r->material()->name == "CarDecal")
      r->setMaterial(menu.CarDecal);
  }
}

// Needs the menu's materials, which buildDisplayCar uses, and sets refs.orbit, which buildGarage
// needs for its drag surface. So it runs between the material setup and the garage panel.
void buildGarageWorld(engine::Scene& scene, frontend::Menu& menu, content::GameSceneRefs& refs) {
  auto concrete = engine::Material::create("standard", {0.45f, 0.46f, 0.5f, 1});
  concrete->mainTexture = engine::Texture::noise("GarageFloor", 64, 21, {0.4f, 0.4f, 0.43f, 1}, {0.5f, 0.5f, 0.53f, 1});
  auto wall = engine::Material::create("standard", {0.25f, 0.28f, 0.35f, 1});

  GameObject& garage = scene.create("Garage");
  garage.transform().setLocalPosition(kGaragePos);
  // The floor only receives shadows: nothing stands below it to be shadowed.
  meshObject(garage, "Floor", engine::Mesh::plane(30, 30, 6), {0, 0, 0}, concrete).castShadows = false;
  // The wall is 8 high around y = 4, so it stands on the floor, and z = 15 puts it at the far edge
  // of the 30 by 30 plane.
  meshObject(garage, "BackWall", engine::Mesh::box({30, 8, 0.5f}), {0, 4, 15}, wall);
  GameObject& light = garage.createChild("GarageLight");
  light.transform().setLocalPosition({0, 7, -4});
  light.transform().setLocalEulerAngles({50, 0, 0});
  light.add<engine::Light>();
  // Two softer lights from the other sides, so the car shows its paint whichever way the camera turns.
  const float fillYaw[] = {120, 240};
  // With the main light at yaw 0, the fills at 120 and 240 spread the three evenly round the car.
  // They are dimmer and slightly blue, so the main light still gives the shading its direction.
  for (int i = 0; i < 2; ++i) {
    GameObject& fill = garage.createChild("GarageFill" + std::to_string(i + 1));
    fill.transform().setLocalEulerAngles({30, fillYaw[i], 0});
    auto& fillLight = fill.add<engine::Light>();
    fillLight.intensity = 0.55f;
    fillLight.color = {0.9f, 0.93f, 1.0f, 1};
  }
  menu.Garage = &garage;
  refs.garage = &garage;

  // The city around the garage, seen behind the menu; the menu switches it on at start.
  GameObject& city = scene.create("City");
  city.transform().setLocalPosition(kGaragePos);
  auto facade = engine::Material::create("standard", {0.35f, 0.38f, 0.45f, 1});
  for (int i = 0; i < 8; ++i) {
    // The remainder mixes the heights without a random source, so the skyline is the same on each
    // run. For i = 0 to 4 it gives 0, 2, 4, 1, 3, which makes heights of 10, 22, 34, 16 and 28,
    // and then the pattern repeats.
    float h = 10.0f + static_cast<float>((i * 7) % 5) * 6.0f;
    float x = -42.0f + static_cast<float>(i) * 12.0f;
    // Half the height as y puts each block's foot on the ground. The blocks are 9 wide and 12
    // apart, which leaves gaps of 3, and x runs from -42 to 42, centred on the garage. At z = 40
    // they stand well behind its back wall.
    meshObject(city, "Block" + std::to_string(i), engine::Mesh::box({9, h, 9}), {x, h * 0.5f, 40}, facade);
  }
  city.setActive(false);
  menu.City = &city;

  GameObject& car = buildDisplayCar(scene, menu);
  car.setActive(false);
  menu.Car = &car;

  // The orbit rig: a pivot at the car, the camera under it.
  GameObject& pivot = scene.create("OrbitPivot");
  // The pivot is a root object rather than a child of the car, so the camera rig stays active
  // while the car is switched off. It sits 0.8 above the ground to aim at the car's body, not at
  // its wheels.
  pivot.transform().setLocalPosition(kGaragePos + Vec3{0, 0.8f, 0});
  GameObject& camObj = pivot.createChild("Camreset");
  auto& cam = camObj.add<engine::Camera>();
  cam.depth = -1;  // the in-level camera, when active, draws over it
  cam.screen = &garage;  // the front-end screens: the camera shows nothing while a level is played
  // The zoom component is added before the orbit because the orbit keeps a pointer to it. Both
  // work on the same camera, and both live on the camera's object under the pivot.
  auto& pinch = camObj.add<frontend::PinchZoom>();
  pinch.nGuiCam = &cam;
  auto& orbit = camObj.add<frontend::garageOrbit>();
  orbit.nGuiCam = &cam;
  orbit.target = &pivot.transform();
  orbit.touchZoom = &pinch;
  refs.orbit = &orbit;
}

// ---- user interface

void buildMainMenu(GameObject& canvas, frontend::Menu& menu, frontend::ShareMenu& share, frontend::Links& links,
                   std::vector<engine::Text*>& cashLabels) {
  // Of the full-screen front-end panels this is the only one built active, so it is what shows
  // first. The others wait for the menu to switch them on.
  GameObject& p = panel(canvas, "Menupanel", {0, 0, 0, 0}, true);
  menu.Menupanel = &p;
  label(p, "Title", "CAR PARKING", {0.5f, 1}, {0, -kBannerBand - 60}, {900, 80}, 60);
  // The cash labels are collected rather than wired here, because the game manager that keeps them
  // up to date may be absent. buildFrontEnd hands them over at the end.
  cashLabels.push_back(&label(p, "Cash", "0", {1, 1}, {-150, -kBannerBand - 35}, {240, 50}, 30));

  const char* modes[] = {"Day", "Night", "Snow", "Rain"};
  // These figures are only captions: the buy button passes its op and no amount. The short-cash
  // messages in buildFrontEnd repeat them, so a changed price has to be changed there too.
  const int prices[] = {0, 10000, 35000, 25000};
  const char* lockNames[] = {nullptr, "Nightlockbtn", "Snowlockbtn", "Rainlockbtn"};
  // Op names are passed on as plain strings, so they must stay spelt exactly as they are,
  // "BuySnowtmode" included. Nothing here would report a mismatch when compiling.
  const char* buyOps[] = {nullptr, "BuyNightmode", "BuySnowtmode", "BuyRainmode"};
  GameObject* locks[4] = {};
  for (int m = 0; m < 4; ++m) {
    Vec2 at{-450.0f + 300.0f * static_cast<float>(m), 20};
    auto& b = button(p, "Play" + std::to_string(m + 1), modes[m], {0.5f, 0.5f}, at, {260, 180}, kBlue, &menu, "Play",
                     m + 1, 34);
    // The highlight of the mode, over the button but never catching the pointer.
    engine::Image& glow = decoration(b.gameObject(), "Effectui" + std::to_string(m), {1, 0.85f, 0.2f, 0.35f},
                                     {0.5f, 0.5f}, {0, 0}, {280, 200});
    // Pushed before the skip below, so that Day has an entry too and the index in Effectui equals
    // the mode index, 0 to 3.
    menu.Effectui.push_back(&glow.gameObject());
    // Day is free and has no lock. The skip also keeps the null names in slot 0 from being used.
    if (m == 0) continue;
    // The lock cover sits over the mode button and takes its presses; its buy button unlocks.
    GameObject& lock = rect(p, lockNames[m], {0.5f, 0.5f}, at, {260, 180});
    lock.add<engine::Image>(Color{0.05f, 0.05f, 0.08f, 0.96f});
    label(lock, "Locked", std::string(modes[m]) + " - locked", {0.5f, 0.5f}, {0, 40}, {240, 40}, 26);
    button(lock, buyOps[m], std::to_string(prices[m]), {0.5f, 0.5f}, {0, -40}, {200, 60}, kGold, &menu, buyOps[m]);
    locks[m] = &lock;
  }
  menu.Nightlockbtn = locks[1];
  menu.Snowlockbtn = locks[2];
  menu.Rainlockbtn = locks[3];

  // The link row.
  struct LinkButton {
    const char* op;
    const char* caption;
    engine::Component* target;
  };
  // The op serves as the button's object name as well. Sharing goes to its own component and the
  // rest go to the menu, which is why the target is held as the common base, Component.
  const LinkButton row[] = {
      {"shareImage", "Share", &share},  {"yesRate", "Rate us", &menu},  {"yesMore", "More games", &menu},
      {"yesprivacy", "Privacy", &menu}, {"GameLinkA", "Game A", &menu}, {"GameLinkB", "Game B", &menu},
      {"Exit", "Exit", &menu},
  };
  for (size_t i = 0; i < std::size(row); ++i) {
    // Seven buttons 180 apart run from -540 to 540, so the row is centred. An eighth would need a
    // new start value, and at this spacing would make the row wider than the 1280 px window.
    Vec2 at{-540.0f + 180.0f * static_cast<float>(i), 150};
    button(p, row[i].op, row[i].caption, {0.5f, 0}, at, {165, 60}, kGrey, row[i].target, row[i].op, -1, 22);
  }
  // The maker's other games, carried by Links.
  GameObject& strip = rect(p, "Links", {0.5f, 0}, {0, 60}, {600, 70});
  // GameLinkB also appears in the row above, but there it is sent to the menu and here to Links.
  // The captions follow the letters: 'B' + i gives B, C and D, in the same order as the ops.
  const char* gameOps[] = {"GameLinkB", "GameLinkC", "GameLinkD"};
  for (int i = 0; i < 3; ++i)
    button(strip, gameOps[i], std::string("Game ") + static_cast<char>('B' + i), {0.5f, 0.5f},
           {-200.0f + 200.0f * static_cast<float>(i), 0}, {180, 60}, kGreen, &links, gameOps[i], -1, 22);

  // Where the adaptive banner shows; hides itself and every banner when there is no network.
  GameObject& banner = rect(p, "MenuBannerSpace", {0.5f, 1}, {0, -20}, {728, 40});
  banner.add<frontend::CheckInternt>();
}

void buildLevelSelection(GameObject& canvas, frontend::Menu& menu) {
  GameObject& p = panel(canvas, "Levelpanel", {0.07f, 0.09f, 0.15f, 1}, false);
  menu.Levelpanel = &p;
  label(p, "Title", "SELECT LEVEL", {0.5f, 1}, {0, -kBannerBand - 35}, {600, 50}, 36);
  button(p, "Back", "Back", {0, 1}, {90, -kBannerBand - 35}, {150, 55}, kGrey, &menu, "Back");

  struct PanelSpec {
    const char* name;
    int count, columns;
    Vec2 cell;
  };
  // The order is the mode order of the main menu: Day, Night, Snow, Rain. Each grid has to fit the
  // 1200 by 530 rectangle below: ten columns of 110 by ten rows of 52 take 1100 by 520, and eight
  // of 140 by five of 100 take 1120 by 500.
  const PanelSpec specs[] = {{"levelBtnPanelday", 100, 10, {110, 52}},
                             {"levelBtnPanelnight", 40, 8, {140, 100}},
                             {"levelBtnPanelsnow", 40, 8, {140, 100}},
                             {"levelBtnPanelrain", 40, 8, {140, 100}}};
  GameObject* panels[4] = {};
  for (int m = 0; m < 4; ++m) {
    const PanelSpec& s = specs[m];
    GameObject& bp = rect(p, s.name, {0.5f, 0.5f}, {0, -70}, {1200, 530});
    // All four grids fill the same rectangle, so they start hidden and just one should be shown at
    // a time. Opening Levelpanel alone shows only the title and the back button.
    bp.setActive(false);
    // Division rounded up, so that a last row that is not full still counts: 100 levels in 10
    // columns give 10 rows, and 101 would give 11.
    int rows = (s.count + s.columns - 1) / s.columns;
    for (int k = 0; k < s.count; ++k) {
      int col = k % s.columns, row = k / s.columns;
      // Centres the grid on its panel, with y growing upward so that row 0 is on top. In the day
      // grid k = 0 lands at (-4.5 * 110, 4.5 * 52) = (-495, 234), and k = 99 at (495, -234).
      Vec2 at{(static_cast<float>(col) - (s.columns - 1) * 0.5f) * s.cell.x,
              ((rows - 1) * 0.5f - static_cast<float>(row)) * s.cell.y};
      // Locked look; the first button of every panel can be pressed from the start.
      auto& b = button(bp, std::to_string(k + 1), "", {0.5f, 0.5f}, at, s.cell - Vec2{10, 10}, kLocked, &menu,
                       "LevelPLay", 0, 24);
      b.interactable = k == 0;
    }
    panels[m] = &bp;
  }
  menu.levelBtnPanelday = panels[0];
  menu.levelBtnPanelnight = panels[1];
  menu.levelBtnPanelsnow = panels[2];
  menu.levelBtnPanelrain = panels[3];
}

void buildGarage(GameObject& canvas, frontend::Menu& menu, frontend::garageOrbit& orbit,
                 std::vector<engine::Text*>& cashLabels) {
  GameObject& p = panel(canvas, "CarSelectionPanel", {0, 0, 0, 0}, false);
  menu.CarSelectionPanel = &p;
  // The drag surface lies under every other garage widget and turns the camera.
  GameObject& drag = panel(p, "UI_Drag", {0, 0, 0, 0}, true);
  drag.add<frontend::UI_Drag>().Cam = &orbit;

  label(p, "Title", "GARAGE", {0.5f, 1}, {0, -kBannerBand - 35}, {400, 50}, 38);
  cashLabels.push_back(&label(p, "Cash", "0", {1, 1}, {-150, -kBannerBand - 35}, {240, 50}, 30));
  button(p, "Back", "Back", {0, 1}, {90, -kBannerBand - 35}, {150, 55}, kGrey, &menu, "Back");
  button(p, "Play2", "Levels", {1, 0}, {-120, 320}, {200, 70}, kGreen, &menu, "Play2", -1, 28);
  button(p, "FreeCash", "+500 cash", {1, 1}, {-150, -kBannerBand - 100}, {220, 55}, kGold, &menu, "FreeCash", -1, 22);

  const char* tabs[] = {"Paint", "Colour", "Tyres", "Decals"};
  for (int i = 0; i < 4; ++i)
    button(p, "Customize" + std::to_string(i), tabs[i], {0, 0.5f}, {90, 150 - 80.0f * static_cast<float>(i)}, {160, 65},
           kBlue, &menu, "Customize", i, 24);

  // The tab panels along the bottom.
  auto slider = [&](int i) -> GameObject& {
    GameObject& s = rect(p, "Customizesliders" + std::to_string(i), {0.5f, 0}, {60, 80}, {1080, 120});
    s.add<engine::Image>(Color{0, 0, 0, 0.45f});
    s.setActive(i == 0);
    menu.Customizesliders.push_back(&s);
    return s;
  };
  // Centres a row of count items at 95 apart. Eleven items run from -475 to 475, and with buttons
  // 85 wide the row reaches 517.5, inside the half width of 540. A twelfth would stick out.
  auto itemPos = [](int k, int count) { return Vec2{(static_cast<float>(k) - (count - 1) * 0.5f) * 95.0f, 0}; };
  {
    GameObject& s = slider(0);
    for (int k = 0; k < frontend::Menu::kGarageItems; ++k) {
      // The white tint leaves the texture's colours as they are. The 11 given to itemPos must
      // follow kGarageItems, or the row goes off centre.
      auto& b = button(s, "BodyColorclick" + std::to_string(k), "", {0.5f, 0.5f}, itemPos(k, 11), {85, 85},
                       Color::white(), &menu, "BodyColorclick", k);
      b.gameObject().get<engine::Image>()->sprite = menu.BodyTexture[static_cast<size_t>(k)];
      // Written by index, so C_Lock must already have a slot for each item, unlike ColorBtn, which
      // grows by push_back. Each item gets a marker, the free one included. It fills the button's
      // top right corner and, as a decoration, lets the press through to the button.
      menu.C_Lock[static_cast<size_t>(k)] =
          &decoration(b.gameObject(), "C_Lock" + std::to_string(k), {0, 0, 0, 0.6f}, {1, 1}, {-15, -15}, {30, 30})
               .gameObject();
    }
  }
  {
    GameObject& s = slider(1);
    const int n = static_cast<int>(std::size(kPlainColours));
    for (int k = 0; k < n; ++k)
      menu.ColorBtn.push_back(&button(s, "ColorBtn" + std::to_string(k), "", {0.5f, 0.5f}, itemPos(k, n), {85, 85},
                                      kPlainColours[k], &menu, "BodyColorbtn", k));
  }
  {
    GameObject& s = slider(2);
    for (int k = 0; k < frontend::Menu::kGarageItems; ++k) {
      auto& b = button(s, "TireColorclick" + std::to_string(k), "", {0.5f, 0.5f}, itemPos(k, 11), {85, 85},
                       Color::white(), &menu, "TireColorclick", k);
      b.gameObject().get<engine::Image>()->sprite = menu.TireColor[static_cast<size_t>(k)];
      menu.T_Lock[static_cast<size_t>(k)] =
          &decoration(b.gameObject(), "T_Lock" + std::to_string(k), {0, 0, 0, 0.6f}, {1, 1}, {-15, -15}, {30, 30})
               .gameObject();
    }
  }
  {
    GameObject& s = slider(3);
    // The count comes from the decal list itself, so a texture added in makeDecals gets its button
    // without a change here. Decals have no lock marker.
    const int n = static_cast<int>(menu.BodyDecal.size());
    for (int k = 0; k < n; ++k) {
      auto& b = button(s, "BodyDecalbtn" + std::to_string(k), k == 0 ? "None" : "", {0.5f, 0.5f}, itemPos(k, n),
                       {85, 85}, kGrey, &menu, "BodyDecalbtn", k, 20);
      b.gameObject().get<engine::Image>()->sprite = menu.BodyDecal[static_cast<size_t>(k)];
    }
  }

  menu.Body_C_Price = &label(p, "Body_C_Price", "Price: ", {1, 0}, {-330, 240}, {300, 45}, 28);
  // BuyButton and SelectButton have the same place and size, so only one of them may be active at
  // a time. Buy starts hidden and Select visible. Select sends the same op as the Levels button,
  // Play2.
  menu.BuyButton = &button(p, "BuyButton", "Buy", {1, 0}, {-330, 320}, {200, 70}, kGold, &menu, "Buy").gameObject();
  menu.SelectButton =
      &button(p, "SelectButton", "Select", {1, 0}, {-330, 320}, {200, 70}, kGreen, &menu, "Play2").gameObject();
  menu.prizebutton =
      &button(p, "prizebutton", "Watch ad", {1, 0}, {-330, 400}, {200, 60}, kBlue, &menu, "Buyads", -1, 22)
           .gameObject();
  menu.BuyButton->setActive(false);
  menu.prizebutton->setActive(false);
}

// A shaded panel with a card, a message and its buttons; starts inactive.
GameObject& messagePanel(GameObject& canvas, const std::string& name, const std::string& text) {
  GameObject& p = panel(canvas, name, kShade, false);
  GameObject& card = rect(p, "Card", {0.5f, 0.5f}, {0, 0}, {640, 320});
  card.add<engine::Image>(kCard);
  label(card, "Message", text, {0.5f, 0.5f}, {0, 60}, {580, 120}, 28);
  // Returns the card, not the panel, because the callers hang their buttons on it. They reach the
  // panel itself, which is what the menu shows and hides, through parent().
  return card;
}

}  // namespace

// refs.scene must be set. The canvas, game manager, player and play panel may be null: a canvas is
// then created, and the parts that need the others are skipped or placed elsewhere. The order
// below matters, as materials and textures come before the world and the panels that use them, and
// the world before the garage panel, which needs its orbit.
void buildFrontEnd(GameSceneRefs& refs) {
  engine::Scene& scene = *refs.scene;
  engine::GameObject* canvas = refs.canvas;
  if (!canvas) {
    canvas = &scene.create("Canvas");
    canvas->add<engine::Canvas>();
    refs.canvas = canvas;
  }

  // The menu's own object stays active for the whole scene, so its routines are never cut short.
  GameObject& menuObj = scene.create("Menu");
  auto& menu = menuObj.add<frontend::Menu>(addresses());
  auto& share = menuObj.add<frontend::ShareMenu>(addresses().ownPage());
  auto& links = menuObj.add<frontend::Links>(addresses());
  refs.menu = &menu;

  // These three materials are the garage's look. The display car takes them directly and the
  // player's car takes them in applyLookToPlayer, so a change made inside one of them shows on
  // both cars.
  menu.CarBody = engine::Material::create("standard", kPlainColours[0]);
  menu.CarBody->name = "CarBody";
  menu.CarTire = engine::Material::create("standard", Color::white());
  menu.CarTire->name = "CarTire";
  menu.CarDecal = engine::Material::create("transparent", Color::white());
  menu.CarDecal->name = "CarDecal";
  menu.BodyTexture = makePaints();
  menu.TireColor = makeTyres();
  menu.BodyDecal = makeDecals();
  menu.CarTire->mainTexture = menu.TireColor[1];
  menu.CarDecal->mainTexture = menu.BodyDecal[0];
  // Four lists filled side by side: entry k of each belongs to item k. They must keep equal
  // lengths and the order of the textures.
  for (int k = 0; k < frontend::Menu::kGarageItems; ++k) {
    menu.BodyColorPrefs.push_back(level::paintKey(k));
    menu.TireColorprefs.push_back(level::tyreKey(k));
    menu.BodyColorPrice.push_back(kPaintPrice[k]);
    menu.Tire_C_Price.push_back(kTyrePrice[k]);
  }

  buildGarageWorld(scene, menu, refs);

  std::vector<engine::Text*> cashLabels;
  buildMainMenu(*canvas, menu, share, links, cashLabels);
  refs.menupanel = menu.Menupanel;
  buildLevelSelection(*canvas, menu);
  // refs.orbit is dereferenced here without a test, because buildGarageWorld has set it by now.
  buildGarage(*canvas, menu, *refs.orbit, cashLabels);

  // messagePanel gives back the card, so the panel is taken from its parent and the card is looked
  // up again by name for the button.
  GameObject& large = *messagePanel(*canvas, "LargeAds", "Try our other games: more cars, more parking!").parent();
  button(*large.findChild("Card"), "closeLargeAd", "Close", {0.5f, 0}, {0, 60}, {200, 60}, kGrey, &menu,
         "closeLargeAd");
  menu.LargeAds = &large;

  // Entries 0 to 2 are for Night, Snow and Rain, one below their mode index since Day needs no
  // cash. Entry 3 is for garage items. The panels go into EnoughCashPanel in this order.
  const char* shortCash[] = {"Night mode needs 10000 cash.", "Snow mode needs 35000 cash.",
                             "Rain mode needs 25000 cash.", "Not enough cash for this item."};
  for (int i = 0; i < 4; ++i) {
    GameObject& card = messagePanel(*canvas, "EnoughCashPanel" + std::to_string(i), shortCash[i]);
    button(card, "FreeCash", "+500 cash", {0.5f, 0}, {-130, 60}, {220, 60}, kGold, &menu, "FreeCash", -1, 22);
    // Any cash refresh closes the short-cash panels; this one is the close button.
    button(card, "CashUpdate", "Close", {0.5f, 0}, {130, 60}, {220, 60}, kGrey, refs.gm,
           refs.gm ? "CashUpdate" : nullptr);
    menu.EnoughCashPanel.push_back(card.parent());
  }

  // The tutorial shows over the first level ever, on the play panel so that it leaves with it; it
  // lets every touch through to the controls.
  GameObject& tutorial = panel(refs.panelGamePlay ? *refs.panelGamePlay : *canvas, "Tutorial", {0, 0, 0, 0}, false);
  label(tutorial, "Hint",
        "Turn the wheel to steer, hold the pedals to drive and brake.\nPark inside the bay and move the gear to P.",
        {0.5f, 1}, {0, -120}, {1000, 110}, 28);
  menu.Tutorial = &tutorial;

  // The background is opaque and the panel is created after the canvas's other front-end panels,
  // so it covers them while it is shown.
  GameObject& loading = panel(*canvas, "LoadingPanel", {0.06f, 0.08f, 0.14f, 1}, false);
  label(loading, "Text", "Loading...", {0.5f, 0.5f}, {0, 0}, {600, 80}, 40);
  rect(loading, "LoadingBannerSpace", {0.5f, 0}, {0, 150}, {300, 250}).add<frontend::CheckInternt>();
  menu.LoadingPanel = &loading;

  GameObject& sound = menuObj.createChild("buysound");
  sound.add<engine::AudioSource>().clip = beep();
  // The menu is given the object that holds the audio source, not the source itself.
  menu.buysound = &sound;

  // The level side.
  menu.PlayPanel = refs.panelGamePlay;
  menu.GameBgmusic = refs.music;
  menu.player = refs.player;
  menu.gm = refs.gm;
  // Runs last of the look setup, when the materials carry their starting textures. A scene without
  // a player keeps only the garage's display car.
  if (refs.player) applyLookToPlayer(*refs.player, menu);
  if (refs.gm) {
    refs.gm->Menupanel = menu.Menupanel;
    refs.gm->Garage = menu.Garage;
    refs.gm->Camreset = refs.orbit;
    for (engine::Text* t : cashLabels) {
      // The number is taken before the push, so each name ends in the label's own index. If
      // Totalcash already holds one label, the menu's becomes Totalcash1 and the garage's
      // Totalcash2. Without a game manager both keep the name "Cash".
      t->gameObject().setName("Totalcash" + std::to_string(refs.gm->Totalcash.size()));
      refs.gm->Totalcash.push_back(t);
    }
  }
}

}  // namespace content
