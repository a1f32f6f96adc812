// The whole game, started as the app starts it, played through its buttons: a fresh store picks
// day level 1 in the menu, parks, moves on, pauses, fails, restarts, skips and goes home.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "ads/AdsManager.h"
#include "ads/AppopenManager.h"
#include "content/Game.h"
#include "content/assets/Assets.h"
#include "content/LevelLoader.h"
#include "engine/adsdk/AdSdk.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "level/FrontendLinks.h"
#include "level/Gamemanager.h"
#include "level/PrefKeys.h"
#include "levels/LevelFormat.h"

namespace leveltest {
namespace {

using engine::adsdk::FullScreenKind;
namespace keys = level::keys;

class GameScene : public ::testing::Test {
 protected:
  void SetUp() override {
    ads::AdsManager::resetStaticsForTests();
    ads::AppopenManager::resetForTests();
    level::MenuOrbitFlag::Orbit = false;
    e.log().setEcho(false);
    content::setupEngine(e, {});
    if (!e.system<engine::UiSystem>()) e.addSystem(std::make_unique<engine::UiSystem>());
    if (!e.system<engine::PhysicsWorld>()) e.addSystem(std::make_unique<engine::PhysicsWorld>());
    if (!e.system<engine::AudioSystem>()) e.addSystem(std::make_unique<engine::AudioSystem>());
    e.prefs().setInt(keys::Pricacy, 1);
    content::startGame(e);
    for (int i = 0; i < 60 * 30 && e.activeSceneIndex() != 1; ++i) {
      sdk().closeFullScreen();
      frames(1);
    }
    ASSERT_EQ(e.activeSceneIndex(), 1);
    frames(1);
  }
  void TearDown() override {
    ads::AdsManager::resetStaticsForTests();
    ads::AppopenManager::resetForTests();
  }

  engine::adsdk::AdSdk& sdk() { return *e.system<engine::adsdk::AdSdk>(); }
  level::Gamemanager& gm() { return *e.liveInstance<level::Gamemanager>(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) e.tick(16'666'667);
  }
  // Runs on, closing every full-screen advert as it comes up.
  void runClosing(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
      frames(1);
      if (sdk().fullScreen().kind != FullScreenKind::None) sdk().closeFullScreen();
    }
  }

  engine::GameObject& obj(const std::string& path) {
    engine::GameObject* cur = nullptr;
    size_t start = 0;
    for (;;) {
      size_t slash = path.find('/', start);
      std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      cur = cur ? cur->findDescendant(name) : e.findAny(name);
      if (!cur) throw std::runtime_error("no object " + path);
      if (slash == std::string::npos) return *cur;
      start = slash + 1;
    }
  }
  bool active(const std::string& path) { return obj(path).activeInHierarchy(); }
  std::string text(const std::string& path) { return obj(path).get<engine::Text>()->text; }

  void tap(const std::string& path) {
    engine::GameObject& o = obj(path);
    ASSERT_TRUE(o.activeInHierarchy()) << path << " is not active";
    engine::Vec2 at = o.get<engine::RectTransform>()->screenCenter();
    ASSERT_EQ(e.system<engine::UiSystem>()->handlerAt(at), &o) << path << " is covered";
    e.input().push(engine::PointerEvent::Type::Down, 1, at);
    frames(1);
    e.input().push(engine::PointerEvent::Type::Up, 1, at);
    frames(1);
  }

  // Day level n from the main menu, as a player picks it.
  void playDayLevel(int n) {
    tap("Play1");
    runClosing(3.2);
    tap("Play2");
    runClosing(3.2);
    tap("levelBtnPanelday/" + std::to_string(n));
    runClosing(3.3);
  }

  engine::RigidBody& body() { return *obj("Player").get<engine::RigidBody>(); }
  static const content::LevelLayout& layoutData(int i) {
    static const content::ParseResult levels = content::embeddedLevels();
    return levels.levels.at(i);
  }
  void place(engine::Vec3 at, float heading) {
    obj("Player").transform().setPosition(at);
    obj("Player").transform().setRotation(engine::Quat::euler(0, heading, 0));
    body().stop();
  }
  // At rest where the layout's reference drive ends: in the bay, facing its head.
  void placeInBay(int level) {
    content::Pose2 p = content::parkedPose(layoutData(level).bay);
    place({p.x, content::kStartHeight, p.z}, p.heading);
  }
  engine::Vec3 startPoint(int level) {
    const content::Pose2& p = layoutData(level).start;
    return {p.x, 0, p.z};
  }
  // Rolls the car into the first obstacle of the level from 1 m behind it.
  void hitFirstObstacle(int level) {
    engine::GameObject* target = nullptr;
    for (auto& c : gm().levelGameobj[level]->children())
      if (c->compareTag("Fail")) {
        target = c.get();
        break;
      }
    ASSERT_NE(target, nullptr);
    engine::Vec3 centre = target->transform().position();
    engine::Vec3 size = engine::Vec3::scale(target->get<engine::BoxCollider>()->size, target->transform().lossyScale());
    float reach = 0.5f * std::max(size.x, size.z) + 2.1f + 1.0f;
    place({centre.x, content::kStartHeight, centre.z - reach}, 0);
    body().setVelocity({0, 0, 4});
    frames(40);
  }
  int activeLayouts() {
    int n = 0;
    for (engine::GameObject* l : gm().levelGameobj) n += l->activeSelf() ? 1 : 0;
    return n;
  }

  engine::Engine e;
};

TEST_F(GameScene, TheLevelSideIsWiredToTheFrontEnd) {
  EXPECT_TRUE(active("GameManager"));
  EXPECT_TRUE(active("Menupanel"));
  EXPECT_FALSE(active("panelGamePlay"));
  EXPECT_FALSE(active("Player"));
  EXPECT_EQ(activeLayouts(), 1);
  EXPECT_NE(gm().Menupanel, nullptr);
  EXPECT_NE(gm().Garage, nullptr);
  EXPECT_NE(gm().Camreset, nullptr);
  for (int i = 0; i < 220; ++i) ASSERT_NE(gm().levelGameobj[i], nullptr) << i;
  // The shipped layouts, not the hand-made stand-ins.
  EXPECT_FALSE(e.log().contains("level layouts not built"));
  EXPECT_EQ(gm().levelGameobj[219]->parent()->name(), "Levels");
  // Every cash label of the scene, menu ones included.
  EXPECT_GE(gm().Totalcash.size(), 2u);
  EXPECT_EQ(obj("Player").child(0)->name(), "CompleteEffect");
  EXPECT_EQ(text("chancenum"), "Chance :3");
  // A cash refresh reaches every label and closes the menu's four short-cash panels.
  e.prefs().setInt(keys::Cash, 1234);
  for (int i = 0; i < 4; ++i) obj("EnoughCashPanel" + std::to_string(i)).setActive(true);
  gm().CashUpdate();
  for (engine::Text* t : gm().Totalcash) EXPECT_EQ(t->text, "1234");
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(obj("EnoughCashPanel" + std::to_string(i)).activeSelf()) << i;
}

TEST_F(GameScene, FromAFreshStoreDayLevelOneToTheNextLevel) {
  playDayLevel(1);
  ASSERT_TRUE(active("panelGamePlay"));
  EXPECT_TRUE(active("Player"));
  EXPECT_TRUE(active("RCCCam"));
  EXPECT_EQ(text("leverNum"), "Level No:1");
  EXPECT_EQ(text("chancenum"), "Chance :3");
  EXPECT_TRUE(gm().levelGameobj[0]->activeSelf());
  EXPECT_EQ(activeLayouts(), 1);
  engine::Vec3 carAt = obj("Player").transform().position();
  EXPECT_LT(engine::Vec3::distance({carAt.x, 0, carAt.z}, startPoint(0)), 0.5f);

  placeInBay(0);
  frames(5);
  EXPECT_TRUE(active("Hand"));
  gm().Gear->setValue(1.0f / 3.0f);  // the panel's P step
  frames(3);
  ASSERT_TRUE(gm().Completed);
  EXPECT_TRUE(active("PleaseWaitpanel"));
  EXPECT_EQ(e.prefs().getInt(keys::Cash), 400);
  EXPECT_EQ(e.prefs().getInt(keys::UnlockedLevel), 1);
  frames(147);
  EXPECT_EQ(sdk().fullScreen().kind, FullScreenKind::None);
  frames(5);
  EXPECT_EQ(sdk().fullScreen().kind, FullScreenKind::Interstitial);
  sdk().closeFullScreen();
  runClosing(1.1);
  ASSERT_TRUE(active("panelGameCompleat"));
  EXPECT_FALSE(active("PleaseWaitpanel"));
  for (engine::Text* t : gm().Totalcash) EXPECT_EQ(t->text, "400");

  tap("panelGameCompleat/clickNext");
  EXPECT_EQ(e.prefs().getInt(keys::Level), 1);
  EXPECT_EQ(e.prefs().getInt(keys::FirstTimeAds), 1);
  EXPECT_TRUE(active("loadongPanel"));
  runClosing(3.1);
  EXPECT_TRUE(active("panelGamePlay"));
  EXPECT_EQ(text("leverNum"), "Level No:2");
  EXPECT_TRUE(gm().levelGameobj[1]->activeSelf());
  EXPECT_EQ(activeLayouts(), 1);
}

TEST_F(GameScene, PauseResumeFailRestartSkipAndHomeThroughTheButtons) {
  playDayLevel(1);
  ASSERT_TRUE(active("panelGamePlay"));

  tap("ClickPause");
  EXPECT_TRUE(active("panelGamePaus"));
  EXPECT_TRUE(active("Weathers0"));
  runClosing(0.6);
  tap("clickResume");
  EXPECT_TRUE(active("panelGamePlay"));
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(active("Weathers" + std::to_string(i)));

  // Four touches of an obstacle of the layout.
  for (int hit = 0; hit < 4; ++hit) {
    hitFirstObstacle(0);
    EXPECT_EQ(level::Gamemanager::Chance, std::max(0, 2 - hit)) << hit;
  }
  EXPECT_EQ(text("chancenum"), "Chance :0");
  runClosing(4.2);
  ASSERT_TRUE(active("panelGamefail"));
  EXPECT_EQ(e.prefs().getInt(keys::Cash), 0);

  tap("panelGamefail/clickReset");
  runClosing(3.1);
  EXPECT_TRUE(active("panelGamePlay"));
  EXPECT_EQ(text("chancenum"), "Chance :3");
  EXPECT_EQ(activeLayouts(), 1);

  // Skip through a rewarded advert from the pause panel.
  tap("ClickPause");
  runClosing(0.6);
  sdk().setNextReward(engine::adsdk::RewardOutcome::Earn);
  tap("panelGamePaus/skipLevel");
  ASSERT_EQ(sdk().fullScreen().kind, FullScreenKind::Rewarded);
  frames(6 * 60);
  sdk().closeFullScreen();
  frames(2);
  EXPECT_EQ(e.prefs().getInt(keys::Level), 1);
  EXPECT_EQ(e.prefs().getInt(keys::UnlockedLevel), 1);
  EXPECT_EQ(e.prefs().getInt(keys::Cash), 0);
  runClosing(3.1);
  EXPECT_EQ(text("leverNum"), "Level No:2");

  tap("ClickPause");
  runClosing(0.6);
  tap("panelGamePaus/clickHome");
  EXPECT_FALSE(active("RCCCam"));
  EXPECT_TRUE(active("Garage"));
  runClosing(2.1);
  EXPECT_TRUE(active("Menupanel"));
  EXPECT_FALSE(active("loadongPanel"));
  EXPECT_FALSE(active("Player"));
  EXPECT_TRUE(gm().levelGameobj[1]->activeSelf());
}

// Surfaces that lie flat on the ground only receive the sun's shadow: drawn into the shadow map
// they would fill it without darkening anything.
TEST_F(GameScene, GroundSurfacesReceiveShadowsButDoNotCastThem) {
  for (const char* path : {"Lighting0/Grass", "Lighting1/Grass", "Lighting2/SnowCover", "Lighting3/WetGround",
                           "Garage/Floor", "levelGameobj0/Area_Finish_Model_1"}) {
    const engine::MeshRenderer* r = obj(path).get<engine::MeshRenderer>();
    ASSERT_NE(r, nullptr) << path;
    EXPECT_FALSE(r->castShadows) << path;
    EXPECT_TRUE(r->receiveShadows) << path;
  }
}

// The skies of every mode are in the scene from the start, and each mode's lot surface from its
// first lot's dressing, but each is painted only when it is first drawn: building the scene and
// opening a lot of each mode (no renderer here) paints none of them.
TEST_F(GameScene, BuildingTheSceneLeavesEveryModesLotPicturesUnpainted) {
  content::Assets& assets = content::Assets::of(e);
  for (const char* name : {"LotAsphalt", "LotWet", "LotSnow", "SkyDay", "SkyNight", "SkySnow", "SkyRain"}) {
    // The lot surfaces are asked for when a lot of their mode is first dressed (the level's first
    // opening), the skies by the scene build.
    const bool lot = std::string_view(name).starts_with("Lot");
    if (lot && !assets.textures.made(name)) continue;
    ASSERT_TRUE(assets.textures.made(name)) << name << " is asked for by the scene";
    const engine::Texture& t = *assets.texture(name);
    EXPECT_TRUE(t.hasPixels()) << name;
    EXPECT_FALSE(t.holdsPixels()) << name << " painted before anything drew it";
  }
  for (int level : {100, 140, 180}) {
    for (int i = 0; i < 220; ++i) gm().levelGameobj[i]->setActive(i == level);
    e.tick(16'666'667);
  }
  for (const char* name : {"LotAsphalt", "LotWet", "LotSnow"}) {
    ASSERT_TRUE(assets.textures.made(name)) << name << " is asked for by its mode's lots";
    EXPECT_FALSE(assets.texture(name)->holdsPixels()) << name << " painted before anything drew it";
  }
}

// Each mode draws one surface over the whole ground (grass, snow, soaked grass): a second one
// under it would cost the whole ground's pixels again for none that show.
TEST_F(GameScene, EachModeDrawsOneSurfaceOverTheWholeGround) {
  const auto ground = content::Assets::of(e).mesh("ground");
  for (int mode = 0; mode < 4; ++mode) {
    for (int i = 0; i < 4; ++i) gm().Lighting[i]->setActive(i == mode);
    int drawn = 0;
    std::function<void(engine::GameObject&)> walk = [&](engine::GameObject& o) {
      if (!o.activeInHierarchy()) return;
      const engine::MeshRenderer* r = o.get<engine::MeshRenderer>();
      if (r && r->enabled() && r->mesh() == ground) ++drawn;
      for (const auto& c : o.children()) walk(*c);
    };
    for (const auto& root : e.activeScene()->roots()) walk(*root);
    EXPECT_EQ(drawn, 1) << "mode " << mode;
  }
}

// The garage camera belongs to the front-end screens: it shows the garage behind the menu and
// after going home, and nothing while a level is played (the in-level camera has the screen).
TEST_F(GameScene, TheGarageCameraShowsOnlyOnTheFrontEndScreens) {
  const engine::Camera& garageCam = *obj("Camreset").get<engine::Camera>();
  ASSERT_NE(garageCam.screen, nullptr);
  auto shows = [&] { return active("Camreset") && garageCam.screen->activeInHierarchy(); };
  EXPECT_TRUE(shows()) << "behind the main menu";
  playDayLevel(1);
  ASSERT_TRUE(active("panelGamePlay"));
  EXPECT_FALSE(shows()) << "in play";
  tap("ClickPause");
  runClosing(0.6);
  EXPECT_FALSE(shows()) << "paused";
  tap("panelGamePaus/clickHome");
  runClosing(2.1);
  ASSERT_TRUE(active("Menupanel"));
  EXPECT_TRUE(shows()) << "back home";
}

TEST_F(GameScene, NextAfterTheLastDayLevelGoesBackToTheDayLevelsAllShownDone) {
  e.prefs().setInt(keys::UnlockedLevel, 99);
  e.liveInstance<level::MenuLevelSelection>()->checkLock();  // as at the menu's start
  playDayLevel(100);
  ASSERT_EQ(text("leverNum"), "Level No:100");
  placeInBay(99);
  frames(5);
  gm().Gear->setValue(1.0f / 3.0f);
  frames(3);
  ASSERT_TRUE(gm().Completed);
  EXPECT_EQ(e.prefs().getInt(keys::UnlockedLevel), 100);
  runClosing(3.6);
  ASSERT_TRUE(active("panelGameCompleat"));
  tap("panelGameCompleat/clickNext");
  runClosing(2.2);
  EXPECT_EQ(e.prefs().getInt(keys::Level), 99) << "no level past the mode's last";
  EXPECT_TRUE(active("Levelpanel"));
  EXPECT_TRUE(active("levelBtnPanelday"));
  EXPECT_FALSE(active("Menupanel"));
  EXPECT_FALSE(active("Player"));
  runClosing(3.2);
  for (int n : {1, 50, 100}) {
    std::string b = "levelBtnPanelday/" + std::to_string(n);
    EXPECT_TRUE(obj(b).get<engine::Button>()->interactable) << b;
  }
  // Level 100 can be played again from there.
  tap("levelBtnPanelday/100");
  runClosing(3.3);
  EXPECT_TRUE(active("panelGamePlay"));
  EXPECT_EQ(text("leverNum"), "Level No:100");
}

}  // namespace
}  // namespace leveltest
