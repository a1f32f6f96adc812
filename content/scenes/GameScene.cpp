// The game scene "menue": the level side (car, controls, level controller, panels, weather, the
// 220 layouts), then the front end (menu, level selection, garage shop) and the garage with the
// orbit camera, then the wiring pass.
#include "content/scenes/GameScene.h"

#include <string>
#include <vector>

#include "content/scenes/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "frontend/Menu.h"
#include "frontend/SettingsMenu.h"
#include "frontend/UI_Drag.h"
#include "frontend/garageOrbit.h"
#include "level/BayArrow.h"
#include "level/BayCorners.h"
#include "level/CarPlay.h"
#include "level/FollowCamera.h"
#include "level/Gamemanager.h"
#include "level/GuideLines.h"
#include "level/ParkingSensors.h"
#include "level/Replay.h"
#include "level/SensorPanel.h"
#include "level/FreeLook.h"
#include "level/TouchFeedback.h"

namespace content {

namespace {

// The player's car shares the garage look: its paint renderers take CarBody, its wheels CarTire.
void applyLookToPlayer(engine::GameObject& player, const Garage& garage) {
  // The renderers are gathered from the whole hierarchy under the player, so parts nested at any
  // depth are considered.
  std::vector<engine::MeshRenderer*> renderers;
  player.getAllInChildren(renderers);
  for (engine::MeshRenderer* r : renderers) {
    const std::string& obj = r->gameObject().name();
    // rfind with position 0 can match only at the start of the name, so this is a prefix test:
    // "on_sol" and "arka_sag" count as wheels, while "Icon_on_" does not.
    bool wheel = obj.rfind("on_", 0) == 0 || obj.rfind("arka_", 0) == 0;
    // The wheel test comes first and ignores the current material. Without a tyre look, a wheel
    // falls through to the name tests below, and a renderer that matches none of them keeps its
    // material. Paint is found by the name "CarPaint", but its replacement is named "CarBody", so
    // a second call no longer matches it.
    if (wheel && garage.carTire)
      r->setMaterial(garage.carTire);
    else if (r->material() && r->material()->name == "CarPaint")
      r->setMaterial(garage.carBody);
    else if (r->material() && r->material()->name == "CarDecal")
      r->setMaterial(garage.carDecal);
  }
}

}  // namespace

// The world must be built before the panels, because their builder takes its level controller,
// follow camera and replay by reference.
LevelSide buildLevelParts(engine::Scene& scene, Layouts layouts) {
  LevelSide level;
  level.world = buildLevelWorld(scene, layouts);
  level.aids = buildLevelAids(scene);
  level.panels = buildLevelPanels(scene, *level.world.gm, *level.world.followCamera, *level.world.replay);
  return level;
}

// Creates no objects: it copies pointers between the three records, so all of them must be filled
// first.
void wireLevelSide(LevelSide& level) {
  const LevelWorld& w = level.world;
  const LevelPanels& p = level.panels;
  level::Gamemanager& gm = *w.gm;
  gm.PleaseWaitpanel = p.PleaseWaitpanel;
  gm.panelGameCompleat = p.panelGameCompleat;
  gm.Cutomads = p.Cutomads;
  gm.panelGamePaus = p.panelGamePaus;
  gm.panelGamefail = p.panelGamefail;
  gm.panelGamePlay = p.panelGamePlay;
  gm.RateUsPanel = p.RateUsPanel;
  gm.loadongPanel = p.loadongPanel;
  gm.music = w.music;
  gm.Wrong = p.Wrong;
  gm.Gear = p.driving.gear;
  // The index carries over unchanged, so layout 0 goes to slot 0 and layout 219 to slot 219;
  // w.layouts must therefore hold at least 220 entries.
  for (int i = 0; i < 220; ++i) gm.levelGameobj[i] = w.layouts[i];
  gm.parTime = w.par;
  gm.RCCCam = w.camera;
  w.followCamera->gear = p.driving.gear;
  w.followCamera->hud = p.panelGamePlay;
  w.followCamera->topUpButton = p.topUpButton;
  // The result of get is used directly, so the car's root must already carry a CarPlay.
  w.car.root->get<level::CarPlay>()->FailReason = p.FailReason;
  w.car.root->get<level::CarPlay>()->Feedback = p.touchFeedback;
  p.touchFeedback->Camera = w.followCamera;
  for (size_t i = 0; i < w.touchFlashes.size(); ++i) p.touchFeedback->Flashes[i] = w.touchFlashes[i];
  p.freeLook->Camera = w.followCamera;
  p.sensorPanel->sensors = w.car.root->get<level::ParkingSensors>();
  const LevelAids& aids = level.aids;
  aids.guideLines->Car = w.car.controller;
  aids.guideLines->gear = p.driving.gear;
  aids.bayArrow->GameManager = w.gm;
  aids.bayArrow->Camera = w.followCamera;
  aids.bayCorners->GameManager = w.gm;
  gm.Hand = p.Hand;
  gm.CarStartaudio = w.startSound;
  gm.Player = w.car.root;
  gm.leverNum = p.leverNum;
  gm.chancenum = p.chancenum;
  gm.Weathers = w.weathers;
  gm.Lighting = w.lighting;
  gm.EngineSound = w.car.controller;
  gm.Steer = p.driving.steerWheel;
  // Replaces the whole label list, so labels from other screens may be appended only after this
  // pass.
  gm.Totalcash = p.Totalcash;
  gm.ResultStars = p.ResultStars;
  gm.ResultTime = p.ResultTime;
  gm.NewBest = p.NewBest;
  w.recorder->GameManager = &gm;
  level::ReplayPlayer& replay = *w.replay;
  replay.Recorder = w.recorder;
  replay.Player = w.car.root;
  replay.Camera = w.followCamera;
  replay.Panel = p.ReplayPanel;
  replay.ResultPanels = {p.panelGameCompleat, p.panelGamefail};
  replay.Marker = w.replayMarker;
  replay.Progress = p.ReplayProgress;
  replay.TouchMark = p.ReplayTouchMark;
  replay.TimeText = p.ReplayTime;
  // The button's first child is taken as its text object, so that child must stay first; without a
  // button the field is null.
  replay.PlayButtonText = p.ReplayPlayButton ? p.ReplayPlayButton->child(0) : nullptr;
  replay.timelineWidth = kReplayTimelineWidth;
}

LevelSide buildLevelSide(engine::Scene& scene, Layouts layouts) {
  LevelSide level = buildLevelParts(scene, layouts);
  wireLevelSide(level);
  return level;
}

GameScene buildGameSceneParts(engine::Scene& scene) {
  GameScene game;
  game.level = buildLevelParts(scene);
  // Needs the finished level parts: the canvas to build under, the play panel for the tutorial and
  // the controller for the close buttons.
  game.frontEnd =
      buildFrontEnd(scene, *game.level.panels.canvas, *game.level.panels.panelGamePlay, *game.level.world.gm);
  game.garage = buildGarage(scene);
  buildFpsOverlay(*game.level.panels.canvas);
  return game;
}

void wireGameScene(GameScene& game) {
  // Runs first because it resets the cash label list that the loop below extends.
  wireLevelSide(game.level);
  const LevelWorld& w = game.level.world;
  const LevelPanels& p = game.level.panels;
  const FrontEnd& fe = game.frontEnd;
  const Garage& g = game.garage;
  level::Gamemanager& gm = *w.gm;
  frontend::Menu& menu = *fe.menu;

  // The level controller reaches the menu and the garage on its way home.
  gm.Menupanel = fe.menupanel;
  gm.Garage = g.garage;
  gm.Camreset = g.orbit;
  // The menu's cash labels follow the level's, numbered on from them ("Totalcash2", "Totalcash3").
  for (engine::Text* t : fe.cashLabels) {
    // The number is the list's size before the push: with two level labels present, the first menu
    // label becomes "Totalcash2", the push makes the size 3, and the next becomes "Totalcash3".
    t->gameObject().setName("Totalcash" + std::to_string(gm.Totalcash.size()));
    gm.Totalcash.push_back(t);
  }

  // The settings screen opens from the main menu and from the pause panel and returns there.
  p.OpenSettings->onClick.bind(*fe.settings, "Open");
  fe.settings->From = {fe.menupanel, p.panelGamePaus};

  // The menu starts levels and dresses the car.
  menu.PlayPanel = p.panelGamePlay;
  menu.GameBgmusic = w.music;
  menu.player = w.car.root;
  menu.gm = w.gm;
  menu.Garage = g.garage;
  menu.City = g.city;
  menu.Car = g.displayCar;
  // These are the same three looks the display car wears and the player's car receives at the end
  // of this pass.
  menu.CarBody = g.carBody;
  menu.CarTire = g.carTire;
  menu.CarDecal = g.carDecal;
  fe.drag->Cam = g.orbit;
  applyLookToPlayer(*w.car.root, g);
}

// The record is local, but it only refers to objects created in the scene, so it can go once the
// wiring is done.
void buildGameScene(engine::Scene& scene) {
  GameScene game = buildGameSceneParts(scene);
  wireGameScene(game);
}

}  // namespace content
