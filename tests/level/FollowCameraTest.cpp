// The in-level camera rig's views in a running level: where each view settles around the car,
// easing from one view to the next, the camera button on the play panel cycling them through the
// pointer, and the chosen view kept in the store across launches.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "LevelScene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/adsdk/AdSdk.h"
#include "level/FollowCamera.h"
#include "level/FreeLook.h"
#include "content/TestLayouts.h"
#include "tests/support/TempDir.h"

namespace leveltest {
namespace {

using engine::Vec3;
using level::FollowCamera;

constexpr Vec3 kDown{0, -1, 0};

// A day level started with the rig reading view `stored` from the store.
struct CameraLevel {
  explicit CameraLevel(int stored, const std::filesystem::path& dataDir = {}) : s(dataDir) {
    s.load();
    if (stored != 0) s.prefs().setInt(level::keys::CameraView, stored);
    s.startLevel(1, 0);
  }
  FollowCamera& rig() { return *s.side.world.camera->get<FollowCamera>(); }
  engine::Transform& cam() { return s.side.world.camera->transform(); }
  engine::Transform& car() { return s.player().transform(); }
  Vec3 heading() {
    Vec3 f = car().forward();
    f.y = 0;
    return f.normalized();
  }
  // The rig's place in the car's frame: metres ahead, to the right and above.
  Vec3 offset() {
    Vec3 rel = cam().position() - car().position();
    Vec3 fwd = heading(), right = Vec3::cross(Vec3::up(), fwd);
    return {Vec3::dot(rel, right), rel.y, Vec3::dot(rel, fwd)};
  }
  // Degrees between where the camera looks and the point above the car it should look at.
  float aimError() {
    Vec3 want = (car().position() + Vec3::up() * rig().lookHeight - cam().position()).normalized();
    float d = std::clamp(Vec3::dot(cam().forward(), want), -1.0f, 1.0f);
    return std::acos(d) * engine::kRad2Deg;
  }
  // Keeps the car facing `heading` for `seconds`, still or moving straight on at `speed` (m/s,
  // negative backwards), whatever its physics would do.
  void hold(double seconds, float heading, float speed = 0) {
    Vec3 at = car().position();
    const Vec3 step = engine::Quat::euler(0, heading, 0) * Vec3::forward() * (speed / 60);
    for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i) {
      at = at + step;
      s.placeAt(at, heading);
      s.frames(1);
    }
  }
  // A press and release on the named widget, as a finger makes it, after checking that nothing
  // covers its centre.
  void tap(const char* name) {
    engine::GameObject* o = s.engine.find(name);
    ASSERT_NE(o, nullptr) << name;
    ASSERT_TRUE(o->activeInHierarchy()) << name;
    engine::Vec2 at = o->get<engine::RectTransform>()->screenCenter();
    ASSERT_EQ(s.engine.system<engine::UiSystem>()->handlerAt(at), o) << name << " is covered";
    s.engine.input().push(engine::PointerEvent::Type::Down, 7, at);
    s.frames(1);
    s.engine.input().push(engine::PointerEvent::Type::Up, 7, at);
    s.frames(1);
  }

  LevelScene s;
};

struct TempDir {
  testsupport::TempDir dir{"carpark-camview"};
  const std::filesystem::path& path = dir.path();
};

// Every framed point (the car's and the bay's corners) projects on screen and under no widget.
void expectFramed(CameraLevel& l) {
  std::vector<Vec3> points;
  ASSERT_TRUE(l.rig().framedPoints(points));
  std::vector<level::ScreenRect> hud;
  std::vector<engine::adsdk::BannerRect> banners;
  const engine::Vec2 screen = l.s.engine.screenSize();
  level::coveredRects(l.s.engine, l.s.side.panels.panelGamePlay, screen, hud, banners);
  ASSERT_FALSE(hud.empty());
  const auto& cam = *l.s.side.world.camera->get<engine::Camera>();
  for (const Vec3& p : points) {
    Vec3 at = cam.worldToScreenPoint(p);
    EXPECT_GT(at.z, 0);
    EXPECT_TRUE(at.x >= 0 && at.y >= 0 && at.x <= screen.x && at.y <= screen.y) << at.x << " " << at.y;
    for (const level::ScreenRect& r : hud) EXPECT_FALSE(r.contains({at.x, at.y})) << at.x << " " << at.y;
  }
}

TEST(FollowCameraViews, EachViewSettlesInItsPlaceAroundTheCar) {
  const struct {
    int view;
    Vec3 offset;  // right, up, ahead of the car (the chase views)
  } cases[] = {
      {FollowCamera::Chase, {0, 4.0f, -7.0f}},
      {FollowCamera::Top, {}},
      {FollowCamera::Near, {0, 1.8f, -4.5f}},
  };
  float reach[3] = {};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.view);
    CameraLevel l(c.view);
    ASSERT_EQ(l.rig().view(), c.view);
    // Turned on the spot, so the rig has to swing round to its place behind or above the car.
    l.hold(4, 40);
    reach[c.view] = (l.cam().position() - l.car().position()).magnitude();
    if (c.view == FollowCamera::Top) {
      // Overhead, where the car and its bay both show between the driving controls.
      EXPECT_GT(Vec3::dot(l.cam().forward(), kDown), 0.9999f) << "straight down";
      EXPECT_GT(Vec3::dot(l.cam().up(), l.heading()), 0.9999f) << "the car's heading is the top of the screen";
      EXPECT_GT(l.offset().y, l.rig().topMinHeight - 0.01f);
      expectFramed(l);
      continue;
    }
    Vec3 at = l.offset();
    EXPECT_NEAR(at.x, c.offset.x, 0.01f);
    EXPECT_NEAR(at.y, c.offset.y, 0.01f);
    EXPECT_NEAR(at.z, c.offset.z, 0.01f);
    EXPECT_LT(l.aimError(), 0.2f) << "looks at the car";
    EXPECT_NEAR(l.cam().right().y, 0.0f, 1e-4f) << "the horizon stays level";
    EXPECT_GT(l.cam().up().y, 0.0f);
  }
  EXPECT_LT(reach[FollowCamera::Near], reach[FollowCamera::Chase] - 2.0f);
}

TEST(FollowCameraViews, ChangingViewEasesThereWhileMovingTheCarSnapsIt) {
  CameraLevel l(0);
  l.hold(1, 25);
  for (int next : {1, 2, 0}) {
    SCOPED_TRACE(next);
    l.rig().NextView();
    ASSERT_EQ(l.rig().view(), next);
    Vec3 from = l.cam().position();
    engine::Quat turn = l.cam().rotation();
    Vec3 to = l.rig().desiredPosition();
    const float way = (to - from).magnitude();
    float maxStep = 0, maxTurn = 0;
    for (int f = 0; f < 240; ++f) {
      Vec3 p = l.cam().position();
      engine::Quat q = l.cam().rotation();
      l.hold(1.0 / 60, 25);
      maxStep = std::max(maxStep, (l.cam().position() - p).magnitude());
      maxTurn = std::max(maxTurn, engine::Quat::angle(q, l.cam().rotation()));
    }
    // A 60th of a second at the follow rate closes about 7 % of the way, in place and in turn
    // (a little more of the turn going overhead, where the camera rises past the car it looks at).
    const float wholeTurn = engine::Quat::angle(turn, l.cam().rotation());
    EXPECT_GT(wholeTurn, 10.0f) << "the view did change";
    EXPECT_LT(maxStep, 0.08f * way);
    EXPECT_LT(maxTurn, (next == FollowCamera::Top ? 0.15f : 0.12f) * wholeTurn);
    EXPECT_LT((l.cam().position() - l.rig().desiredPosition()).magnitude(), 0.01f);
  }

  // Put on a new start point, the car takes the rig along at once, in any view.
  l.rig().NextView();
  l.hold(4, 25);
  l.s.placeAt(l.car().position() + Vec3{30, 0, 0}, 90);
  l.s.frames(1);
  EXPECT_LT((l.cam().position() - l.rig().desiredPosition()).magnitude(), 0.05f);
  EXPECT_GT(Vec3::dot(l.cam().up(), l.heading()), 0.9999f);

  // Reversing seen from above, the rig trails ahead of the car's nose; going to the near view
  // it passes over the car to its tail, and the picture must not flip on the way.
  l.hold(2, 90, -3);
  l.rig().NextView();
  float maxTurn = 0;
  for (int f = 0; f < 120; ++f) {
    engine::Quat q = l.cam().rotation();
    l.hold(1.0 / 60, 90, -3);
    maxTurn = std::max(maxTurn, engine::Quat::angle(q, l.cam().rotation()));
  }
  EXPECT_LT(maxTurn, 8.0f);
}

TEST(FollowCameraViews, TheCameraButtonCyclesTheViewsAndTheChoiceOutlivesTheEngine) {
  TempDir dir;
  {
    CameraLevel l(0, dir.path);
    ASSERT_EQ(l.rig().view(), FollowCamera::Chase);

    // The button overlaps no other control or label of the play panel.
    engine::GameObject& button = *l.s.engine.find("CameraView");
    auto box = button.get<engine::RectTransform>()->getWorldCorners();
    std::vector<engine::GameObject*> todo = {l.s.side.panels.panelGamePlay};
    while (!todo.empty()) {
      engine::GameObject* o = todo.back();
      todo.pop_back();
      if (o == &button) continue;
      for (auto& c : o->children()) todo.push_back(c.get());
      auto* rt = o->get<engine::RectTransform>();
      // The free look's surface is the panel's empty backdrop, under every control.
      if (!rt || o == l.s.side.panels.panelGamePlay || o == &l.s.side.panels.freeLook->gameObject()) continue;
      auto other = rt->getWorldCorners();
      bool apart = other[2].x <= box[0].x || box[2].x <= other[0].x || other[2].y <= box[0].y || box[2].y <= other[0].y;
      EXPECT_TRUE(apart) << o->name();
    }

    for (int want : {1, 2, 0, 1}) {
      l.tap("CameraView");
      EXPECT_EQ(l.rig().view(), want);
      EXPECT_EQ(l.s.prefs().getInt(level::keys::CameraView), want);
    }
  }
  // The next launch starts the level in the top view, already in its place.
  CameraLevel again(0, dir.path);
  EXPECT_EQ(again.rig().view(), FollowCamera::Top);
  EXPECT_GT(again.offset().y, again.rig().topMinHeight - 0.01f);
  EXPECT_GT(Vec3::dot(again.cam().forward(), kDown), 0.999f);
  expectFramed(again);
}

TEST(FollowCameraViews, AStoredValueOutsideTheViewsGivesTheChaseAndIsKept) {
  for (int bad : {-1, 3, 1000}) {
    SCOPED_TRACE(bad);
    CameraLevel l(bad);
    EXPECT_EQ(l.rig().view(), FollowCamera::Chase);
    EXPECT_NEAR(l.offset().z, -7.0f, 0.3f);
    EXPECT_EQ(l.s.prefs().getInt(level::keys::CameraView), bad);
    l.rig().NextView();
    EXPECT_EQ(l.rig().view(), FollowCamera::Top);
    EXPECT_EQ(l.s.prefs().getInt(level::keys::CameraView), FollowCamera::Top);
  }
}

// A drawn box standing on the ground with its base centre at `at`; with a collider it is solid
// (a wall), without it is like a tree.
engine::GameObject& standingBox(LevelScene& s, const char* name, Vec3 at, Vec3 size, bool solid,
                                std::shared_ptr<engine::Material> mat = nullptr) {
  engine::GameObject& o = s.scene->create(name);
  o.transform().setPosition(at + Vec3{0, size.y / 2, 0});
  o.transform().setLocalScale(size);
  if (!mat) mat = engine::Material::create("standard");
  o.add<engine::MeshRenderer>(std::make_shared<engine::Mesh>(engine::Mesh::box({1, 1, 1})), mat);
  if (solid) o.add<engine::BoxCollider>();
  return o;
}

bool seesCar(CameraLevel& l) {
  return level::Occluders::clearView(l.s.engine, &l.s.player(), l.s.side.world.camera, l.cam().position(),
                                     level::Occluders::sightPoints(l.car()));
}

TEST(FollowCameraSight, AnObjectBetweenTheCameraAndTheCarIsSeenThroughWhileItIsInTheWay) {
  CameraLevel l(FollowCamera::Chase);
  l.hold(1, 0);
  auto shared = engine::Material::create("standard", engine::Color{0.2f, 0.6f, 0.2f, 1});
  // Half way between the chase camera (7 m behind, 4 m up) and the car; a twin far to the side.
  engine::GameObject& tree = standingBox(l.s, "InTheWay", {0, 0, -3.5f}, {1.5f, 4, 1.5f}, false, shared);
  engine::GameObject& twin = standingBox(l.s, "AsideTwin", {12, 0, -3.5f}, {1.5f, 4, 1.5f}, false, shared);
  auto* r = tree.get<engine::MeshRenderer>();
  l.hold(0.05, 0);
  EXPECT_TRUE(level::Occluders::seeThrough(*r)) << r->material()->shader << " " << r->material()->color.a;
  EXPECT_TRUE(seesCar(l));
  l.hold(1, 0);
  EXPECT_NEAR(r->material()->color.a, level::Occluders::kFadedAlpha, 0.02f);
  // Only this object: the material it shares with others is untouched.
  EXPECT_EQ(shared->shader, "standard");
  EXPECT_EQ(shared->color.a, 1.0f);
  EXPECT_EQ(twin.get<engine::MeshRenderer>()->material(), shared);

  // Out of the way it eases back to its own look, and draws with the shared material again.
  tree.transform().setPosition({-8, 2, -3.5f});
  l.hold(0.05, 0);
  EXPECT_GT(r->material()->color.a, level::Occluders::kFadedAlpha);
  l.hold(2, 0);
  EXPECT_EQ(r->material(), shared);

  // Put back in the way, then the camera is switched off (the level left): its look comes back.
  tree.transform().setPosition({0, 2, -3.5f});
  l.hold(0.5, 0);
  ASSERT_TRUE(level::Occluders::seeThrough(*r));
  l.s.side.world.camera->setActive(false);
  EXPECT_EQ(r->material(), shared);
}

// A canopy with no collider may hold the camera; see-through it would veil the whole picture in
// its colour, so it fades out entirely, while one merely between camera and car stays a ghost.
TEST(FollowCameraSight, AnObjectRoundTheCameraFadesOutEntirely) {
  CameraLevel l(FollowCamera::Chase);
  l.hold(1, 0);
  engine::GameObject& canopy = standingBox(l.s, "Canopy", {0, 0, -7}, {3, 6, 3}, false);
  engine::GameObject& between = standingBox(l.s, "Between", {0, 0, -3.5f}, {1.5f, 4, 1.5f}, false);
  l.hold(1.5, 0);
  EXPECT_NEAR(l.offset().z, -7.0f, 0.05f) << "nothing solid: the camera stays on its arm, inside";
  EXPECT_LT(canopy.get<engine::MeshRenderer>()->material()->color.a, 0.02f);
  EXPECT_NEAR(between.get<engine::MeshRenderer>()->material()->color.a, level::Occluders::kFadedAlpha, 0.02f);
  EXPECT_TRUE(seesCar(l));
}

// Something tall beside the lens crosses the middle of the picture as a band even when it hides
// none of the car: it fades out entirely. Low things as near, tall things out of the picture and
// tall things farther off keep their look.
TEST(FollowCameraSight, ATallObjectBesideTheLensFadesOutThoughItHidesNoneOfTheCar) {
  struct Case {
    const char* name;
    Vec3 at, size;
    bool fades;
  } cases[] = {
      {"a post beside the camera, ahead of it", {2, 0, -4.5f}, {0.2f, 6, 0.2f}, true},
      {"a tree's crown beside the camera", {-2.5f, 2, -6}, {1.8f, 3, 1.8f}, true},
      {"a post behind the camera", {2, 0, -10}, {0.2f, 6, 0.2f}, false},
      {"a hedge as near", {2, 0, -4.5f}, {0.6f, 1.2f, 3}, false},
      {"a post beside the car", {4, 0, 1}, {0.2f, 6, 0.2f}, false},
  };
  for (const Case& k : cases) {
    CameraLevel l(FollowCamera::Chase);
    l.hold(1, 0);
    engine::GameObject& o = standingBox(l.s, k.name, k.at, k.size, false);
    auto* r = o.get<engine::MeshRenderer>();
    l.hold(1.5, 0);
    ASSERT_NEAR(l.offset().z, -7.0f, 0.05f) << k.name;
    const bool onSightLine = [&] {
      float t0, t1;
      std::vector<level::Occluders::Box> all;
      level::Occluders::gather(l.s.engine, &l.s.player(), l.s.side.world.camera, all);
      for (const auto& box : all)
        if (box.renderer == r)
          for (const Vec3& p : level::Occluders::sightPoints(l.car()))
            if (level::Occluders::segmentHits(box, l.cam().position(), p, 0, t0, t1)) return true;
      return false;
    }();
    EXPECT_FALSE(onSightLine) << k.name << " hides some of the car";
    const float alpha = r->material()->color.a;
    EXPECT_EQ(alpha < 0.02f, k.fades) << k.name << ": alpha " << alpha;
    EXPECT_TRUE(alpha < 0.02f || alpha == 1.0f) << k.name << ": alpha " << alpha;
  }
}

// A model shown in parts (a lamp: a low foot drawn on the object, the post on a child) fades as
// one: the foot goes with the post though it is too low to be in the way itself; a low box of its
// own beside it stays.
TEST(FollowCameraSight, ThePartsOfAModelFadeTogether) {
  CameraLevel l(FollowCamera::Chase);
  l.hold(1, 0);
  auto mat = engine::Material::create("standard");
  engine::GameObject& foot = l.s.scene->create("LampFoot");
  foot.transform().setPosition({2, 0.1f, -4.5f});
  foot.add<engine::MeshRenderer>(std::make_shared<engine::Mesh>(engine::Mesh::box({0.5f, 0.2f, 0.5f})), mat);
  engine::GameObject& post = foot.createChild("Part1");
  post.transform().setLocalPosition({0, 3, 0});
  post.add<engine::MeshRenderer>(std::make_shared<engine::Mesh>(engine::Mesh::box({0.2f, 6, 0.2f})), mat);
  engine::GameObject& stone = standingBox(l.s, "Stone", {2.6f, 0, -4.5f}, {0.4f, 0.2f, 0.4f}, false, mat);
  l.hold(1.5, 0);
  EXPECT_LT(post.get<engine::MeshRenderer>()->material()->color.a, 0.02f);
  EXPECT_LT(foot.get<engine::MeshRenderer>()->material()->color.a, 0.02f);
  EXPECT_EQ(stone.get<engine::MeshRenderer>()->material(), mat);
  // Away from the lens both come back to the shared material.
  foot.transform().setPosition({12, 0.1f, 3});
  l.hold(2, 0);
  EXPECT_EQ(post.get<engine::MeshRenderer>()->material(), mat);
  EXPECT_EQ(foot.get<engine::MeshRenderer>()->material(), mat);
}

TEST(FollowCameraSight, TheCameraIsPulledInRatherThanStandInsideAWall) {
  CameraLevel l(FollowCamera::Chase);
  l.hold(1, 0);
  // A wall 1 m thick across the place of the chase camera, 6 m high.
  engine::GameObject& wall = standingBox(l.s, "WallBehind", {0, 0, -7}, {10, 6, 1}, true);
  l.hold(0.05, 0);
  const Vec3 at = l.offset();
  EXPECT_GT(at.z, -6.5f + level::Occluders::kSkin - 0.01f) << "in front of the wall's face";
  EXPECT_LT(at.z, -5.0f) << "pulled in only as far as needed";
  EXPECT_LT(l.aimError(), 0.5f);
  EXPECT_TRUE(seesCar(l));
  // The wall is a tree now (no collider): the camera may stand in it, and it is faded.
  wall.setActive(false);
  l.hold(2, 0);
  EXPECT_NEAR(l.offset().z, -7.0f, 0.05f) << "back out to its arm once the way is free";
  EXPECT_NEAR(l.offset().y, 4.0f, 0.05f);
}

TEST(FollowCameraSight, ACameraInsideAWallDoesNotSeeTheCar) {
  CameraLevel l(FollowCamera::Chase);
  l.hold(1, 0);
  standingBox(l.s, "Around", {0, 0, -7}, {3, 6, 3}, true);
  // The check on its own, with the camera held where the rig would not put it.
  EXPECT_FALSE(level::Occluders::clearView(l.s.engine, &l.s.player(), l.s.side.world.camera, {0, 4, -7},
                                           level::Occluders::sightPoints(l.car())));
  EXPECT_TRUE(level::Occluders::clearView(l.s.engine, &l.s.player(), l.s.side.world.camera, {0, 4, 7},
                                          level::Occluders::sightPoints(l.car())));
}

// The rig keeps its list of drawn objects between frames: a whole layout switched on in the way
// (as the next level's objects are) is faded in the first frame it is there, one that is switched
// off is no longer in the list, and frames with nothing switched on or off walk nothing.
TEST(FollowCameraSight, ObjectsSwitchedOnOrOffAreSeenInTheirFirstFrameWithoutAWalkEachFrame) {
  CameraLevel l(FollowCamera::Chase);
  l.hold(1, 0);
  level::Occluders& occ = l.rig().occluders();
  engine::GameObject& layout = l.s.scene->create("NextLayout");
  layout.setActive(false);
  engine::GameObject& wall = standingBox(l.s, "Wall", {0, 0, -3.5f}, {6, 6, 0.5f}, false);
  wall.setParent(&layout);
  l.hold(0.5, 0);
  const uint64_t walks = occ.walks();
  l.hold(0.5, 0, 2);  // driving on: objects move, none is switched on or off
  EXPECT_EQ(occ.walks(), walks);

  layout.setActive(true);
  l.hold(1.0 / 60, 0);
  EXPECT_TRUE(level::Occluders::seeThrough(*wall.get<engine::MeshRenderer>()));
  EXPECT_TRUE(seesCar(l));
  // The list the rig draws from is the one a fresh walk finds, in the same order.
  std::vector<level::Occluders::Box> fresh;
  level::Occluders::gather(l.s.engine, &l.s.player(), l.s.side.world.camera, fresh);
  ASSERT_EQ(occ.candidates().size(), fresh.size());
  for (size_t i = 0; i < fresh.size(); ++i) EXPECT_EQ(occ.candidates()[i]->renderer, fresh[i].renderer) << i;

  layout.setActive(false);
  l.hold(1.0 / 60, 0);
  for (const auto* b : occ.candidates()) EXPECT_NE(b->renderer, wall.get<engine::MeshRenderer>());
  EXPECT_EQ(wall.get<engine::MeshRenderer>()->material()->shader, "standard") << "its own look back";
}

// Between frames the rig looks again only at the trees in which something moved, unless some
// renderer took another mesh or material or some mesh was edited: an object standing still in the
// way that only now gets a tall mesh, has its flat one stretched in place, or takes a drawn
// material, is seen through in the first frame after, with nothing moved or switched on or off.
TEST(FollowCameraSight, AStillObjectThatTakesAnotherMeshOrMaterialIsSeenInTheFirstFrameAfter) {
  const struct {
    const char* name;
    std::function<void(engine::MeshRenderer&)> change;
  } cases[] = {
      {"another mesh", [](engine::MeshRenderer& r) {
         r.setMesh(std::make_shared<engine::Mesh>(engine::Mesh::box({1, 1, 1})));
       }},
      {"its mesh edited in place", [](engine::MeshRenderer& r) {
         r.mesh()->positions = engine::Mesh::box({1, 1, 1}).positions;
         r.mesh()->markChanged();
       }},
      {"a drawn material", [](engine::MeshRenderer& r) { r.setMaterial(engine::Material::create("standard")); }},
      // Let go of its first material, so its own copy may well be made where that one stood.
      {"its own copy of a drawn material", [](engine::MeshRenderer& r) {
         r.setMaterial(engine::Material::create("ui"));
         r.ownMaterial().shader = "standard";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CameraLevel l(FollowCamera::Chase);
    l.hold(1, 0);
    // Half way between the camera and the car, under a root that never moves; at first a flat
    // mesh, or a tall one drawn as the interface is, neither of which is ever in the way.
    engine::GameObject& root = l.s.scene->create("Holder");
    engine::GameObject& o = root.createChild("Still");
    o.transform().setLocalPosition({0, 2, -3.5f});
    o.transform().setLocalScale({1.5f, 4, 1.5f});
    const bool flat = c.name == std::string("another mesh") || c.name == std::string("its mesh edited in place");
    auto& r = o.add<engine::MeshRenderer>(
        std::make_shared<engine::Mesh>(engine::Mesh::box({1, flat ? 0.01f : 1.0f, 1})),
        engine::Material::create(flat ? "standard" : "ui"));
    l.hold(0.5, 0);
    ASSERT_FALSE(level::Occluders::seeThrough(r));
    const uint64_t walks = l.rig().occluders().walks();
    c.change(r);
    l.hold(1.0 / 60, 0);
    EXPECT_TRUE(level::Occluders::seeThrough(r));
    EXPECT_EQ(l.rig().occluders().walks(), walks) << "nothing was switched on or off";
  }
}

// Objects sharing one material are faded with copies made when the list is made; taking one back
// returns its copy for the next object, so fading the same objects again needs no new ones.
TEST(FollowCameraSight, FadedObjectsDrawWithCopiesKeptFromOneFadeToTheNext) {
  CameraLevel l(FollowCamera::Chase);
  l.hold(1, 0);
  auto shared = engine::Material::create("standard", engine::Color{0.5f, 0.5f, 0.5f, 1});
  engine::GameObject& a = standingBox(l.s, "A", {-0.6f, 0, -3.5f}, {1, 4, 1}, false, shared);
  engine::GameObject& b = standingBox(l.s, "B", {0.6f, 0, -3.5f}, {1, 4, 1}, false, shared);
  auto* ra = a.get<engine::MeshRenderer>();
  auto* rb = b.get<engine::MeshRenderer>();
  l.hold(0.1, 0);
  ASSERT_TRUE(level::Occluders::seeThrough(*ra));
  ASSERT_TRUE(level::Occluders::seeThrough(*rb));
  const engine::Material* copyA = ra->material().get();
  const engine::Material* copyB = rb->material().get();
  EXPECT_NE(copyA, copyB);
  EXPECT_NE(copyA, shared.get());
  EXPECT_EQ(shared->shader, "standard");
  // Out of the way (moved, nothing switched on or off) and back in: the same two copies again.
  a.transform().setPosition({-30, 2, 0});
  b.transform().setPosition({30, 2, 0});
  l.hold(2, 0);
  ASSERT_EQ(ra->material(), shared);
  ASSERT_EQ(rb->material(), shared);
  a.transform().setPosition({-0.6f, 2, -3.5f});
  b.transform().setPosition({0.6f, 2, -3.5f});
  l.hold(0.1, 0);
  const std::vector<const engine::Material*> now{ra->material().get(), rb->material().get()};
  EXPECT_TRUE(std::find(now.begin(), now.end(), copyA) != now.end());
  EXPECT_TRUE(std::find(now.begin(), now.end(), copyB) != now.end());
  EXPECT_EQ(ra->material()->color.r, 0.5f) << "the copy is of the shared material";
}

// The rig works out the boxes of only the trees in which something moved: an object deep in a
// tree is seen where it stands whichever of its transforms moved it, in the first frame, and the
// boxes the rig holds are those a fresh walk finds.
TEST(FollowCameraSight, AnObjectIsSeenWhereItStandsWhicheverOfItsParentsMovedIt) {
  const struct {
    const char* name;
    int moved;  // 0 the root, 1 the middle, 2 the drawn object itself
  } cases[] = {{"the root moved", 0}, {"the middle moved", 1}, {"the object moved", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CameraLevel l(FollowCamera::Chase);
    l.hold(1, 0);
    // Aside the car by 12 m; moved in, it stands half way between the camera and the car.
    engine::GameObject& root = l.s.scene->create("Holder");
    root.transform().setPosition({12, 0, 0});
    engine::GameObject& mid = root.createChild("Middle");
    engine::GameObject& leaf = mid.createChild("Leaf");
    leaf.transform().setLocalPosition({0, 2, -3.5f});
    leaf.transform().setLocalScale({1.5f, 4, 1.5f});
    auto* r = &leaf.add<engine::MeshRenderer>(std::make_shared<engine::Mesh>(engine::Mesh::box({1, 1, 1})),
                                              engine::Material::create("standard"));
    l.hold(0.5, 0);
    ASSERT_FALSE(level::Occluders::seeThrough(*r));
    engine::Transform* moved[] = {&root.transform(), &mid.transform(), &leaf.transform()};
    moved[c.moved]->setLocalPosition(moved[c.moved]->localPosition() + Vec3{-12, 0, 0});
    l.hold(1.0 / 60, 0);
    EXPECT_TRUE(level::Occluders::seeThrough(*r));
    std::vector<level::Occluders::Box> fresh;
    level::Occluders::gather(l.s.engine, &l.s.player(), l.s.side.world.camera, fresh);
    const auto& held = l.rig().occluders().candidates();
    ASSERT_EQ(held.size(), fresh.size());
    for (size_t i = 0; i < fresh.size(); ++i) {
      EXPECT_EQ(held[i]->renderer, fresh[i].renderer) << i;
      EXPECT_LT((held[i]->centre - fresh[i].centre).magnitude(), 1e-4f) << i;
    }
  }
}

// The rule for what is in the way, checked in full for every line and the lens: each line from
// the eye to the car's points in the box's own frame (the first that hits says how near the eye
// it comes in), else the box near the lens, in the picture and rising to the eye's height.
bool plainInWay(const level::Occluders::Box& b, Vec3 eye, const std::array<Vec3, 5>& points,
                const level::Occluders::Lens& lens, bool& holdsEye) {
  using level::Occluders;
  float t0, t1;
  for (const Vec3& p : points)
    if (Occluders::segmentHits(b, eye, p, 0, t0, t1)) {
      holdsEye = t0 * (p - eye).magnitude() < Occluders::kNearEye;
      return true;
    }
  holdsEye = true;
  const Vec3 toBox = b.centre - eye;
  const float around = Occluders::kNearView + b.radius;
  if (toBox.sqrMagnitude() > around * around) return false;
  if (!Occluders::segmentHits(b, eye, eye, Occluders::kNearView, t0, t1)) return false;
  const float dist = toBox.magnitude();
  if (dist > b.radius) {
    const float view =
        std::acos(std::clamp(lens.cosHalfDiagonal, -1.0f, 1.0f)) + std::asin(std::min(1.0f, b.radius / dist));
    if (view < engine::kPi && Vec3::dot(toBox, lens.forward) < dist * std::cos(view)) return false;
  }
  const engine::Quat toWorld = b.toLocal.inverse();
  float top = -INFINITY;
  for (int k = 0; k < 8; ++k) {
    const Vec3 c{(k & 1) ? b.max.x : b.min.x, (k & 2) ? b.max.y : b.min.y, (k & 4) ? b.max.z : b.min.z};
    top = std::max(top, (b.position + toWorld * Vec3{c.x * b.scale.x, c.y * b.scale.y, c.z * b.scale.z}).y);
  }
  return top >= eye.y;
}

// The frame's test passes over objects by their world boxes and the lens's height before working
// in their own frames; whatever it passes over, over many camera places round a level strewn
// with turned, stretched, mirrored and parented boxes, it finds the same objects in the way as
// the full rule, and the same ones holding the eye.
TEST(FollowCameraSight, TheFrameTestFindsTheSameObjectsInTheWayAsTheFullRule) {
  CameraLevel l(FollowCamera::Chase);
  l.hold(0.1, 0);
  std::mt19937 rng(1234);
  auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  const Vec3 car = l.car().position();
  for (int i = 0; i < 60; ++i) {
    const Vec3 size{uni(0.1f, 4), uni(0.2f, 7), uni(0.1f, 4)};
    engine::GameObject& o =
        standingBox(l.s, "Strewn", car + Vec3{uni(-14, 14), uni(-0.5f, 3), uni(-14, 14)}, size, i % 3 == 0);
    o.transform().setRotation(engine::Quat::euler(uni(-40, 40), uni(0, 360), uni(-40, 40)));
    if (i % 7 == 0) o.transform().setLocalScale({-size.x, size.y, size.z});
    if (i % 5 == 0) {
      engine::GameObject& part = o.createChild("StrewnPart");
      part.transform().setLocalPosition({uni(-1, 1), uni(0, 1), uni(-1, 1)});
      part.transform().setLocalRotation(engine::Quat::euler(0, uni(0, 90), uni(-20, 20)));
      part.add<engine::MeshRenderer>(std::make_shared<engine::Mesh>(engine::Mesh::box({0.5f, 1.2f, 0.3f})),
                                     engine::Material::create("standard"));
    }
  }
  std::vector<level::Occluders::Box> boxes;
  level::Occluders::gather(l.s.engine, &l.s.player(), l.s.side.world.camera, boxes);
  ASSERT_GT(boxes.size(), 60u);
  engine::GameObject& body = l.s.scene->create("SightBody");  // draws nothing: only its pose is used
  bool sawLine = false, sawLens = false;
  for (int pose = 0; pose < 1500; ++pose) {
    // Round the car at every height a view takes, looking about at it, with lenses wide and narrow.
    const Vec3 at = car + Vec3{uni(-3, 3), 0, uni(-3, 3)};
    body.transform().setPosition(at);
    body.transform().setRotation(engine::Quat::euler(0, uni(0, 360), 0));
    const std::array<Vec3, 5> points = level::Occluders::sightPoints(body.transform());
    Vec3 eye = at + Vec3{uni(-12, 12), uni(0.3f, 14), uni(-12, 12)};
    if (pose % 2 == 1) {
      // A line that grazes an object: from a point on the car through a point just inside or
      // just outside one of the object's corners, on to the eye beyond it.
      const auto& b = boxes[std::uniform_int_distribution<size_t>(0, boxes.size() - 1)(rng)];
      const float in = pose % 4 == 1 ? 0.999f : 1.001f;
      Vec3 local = (b.min + b.max) * 0.5f;
      const Vec3 half = (b.max - b.min) * (0.5f * in);
      local = local + Vec3{uni(-1, 1) < 0 ? -half.x : half.x, uni(-1, 1) < 0 ? -half.y : half.y,
                           uni(-1, 1) < 0 ? -half.z : half.z};
      const Vec3 corner = b.position + b.toLocal.inverse() * Vec3{local.x * b.scale.x, local.y * b.scale.y,
                                                                   local.z * b.scale.z};
      const Vec3 p = points[std::uniform_int_distribution<size_t>(0, 4)(rng)];
      eye = p + (corner - p) * uni(1.05f, 3.0f);
    }
    const Vec3 forward = (at + Vec3{uni(-4, 4), uni(-2, 2), uni(-4, 4)} - eye).normalized();
    const level::Occluders::Lens lens{forward, uni(0.55f, 0.97f)};
    const level::Occluders::Sight sight = level::Occluders::sightOf(eye, points, lens);
    for (const auto& b : boxes) {
      bool fastHolds = false, plainHolds = false;
      const bool fast = level::Occluders::inWay(b, sight, fastHolds);
      const bool plain = plainInWay(b, eye, points, lens, plainHolds);
      ASSERT_EQ(fast, plain) << "pose " << pose << " object " << b.renderer->gameObject().name();
      if (!plain) continue;
      ASSERT_EQ(fastHolds, plainHolds) << "pose " << pose << " object " << b.renderer->gameObject().name();
      float t0, t1;
      const bool onLine = std::any_of(points.begin(), points.end(),
                                      [&](Vec3 p) { return level::Occluders::segmentHits(b, eye, p, 0, t0, t1); });
      (onLine ? sawLine : sawLens) = true;
    }
  }
  EXPECT_TRUE(sawLine) << "no pose had an object on a line to the car";
  EXPECT_TRUE(sawLens) << "no pose had an object crossing the picture beside the lens";
}

TEST(FollowCameraViews, InReverseTheChaseCameraSwingsRoundToLookBackOverTheCar) {
  CameraLevel l(FollowCamera::Chase);
  l.hold(1, 30);
  EXPECT_EQ(l.rig().shown(), FollowCamera::Shown::Chase);
  l.s.setGear(1.0f);
  EXPECT_EQ(l.rig().shown(), FollowCamera::Shown::Rear);
  float closest = 100;
  for (int f = 0; f < 180; ++f) {
    l.hold(1.0 / 60, 30);
    Vec3 o = l.offset();
    closest = std::min(closest, std::sqrt(o.x * o.x + o.z * o.z));
  }
  EXPECT_NEAR(l.offset().z, 7.0f, 0.05f) << "ahead of the car's nose, looking back";
  EXPECT_NEAR(l.offset().y, 4.0f, 0.05f);
  EXPECT_LT(l.aimError(), 0.2f);
  EXPECT_GT(closest, 5.0f) << "it swings round the car, never over it";
  l.s.setGear(0.0f);
  EXPECT_EQ(l.rig().shown(), FollowCamera::Shown::Chase);
  l.hold(3, 30);
  EXPECT_NEAR(l.offset().z, -7.0f, 0.05f);

  // The top and near views stay as they are in R; the stored view stays the chase.
  l.rig().NextView();
  l.s.setGear(1.0f);
  EXPECT_EQ(l.rig().shown(), FollowCamera::Shown::Top);
  l.rig().NextView();
  EXPECT_EQ(l.rig().shown(), FollowCamera::Shown::Near);
  l.hold(3, 30);
  EXPECT_NEAR(l.offset().z, -4.5f, 0.05f);
}

TEST(TopFraming, FreeAreasAreTheLargestRectanglesClearOfEveryWidget) {
  using level::ScreenRect;
  const struct {
    const char* name;
    std::vector<ScreenRect> hud;
    std::vector<ScreenRect> free;
  } cases[] = {
      {"nothing on screen", {}, {{0, 0, 100, 100}}},
      {"a widget in a corner", {{0, 0, 40, 40}}, {{0, 40, 100, 100}, {40, 0, 100, 100}}},
      {"one in the middle",
       {{40, 40, 60, 60}},
       {{0, 0, 40, 100}, {0, 0, 100, 40}, {0, 60, 100, 100}, {60, 0, 100, 100}}},
      {"two along the bottom and a bar across the top",
       {{0, 0, 30, 50}, {70, 0, 100, 50}, {0, 90, 100, 100}},
       {{0, 50, 100, 90}, {30, 0, 70, 90}}},
      {"a widget half off the screen", {{-20, 80, 120, 140}}, {{0, 0, 100, 80}}},
  };
  auto key = [](const ScreenRect& r) { return std::make_tuple(r.x0, r.y0, r.x1, r.y1); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ScreenRect> got = level::freeRects({100, 100}, c.hud), want = c.free;
    auto order = [&](const ScreenRect& a, const ScreenRect& b) { return key(a) < key(b); };
    std::sort(got.begin(), got.end(), order);
    std::sort(want.begin(), want.end(), order);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(key(got[i]), key(want[i]));
  }
}

// On crowded screens (widgets overlapping, touching, off the edges, on a grid), every free area
// lies on the screen clear of every widget, cannot be widened or raised by a pixel without
// reaching under one, and is inside no other; the scratch form gives the same list every time.
TEST(TopFraming, FreeAreasOfCrowdedScreensAreClearAndMaximal) {
  using level::ScreenRect;
  const engine::Vec2 screen{1280, 720};
  level::FreeRectScratch scratch;
  std::vector<ScreenRect> got;
  uint32_t seed = 12345;
  auto next = [&seed](float lo, float hi) {
    seed = seed * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  for (int layout = 0; layout < 200; ++layout) {
    std::vector<ScreenRect> hud;
    for (int k = 0, n = layout % 24; k < n; ++k) {
      float x = next(-100, 1380), y = next(-100, 820), w = next(20, 400), h = next(20, 200);
      if (layout % 3 == 0) x = std::round(x / 80) * 80, y = std::round(y / 80) * 80, w = 160, h = 80;
      hud.push_back({x, y, x + w, y + h});
    }
    SCOPED_TRACE(layout);
    level::freeRects(screen, hud, got, scratch);
    ASSERT_EQ(got, level::freeRects(screen, hud));
    ASSERT_FALSE(got.empty() && hud.empty());
    auto clear = [&](const ScreenRect& r) {
      if (r.x0 < 0 || r.y0 < 0 || r.x1 > screen.x || r.y1 > screen.y) return false;
      return std::none_of(hud.begin(), hud.end(), [&](const ScreenRect& w) { return w.overlaps(r); });
    };
    for (size_t i = 0; i < got.size(); ++i) {
      const ScreenRect& r = got[i];
      ASSERT_TRUE(clear(r)) << r.x0 << "," << r.y0 << " " << r.x1 << "," << r.y1;
      for (const ScreenRect& bigger : {ScreenRect{r.x0 - 1, r.y0, r.x1, r.y1}, ScreenRect{r.x0, r.y0 - 1, r.x1, r.y1},
                                       ScreenRect{r.x0, r.y0, r.x1 + 1, r.y1}, ScreenRect{r.x0, r.y0, r.x1, r.y1 + 1}})
        ASSERT_FALSE(clear(bigger)) << r.x0 << "," << r.y0 << " " << r.x1 << "," << r.y1;
      for (size_t j = 0; j < got.size(); ++j) {
        const ScreenRect& o = got[j];
        ASSERT_FALSE(j != i && o.x0 <= r.x0 && o.y0 <= r.y0 && o.x1 >= r.x1 && o.y1 >= r.y1) << i << " in " << j;
      }
    }
  }
}

TEST(TopFraming, PointsLandInsideTheChosenAreaClearOfItsEdges) {
  // A 1280 x 720 screen whose free middle column is 540 px wide; points 30 m apart along +Z.
  const std::vector<level::ScreenRect> free = {{300, 0, 840, 600}, {0, 420, 1280, 600}};
  const std::vector<Vec3> points = {{-1, 0, 0}, {1, 0, 0}, {-1, 0.7f, 30}, {1, 0.7f, 30}};
  for (Vec3 up : {Vec3{0, 0, 1}, Vec3{1, 0, 0}}) {
    SCOPED_TRACE(up.x);
    level::TopFrame tf = level::frameTop(points, up, {1280, 720}, 60, free, 0, 0.06f, 9);
    const Vec3 right = Vec3::cross(up, kDown);
    const float f = 360 / std::tan(30 * engine::kDeg2Rad);
    for (const Vec3& p : points) {
      const Vec3 rel = p - tf.position;
      const float d = -rel.y;
      const float x = 640 + f * Vec3::dot(rel, right) / d, y = 360 + f * Vec3::dot(rel, up) / d;
      EXPECT_TRUE(tf.area.contains({x, y})) << x << " " << y;
    }
    // The run along the screen's up goes in the tall column; across the screen, in the wide band.
    EXPECT_EQ(tf.area.x0, up.z > 0 ? 300.0f : 0.0f);
  }
}

TEST(TopFraming, ASliverBesideAWidgetIsNoPlaceToFrameIn) {
  // Only a 40 px strip is free (a hint sits where the middle was): the whole screen is used.
  const std::vector<Vec3> points = {{-1, 0, 0}, {1, 0, 0}, {-1, 0, 30}, {1, 0, 30}};
  level::TopFrame tf = level::frameTop(points, {0, 0, 1}, {1280, 720}, 60, {{0, 0, 40, 655}}, 0, 0.06f, 9);
  EXPECT_EQ(tf.area, (level::ScreenRect{0, 0, 1280, 720}));
  EXPECT_NEAR(tf.position.x, 0, 0.01f);
  EXPECT_NEAR(tf.position.z, 15, 0.01f);
}

// Shallow widgets along an edge make one bar from that edge across all of them; deep ones, ones
// away from the edges and ones off the screen make none. A 1000 x 500 screen: a row lies within 30
// px of its edge and reaches no farther than 75 px from it.
TEST(TopFraming, RowsOfShallowWidgetsAlongAnEdgeMakeOneBar) {
  using level::ScreenRect;
  const struct {
    const char* name;
    std::vector<ScreenRect> hud;
    std::vector<ScreenRect> bars;
  } cases[] = {
      {"two labels along the top, a gap between them",
       {{20, 450, 200, 490}, {400, 440, 600, 490}},
       {{20, 440, 600, 500}}},
      {"a banner and a pedal's foot along the bottom", {{400, 0, 600, 50}, {800, 20, 900, 30}}, {{400, 0, 900, 50}}},
      {"buttons down the right", {{950, 100, 990, 160}, {950, 300, 990, 360}}, {{950, 100, 1000, 360}}},
      {"a deep widget at an edge", {{0, 0, 100, 300}}, {}},
      {"a widget away from the edges", {{300, 200, 400, 300}}, {}},
      {"a widget off the screen", {{-100, -100, -10, -10}}, {}},
      {"a button in a corner, a row of both edges", {{0, 470, 60, 500}}, {{0, 470, 60, 500}, {0, 470, 60, 500}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ScreenRect> got = c.hud;
    level::edgeBars({1000, 500}, got);
    ASSERT_GE(got.size(), c.hud.size());
    EXPECT_EQ(std::vector<ScreenRect>(got.begin(), got.begin() + static_cast<long>(c.hud.size())), c.hud);
    EXPECT_EQ(std::vector<ScreenRect>(got.begin() + static_cast<long>(c.hud.size()), got.end()), c.bars);
  }
}

// The car and the bay framed each in an area of its own when no one area shows them as large: a
// 1000 x 1000 screen at 90 degrees (f = 500 px), the car 2 m wide and 4 m long at the bottom of a 25 m
// run, the bay 10 m wide and 5 m long at its head. Alone, the column (250 px wide) holds the bay
// only 20 m up and the band across the top (400 px tall) the run only 31.25 m up; the car in the
// column and the bay in the band, 12.5 m. An area that holds both at 12.5 m is kept instead.
TEST(TopFraming, TheCarAndTheBayAreFramedApartWhenThatShowsThemLarger) {
  using level::ScreenRect;
  const ScreenRect column{375, 0, 625, 1000}, band{0, 600, 1000, 1000}, wide{0, 0, 400, 1000};
  const std::vector<Vec3> car = {{-1, 0, 0}, {1, 0, 0}, {-1, 0, 4}, {1, 0, 4}};
  const std::vector<Vec3> bay = {{-5, 0, 20}, {5, 0, 20}, {-5, 0, 25}, {5, 0, 25}};
  const struct {
    const char* name;
    std::vector<ScreenRect> free;
    float height;
    ScreenRect carArea, bayArea;
  } cases[] = {
      {"apart", {column, band}, 12.5f, column, band},
      {"one area as good", {column, band, wide}, 12.5f, wide, wide},
      {"the band alone", {band}, 31.25f, band, band},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const level::TopFrame tf = level::frameTop(car, bay, {0, 0, 1}, {1000, 1000}, 90, c.free, 0, 0, 1);
    EXPECT_NEAR(tf.position.y, c.height, 1e-3f);
    EXPECT_EQ(tf.area, c.carArea);
    EXPECT_EQ(tf.bayArea, c.bayArea);
    auto inside = [&](const std::vector<Vec3>& points, const ScreenRect& r) {
      for (const Vec3& p : points) {
        const Vec3 rel = p - tf.position;
        const float x = 500 + 500 * rel.x / -rel.y, y = 500 + 500 * rel.z / -rel.y;
        EXPECT_TRUE(x >= r.x0 - 0.5f && x <= r.x1 + 0.5f && y >= r.y0 - 0.5f && y <= r.y1 + 0.5f) << x << " " << y;
      }
    };
    inside(car, tf.area);
    inside(bay, tf.bayArea);
  }
}

TEST(FollowCameraViews, TheTopViewTurnsLotUpOnTheButtonAndRemembersIt) {
  TempDir dir;
  {
    CameraLevel l(FollowCamera::Top, dir.path);
    engine::GameObject* button = l.s.engine.find("ToggleTopUp");
    ASSERT_NE(button, nullptr) << "shown in the top view";
    EXPECT_EQ(button->getInChildren<engine::Text>()->text, "CAR UP");
    l.hold(3, 60);
    EXPECT_GT(Vec3::dot(l.cam().up(), l.heading()), 0.999f);
    l.tap("ToggleTopUp");
    EXPECT_TRUE(l.rig().lotUp());
    EXPECT_EQ(l.s.prefs().getInt(level::keys::TopViewUp), 1);
    l.hold(3, 60);
    // The bay's head is the top of the screen now, whichever way the car points.
    engine::GameObject* bay = l.s.engine.find("Finish");
    ASSERT_NE(bay, nullptr);
    EXPECT_GT(Vec3::dot(l.cam().up(), bay->transform().forward()), 0.999f);
    EXPECT_EQ(button->getInChildren<engine::Text>()->text, "LOT UP");
    expectFramed(l);
    l.rig().NextView();
    l.s.frames(1);
    EXPECT_FALSE(button->activeInHierarchy()) << "only in the top view";
  }
  CameraLevel again(FollowCamera::Top, dir.path);
  EXPECT_TRUE(again.rig().lotUp());
  // A value edited by hand outside 0..1 reads as car up.
  again.s.prefs().setInt(level::keys::TopViewUp, 7);
  again.s.side.world.camera->setActive(false);
  again.s.side.world.camera->setActive(true);
  EXPECT_FALSE(again.rig().lotUp());
}

// A new start point facing the other way, less than a snap away: the top view's up comes round to
// the car's heading, car up, and to the bay's, lot up, once the view is on (a blend of the old and
// new heading would sit still half way round).
TEST(FollowCameraViews, TheTopViewTurnsRoundToAHeadingOppositeTheLastOne) {
  for (bool lotUp : {false, true}) {
    SCOPED_TRACE(lotUp ? "lot up" : "car up");
    CameraLevel l(FollowCamera::Chase);
    if (lotUp) l.rig().ToggleTopUp();
    l.hold(1, lotUp ? 180.0f : 0.0f);
    l.hold(1, lotUp ? 0.0f : 180.0f);
    l.rig().NextView();
    l.hold(1.5, lotUp ? 0.0f : 180.0f);
    engine::GameObject* bay = l.s.engine.find("Finish");
    ASSERT_NE(bay, nullptr);
    EXPECT_GT(Vec3::dot(l.cam().up(), lotUp ? bay->transform().forward() : l.heading()), 0.999f);
    expectFramed(l);
  }
}

// The top view on a desktop window, wide and narrow phones held either way and a 4:3 tablet, car up
// and lot up, with the game's bottom banner up, at the level's start and with the car far short of
// the bay, close to it, past it facing away and across its mouth, and driving on at speed: every
// corner of the car and the bay lands on screen and clear of the HUD (its widgets, its rows along
// the edges, the banner).
TEST(FollowCameraViews, TheTopViewFramesTheCarAndTheBayClearOfTheHudOnEveryScreen) {
  const engine::Vec2 screens[] = {{1280, 720}, {2340, 1080}, {1024, 768}, {1080, 2340}, {720, 1280}};
  const struct {
    const char* name;
    Vec3 at;  // the car; the bay's centre is at z 15, its head toward +z
    float heading;
    float speed = 0;  // m/s, on for the 2 s before the check
  } poses[] = {
      {"start", content::test_layout::kStart, 0},
      {"far short", {0, 0.05f, -30}, 0},
      {"close", {1.5f, 0.05f, 9}, 25},
      {"past, facing away", {-4, 0.05f, 23}, 200},
      {"across the mouth", {-9, 0.05f, 10}, 90},
      {"driving up to the bay", {0, 0.05f, -16}, 0, 6},
      {"reversing away from it", {1, 0.05f, 8}, 10, -5},
  };
  for (const engine::Vec2 screen : screens)
    for (int lotUp = 0; lotUp < 2; ++lotUp) {
      CameraLevel l(FollowCamera::Top);
      l.s.engine.setScreenSize(screen);
      if (lotUp) l.rig().ToggleTopUp();
      auto banner = l.s.ads->first().createBannerView("test-banner", {engine::adsdk::AdSize::Kind::Standard, 320, 50},
                                                      engine::adsdk::AdPosition::Bottom);
      banner->loadAd({});
      for (const auto& pose : poses) {
        SCOPED_TRACE(::testing::Message() << screen.x << "x" << screen.y << (lotUp ? " lot up, " : " car up, ")
                                          << pose.name);
        l.hold(0.1, pose.heading);
        l.s.placeAt(pose.at, pose.heading);
        l.s.frames(1);
        l.hold(3, pose.heading);
        if (pose.speed != 0) l.hold(2, pose.heading, pose.speed);
        expectFramed(l);
      }
    }
}

// An advert banner covers the lot as a widget does: the top view frames the car and the bay clear
// of it. A wide banner (728 x 90) placed where the framing would otherwise put a corner of them.
TEST(FollowCameraViews, TheTopViewFramesClearOfTheBannersOnScreen) {
  using engine::adsdk::AdPosition;
  CameraLevel l(FollowCamera::Top);
  l.hold(2, 0);
  const auto& cam = *l.s.side.world.camera->get<engine::Camera>();
  const engine::Vec2 screen = l.s.engine.screenSize();
  auto under = [&](const engine::adsdk::BannerRect& b) {
    std::vector<Vec3> points;
    EXPECT_TRUE(l.rig().framedPoints(points));
    int n = 0;
    for (const Vec3& p : points) {
      const Vec3 at = cam.worldToScreenPoint(p);
      n += at.x >= b.x0 && at.x <= b.x1 && at.y >= b.y0 && at.y <= b.y1 ? 1 : 0;
    }
    return n;
  };
  AdPosition where = AdPosition::Center;
  bool found = false;
  for (AdPosition p : {AdPosition::Center, AdPosition::Bottom, AdPosition::Top, AdPosition::CenterLeft,
                       AdPosition::CenterRight, AdPosition::BottomLeft, AdPosition::BottomRight}) {
    if (under(engine::adsdk::bannerRectOn(p, 728, 90, screen.x, screen.y)) > 0) {
      where = p;
      found = true;
      break;
    }
  }
  ASSERT_TRUE(found) << "some banner place would cover a corner of the car or the bay";
  const engine::adsdk::BannerRect place = engine::adsdk::bannerRectOn(where, 728, 90, screen.x, screen.y);

  auto banner = l.s.ads->first().createBannerView("test-banner", {engine::adsdk::AdSize::Kind::Standard, 728, 90}, where);
  banner->loadAd({});
  l.hold(3, 0);
  std::vector<engine::adsdk::BannerRect> on;
  l.s.ads->bannerRects(screen.x, screen.y, on);
  ASSERT_EQ(on.size(), 1u) << "the banner is on screen";
  EXPECT_EQ(on[0].x0, place.x0);
  EXPECT_EQ(on[0].y1, place.y1);
  EXPECT_EQ(under(on[0]), 0);
  expectFramed(l);

  // Gone again: the framing may use that part of the screen again.
  banner->destroy();
  l.hold(3, 0);
  EXPECT_GT(under(place), 0);
}

}  // namespace
}  // namespace leveltest

