// The render data model: mesh builders, textures, shared materials, camera rays, lights and
// particle simulation on game time.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "tests/ui/UiTestSupport.h"

using engine::Mesh;
using engine::Vec2;
using engine::Vec3;

TEST(RenderMesh, BuildersMakeClosedOutwardFacingMeshes) {
  struct Case {
    const char* name;
    std::function<Mesh()> build;
    bool closed;
    Vec3 size;
  } cases[] = {
      {"box",
       [] {
         return Mesh::box({2, 1, 4});
       },
       true,
       {2, 1, 4}},
      {"wheel", [] { return Mesh::cylinder(0.3f, 0.2f, 20); }, true, {0.2f, 0.6f, 0.6f}},
      {"cone", [] { return Mesh::cone(1, 2, 12); }, true, {2, 2, 2}},
      {"plane", [] { return Mesh::plane(10, 6, 4); }, false, {10, 0, 6}},
      {"quad", [] { return Mesh::quad(2, 1); }, false, {2, 1, 0}},
  };
  for (const Case& k : cases) {
    Mesh m = k.build();
    ASSERT_TRUE(m.valid()) << k.name;
    ASSERT_GT(m.triangleCount(), 0u) << k.name;
    Vec3 size = m.bounds().size();
    EXPECT_NEAR(size.x, k.size.x, 1e-4f) << k.name;
    EXPECT_NEAR(size.y, k.size.y, 1e-4f) << k.name;
    EXPECT_NEAR(size.z, k.size.z, 1e-4f) << k.name;
    Vec3 centre = m.bounds().center();
    for (size_t t = 0; t < m.indices.size(); t += 3) {
      Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
      Vec3 n = Vec3::cross(b - a, c - a);
      ASSERT_GT(n.magnitude(), 0.0f) << k.name << " degenerate triangle";
      // The winding agrees with the vertex normal, and closed convex meshes face outward.
      EXPECT_GT(Vec3::dot(n, m.normals[m.indices[t]]), 0.0f) << k.name << " triangle " << t / 3;
      if (k.closed) {
        EXPECT_GT(Vec3::dot(n, (a + b + c) / 3 - centre), 0.0f) << k.name << " triangle " << t / 3;
      }
    }
    for (const Vec3& n : m.normals) EXPECT_NEAR(n.magnitude(), 1.0f, 1e-4f) << k.name;
  }
}

TEST(RenderTexture, ProceduralTexturesHavePixels) {
  auto c = engine::Texture::checker("check", 64, 4, engine::Color::white(), engine::Color::black());
  ASSERT_TRUE(c->hasPixels());
  EXPECT_EQ(c->pixel(0, 0), engine::Color::white());
  EXPECT_EQ(c->pixel(16, 0), engine::Color::black());
  EXPECT_EQ(c->pixel(16, 16), engine::Color::white());
  auto s = engine::Texture::stripes("stripes", 32, 4, engine::Color::red(), engine::Color::green());
  EXPECT_EQ(s->pixel(0, 5), engine::Color::red());
  EXPECT_EQ(s->pixel(4, 5), engine::Color::green());
  auto n1 = engine::Texture::noise("n", 32, 7, engine::Color::black(), engine::Color::white());
  auto n2 = engine::Texture::noise("n", 32, 7, engine::Color::black(), engine::Color::white());
  auto n3 = engine::Texture::noise("n", 32, 8, engine::Color::black(), engine::Color::white());
  EXPECT_EQ(n1->pixels, n2->pixels);
  EXPECT_NE(n1->pixels, n3->pixels);
  EXPECT_EQ(engine::Texture::tread("t", 32, 4, engine::Color::black(), engine::Color::white())->pixels.size(),
            32u * 32u * 4u);
}

TEST(RenderTexture, APicturePaintedOnNeedPaintsWhenReadAndAgainAfterLettingGo) {
  int paints = 0;
  auto painter = [&paints](engine::Texture& t) {
    ++paints;
    t.pixels = engine::Texture::checker("c", 16, 4, engine::Color::white(), engine::Color::black())->pixels;
  };
  auto t = engine::Texture::paintedOnNeed("c", 16, 16, painter);
  EXPECT_TRUE(t->hasPixels()) << "a picture, though not painted yet";
  EXPECT_FALSE(t->holdsPixels());
  EXPECT_EQ(paints, 0);
  const std::vector<uint8_t> first = t->rgba();
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(t->pixel(4, 0), engine::Color::black());
  EXPECT_EQ(paints, 1) << "painted once while held";
  t->releasePixels();
  EXPECT_FALSE(t->holdsPixels());
  EXPECT_EQ(t->pixel(4, 0), engine::Color::black()) << "read again after letting go";
  EXPECT_EQ(t->rgba(), first);
  EXPECT_EQ(paints, 2);

  // A write makes the pixels the texture's own: letting go keeps them.
  t->setPixel(0, 0, engine::Color::red());
  t->releasePixels();
  EXPECT_EQ(t->pixel(0, 0), engine::Color::red());
  EXPECT_EQ(paints, 2);
  // So does any texture with pixels of its own.
  auto own = engine::Texture::solid("s", engine::Color::green());
  own->releasePixels();
  EXPECT_TRUE(own->holdsPixels());

  auto wrong = engine::Texture::paintedOnNeed("w", 8, 8, [](engine::Texture& x) { x.pixels.assign(4, 0); });
  EXPECT_THROW(wrong->rgba(), std::logic_error);
}

TEST(RenderMaterial, SharedMaterialsChangeTogetherAndOwnCopiesApart) {
  uitest::UiFixture f;
  auto paint = engine::Material::create("standard", engine::Color::red());
  auto mesh = std::make_shared<Mesh>(Mesh::box({1, 1, 1}));
  auto& a = f.engine.createObject("A").add<engine::MeshRenderer>(mesh, paint);
  auto& b = f.engine.createObject("B").add<engine::MeshRenderer>(mesh, paint);
  paint->mainTexture = engine::Texture::checker("c", 8, 2, engine::Color::white(), engine::Color::black());
  EXPECT_EQ(b.material()->mainTexture, paint->mainTexture);
  a.ownMaterial().color = engine::Color::green();
  EXPECT_EQ(paint->color, engine::Color::red());
  EXPECT_EQ(a.material()->color, engine::Color::green());
  EXPECT_EQ(a.material()->mainTexture, paint->mainTexture);  // the copy keeps the texture
  EXPECT_EQ(b.material(), paint);
}

TEST(RenderCamera, RaysThroughScreenPointsHitWhatProjectsThere) {
  uitest::UiFixture f({1280, 720});
  auto& obj = f.engine.createObject("Cam");
  obj.transform().setLocalPosition({1, 2, -10});
  obj.transform().setLocalEulerAngles({10, 30, 0});
  auto& cam = obj.add<engine::Camera>();
  engine::Ray centre = cam.screenPointToRay({640, 360});
  EXPECT_NEAR(Vec3::dot(centre.direction, obj.transform().forward()), 1.0f, 1e-5f);
  for (Vec3 p : {Vec3{0, 0, 0}, Vec3{3, -1, 5}, Vec3{-4, 2, 20}}) {
    Vec3 s = cam.worldToScreenPoint(p);
    ASSERT_GT(s.z, 0.0f);
    engine::Ray r = cam.screenPointToRay({s.x, s.y});
    Vec3 toP = (p - r.origin).normalized();
    EXPECT_NEAR(Vec3::dot(toP, r.direction), 1.0f, 1e-5f);
    Vec3 back = cam.screenToWorldPoint(s);
    EXPECT_NEAR(Vec3::distance(back, p), 0.0f, 1e-3f);
  }
  // Screen right is world right of the camera, screen up is its up.
  Vec3 right =
      cam.worldToScreenPoint(obj.transform().position() + obj.transform().forward() * 5 + obj.transform().right());
  Vec3 up = cam.worldToScreenPoint(obj.transform().position() + obj.transform().forward() * 5 + obj.transform().up());
  EXPECT_GT(right.x, 640);
  EXPECT_GT(up.y, 360);
  // The projection sends the near and far planes to -1 and +1 depth.
  engine::Mat4 p = cam.projectionMatrix();
  auto depth = [&](float z) {
    float cz = p.m[10] * z + p.m[14], w = p.m[11] * z;
    return cz / w;
  };
  EXPECT_NEAR(depth(cam.nearClipPlane), -1.0f, 1e-4f);
  EXPECT_NEAR(depth(cam.farClipPlane), 1.0f, 1e-3f);
}

TEST(RenderLight, PointAndSpotFadeWithRangeAndCone) {
  uitest::UiFixture f;
  auto& l = f.engine.createObject("Lamp").add<engine::Light>();
  l.type = engine::Light::Type::Point;
  l.range = 10;
  EXPECT_FLOAT_EQ(l.attenuationAt({0, 0, 0}), 1.0f);
  EXPECT_GT(l.attenuationAt({0, 0, 3}), l.attenuationAt({0, 0, 6}));
  EXPECT_EQ(l.attenuationAt({0, 0, 10.5f}), 0.0f);
  l.type = engine::Light::Type::Spot;
  EXPECT_GT(l.attenuationAt({0, 0, 5}), 0.0f);  // ahead, along +Z
  EXPECT_EQ(l.attenuationAt({5, 0, 1}), 0.0f);  // outside the cone
  l.type = engine::Light::Type::Directional;
  EXPECT_EQ(l.attenuationAt({100, 0, 0}), 1.0f);
}

// A particle goes where its birth speed and gravity take it, however the time was stepped, and
// dies at the end of its life.
TEST(RenderParticles, AParticleFollowsItsBirthSpeedAndGravityUntilItsLifeEnds) {
  uitest::UiFixture f;
  auto& obj = f.engine.createObject("Spark");
  obj.transform().setLocalPosition({0, 10, 0});
  auto& ps = obj.add<engine::ParticleSystem>();
  ps.Stop();  // only the one emitted below
  ps.direction = {1, 0, 0};
  ps.startSpeed = 2;
  ps.startLifetime = 1.5f;
  ps.gravityModifier = 1;
  ps.Emit(1);
  for (float dt : {0.25f, 0.5f, 0.25f}) ps.simulate(dt);
  ASSERT_EQ(ps.particleCount(), 1);
  const engine::Particle& p = ps.particles()[0];
  EXPECT_NEAR(p.age, 1.0f, 1e-5f);
  EXPECT_NEAR(p.position.x, 2.0f, 1e-4f);
  EXPECT_NEAR(p.position.y, 10.0f - 0.5f * 9.81f, 1e-4f);
  EXPECT_NEAR(p.velocity.y, -9.81f, 1e-4f);
  ps.simulate(0.49f);
  EXPECT_EQ(ps.particleCount(), 1);
  ps.simulate(0.02f);
  EXPECT_EQ(ps.particleCount(), 0);
}

// A system posed from outside shows exactly what it was given, in its own storage, and neither
// emits nor moves the particles itself.
TEST(RenderParticles, APosedSystemShowsWhatItWasGivenAndNeitherEmitsNorMoves) {
  uitest::UiFixture f;
  auto& ps = f.engine.createObject("Weather").add<engine::ParticleSystem>();
  ps.maxParticles = 40;
  ps.emissionRate = 500;
  f.frame();
  ASSERT_GT(ps.particleCount(), 0);  // emitting on its own until posed
  auto slots = ps.posed(100);        // more than the pool holds
  ASSERT_EQ(slots.size(), 40u);
  for (size_t i = 0; i < slots.size(); ++i) {
    slots[i] = {};
    slots[i].position = {static_cast<float>(i), 2, 0};
    slots[i].velocity = {0, -5, 0};
  }
  const engine::Particle* storage = slots.data();
  f.frame(30);
  EXPECT_TRUE(ps.isPosed());
  ASSERT_EQ(ps.particleCount(), 40);
  EXPECT_EQ(ps.particles().data(), storage);
  for (size_t i = 0; i < 40; ++i) EXPECT_EQ(ps.particles()[i].position, Vec3(static_cast<float>(i), 2, 0));
  ps.posed(7);
  EXPECT_EQ(ps.particleCount(), 7);
}

// A pose put off until the particles are read: the source is asked once per request, at the
// read, never for frames nobody reads; a direct pose supersedes a pending request, and null
// withdraws it.
TEST(RenderParticles, APoseRequestedForTheReadIsMadeAtTheReadOnly) {
  uitest::UiFixture f;
  auto& ps = f.engine.createObject("Weather").add<engine::ParticleSystem>();
  ps.maxParticles = 20;
  ps.emissionRate = 500;
  struct Source : engine::ParticleSource {
    int asked = 0;
    void poseParticles(engine::ParticleSystem& into) override {
      ++asked;
      for (auto& p : into.posed(asked)) p.position = {static_cast<float>(asked), 0, 0};
    }
  } source;
  ps.poseWhenRead(&source);
  f.frame(10);  // neither emits nor asks while nobody reads
  EXPECT_EQ(source.asked, 0);
  ASSERT_EQ(ps.particleCount(), 1);
  EXPECT_EQ(ps.particles()[0].position.x, 1.0f);
  ps.particles();
  EXPECT_EQ(source.asked, 1);  // one request, one pose
  for (int frame = 0; frame < 5; ++frame) ps.poseWhenRead(&source);
  EXPECT_EQ(ps.particleCount(), 2);
  EXPECT_EQ(source.asked, 2);
  ps.poseWhenRead(&source);
  ps.posed(5);  // written directly: the request is void
  EXPECT_EQ(ps.particleCount(), 5);
  ps.poseWhenRead(&source);
  ps.poseWhenRead(nullptr);
  EXPECT_FALSE(ps.posePending());
  EXPECT_EQ(ps.particleCount(), 5);
  EXPECT_EQ(source.asked, 2);
}

TEST(RenderParticles, SimulatesOnGameTimeWithinItsLimit) {
  uitest::UiFixture f;
  auto& obj = f.engine.createObject("Rain");
  obj.transform().setLocalPosition({0, 20, 0});
  auto& ps = obj.add<engine::ParticleSystem>();
  ps.maxParticles = 50;
  ps.emissionRate = 600;  // more than the limit can hold
  ps.startLifetime = 1.0f;
  ps.startSpeed = 10;
  ps.direction = {0, -1, 0};
  ps.boxSize = {10, 0, 10};
  f.frame();  // starts playing on enable
  EXPECT_TRUE(ps.isPlaying());
  const engine::Particle* storage = ps.particles().data();
  int most = 0;
  for (int i = 0; i < 120; ++i) {
    f.frame();
    most = std::max(most, ps.particleCount());
    for (const auto& p : ps.particles()) {
      EXPECT_LT(p.age, p.lifetime);
      EXPECT_LE(p.position.y, 20.0f);  // falling from the emitter
      EXPECT_LE(std::fabs(p.position.x), 5.0f);
    }
  }
  EXPECT_EQ(most, 50);
  EXPECT_EQ(ps.particles().data(), storage);  // no reallocation once warm

  // Time scale 0 freezes them; stopping lets them die out.
  f.engine.time().timeScale = 0;
  Vec3 before = ps.particles()[0].position;
  f.frame(10);
  EXPECT_EQ(ps.particles()[0].position, before);
  f.engine.time().timeScale = 1;
  ps.Stop();
  f.frame(70);
  EXPECT_EQ(ps.particleCount(), 0);

  // A lower rate settles near rate x lifetime.
  ps.emissionRate = 20;
  ps.Play();
  f.frame(180);
  EXPECT_NEAR(ps.particleCount(), 20, 2);
}
