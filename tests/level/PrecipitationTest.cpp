// The weather round the camera: a fixed pool of drops posed each frame from their index and the
// time fallen alone, kept in a box that travels with the camera, never at the lens nor between
// the camera and the car; rain's splashes on the ground round the car.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "level/Precipitation.h"

namespace {

using engine::Vec3;

constexpr int64_t kFrame = 16'666'667;

struct Weather {
  engine::Engine engine;
  engine::GameObject* cam = nullptr;
  engine::GameObject* car = nullptr;
  level::Precipitation* w = nullptr;
  engine::ParticleSystem* drops = nullptr;
  engine::ParticleSystem* splashes = nullptr;

  explicit Weather(bool rain) {
    engine.log().setEcho(false);
    engine.registerScene(0, "weather", [](engine::Scene&) {});
    engine.loadSceneNow(0);
    cam = &engine.createObject("Camera");
    car = &engine.createObject("Car");
    engine::GameObject& o = engine.createObject(rain ? "Rain" : "Snow");
    drops = &o.add<engine::ParticleSystem>();
    drops->maxParticles = 800;
    drops->playOnAwake = false;
    w = &o.add<level::Precipitation>();
    w->drops = 800;
    w->camera = &cam->transform();
    w->car = &car->transform();
    w->drawn = drops;
    if (rain) {
      w->fallSpeed = 11;
      w->sway = 0;
      splashes = &engine.createObject("Splashes").add<engine::ParticleSystem>();
      splashes->maxParticles = w->splashCount;
      splashes->playOnAwake = false;
      w->splashes = splashes;
    }
  }
  void place(Vec3 eye, Vec3 target) {
    cam->transform().setPosition(eye);
    car->transform().setPosition(target);
  }
};

// Wherever the camera goes, the air round it is full: most of the pool is drawn, every drop is
// in the box round the middle of camera and car, above the ground, clear of the lens and of the
// line of sight to the car.
TEST(Precipitation, KeepsTheAirRoundTheCameraFullButClearOfTheLensAndTheCar) {
  Weather s(false);
  struct Case {
    Vec3 eye, car;
  } cases[] = {{{0, 4, -6}, {0, 0.5f, 0}}, {{480, 5, -300}, {484, 0.5f, -296}}, {{-20, 30, 10}, {-20, 0.5f, 12}}};
  for (const Case& c : cases) {
    s.place(c.eye, c.car);
    for (int f = 0; f < 30; ++f) s.engine.tick(kFrame);
    const auto live = s.drops->particles();
    const Vec3 centre = (c.eye + c.car) * 0.5f;
    EXPECT_GT(live.size(), 300u) << c.eye.x;
    for (const engine::Particle& p : live) {
      ASSERT_LE(std::fabs(p.position.x - centre.x), s.w->box.x / 2 + s.w->sway + 1e-3f);
      ASSERT_LE(std::fabs(p.position.z - centre.z), s.w->box.z / 2 + s.w->sway + 1e-3f);
      ASSERT_LE(std::fabs(p.position.y - centre.y), s.w->box.y / 2 + 1e-3f);
      ASSERT_GE(p.position.y, 0.0f);
      ASSERT_GE((p.position - c.eye).magnitude(), s.w->clearRadius);
      ASSERT_GE(engine::distanceToSegment(p.position, c.eye, c.car), s.w->clearOfCar);
    }
  }
}

// Where each drop is depends only on the time fallen: frames of any length, or one pose at that
// time, give the same drops; and in a second a drop falls by its speed (a tenth either side).
TEST(Precipitation, DropsFallDeterministicallyOnGameTime) {
  Weather a(false), b(false);
  a.place({0, 4, -6}, {0, 0.5f, 0});
  b.place({0, 4, -6}, {0, 0.5f, 0});
  for (int f = 0; f < 60; ++f) a.engine.tick(kFrame);
  for (int f = 0; f < 20; ++f) b.engine.tick(3 * kFrame);
  ASSERT_NEAR(a.w->fallen(), 1.0, 1e-6);
  ASSERT_NEAR(b.w->fallen(), 1.0, 1e-6);
  const auto pa = a.drops->particles(), pb = b.drops->particles();
  ASSERT_EQ(pa.size(), pb.size());
  for (size_t i = 0; i < pa.size(); ++i) ASSERT_LT((pa[i].position - pb[i].position).magnitude(), 1e-3f) << i;

  const Vec3 centre{0, 2.25f, -3};
  int fell = 0;
  for (int i = 0; i < 200; ++i) {
    const Vec3 p0 = a.w->dropAt(i, centre, 10.0), p1 = a.w->dropAt(i, centre, 11.0);
    const float drop = p0.y - p1.y;
    if (drop < 0) continue;  // wrapped round to the top of the box
    EXPECT_NEAR(drop, a.w->fallSpeed, a.w->fallSpeed * 0.1f + 1e-3f) << i;
    ++fell;
  }
  EXPECT_GT(fell, 150);

  // Time scale 0 holds them still.
  a.engine.time().timeScale = 0;
  const Vec3 before = a.drops->particles()[0].position;
  for (int f = 0; f < 10; ++f) a.engine.tick(kFrame);
  EXPECT_EQ(a.drops->particles()[0].position, before);
}

// Frames nobody draws pose nothing; a picture then gets exactly the drops and splashes of the
// view and time of the last frame, even when the camera has moved on since; a weather switched
// off leaves no request behind.
TEST(Precipitation, PosesOnlyWhenReadAndThenAsOfTheLastFrame) {
  Weather a(true), b(true);
  a.place({3, 4, -6}, {3, 0.5f, 0});
  for (int f = 0; f < 45; ++f) a.engine.tick(kFrame);
  EXPECT_TRUE(a.drops->posePending());
  EXPECT_TRUE(a.splashes->posePending());
  a.place({-40, 9, 25}, {-40, 0.5f, 30});  // after the frame, before the picture
  b.w->pose({3, 4, -6}, {3, 0.5f, 0}, true, a.w->fallen());
  for (auto [got, want] : {std::pair{a.drops, b.drops}, std::pair{a.splashes, b.splashes}}) {
    const auto pa = got->particles(), pb = want->particles();
    EXPECT_FALSE(got->posePending());
    ASSERT_EQ(pa.size(), pb.size());
    ASSERT_GT(pa.size(), 0u);
    for (size_t i = 0; i < pa.size(); ++i) {
      ASSERT_EQ(pa[i].position, pb[i].position) << i;
      ASSERT_EQ(pa[i].color.a, pb[i].color.a) << i;
      ASSERT_EQ(pa[i].size, pb[i].size) << i;
    }
  }
  a.engine.tick(kFrame);
  ASSERT_TRUE(a.drops->posePending());
  a.w->gameObject().setActive(false);
  EXPECT_FALSE(a.drops->posePending());
  EXPECT_FALSE(a.splashes->posePending());
}

// The pool is the particle system's own storage, written in place every frame.
TEST(Precipitation, WritesTheSamePoolEveryFrame) {
  Weather s(true);
  s.place({0, 4, -6}, {0, 0.5f, 0});
  s.engine.tick(kFrame);
  const engine::Particle* storage = s.drops->particles().data();
  const engine::Particle* splashStorage = s.splashes->particles().data();
  for (int f = 0; f < 120; ++f) {
    s.place({0.1f * f, 4, -6}, {0.1f * f, 0.5f, 0});
    s.engine.tick(kFrame);
    ASSERT_EQ(s.drops->particles().data(), storage);
    ASSERT_EQ(s.splashes->particles().data(), splashStorage);
  }
  // Rain falls fast enough for the renderer to draw it as streaks.
  EXPECT_LT(s.drops->particles()[0].velocity.y, -10.0f);
}

// Splashes land on the ground round the car, grow as they fade, and land somewhere new each time.
TEST(Precipitation, SplashesLandRoundTheCarGrowAndFade) {
  Weather s(true);
  const Vec3 car{30, 0.5f, -40};
  s.w->pose({30, 4, -46}, car, true, 5.0);
  const std::vector<engine::Particle> first(s.splashes->particles().begin(), s.splashes->particles().end());
  ASSERT_EQ(first.size(), static_cast<size_t>(s.w->splashCount));
  for (const engine::Particle& p : first) {
    EXPECT_NEAR(p.position.y, 0.04f, 1e-4f);
    EXPECT_LE(std::fabs(p.position.x - car.x), s.w->splashArea / 2);
    EXPECT_LE(std::fabs(p.position.z - car.z), s.w->splashArea / 2);
    EXPECT_LE(p.size, s.w->splashSize + 1e-5f);
  }
  // A little later, each splash is bigger and fainter, unless it has started again elsewhere.
  s.w->pose({30, 4, -46}, car, true, 5.0 + s.w->splashSeconds * 0.1);
  const auto later = s.splashes->particles();
  int grew = 0, moved = 0;
  for (size_t j = 0; j < first.size(); ++j) {
    if (later[j].position == first[j].position) {
      EXPECT_GT(later[j].size, first[j].size) << j;
      EXPECT_LT(later[j].color.a, first[j].color.a) << j;
      ++grew;
    } else {
      ++moved;
    }
  }
  EXPECT_GT(grew, 0);
  EXPECT_GT(moved, 0);
}

// The weather's figures changed while it falls (a lighter snow, a taller box, another seed)
// pose the drops exactly as a weather that had them from the start.
TEST(Precipitation, FiguresChangedMidwayPoseAsIfSetFromTheStart) {
  const struct {
    const char* name;
    void (*change)(level::Precipitation&);
  } cases[] = {
      {"fall speed", [](level::Precipitation& w) { w.fallSpeed = 4.0f; }},
      {"box", [](level::Precipitation& w) { w.box = {30, 24, 20}; }},
      {"seed", [](level::Precipitation& w) { w.seed = 99; }},
      {"alpha", [](level::Precipitation& w) { w.color.a = 0.4f; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Weather changed(false), fresh(false);
    c.change(*fresh.w);
    const Vec3 eye{0, 4, -6}, car{0, 0.5f, 0};
    changed.w->pose(eye, car, true, 3.0);
    c.change(*changed.w);
    changed.w->pose(eye, car, true, 7.5);
    fresh.w->pose(eye, car, true, 7.5);
    const auto a = changed.drops->particles(), b = fresh.drops->particles();
    ASSERT_EQ(a.size(), b.size());
    ASSERT_GT(a.size(), 0u);
    for (size_t i = 0; i < a.size(); ++i) {
      ASSERT_EQ(a[i].position, b[i].position) << i;
      ASSERT_EQ(a[i].color.a, b[i].color.a) << i;
    }
  }
}

}  // namespace
