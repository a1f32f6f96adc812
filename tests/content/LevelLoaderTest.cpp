// The layout loader: the objects the level controller, the bay and the collision watcher rely on,
// the bay volumes against the real car on the physics world, and malformed data refused cleanly.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/CarFactory.h"
#include "content/LevelLoader.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "level/Finish.h"
#include "level/TriggerPoint_1.h"
#include "level/TriggerPoint_2.h"
#include "level/TriggerPoint_3.h"
#include "level/TriggerPoint_4.h"
#include "level/TriggerPoint_F.h"

using namespace content;

namespace {

// Runs level data through the layout builders in a real engine scene and checks the result at
// three depths: the objects of each layout, their colliders in the physics world, and what the
// bay's volumes report for a car put on it. Spoiled text and an incomplete parse must give an
// error and leave no object under the root. LoaderScene supplies the engine, the ground and the
// root; a test calls build() before it reads root, and frames() before it reads what physics
// reports. The shipped data is parsed once into a static and serves as the expected values.
const ParseResult& shipped() {
  static const ParseResult r = embeddedLevels();
  return r;
}

class LoaderScene : public ::testing::Test {
 protected:
  // GoogleTest makes a new fixture for each test, so each starts with its own engine. The physics
  // world joins before a scene is built, so the colliders are created in an engine that already
  // has it.
  void SetUp() override {
    engine.log().setEcho(false);
    engine.addSystem(std::make_unique<engine::PhysicsWorld>());
  }
  // Builds a scene with a root "Levels" and runs `fill` inside the build.
  void build(std::function<void(engine::Scene&, engine::GameObject&)> fill) {
    // fill is copied into the registered function, while root is reached through this. A test may
    // call build() several times: each call registers scene 1 again, loads it and points root at
    // the new object.
    engine.registerScene(1, "menue", [&, fill](engine::Scene& s) {
      engine::GameObject& ground = s.create("Ground");
      auto& g = ground.add<engine::BoxCollider>();
      g.size = {200, 1, 200};
      // A box one unit high centred at -0.5 has its top face at y = 0, the height the layouts
      // stand on.
      g.center = {0, -0.5f, 0};
      root = &s.create("Levels");
      fill(s, *root);
    });
    engine.loadSceneNow(1);
  }
  void frames(int n) {
    // The step is a constant, not measured time, so a run gives the same result on a slow machine.
    for (int i = 0; i < n; ++i) engine.tick(16'666'667);
  }
  // Inside the fixture engine.x means this member, while engine::x still means the namespace,
  // because the lookup of a name before :: ignores variables.
  engine::Engine engine;
  engine::GameObject* root = nullptr;
};

}  // namespace

TEST_F(LoaderScene, BuildsAll220LayoutsInactiveWithTheNamedParts) {
  LayoutSet set;
  build([&](engine::Scene&, engine::GameObject& parent) { set = buildGameLayouts(parent); });
  // The message is evaluated only when the assertion fails, so set.error is not touched on
  // success.
  ASSERT_TRUE(set.ok()) << set.error->text();
  ASSERT_EQ(root->childCount(), 220u);
  for (int i = 0; i < 220; ++i) {
    engine::GameObject* l = set.objects[i];
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->name(), "levelGameobj" + std::to_string(i));
    EXPECT_FALSE(l->activeSelf());
    const LevelLayout& data = shipped().levels[i];
    engine::GameObject* start = l->findChild("Player_Position");
    ASSERT_NE(start, nullptr);
    EXPECT_NEAR(start->transform().position().x, data.start.x, 1e-3);
    EXPECT_NEAR(start->transform().position().z, data.start.z, 1e-3);
    engine::GameObject* bay = l->findChild("Finish");
    ASSERT_NE(bay, nullptr);
    EXPECT_NE(bay->get<level::Finish>(), nullptr);
    EXPECT_TRUE(bay->get<engine::BoxCollider>()->isTrigger);
    EXPECT_NE(bay->findChild("TriggerPoint_1")->get<level::TriggerPoint_1>(), nullptr);
    EXPECT_NE(bay->findChild("TriggerPoint_2")->get<level::TriggerPoint_2>(), nullptr);
    EXPECT_NE(bay->findChild("TriggerPoint_3")->get<level::TriggerPoint_3>(), nullptr);
    EXPECT_NE(bay->findChild("TriggerPoint_4")->get<level::TriggerPoint_4>(), nullptr);
    EXPECT_NE(bay->findChild("TriggerPoint_F")->get<level::TriggerPoint_F>(), nullptr);
    // Raw pointers gathered only for the duplicate check at the end of the loop; the renderers
    // keep the materials alive meanwhile.
    std::vector<engine::Material*> mats;
    for (int m = 1; m <= 4; ++m) {
      engine::GameObject* mark = bay->findChild("Area_Finish_Model_" + std::to_string(m));
      ASSERT_NE(mark, nullptr);
      auto* r = mark->get<engine::MeshRenderer>();
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(r->material()->color, level::Finish::kWaiting);
      mats.push_back(r->material().get());
    }
    size_t fails = 0;
    for (auto& c : l->children()) {
      if (!c->compareTag("Fail")) {
        // Checks both directions at once: the bay must have a collider, and any other child
        // without the Fail tag must have none.
        EXPECT_EQ(c->get<engine::Collider>() != nullptr, c.get() == bay) << c->path();
        continue;
      }
      ++fails;
      auto* r = c->get<engine::MeshRenderer>();
      ASSERT_NE(r, nullptr) << c->path();
      EXPECT_EQ(r->material()->color, engine::Color::white()) << c->path();
      EXPECT_NE(c->get<engine::BoxCollider>(), nullptr) << c->path();
      mats.push_back(r->material().get());
    }
    EXPECT_EQ(fails, data.obstacles.size());
    // Markings and obstacles each hold their own material: the game recolours them one by one.
    std::sort(mats.begin(), mats.end());
    // Sorting puts equal pointers side by side, so adjacent_find reaching the end means that no
    // material is shared within the layout.
    EXPECT_EQ(std::adjacent_find(mats.begin(), mats.end()), mats.end()) << "level " << i;
  }
}

TEST_F(LoaderScene, OnlyTheActiveLayoutTakesPartInPhysics) {
  LayoutSet set;
  build([&](engine::Scene&, engine::GameObject& parent) { set = buildGameLayouts(parent); });
  ASSERT_TRUE(set.ok());
  frames(2);
  auto* world = engine.system<engine::PhysicsWorld>();
  // The baseline holds the ground and whatever else is static with all layouts inactive, so the
  // difference taken below counts layout 37 alone.
  size_t idle = world->staticCount();
  set.objects[37]->setActive(true);
  frames(1);
  // Obstacles, the bay and its five volumes of layout 37, nothing of the other 219.
  std::vector<engine::Collider*> colliders;
  set.objects[37]->getAllInChildren(colliders);
  EXPECT_EQ(colliders.size(), shipped().levels[37].obstacles.size() + 6);
  EXPECT_EQ(world->staticCount() - idle, colliders.size());
  // Each layout has a child of this name, so the search must have passed over the inactive ones,
  // including the 37 built earlier.
  EXPECT_EQ(engine.find("Player_Position"), set.objects[37]->findChild("Player_Position"));
  set.objects[37]->setActive(false);
  frames(1);
  EXPECT_EQ(world->staticCount(), idle);
}

// The real car, held still on a bay at a pose relative to the bay: which markers see it.
TEST_F(LoaderScene, CornerAndHeadVolumesSeeTheCarOnlyWhenParkedFacingTheHead) {
  LevelLayout l;
  l.index = 0;
  l.start = {0, -20, 0};
  l.bay = {{4, 10, 30}, 2.6f, 5.4f};  // a narrow, turned bay: slack 0.4 across, 0.6 along
  l.drive = {{false, l.start}, {false, l.bay.pose}};
  CarParts car;
  engine::GameObject* layout = nullptr;
  build([&](engine::Scene& s, engine::GameObject& parent) {
    layout = &buildLevelLayout(parent, l);
    CarSpec spec;
    spec.visuals = false;
    car = buildPlayerCar(s, spec);
  });
  layout->setActive(true);
  // A kinematic body is not moved by gravity or contacts, so the pose set for a case holds through
  // its ticks.
  car.body->setKinematic(true);
  struct Case {
    const char* what;
    float across, along, turn;  // car centre in the bay's frame, heading relative to the bay
    bool corners, front;
  };
  // The offsets lie on either side of the slack: 0.3 across is within 0.4 and 0.5 is not; 0.5
  // along is within 0.6 and 0.75 is not. Reversed in, the car still fills all four corners, and
  // only the head volume tells the difference.
  const Case cases[] = {
      {"centred, facing the head", 0, 0, 0, true, true},
      {"within the slack across", 0.3f, 0, 0, true, true},
      {"within the slack along, at the back", 0, -0.5f, 0, true, true},
      {"within the slack along, at the head", 0, 0.5f, 0, true, true},
      {"reversed in", 0, 0, 180, true, false},
      {"over the side line", 0.5f, 0, 0, false, true},
      {"sticking out of the entry", 0, -0.75f, 0, false, true},
      {"across the bay", 0, 0, 90, false, false},
      {"short of the bay", 0, -3.5f, 0, false, false},
  };
  const float bh = l.bay.pose.heading * 0.017453292f;
  for (const Case& c : cases) {
    // Turns the offset from the bay's frame into the world's. With the bay at 30 degrees, 0.5
    // along adds 0.25 to x and about 0.433 to z.
    float x = l.bay.pose.x + c.across * std::cos(bh) + c.along * std::sin(bh);
    float z = l.bay.pose.z - c.across * std::sin(bh) + c.along * std::cos(bh);
    // The check flags are static and outlive a case. The car is switched off while it jumps to the
    // new pose, and the ticks after it is switched on let the volumes report afresh.
    car.root->setActive(false);
    car.root->transform().setPositionAndRotation({x, 0.35f, z}, engine::Quat::euler(0, l.bay.pose.heading + c.turn, 0));
    car.root->setActive(true);
    frames(4);
    bool corners = level::TriggerPoint_1::check && level::TriggerPoint_2::check && level::TriggerPoint_3::check &&
                   level::TriggerPoint_4::check;
    // A failure prints the four corners in order: 1101 means that the third did not see the car.
    EXPECT_EQ(corners, c.corners) << c.what << " (" << level::TriggerPoint_1::check << level::TriggerPoint_2::check
                                  << level::TriggerPoint_3::check << level::TriggerPoint_4::check << ")";
    EXPECT_EQ(level::TriggerPoint_F::check, c.front) << c.what;
  }
}

TEST_F(LoaderScene, MalformedDataBuildsNothingAndNamesTheLayoutAndField) {
  std::array<std::string_view, 4> texts = embeddedLevelText();
  std::string night(texts[1]);
  // Level 117's bay gets a width no bay can have.
  size_t at = night.find("\nlevel 117\n");
  ASSERT_NE(at, std::string::npos);
  size_t bay = night.find("\nbay ", at);
  // Starts one past the match, which itself begins with a line break; without the + 1, eol would
  // equal bay and nothing would be replaced.
  size_t eol = night.find('\n', bay + 1);
  night.replace(bay, eol - bay, "\nbay 0 0 0 12 5");
  // The array holds views, so night must stay alive and unchanged until the loop below has used
  // it.
  texts[1] = night;
  std::string rain(texts[3]);
  rain.resize(rain.size() / 2);  // truncated

  struct Case {
    const char* what;
    std::array<std::string_view, 4> texts;
    int level;
    const char* field;
  };
  std::array<std::string_view, 4> truncated = embeddedLevelText();
  truncated[3] = rain;
  // The -2 is a marker of this table alone: where the cut falls is not fixed, so that case checks
  // only the file and a lower bound for the layout.
  const Case cases[] = {{"bay too wide", texts, 117, "bay"}, {"rain file cut in half", truncated, -2, ""}};
  for (const Case& c : cases) {
    LayoutSet set;
    build([&](engine::Scene&, engine::GameObject& parent) { set = buildLevelLayouts(parent, c.texts); });
    ASSERT_FALSE(set.ok()) << c.what;
    // All or nothing: an error at layout 117 must not leave the layouts before it under the root.
    EXPECT_EQ(root->childCount(), 0u) << c.what;
    if (c.level >= -1) {
      EXPECT_EQ(set.error->level, c.level) << set.error->text();
      EXPECT_EQ(set.error->field, c.field) << set.error->text();
    } else {
      EXPECT_GE(set.error->level, 180) << set.error->text();
      EXPECT_EQ(set.error->file, "rain.lvl") << set.error->text();
    }
  }
  // Parsed data that lacks a layout is refused too.
  ParseResult partial = embeddedLevels();
  // The later entries move down by one, so slot 150 now holds layout 151; the error must name the
  // missing 150.
  partial.levels.erase(partial.levels.begin() + 150);
  LayoutSet set;
  build([&](engine::Scene&, engine::GameObject& parent) { set = buildLevelLayouts(parent, partial); });
  ASSERT_FALSE(set.ok());
  EXPECT_EQ(set.error->level, 150);
  EXPECT_EQ(root->childCount(), 0u);
}

TEST(BayVolumes, CornerVolumesSpanTheBaySlack) {
  // Inner edges sit where the body's sides are when the car stands at the edge of the slack.
  for (auto [w, len] : {std::pair{2.6f, 5.4f}, std::pair{3.5f, 6.4f}}) {
    auto c = cornerVolumes(w, len);
    // For a body 1.8 wide and 4.2 long. A bay of 2.6 by 5.4 gives slacks of 0.4 and 0.6, so the
    // inner edges are expected at 0.9 - 0.4 = 0.5 and 2.1 - 0.6 = 1.5.
    float slackX = (w - 1.8f) / 2, slackZ = (len - 4.2f) / 2;
    EXPECT_NEAR(c[1].x - c[1].sizeX / 2, 0.9f - slackX, 1e-5f);
    EXPECT_NEAR(c[3].z - c[3].sizeZ / 2, 2.1f - slackZ, 1e-5f);
    EXPECT_NEAR(c[3].x + c[3].sizeX / 2, w / 2, 1e-5f);
    EXPECT_LT(c[0].x, 0);
    EXPECT_LT(c[0].z, 0);
    EXPECT_GT(c[3].x, 0);
    EXPECT_GT(c[3].z, 0);
    BayVolume f = headVolume(w, len);
    // The head volume begins at the bay's middle, so it lies wholly in the half where z is
    // positive.
    EXPECT_NEAR(f.z - f.sizeZ / 2, 0, 1e-5f);
  }
}
