// The game scene's wiring pass: every field it connects across the screen builders points at the
// object it should once the scene is built, and the builders alone leave every one of them unset
// (so each is set in one place, by the wiring pass).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FreshGame.h"
#include "ads/AdsManager.h"
#include "ads/AppopenManager.h"
#include "content/Game.h"
#include "content/scenes/GameScene.h"
#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "frontend/Menu.h"
#include "frontend/UI_Drag.h"
#include "frontend/garageOrbit.h"
#include "level/BayArrow.h"
#include "level/BayCorners.h"
#include "level/CarPlay.h"
#include "level/FollowCamera.h"
#include "level/FreeLook.h"
#include "level/TouchFeedback.h"
#include "level/FrontendLinks.h"
#include "level/Gamemanager.h"
#include "level/GuideLines.h"
#include "level/Replay.h"
#include "vehicle/SteerWheel.h"
#include "vehicle/car.h"

namespace {

// Builds the game scene and looks at it from two sides: with the wiring pass run, when each listed
// field must reach an object of a given name, and with the builders alone, when the same fields
// must still be null. Both tests walk the one table from wiredFields(), so a row added there is
// checked both ways. Arrays, cash labels and materials do not fit a row and are checked by hand in
// each test. objectOf turns a component pointer into its object and keeps null as null, so that
// component fields and object fields can share the table.
const engine::GameObject* objectOf(const engine::Component* c) { return c ? &c->gameObject() : nullptr; }

// A field the wiring pass sets, and the name of the object it must reach.
struct Wired {
  // Only printed when a check fails, so it must tell its row apart from the others without help.
  const char* field;
  // Takes the scene at call time, so one row can read a wired scene and an unwired one. The
  // getters go through record pointers such as world.replay or frontEnd.drag unchecked, so the
  // builders must have filled those records even where no wiring follows.
  std::function<const engine::GameObject*(const content::GameScene&)> get;
  // Compared with the name of the object that holds the component, which may differ from the
  // field's name: gm.Gear expects GearShift and gm.EngineSound expects Player.
  const char* object;
};

// Dereferences the record unchecked: the builders must have created the controller before a row is
// read, in the unwired test too.
const level::Gamemanager& gm(const content::GameScene& g) { return *g.level.world.gm; }
const frontend::Menu& menu(const content::GameScene& g) { return *g.frontEnd.menu; }

// The table is built on the first call and then shared by both tests. Its lambdas capture nothing,
// so no row holds on to a scene of an earlier test.
const std::vector<Wired>& wiredFields() {
  static const std::vector<Wired> fields = {
      {"gm.PleaseWaitpanel", [](const content::GameScene& g) { return gm(g).PleaseWaitpanel; }, "PleaseWaitpanel"},
      {"gm.panelGameCompleat", [](const content::GameScene& g) { return gm(g).panelGameCompleat; },
       "panelGameCompleat"},
      {"gm.Cutomads", [](const content::GameScene& g) { return gm(g).Cutomads; }, "Cutomads"},
      {"gm.panelGamePaus", [](const content::GameScene& g) { return gm(g).panelGamePaus; }, "panelGamePaus"},
      {"gm.panelGamefail", [](const content::GameScene& g) { return gm(g).panelGamefail; }, "panelGamefail"},
      {"gm.panelGamePlay", [](const content::GameScene& g) { return gm(g).panelGamePlay; }, "panelGamePlay"},
      {"gm.RateUsPanel", [](const content::GameScene& g) { return gm(g).RateUsPanel; }, "RateUsPanel"},
      {"gm.loadongPanel", [](const content::GameScene& g) { return gm(g).loadongPanel; }, "loadongPanel"},
      {"gm.music", [](const content::GameScene& g) { return gm(g).music; }, "music"},
      {"gm.Wrong", [](const content::GameScene& g) { return gm(g).Wrong; }, "Wrong"},
      {"gm.Gear", [](const content::GameScene& g) { return objectOf(gm(g).Gear); }, "GearShift"},
      {"gm.RCCCam", [](const content::GameScene& g) { return gm(g).RCCCam; }, "RCCCam"},
      {"gm.Hand", [](const content::GameScene& g) { return gm(g).Hand; }, "Hand"},
      {"gm.CarStartaudio", [](const content::GameScene& g) { return gm(g).CarStartaudio; }, "CarStartaudio"},
      {"gm.Player", [](const content::GameScene& g) { return gm(g).Player; }, "Player"},
      {"gm.leverNum", [](const content::GameScene& g) { return objectOf(gm(g).leverNum); }, "leverNum"},
      {"gm.chancenum", [](const content::GameScene& g) { return objectOf(gm(g).chancenum); }, "chancenum"},
      {"gm.EngineSound", [](const content::GameScene& g) { return objectOf(gm(g).EngineSound); }, "Player"},
      {"gm.Steer", [](const content::GameScene& g) { return objectOf(gm(g).Steer); }, "SteerWheel"},
      {"gm.Menupanel", [](const content::GameScene& g) { return gm(g).Menupanel; }, "Menupanel"},
      {"gm.ResultStars", [](const content::GameScene& g) { return objectOf(gm(g).ResultStars); }, "Stars"},
      {"gm.ResultTime", [](const content::GameScene& g) { return objectOf(gm(g).ResultTime); }, "Time"},
      {"gm.NewBest", [](const content::GameScene& g) { return gm(g).NewBest; }, "NewBest"},
      {"replay.Panel", [](const content::GameScene& g) { return g.level.world.replay->Panel; }, "ReplayPanel"},
      {"replay.Marker", [](const content::GameScene& g) { return g.level.world.replay->Marker; }, "ReplayMarker"},
      {"replay.Player", [](const content::GameScene& g) { return g.level.world.replay->Player; }, "Player"},
      {"replay.Camera", [](const content::GameScene& g) { return objectOf(g.level.world.replay->Camera); }, "RCCCam"},
      {"replay.Recorder", [](const content::GameScene& g) { return objectOf(g.level.world.replay->Recorder); },
       "Player"},
      {"recorder.GameManager",
       [](const content::GameScene& g) { return objectOf(g.level.world.recorder->GameManager); }, "GameManager"},
      {"gm.Garage", [](const content::GameScene& g) { return gm(g).Garage; }, "Garage"},
      {"gm.Camreset",
       [](const content::GameScene& g) { return objectOf(dynamic_cast<const engine::Component*>(gm(g).Camreset)); },
       "Camreset"},
      {"menu.PlayPanel", [](const content::GameScene& g) { return menu(g).PlayPanel; }, "panelGamePlay"},
      {"menu.GameBgmusic", [](const content::GameScene& g) { return menu(g).GameBgmusic; }, "music"},
      {"menu.player", [](const content::GameScene& g) { return menu(g).player; }, "Player"},
      {"menu.gm", [](const content::GameScene& g) { return objectOf(menu(g).gm); }, "GameManager"},
      {"menu.Garage", [](const content::GameScene& g) { return menu(g).Garage; }, "Garage"},
      {"menu.City", [](const content::GameScene& g) { return menu(g).City; }, "City"},
      {"menu.Car", [](const content::GameScene& g) { return menu(g).Car; }, "Car"},
      {"drag.Cam", [](const content::GameScene& g) { return objectOf(g.frontEnd.drag->Cam); }, "Camreset"},
      {"carplay.Feedback",
       [](const content::GameScene& g) { return objectOf(g.level.world.car.root->get<level::CarPlay>()->Feedback); },
       "TouchFeedback"},
      {"feedback.Camera", [](const content::GameScene& g) { return objectOf(g.level.panels.touchFeedback->Camera); },
       "RCCCam"},
      {"feedback.Flashes0", [](const content::GameScene& g) { return g.level.panels.touchFeedback->Flashes[0]; },
       "TouchFlash0"},
      {"feedback.Flashes2", [](const content::GameScene& g) { return g.level.panels.touchFeedback->Flashes[2]; },
       "TouchFlash2"},
      {"freelook.Camera", [](const content::GameScene& g) { return objectOf(g.level.panels.freeLook->Camera); },
       "RCCCam"},
      {"guideLines.Car", [](const content::GameScene& g) { return objectOf(g.level.aids.guideLines->Car); }, "Player"},
      {"guideLines.gear", [](const content::GameScene& g) { return objectOf(g.level.aids.guideLines->gear); },
       "GearShift"},
      {"bayArrow.GameManager", [](const content::GameScene& g) { return objectOf(g.level.aids.bayArrow->GameManager); },
       "GameManager"},
      {"bayArrow.Camera", [](const content::GameScene& g) { return objectOf(g.level.aids.bayArrow->Camera); },
       "RCCCam"},
      {"bayCorners.GameManager",
       [](const content::GameScene& g) { return objectOf(g.level.aids.bayCorners->GameManager); }, "GameManager"},
  };
  return fields;
}

// Adds nothing to FreshGame but a suite name of its own; the engine e comes from that base.
class GameSceneWiring : public FreshGame {
 protected:
};

TEST_F(GameSceneWiring, EveryWiredFieldReachesItsObject) {
  // Declared outside the build function, which fills it by reference, because the checks read the
  // records after the load has returned.
  content::GameScene game;
  // Building and wiring happen in the same build function, so nothing that runs later in the load
  // meets an unwired object.
  e.registerScene(7, "wired", [&](engine::Scene& s) {
    game = content::buildGameSceneParts(s);
    content::wireGameScene(game);
  });
  e.loadSceneNow(7);
  for (const Wired& w : wiredFields()) {
    const engine::GameObject* o = w.get(game);
    // An assert, since the next line dereferences o. The first unset field therefore ends the
    // test, and the rows after it are not reported in that run.
    ASSERT_NE(o, nullptr) << w.field;
    EXPECT_EQ(o->name(), w.object) << w.field;
  }
  const level::Gamemanager& controller = *game.level.world.gm;
  // Index and name suffix must agree from levelGameobj0 to levelGameobj219, so two swapped layouts
  // fail even though neither pointer is null.
  for (int i = 0; i < 220; ++i) {
    ASSERT_NE(controller.levelGameobj[i], nullptr) << i;
    EXPECT_EQ(controller.levelGameobj[i]->name(), "levelGameobj" + std::to_string(i));
    // Strictly above zero, because zero is what an unwired controller holds: the builders-only
    // test expects exactly 0.0f here.
    EXPECT_GT(controller.parTime[i], 0.0f) << i;  // each layout's par
  }
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(controller.Weathers[i], nullptr) << i;
    EXPECT_EQ(controller.Weathers[i]->name(), "Weathers" + std::to_string(i));
  }
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(controller.Lighting[i], nullptr) << i;
    EXPECT_EQ(controller.Lighting[i]->name(), "Lighting" + std::to_string(i));
  }
  // The cash labels: the play panel's, the complete panel's, the main menu's, the garage's.
  ASSERT_EQ(controller.Totalcash.size(), 4u);
  // In the order of Totalcash, so a label's index decides its holder: Totalcash1, the complete
  // panel's label, must hang under Card.
  const char* holders[] = {"panelGamePlay", "Card", "Menupanel", "CarSelectionPanel"};
  for (size_t i = 0; i < 4; ++i) {
    const engine::GameObject& label = controller.Totalcash[i]->gameObject();
    EXPECT_EQ(label.name(), "Totalcash" + std::to_string(i));
    // The direct parent counts, not an ancestor further up. It is dereferenced unchecked, so a
    // cash label may not be a root object.
    EXPECT_EQ(label.parent()->name(), holders[i]);
  }
  // The garage's looks reach the menu and the player's car.
  const frontend::Menu& m = *game.frontEnd.menu;
  // All three are tested together before their names are read below; one null material stops the
  // test here.
  ASSERT_TRUE(m.CarBody && m.CarTire && m.CarDecal);
  EXPECT_EQ(m.CarBody->name, "CarBody");
  EXPECT_EQ(m.CarTire->name, "CarTire");
  EXPECT_EQ(m.CarDecal->name, "CarDecal");
  const engine::GameObject* wheel = game.level.world.car.root->findChild("on_sol");
  ASSERT_NE(wheel, nullptr);
  // Compares identity, not looks: the wheel must hold the very material the menu holds, so that a
  // change made through the menu shows on the car. A copy with equal colours would fail.
  EXPECT_EQ(wheel->get<engine::MeshRenderer>()->material(), m.CarTire);
  const engine::GameObject* body = game.level.world.car.root->findDescendant("CarBodyMesh");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->get<engine::MeshRenderer>()->material(), m.CarBody);
}

// The same rows as above with the opposite answer. A field set by a builder would pass the first
// test unnoticed, since that one sees only the end result; here it fails.
TEST_F(GameSceneWiring, TheBuildersAloneLeaveEveryCrossingFieldToTheWiringPass) {
  // Built into a scene that is never loaded, so no component hook runs on the unwired objects.
  engine::Scene scene(e, 7, "parts");
  // The records point at objects of the local scene above, so they can be used only while that
  // scene lives.
  content::GameScene game = content::buildGameSceneParts(scene);
  // An expect is enough, as a result that is not null is not used any further, and one run then
  // lists every row that a builder has set.
  for (const Wired& w : wiredFields()) EXPECT_EQ(w.get(game), nullptr) << w.field << " is set by a builder";
  const level::Gamemanager& controller = *game.level.world.gm;
  for (int i = 0; i < 220; ++i) EXPECT_EQ(controller.levelGameobj[i], nullptr) << i;
  // The unset value of a par is zero, which is why the wired test asks for more than zero.
  for (int i = 0; i < 220; ++i) EXPECT_EQ(controller.parTime[i], 0.0f) << i;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(controller.Weathers[i], nullptr) << i;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(controller.Lighting[i], nullptr) << i;
  // Totalcash is a list that the wiring fills, so unwired means no entries at all rather than four
  // null ones.
  EXPECT_TRUE(controller.Totalcash.empty());
  // One material set by a builder is enough to fail this; the message does not tell which of the
  // three it was.
  EXPECT_FALSE(game.frontEnd.menu->CarBody || game.frontEnd.menu->CarTire || game.frontEnd.menu->CarDecal);
  // What the wiring pass needs is in the records.
  EXPECT_EQ(game.frontEnd.cashLabels.size(), 2u);
  EXPECT_NE(game.frontEnd.drag, nullptr);
  EXPECT_NE(game.garage.orbit, nullptr);
}

}  // namespace
