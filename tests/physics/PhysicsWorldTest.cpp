// Contacts, triggers, ray casts, compound bodies and the centre of mass on the Bullet world.
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>

#include "PhysicsTestKit.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"

using namespace engine;
using physics_test::Probe;
using physics_test::World;

namespace {

// A ball rolling through a trigger volume at 5 m/s without gravity.
struct TriggerCase {
  const char* name;
  bool ballIsTrigger;     // the moving collider is itself a trigger
  bool colliderOnChild;   // the moving collider sits on a child of the body
  const char* heardName;  // the name the volume hears
};

class TriggerPass : public ::testing::TestWithParam<TriggerCase> {};

TEST_P(TriggerPass, EnterOnceStayEveryStepExitOnce) {
  const TriggerCase tc = GetParam();
  World w([&](Scene& s) {
    physics_test::staticBox(s, "Zone", {0, 0, 0}, {2, 2, 2}, true).add<Probe>();
    auto& ball = s.create("Ball");
    ball.transform().setLocalPosition({-3, 0, 0});
    auto& rb = ball.add<RigidBody>();
    rb.setUseGravity(false);
    rb.setVelocity({5, 0, 0});
    ball.add<Probe>();
    GameObject& holder = tc.colliderOnChild ? ball.createChild("BallChild") : ball;
    if (tc.colliderOnChild) holder.add<Probe>();
    auto& sc = holder.add<SphereCollider>();
    sc.radius = 0.25f;
    sc.isTrigger = tc.ballIsTrigger;
  });
  w.step(70);
  const auto& zone = w.get<Probe>("Zone").heard;
  ASSERT_FALSE(zone.empty());
  std::string who = tc.heardName;
  EXPECT_EQ(zone.front(), "enter " + who);
  EXPECT_EQ(zone.back(), "exit " + who);
  EXPECT_EQ(w.get<Probe>("Zone").count("enter " + who), 1);
  EXPECT_EQ(w.get<Probe>("Zone").count("exit " + who), 1);
  // Inside from x = -1.25 to 1.25 at 0.1 m per step: about 25 steps of stay.
  int stays = w.get<Probe>("Zone").count("stay " + who);
  EXPECT_GE(stays, 22);
  EXPECT_LE(stays, 26);
  // The body's own object hears the same pair from its side.
  const Probe& ballSide = w.get<Probe>("Ball");
  EXPECT_EQ(ballSide.count("enter Zone"), 1);
  EXPECT_EQ(ballSide.count("exit Zone"), 1);
  EXPECT_EQ(ballSide.count("stay Zone"), stays);
  if (tc.colliderOnChild) {
    EXPECT_EQ(w.get<Probe>("BallChild").count("enter Zone"), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Triggers, TriggerPass,
                         ::testing::Values(TriggerCase{"SolidBody", false, false, "Ball"},
                                           TriggerCase{"TriggerOnBody", true, false, "Ball"},
                                           TriggerCase{"TriggerOnChildOfBody", true, true, "BallChild"},
                                           TriggerCase{"SolidOnChildOfBody", false, true, "BallChild"}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(Triggers, StaticSolidDoesNotReportAgainstStaticTrigger) {
  World w([](Scene& s) {
    physics_test::staticBox(s, "Zone", {0, 0, 0}, {2, 2, 2}, true).add<Probe>();
    physics_test::staticBox(s, "Wall", {0, 0, 0}, {1, 1, 1});
  });
  w.step(5);
  EXPECT_TRUE(w.get<Probe>("Zone").heard.empty());
}

TEST(Collisions, EnterOncePerPairWithTheOtherObjectAndTag) {
  World w([](Scene& s) {
    auto& ground = physics_test::staticBox(s, "Ground", {0, -0.5f, 0}, {10, 1, 10});
    ground.setTag("Fail");
    ground.add<Probe>();
    // A body made of two child boxes: one touch of the ground, reported once for the body.
    auto& crate = s.create("Crate");
    crate.transform().setLocalPosition({0, 1, 0});
    crate.add<RigidBody>().setMass(10);
    crate.add<Probe>();
    for (float x : {-0.6f, 0.6f}) {
      auto& part = crate.createChild(x < 0 ? "Left" : "Right");
      part.transform().setLocalPosition({x, 0, 0});
      part.add<BoxCollider>().size = {1, 1, 1};
    }
  });
  w.step(150);  // falls, lands, rests
  const Probe& crate = w.get<Probe>("Crate");
  EXPECT_EQ(crate.count("hit Ground"), 1);
  EXPECT_EQ(crate.heard.size(), 1u);
  EXPECT_EQ(w.get<Probe>("Ground").count("hit Crate"), 0);  // the ground hears the part that touched
  EXPECT_EQ(w.get<Probe>("Ground").heard.size(), 1u);
  ASSERT_NE(crate.lastHit.gameObject, nullptr);
  EXPECT_EQ(crate.lastHit.gameObject, &w.obj("Ground"));
  EXPECT_EQ(crate.lastHit.tag(), "Fail");
  EXPECT_EQ(crate.lastHit.rigidbody, nullptr);
  EXPECT_GT(crate.lastHit.normal.y, 0.9f);             // from the ground toward the crate
  EXPECT_LT(crate.lastHit.relativeVelocity.y, -1.0f);  // it was falling onto it
  // Resting on both parts: the compound's lowest point sits on the ground.
  EXPECT_NEAR(w.obj("Crate").transform().position().y, 0.5f, 0.02f);
}

TEST(Collisions, SecondTouchAfterSeparationEntersAgain) {
  World w([](Scene& s) {
    physics_test::staticBox(s, "Ground", {0, -0.5f, 0}, {10, 1, 10});
    physics_test::ballBody(s, "Ball", {0, 0.3f, 0}, 0.25f).add<Probe>();
  });
  w.step(30);
  ASSERT_EQ(w.get<Probe>("Ball").count("hit Ground"), 1);
  w.get<RigidBody>("Ball").setVelocity({0, 4, 0});  // hops off, falls back
  w.step(80);
  EXPECT_EQ(w.get<Probe>("Ball").count("hit Ground"), 2);
}

// Leaving by deactivation ends a pair with an exit; coming back starts it again.
TEST(Activation, DeactivatedBodyLeavesAndRejoins) {
  World w([](Scene& s) {
    physics_test::staticBox(s, "Zone", {0, 0, 0}, {2, 2, 2}, true).add<Probe>();
    physics_test::ballBody(s, "Ball", {0, 0, 0}).add<Probe>();
    s.roots().back()->get<RigidBody>()->setUseGravity(false);
  });
  w.step(3);
  Probe& zone = w.get<Probe>("Zone");
  ASSERT_EQ(zone.count("enter Ball"), 1);
  ASSERT_EQ(w.physics->bodyCount(), 1u);
  w.obj("Ball").setActive(false);
  EXPECT_EQ(zone.count("exit Ball"), 1);
  EXPECT_EQ(w.physics->bodyCount(), 0u);
  size_t heard = zone.heard.size();
  w.step(5);
  EXPECT_EQ(zone.heard.size(), heard);  // nothing while away
  EXPECT_FALSE(w.physics->raycast({0, 5, 0}, {0, -1, 0}, 10));
  w.obj("Ball").setActive(true);
  w.step(2);
  EXPECT_EQ(zone.count("enter Ball"), 2);
  EXPECT_EQ(w.physics->bodyCount(), 1u);
  EXPECT_TRUE(w.physics->raycast({0, 5, 0}, {0, -1, 0}, 10));
}

TEST(Activation, DeactivatedVolumeSendsExitToTheBody) {
  World w([](Scene& s) {
    physics_test::staticBox(s, "Zone", {0, 0, 0}, {2, 2, 2}, true);
    physics_test::ballBody(s, "Ball", {0, 0, 0}).add<Probe>();
    s.roots().back()->get<RigidBody>()->setUseGravity(false);
  });
  w.step(3);
  Probe& ball = w.get<Probe>("Ball");
  w.obj("Zone").setActive(false);
  EXPECT_EQ(ball.count("exit Zone"), 1);
  w.step(3);
  EXPECT_EQ(ball.count("stay Zone"), 2);  // none after the exit
  w.obj("Zone").setActive(true);
  w.step(1);
  EXPECT_EQ(ball.count("enter Zone"), 2);
}

TEST(Activation, LeavingDuringAReportWaitsUntilTheReportsAreDone) {
  World w([](Scene& s) {
    physics_test::staticBox(s, "Zone", {0, 0, 0}, {2, 2, 2}, true).add<Probe>();
    physics_test::staticBox(s, "Zone2", {0, 0, 0}, {3, 3, 3}, true).add<Probe>();
    physics_test::ballBody(s, "Ball", {0, 0, 0});
    s.roots().back()->get<RigidBody>()->setUseGravity(false);
  });
  // The first volume to hear the ball switches it off from inside its report.
  w.get<Probe>("Zone").onHear = [&](const std::string& h) {
    if (h == "enter Ball") w.obj("Ball").setActive(false);
  };
  w.step(1);
  std::vector<std::string> expect = {"enter Ball", "exit Ball"};
  EXPECT_EQ(w.get<Probe>("Zone").heard, expect);
  // The other volume's enter in the same step is dropped: the ball had already gone.
  EXPECT_EQ(w.get<Probe>("Zone2").count("enter Ball"), w.get<Probe>("Zone2").count("exit Ball"));
  EXPECT_EQ(w.physics->bodyCount(), 0u);
  w.step(3);
  EXPECT_EQ(w.get<Probe>("Zone").heard, expect);
}

TEST(Activation, DestroyedColliderSendsExitAndLeaves) {
  World w([](Scene& s) {
    physics_test::staticBox(s, "Zone", {0, 0, 0}, {2, 2, 2}, true).add<Probe>();
    physics_test::ballBody(s, "Ball", {0, 0, 0});
    s.roots().back()->get<RigidBody>()->setUseGravity(false);
  });
  w.step(2);
  w.get<Probe>("Zone").Destroy(w.obj("Ball"));
  w.step(1);  // freed at the end of this frame
  EXPECT_EQ(w.get<Probe>("Zone").count("exit Ball"), 1);
  EXPECT_EQ(w.physics->bodyCount(), 0u);
  w.step(2);
  EXPECT_EQ(w.get<Probe>("Zone").count("exit Ball"), 1);
}

// --- Ray casts -----------------------------------------------------------------------------------

struct RayCase {
  const char* name;
  Vec3 origin;
  float maxDistance;
  bool ignoreMover;
  const char* expectHit;  // nullptr: no hit
  float expectDistance;
};

class Raycasts : public ::testing::TestWithParam<RayCase> {};

TEST_P(Raycasts, FirstSolidHit) {
  const RayCase rc = GetParam();
  World w([](Scene& s) {
    physics_test::staticBox(s, "Ghost", {0, 0, 2}, {1, 1, 1}, true);  // triggers never stop rays
    physics_test::staticBox(s, "Near", {0, 0, 5}, {1, 1, 1});
    physics_test::staticBox(s, "Far", {0, 0, 12}, {1, 1, 1});
    physics_test::floatingBodyWithPart(s, "Mover", {0, 0, 8});
  });
  RaycastHit hit;
  const RigidBody* ignore = rc.ignoreMover ? &w.get<RigidBody>("Mover") : nullptr;
  bool got = w.physics->raycast(rc.origin, {0, 0, 1}, rc.maxDistance, hit, ignore);
  if (!rc.expectHit) {
    EXPECT_FALSE(got);
    return;
  }
  ASSERT_TRUE(got);
  ASSERT_NE(hit.collider, nullptr);
  EXPECT_EQ(hit.collider->gameObject().name(), rc.expectHit);
  EXPECT_NEAR(hit.distance, rc.expectDistance, 1e-3f);
  EXPECT_NEAR(hit.point.z, rc.origin.z + rc.expectDistance, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Physics, Raycasts,
                         ::testing::Values(RayCase{"NearestThroughATrigger", {0, 0, 0}, 50, false, "Near", 4.5f},
                                           RayCase{"TooShort", {0, 0, 0}, 4.4f, false, nullptr, 0},
                                           RayCase{"ChildColliderOfABody", {0, 0, 6}, 50, false, "MoverPart", 1.5f},
                                           RayCase{"IgnoringTheBody", {0, 0, 6}, 50, true, "Far", 5.5f},
                                           RayCase{"Beside", {3, 0, 0}, 50, false, nullptr, 0}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// The boxes a ray inside a region could hit: the same objects rays are tested against (no
// triggers, not the ignored body), and only those whose bounds reach into the region.
TEST(Raycasts, SolidBoundsInARegionListOnlyWhatARayThereCouldHit) {
  World w([](Scene& s) {
    physics_test::staticBox(s, "Ghost", {0, 0, 2}, {1, 1, 1}, true);
    physics_test::staticBox(s, "Near", {0, 0, 5}, {1, 1, 1});
    physics_test::staticBox(s, "Far", {0, 0, 12}, {1, 1, 1});
    physics_test::floatingBodyWithPart(s, "Mover", {0, 0, 8});
  });
  const struct {
    const char* name;
    Vec3 lo, hi;
    bool ignoreMover;
    std::vector<float> wantMinZ;  // the listed boxes' near faces, sorted
  } cases[] = {
      {"a trigger alone", {-1, -1, 1}, {1, 1, 3}, false, {}},
      {"touching the near box's face", {-1, -1, 3}, {1, 1, 4.5f}, false, {4.5f}},
      {"the near box and the body", {-1, -1, 3}, {1, 1, 9}, false, {4.5f, 7.5f}},
      {"the body ignored", {-1, -1, 3}, {1, 1, 9}, true, {4.5f}},
      {"beside everything", {3, -1, 0}, {5, 1, 20}, false, {}},
  };
  std::vector<engine::PhysicsWorld::Solid> got;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    w.physics->solidBoundsIn(c.lo, c.hi, c.ignoreMover ? &w.get<RigidBody>("Mover") : nullptr, got);
    std::vector<float> minZ;
    for (const auto& b : got) minZ.push_back(b.lo.z);
    std::sort(minZ.begin(), minZ.end());
    ASSERT_EQ(minZ.size(), c.wantMinZ.size());
    // Bullet pads each box by a few centimetres.
    for (size_t i = 0; i < minZ.size(); ++i) EXPECT_NEAR(minZ[i], c.wantMinZ[i], 0.1f);
  }
}

// What the ray tests cast at: a trigger before the nearer of two boxes in a row, a turned box, a
// weightless ball and a floating body with a part.
void rayTargets(Scene& s) {
  physics_test::staticBox(s, "Ghost", {0, 0, 2}, {1, 1, 1}, true);
  physics_test::staticBox(s, "Near", {0, 0, 5}, {1, 1, 1});
  physics_test::staticBox(s, "Behind", {0, 0, 6.5f}, {1, 1, 1});
  physics_test::staticBox(s, "Turned", {3, 0, 4}, {1, 1, 1}).transform().setLocalRotation(Quat::euler(0, 35, 0));
  auto& ball = physics_test::ballBody(s, "Ball", {-3, 0, 4}, 0.6f);
  ball.get<RigidBody>()->setUseGravity(false);
  physics_test::floatingBodyWithPart(s, "Mover", {0, 0, -4});
}

// A ray cast among the solids found round it gives raycast's own answer: the nearest of several,
// a sphere, a part of a body, past a trigger, with the body ignored, and none.
TEST(Raycasts, ARayCastAmongTheSolidsRoundItAnswersAsRaycastDoes) {
  World w(rayTargets);
  const struct {
    const char* name;
    Vec3 from, dir;
    float length;
    bool ignoreMover;
  } cases[] = {
      {"through the trigger to the near of two boxes", {0, 0, 0}, {0, 0, 1}, 10, false},
      {"a turned box, slantwise", {1, 0.2f, 0}, {0.5f, 0, 1}, 8, false},
      {"the ball", {-3, 0.3f, 0}, {0, 0, 1}, 8, false},
      {"the body's part", {0, 0, 0}, {0, 0, -1}, 8, false},
      {"the body ignored", {0, 0, 0}, {0, 0, -1}, 8, true},
      {"short of everything", {0, 0, 0}, {0, 0, 1}, 1, false},
      {"beside everything", {8, 0, 0}, {0, 0, 1}, 10, false},
  };
  std::vector<engine::PhysicsWorld::Solid> solids;
  // Each ray among the solids round it alone, and among those of one wide region round all of
  // them (as a fan of rays asks once): objects far off the ray are passed over, never hit.
  for (const bool wide : {false, true})
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (wide ? ", among a wide region's solids" : ""));
      const RigidBody* ignore = c.ignoreMover ? &w.get<RigidBody>("Mover") : nullptr;
      const Vec3 to = c.from + c.dir.normalized() * c.length;
      if (wide)
        w.physics->solidBoundsIn({-20, -20, -20}, {20, 20, 20}, ignore, solids);
      else
        w.physics->solidBoundsIn(Vec3::min(c.from, to), Vec3::max(c.from, to), ignore, solids);
      engine::RaycastHit want, got;
      const bool hits = w.physics->raycast(c.from, c.dir, c.length, want, ignore);
      ASSERT_EQ(w.physics->raycastAmong(solids, c.from, c.dir, c.length, got, ignore), hits);
      if (!hits) continue;
      EXPECT_EQ(got.distance, want.distance);
      EXPECT_EQ(got.collider, want.collider);
      EXPECT_LT((got.point - want.point).magnitude(), 1e-5f);
      EXPECT_LT((got.normal - want.normal).magnitude(), 1e-5f);
    }
}

// Rays cast together (as a body's wheels are) answer as each cast alone does: the same object,
// distance, point and normal for the nearest of several, a turned box, a ball, a body's part and
// the body ignored, a miss, a ray starting inside a box, and a tie on the seam of two boxes side by
// side (the same one of the two). Two worlds built alike, so no answer comes from the other's memo.
TEST(Raycasts, RaysCastTogetherAnswerAsEachCastAlone) {
  auto build = [](Scene& s) {
    rayTargets(s);
    physics_test::staticBox(s, "SeamA", {10, 0, 0}, {1, 1, 1});
    physics_test::staticBox(s, "SeamB", {11, 0, 0}, {1, 1, 1});
  };
  const struct {
    const char* name;
    Vec3 from, to;
  } rays[] = {
      {"through the trigger to the near of two boxes", {0, 0, 0}, {0, 0, 10}},
      {"a turned box, slantwise", {1, 0.2f, 0}, {4, 0.2f, 6}},
      {"the ball", {-3, 0.3f, 0}, {-3, 0.3f, 8}},
      {"the body's part", {0, 0, 0}, {0, 0, -8}},
      {"short of everything", {0, 0, 0}, {0, 0, 1}},
      {"from inside a box", {0, 0, 5}, {0, 0, 9}},
      {"down on the seam", {10.5f, 2, 0}, {10.5f, -2, 0}},
  };
  constexpr size_t n = std::size(rays);
  for (bool ignoreMover : {false, true}) {
    SCOPED_TRACE(ignoreMover ? "the body ignored" : "nothing ignored");
    World alone(build), together(build);
    auto ignored = [&](World& w) -> const btCollisionObject* {
      return ignoreMover ? &w.get<RigidBody>("Mover").bullet() : nullptr;
    };
    alone.physics->flush();
    together.physics->flush();
    Vec3 from[n], to[n];
    for (size_t i = 0; i < n; ++i) from[i] = rays[i].from, to[i] = rays[i].to;
    const btCollisionObject* objects[n];
    RaycastHit hits[n];
    together.physics->castRays(from, to, n, ignored(together), objects, hits);
    for (size_t i = 0; i < n; ++i) {
      SCOPED_TRACE(rays[i].name);
      RaycastHit want;
      const btCollisionObject* hit = alone.physics->castRay(from[i], to[i], ignored(alone), want);
      ASSERT_EQ(objects[i] != nullptr, hit != nullptr);
      if (!hit) continue;
      ASSERT_NE(want.collider, nullptr);
      ASSERT_NE(hits[i].collider, nullptr);
      EXPECT_EQ(hits[i].collider->gameObject().name(), want.collider->gameObject().name());
      EXPECT_EQ(hits[i].distance, want.distance);
      EXPECT_EQ(hits[i].point, want.point);
      EXPECT_EQ(hits[i].normal, want.normal);
    }
  }
}

TEST(StaticColliders, MovedGeometryIsFoundAtItsNewPlaceAfterTheNextStep) {
  World w([](Scene& s) { physics_test::staticBox(s, "Post", {0, 0, 5}, {1, 1, 1}); });
  ASSERT_TRUE(w.physics->raycast({0, 0, 0}, {0, 0, 1}, 20));
  w.obj("Post").transform().setLocalPosition({3, 0, 5});
  w.step(1);
  EXPECT_FALSE(w.physics->raycast({0, 0, 0}, {0, 0, 1}, 20));
  EXPECT_TRUE(w.physics->raycast({3, 0, 0}, {0, 0, 1}, 20));
}

// A step looks at the static colliders' poses only when something in their trees moved: a post
// deep in a tree is found where it stands after the next step whichever transform moved it, also
// after it was put under another tree, and a post in a still tree stays found where it was.
TEST(StaticColliders, APostDeepInATreeIsFoundWhereItStandsWhicheverOfItsTransformsMoved) {
  const struct {
    const char* name;
    int moved;  // 0 the root, 1 the middle, 2 the post itself, 3 the post put under another root, then that moved
  } cases[] = {{"the root moved", 0}, {"the middle moved", 1}, {"the post moved", 2}, {"put under another tree", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    World w([](Scene& s) {
      auto& root = s.create("Root");
      auto& mid = root.createChild("Middle");
      auto& post = mid.createChild("Post");
      post.transform().setLocalPosition({0, 0, 5});
      post.add<BoxCollider>().size = {1, 1, 1};
      s.create("Other").transform().setLocalPosition({0, 0, 0});
      physics_test::staticBox(s, "StillPost", {-6, 0, 5}, {1, 1, 1});
    });
    w.step(2);
    ASSERT_TRUE(w.physics->raycast({0, 0, 0}, {0, 0, 1}, 20));
    if (c.moved == 3) {
      w.obj("Post").setParent(&w.obj("Other"));
      w.step(1);
      ASSERT_TRUE(w.physics->raycast({0, 0, 0}, {0, 0, 1}, 20));
    }
    GameObject* movers[] = {&w.obj("Root"), &w.obj("Middle"), &w.obj("Post"), &w.obj("Other")};
    Transform& t = movers[c.moved]->transform();
    t.setLocalPosition(t.localPosition() + Vec3{3, 0, 0});
    w.step(1);
    EXPECT_FALSE(w.physics->raycast({0, 0, 0}, {0, 0, 1}, 20));
    EXPECT_TRUE(w.physics->raycast({3, 0, 0}, {0, 0, 1}, 20));
    EXPECT_TRUE(w.physics->raycast({-6, 0, 0}, {0, 0, 1}, 20)) << "the still post";
  }
}

// Static geometry sleeps (Bullet leaves its bounds alone between moves), triggers stay awake, and
// a ball dropped on a floor the game has just moved lands on it at its new height.
TEST(StaticColliders, SolidGeometrySleepsAndIsStillLandedOnWhereTheGameMovedIt) {
  World w([](Scene& s) {
    physics_test::staticBox(s, "Floor", {0, -0.5f, 0}, {10, 1, 10});
    physics_test::staticBox(s, "Wall", {0, 1, 4}, {10, 2, 0.5f});
    physics_test::staticBox(s, "Zone", {0, -1, 0}, {2, 2, 2}, true).add<Probe>();
    physics_test::ballBody(s, "Ball", {0, 2, 0});
  });
  w.step(1);
  EXPECT_EQ(w.physics->awakeStaticSolids(), 0u);
  w.obj("Floor").transform().setLocalPosition({0, -1.5f, 0});
  w.step(150);
  EXPECT_EQ(w.physics->awakeStaticSolids(), 0u);
  EXPECT_NEAR(w.obj("Ball").transform().position().y, -0.75f, 0.05f) << "resting on the moved floor";
  EXPECT_EQ(w.get<Probe>("Zone").count("enter Ball"), 1) << "the trigger heard the ball arrive";
}

TEST(Contacts, MoreTouchingPairsThanThePoolHoldsAllRestOnTheFloor) {
  constexpr int kSide = 17;  // 289 balls on one floor: a manifold each, past the pool's 256
  World w([](Scene& s) {
    physics_test::staticBox(s, "Floor", {0, -0.5f, 0}, {40, 1, 40});
    for (int i = 0; i < kSide * kSide; ++i) {
      const std::string name = "Ball" + std::to_string(i);
      physics_test::ballBody(s, name.c_str(), {static_cast<float>(i % kSide) - 8.0f, 0.3f,
                                               static_cast<float>(i / kSide) - 8.0f});
    }
  });
  w.step(60);
  EXPECT_GT(w.physics->contactManifolds(), PhysicsWorld::kContactPoolSize);
  for (int i = 0; i < kSide * kSide; ++i) {
    const std::string name = "Ball" + std::to_string(i);
    ASSERT_NEAR(w.obj(name.c_str()).transform().position().y, 0.25f, 0.02f) << name;
  }
}

// --- Bodies --------------------------------------------------------------------------------------

TEST(RigidBodies, CentreOfMassMovesWithoutMovingTheObjectAndTheBodyTurnsAboutIt) {
  World w([](Scene& s) {
    auto& o = s.create("Spinner");
    o.transform().setLocalPosition({0, 1, 0});
    o.add<RigidBody>().setUseGravity(false);
    o.add<BoxCollider>().size = {1, 1, 1};
  });
  w.step(1);
  auto& rb = w.get<RigidBody>("Spinner");
  rb.setCenterOfMass({1, 0, 0});
  EXPECT_EQ(rb.centerOfMass(), Vec3(1, 0, 0));
  EXPECT_EQ(w.obj("Spinner").transform().position(), Vec3(0, 1, 0));
  Vec3 com = rb.worldCenterOfMass();
  EXPECT_NEAR(com.x, 1, 1e-5f);
  EXPECT_NEAR(com.y, 1, 1e-5f);
  w.step(5);
  EXPECT_NEAR(w.obj("Spinner").transform().position().x, 0, 1e-5f);  // still at rest
  rb.setAngularDrag(0);
  rb.setAngularVelocity({0, 2, 0});
  w.step(40);
  Vec3 p = w.obj("Spinner").transform().position();
  EXPECT_NEAR(Vec3::distance(rb.worldCenterOfMass(), {1, 1, 0}), 0, 2e-3f);
  EXPECT_NEAR(Vec3::distance(p, {1, 1, 0}), 1, 2e-3f);  // the origin circles the centre of mass
  EXPECT_GT(Vec3::distance(p, {0, 1, 0}), 0.5f);
}

TEST(RigidBodies, TeleportByTransformAndKinematicHold) {
  World w([](Scene& s) {
    physics_test::staticBox(s, "Zone", {10, 0, 0}, {3, 3, 3}, true).add<Probe>();
    physics_test::ballBody(s, "Ball", {0, 5, 0});
  });
  w.step(10);
  EXPECT_LT(w.obj("Ball").transform().position().y, 5.0f);  // falling
  w.obj("Ball").transform().setPosition({10, 0, 0});
  w.get<RigidBody>("Ball").setKinematic(true);
  w.step(20);
  Vec3 p = w.obj("Ball").transform().position();
  EXPECT_NEAR(p.x, 10, 1e-4f);
  EXPECT_NEAR(p.y, 0, 1e-4f);  // kinematic: no more falling
  // A kinematic body still sits in trigger volumes.
  EXPECT_EQ(w.get<Probe>("Zone").count("enter Ball"), 1);
  EXPECT_GE(w.get<Probe>("Zone").count("stay Ball"), 18);
  EXPECT_EQ(w.get<Probe>("Zone").count("exit Ball"), 0);
  w.get<RigidBody>("Ball").setKinematic(false);
  w.step(20);
  EXPECT_LT(w.obj("Ball").transform().position().y, -0.5f);  // falls again
}

}  // namespace

namespace {

// Each shape as static geometry under a downward ray from 5 m, 0.07 m off its axis: the ray
// stops on its top (spheres and capsules a little below their crown).
struct ShapeCase {
  const char* name;
  std::function<void(GameObject&)> add;
  float top;
};

class ShapeTops : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeTops, RayFindsTheTop) {
  World w([&](Scene& s) { GetParam().add(s.create("Shape")); });
  RaycastHit hit;
  ASSERT_TRUE(w.physics->raycast({0.05f, 5, 0.05f}, {0, -1, 0}, 10, hit));
  EXPECT_NEAR(hit.point.y, GetParam().top, 2e-3f);
  EXPECT_EQ(&hit.collider->gameObject(), &w.obj("Shape"));
}

INSTANTIATE_TEST_SUITE_P(
    Physics, ShapeTops,
    ::testing::Values(ShapeCase{"Box",
                                [](GameObject& o) {
                                  o.add<BoxCollider>().size = {2, 1, 2};
                                },
                                0.5f},
                      ShapeCase{"Sphere", [](GameObject& o) { o.add<SphereCollider>().radius = 0.7f; }, 0.69642f},
                      ShapeCase{"Capsule",
                                [](GameObject& o) {
                                  auto& c = o.add<CapsuleCollider>();
                                  c.radius = 0.3f;
                                  c.height = 2;
                                },
                                0.99155f},
                      ShapeCase{"MeshFloor",
                                [](GameObject& o) {
                                  auto& m = o.add<MeshCollider>();
                                  m.vertices = {{-5, 0.2f, -5}, {5, 0.2f, -5}, {5, 0.2f, 5}, {-5, 0.2f, 5}};
                                  m.indices = {0, 2, 1, 0, 3, 2};
                                },
                                0.2f},
                      ShapeCase{"ScaledBox",
                                [](GameObject& o) {
                                  o.transform().setLocalScale({1, 3, 1});
                                  o.add<BoxCollider>().size = {2, 1, 2};
                                },
                                1.5f}),
    [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace

TEST(Raycasts, ARayAskedAgainInTheSameWorldIsAnsweredFromTheMemoUntilTheWorldChanges) {
  World w([](Scene& s) {
    physics_test::staticBox(s, "Post", {0, 0, 5}, {1, 1, 1});
    physics_test::ballBody(s, "Ball", {5, 0, 10});  // a moving body elsewhere in the world
    s.roots().back()->get<RigidBody>()->setUseGravity(false);
  });
  RaycastHit first, again;
  ASSERT_TRUE(w.physics->raycast({0, 0, 0}, {0, 0, 1}, 20, first));
  int64_t memo = w.physics->rayMemoHits();
  // The same ray, off by far less than a millimetre: the same answer, along the ray asked.
  ASSERT_TRUE(w.physics->raycast({0.00005f, 0, 0}, {0, 0, 1}, 20, again));
  EXPECT_EQ(w.physics->rayMemoHits(), memo + 1);
  EXPECT_EQ(again.collider, first.collider);
  EXPECT_FLOAT_EQ(again.distance, first.distance);
  EXPECT_FLOAT_EQ(again.point.x, 0.00005f);
  // A ray a centimetre aside is cast afresh.
  ASSERT_TRUE(w.physics->raycast({0.01f, 0, 0}, {0, 0, 1}, 20));
  EXPECT_EQ(w.physics->rayMemoHits(), memo + 1);

  // Each change of the world makes the next ray walk the world again.
  struct Change {
    const char* what;
    std::function<void()> act;
    bool hitsAfter;
  };
  const Change changes[] = {
      {"a step", [&] { w.step(1); }, true},
      {"the post leaves the world", [&] { w.obj("Post").setActive(false); }, false},
      {"the post comes back", [&] { w.obj("Post").setActive(true); }, true},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    int64_t before = w.physics->rayMemoHits();
    c.act();
    EXPECT_EQ(w.physics->raycast({0, 0, 0}, {0, 0, 1}, 20), c.hitsAfter);
    EXPECT_EQ(w.physics->rayMemoHits(), before);
  }
}
