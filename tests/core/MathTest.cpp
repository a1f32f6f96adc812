// Rotation conventions: Euler(x, y, z) turns z about Z, then x about X, then y about Y;
// Y up, Z forward, X right.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

using namespace engine;

namespace {
void expectNear(Vec3 a, Vec3 b, float eps = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Euler, HandComputedCases) {
  struct Case {
    Vec3 euler, v, expected;
  };
  const Case cases[] = {
      {{0, 90, 0}, Vec3::forward(), Vec3::right()},   // yaw right
      {{90, 0, 0}, Vec3::forward(), {0, -1, 0}},      // pitch nose down
      {{0, 0, 90}, Vec3::right(), Vec3::up()},        // roll
      {{90, 90, 0}, Vec3::forward(), {0, -1, 0}},     // x first, then y: down stays down
      {{90, 0, 90}, Vec3::right(), Vec3::forward()},  // z first (right -> up), then x (up -> forward)
      {{0, 90, 90}, Vec3::right(), Vec3::up()},       // z first, then y leaves up alone
      {{0, 270, 0}, Vec3::forward(), {-1, 0, 0}},    {{45, 0, 0}, Vec3::up(), {0, 0.70710678f, 0.70710678f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    expectNear(Quat::euler(c.euler) * c.v, c.expected);
  }
}

TEST(Euler, AnglesRoundTrip) {
  const Vec3 cases[] = {{10, 20, 30}, {-30, 200, 5}, {80, -45, 170}, {0, 0, 0}, {89, 10, 10}};
  for (Vec3 e : cases) {
    Quat q = Quat::euler(e);
    Quat back = Quat::euler(q.eulerAngles());
    EXPECT_LT(Quat::angle(q, back), 0.05f) << e.x << "," << e.y << "," << e.z;
  }
}

TEST(Transform, WorldAndLocalConversion) {
  Engine engine;
  engine.registerScene(0, "t", [](Scene&) {});
  engine.loadSceneNow(0);
  GameObject& parent = engine.createObject("Parent");
  parent.transform().setLocalPosition({1, 2, 3});
  parent.transform().setLocalRotation(Quat::euler(0, 90, 0));
  parent.transform().setLocalScale({2, 2, 2});
  GameObject& child = parent.createChild("Child");
  child.transform().setLocalPosition({0, 0, 1});
  expectNear(child.transform().position(), {3, 2, 3});  // forward turned right, scaled by 2
  expectNear(child.transform().forward(), Vec3::right());
  expectNear(parent.transform().inverseTransformPoint({3, 2, 3}), {0, 0, 1});

  child.transform().setPosition({1, 2, 5});
  expectNear(child.transform().localPosition(), {-1, 0, 0});
  child.transform().setRotation(Quat::identity());
  EXPECT_LT(Quat::angle(child.transform().localRotation(), Quat::euler(0, -90, 0)), 0.01f);

  // rotate() turns about the object's own axes: local rotation multiplied on the right.
  GameObject& wheel = engine.createObject("Wheel");
  wheel.transform().setLocalRotation(Quat::euler(0, 90, 0));
  wheel.transform().rotate({90, 0, 0});
  expectNear(wheel.transform().forward(), {0, -1, 0});
  expectNear(wheel.transform().up(), Vec3::right());
}

TEST(Lerp, ClampsItsFractionForNumbersAndVectors) {
  // a + (b - a) * clamp(t, 0, 1): the camera and car blends rely on t past 1 stopping at b.
  const struct {
    float t, expected;
  } cases[] = {{-0.5f, 2.0f}, {0.0f, 2.0f}, {0.25f, 4.0f}, {1.0f, 10.0f}, {3.0f, 10.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_FLOAT_EQ(lerp(2.0f, 10.0f, c.t), c.expected);
    expectNear(Vec3::lerp({2, -2, 0}, {10, -10, 4}, c.t), {c.expected, -c.expected, (c.expected - 2) / 2});
  }
}
