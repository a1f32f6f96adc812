// The GL renderer drawing into an off-screen framebuffer of a hidden SDL window's GL 3.3 core
// context: cameras and their clear modes, lighting, the highlight roll-off, fog and hemisphere ambient,
// the sun's shadow, layers, blending, screen quads, the GPU caches of meshes and textures, and the
// pixel read-back; and every shader program linked in an OpenGL ES 3.0 context.
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Atmosphere.h"
#include "engine/render/Camera.h"
#include "engine/render/GlObjects.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/GlShaders.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "tests/support/OffscreenGl.h"
#include "tests/support/WasmSkips.h"

using engine::Color;
using engine::GameObject;
using engine::Mesh;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr int kW = 64;
constexpr int kH = 48;

struct Rgba {
  int r, g, b, a;
};

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CARPARK_SKIP_IN_WASM("a GL context");
    gltest::HiddenContext& c = gltest::HiddenContext::get();
    if (!c.error.empty()) GTEST_SKIP() << c.error;
    ASSERT_TRUE(c.makeCurrent()) << SDL_GetError();
    ASSERT_TRUE(target_.make(kW, kH));

    engine_ = std::make_unique<engine::Engine>();
    engine_->log().setEcho(false);
    engine_->setScreenSize({kW, kH});
    engine_->registerScene(0, "render", [](engine::Scene&) {});
    engine_->loadSceneNow(0);
    renderer_ = &engine_->addSystem(std::make_unique<engine::GlRenderer>());
  }

  void TearDown() override {
    if (!engine_) return;  // skipped: no context to talk to
    engine_.reset();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the renderer left a GL error";
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  engine::Scene& scene() { return *engine_->activeScene(); }

  engine::Camera& camera(const char* name = "Camera", Vec3 pos = {}, Quat rot = {}) {
    GameObject& o = engine_->createObject(name);
    o.transform().setPositionAndRotation(pos, rot);
    auto& c = o.add<engine::Camera>();
    c.clearFlags = engine::Camera::ClearFlags::SolidColor;
    c.backgroundColor = {0, 0, 1, 1};
    return c;
  }

  GameObject& meshObject(const char* name, Mesh mesh, Vec3 pos, std::shared_ptr<engine::Material> mat) {
    GameObject& o = engine_->createObject(name);
    o.transform().setPosition(pos);
    o.add<engine::MeshRenderer>(std::make_shared<Mesh>(std::move(mesh)), std::move(mat));
    return o;
  }

  GameObject& box(const char* name, Vec3 pos, Color c, const char* shader = "unlit", Vec3 size = {2, 2, 2}) {
    return meshObject(name, Mesh::box(size), pos, engine::Material::create(shader, c));
  }

  // Particles 2 m across that stand where they are emitted, untextured, of one colour.
  static engine::ParticleSystem& stillParticles(GameObject& o, Color c) {
    auto& ps = o.add<engine::ParticleSystem>();
    ps.playOnAwake = false;
    ps.startSpeed = 0;
    ps.startSize = 2;
    ps.startColor = c;
    ps.material = engine::Material::create("particle", c);
    return ps;
  }

  std::vector<uint8_t> frame() {
    renderer_->render();
    return renderer_->readPixels(kW, kH);
  }

  static Rgba at(const std::vector<uint8_t>& px, int x, int y) {
    const uint8_t* p = &px[(static_cast<size_t>(y) * kW + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }

  static void expectNear(Rgba got, Rgba want, int tol, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, tol) << what;
    EXPECT_NEAR(got.g, want.g, tol) << what;
    EXPECT_NEAR(got.b, want.b, tol) << what;
  }

  std::unique_ptr<engine::Engine> engine_;
  engine::GlRenderer* renderer_ = nullptr;

 private:
  gltest::OffscreenTarget target_;
};

TEST_F(RenderTest, UnlitBoxColoursTheCentreAndTheCornerShowsTheClearColour) {
  camera();
  box("Box", {0, 0, 5}, Color::red());
  auto px = frame();
  expectNear(at(px, kW / 2, kH / 2), {255, 0, 0, 255}, 2, "centre");
  expectNear(at(px, 1, 1), {0, 0, 255, 255}, 2, "corner");
  EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 1);
  EXPECT_EQ(renderer_->lastFrameStats().triangles, 12);
}

TEST_F(RenderTest, BackFacesAreCulledAndMirroredObjectsStillShowTheirFront) {
  camera();
  // A quad faces -Z, toward the camera; turned round it shows its back and is not drawn.
  struct Case {
    const char* name;
    Quat rotation;
    Vec3 scale;
    bool drawn;
  } cases[] = {
      {"facing", Quat::identity(), {1, 1, 1}, true},
      {"turned away", Quat::euler(0, 180, 0), {1, 1, 1}, false},
      {"mirrored in x", Quat::identity(), {-1, 1, 1}, true},
  };
  for (const Case& k : cases) {
    GameObject& q = meshObject(k.name, Mesh::quad(3, 3), {0, 0, 5}, engine::Material::create("unlit", Color::red()));
    q.transform().setLocalRotation(k.rotation);
    q.transform().setLocalScale(k.scale);
    auto px = frame();
    expectNear(at(px, kW / 2, kH / 2), k.drawn ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255}, 2, k.name);
    q.setActive(false);
  }
}

TEST_F(RenderTest, StandardShaderLightsByAmbientDirectionalLightAndEmission) {
  struct Case {
    const char* name;
    float ambient;
    bool light;
    float lightYaw;  // 0: shines along +Z onto the quad's front
    float intensity;
    float emission;
    int expected;  // grey level of the centre
  } cases[] = {
      {"facing the light", 0.2f, true, 0, 0.5f, 0, 178},      {"light behind the face", 0.2f, true, 180, 0.5f, 0, 51},
      {"light at 60 degrees", 0.2f, true, 60, 0.5f, 0, 115},  {"night ambient alone", 96 / 255.0f, false, 0, 0, 0, 96},
      {"emission in the dark", 0.0f, false, 0, 0, 0.5f, 128},
  };
  camera();
  auto mat = engine::Material::create("standard", Color::white());
  mat->smoothness = 0;  // no highlight: diffuse only
  meshObject("Face", Mesh::quad(4, 4), {0, 0, 5}, mat);
  GameObject& sun = engine_->createObject("Sun");
  auto& light = sun.add<engine::Light>();
  for (const Case& k : cases) {
    scene().ambientLight = {k.ambient, k.ambient, k.ambient, 1};
    sun.setActive(k.light);
    sun.transform().setRotation(Quat::euler(0, k.lightYaw, 0));
    light.intensity = k.intensity;
    mat->emission = {k.emission, k.emission, k.emission, 1};
    expectNear(at(frame(), kW / 2, kH / 2), {k.expected, k.expected, k.expected, 255}, 3, k.name);
  }
}

// A mesh's baked occlusion darkens its lit colour vertex by vertex; a mesh without one is open.
TEST_F(RenderTest, BakedOcclusionDarkensTheLitColourPerVertex) {
  struct Case {
    const char* name;
    std::vector<float> occlusion;  // per corner of the quad
    int centre;                    // grey level of the middle under a white ambient of 0.8
  } cases[] = {
      {"none", {}, 204},
      {"open", {1, 1, 1, 1}, 204},
      {"half shut", {0.5f, 0.5f, 0.5f, 0.5f}, 102},
      {"dark bottom, open top", {0, 0, 1, 1}, 102},  // interpolated to half in the middle
  };
  camera();
  scene().ambientLight = {0.8f, 0.8f, 0.8f, 1};
  for (const Case& k : cases) {
    Mesh quad = Mesh::quad(4, 4);
    ASSERT_EQ(quad.positions.size(), 4u);
    quad.occlusion = k.occlusion;
    if (!k.occlusion.empty())  // the corners in height order: the two lower ones first
      for (size_t i = 0; i < 4; ++i) quad.occlusion[i] = quad.positions[i].y < 0 ? k.occlusion[0] : k.occlusion[3];
    ASSERT_TRUE(quad.valid());
    auto mat = engine::Material::create("standard", Color::white());
    mat->smoothness = 0;
    GameObject& o = meshObject(k.name, std::move(quad), {0, 0, 5}, mat);
    expectNear(at(frame(), kW / 2, kH / 2), {k.centre, k.centre, k.centre, 255}, 4, k.name);
    o.setActive(false);
  }
}

// A sun 45 degrees up shining along +Z over a white ground seen from straight above: a 2 m box
// standing at the origin shadows the ground from z = 1 to z = 3 across x = -1..1.
TEST_F(RenderTest, SunShadowFallsWhereTheGeometrySaysUnlessAFlagTurnsItOff) {
  auto& cam = camera("Camera", {0, 12, 1}, Quat::euler(90, 0, 0));
  scene().ambientLight = {0.2f, 0.2f, 0.2f, 1};
  auto white = engine::Material::create("standard", Color::white());
  white->smoothness = 0;
  GameObject& ground = meshObject("Ground", Mesh::plane(40, 40), {0, 0, 0}, white);
  GameObject& caster = box("Box", {0, 1, 0}, Color::red(), "standard");
  GameObject& sun = engine_->createObject("Sun");
  sun.transform().setRotation(Quat::euler(45, 0, 0));
  auto& light = sun.add<engine::Light>();
  light.intensity = 0.6f;
  auto& settings = renderer_->shadowSettings();
  auto reset = [&] {
    caster.transform().setPosition({0, 1, 0});
    caster.setLayer(0);
    caster.get<engine::MeshRenderer>()->castShadows = true;
    ground.get<engine::MeshRenderer>()->receiveShadows = true;
    light.shadows = true;
    cam.cullingMask = ~0;
    settings = {};
  };
  const int lit = static_cast<int>((0.2f + 0.6f * std::sqrt(0.5f)) * 255 + 0.5f), dark = 51;
  struct Case {
    const char* name;
    std::function<void()> change;
    bool shadowed;
    int casters;  // in the map: the ground casts too (onto nothing)
  } cases[] = {
      {"every flag set", [] {}, true, 2},
      {"a smaller map", [&] { settings.mapSize = 512; }, true, 2},
      // 20 m up toward the sun, above the camera and far outside the box fitted to a 15 m view:
      // it still shadows the same patch.
      {"caster high toward the sun",
       [&] {
         settings.distance = 15;
         caster.transform().setPosition({0, 21, -20});
       },
       true, 2},
      // Out of the view, its shadow falling away from it (beside the view, beyond its far edge
      // along the light): not drawn into the map, being a caster that has just moved.
      {"box beside the view", [&] { caster.transform().setPosition({15, 1, 0}); }, false, 1},
      {"box beyond the view along the light", [&] { caster.transform().setPosition({0, 1, 14}); }, false, 1},
      {"box does not cast", [&] { caster.get<engine::MeshRenderer>()->castShadows = false; }, false, 1},
      {"ground does not receive", [&] { ground.get<engine::MeshRenderer>()->receiveShadows = false; }, false, 2},
      {"light without shadows", [&] { light.shadows = false; }, false, 0},
      {"renderer's shadows off", [&] { settings.enabled = false; }, false, 0},
      {"box on a layer the camera hides",
       [&] {
         caster.setLayer(3);
         cam.cullingMask = ~(1 << 3);
       },
       false, 1},
  };
  auto pixel = [&](const std::vector<uint8_t>& px, Vec3 world) {
    const Vec3 p = cam.worldToScreenPoint(world);
    return at(px, static_cast<int>(p.x), static_cast<int>(p.y));
  };
  for (bool keepStill : {true, false})
    for (const Case& k : cases) {
      reset();
      k.change();
      settings.keepStill = keepStill;
      auto px = frame();
      const int want = k.shadowed ? dark : lit;
      const std::string name = std::string(k.name) + (keepStill ? "" : " (still casters not kept)");
      expectNear(pixel(px, {0, 0, 2}), {want, want, want, 255}, 6, name + ": the patch behind the box");
      expectNear(pixel(px, {0.5f, 0, 1.5f}), {want, want, want, 255}, 6, name + ": near the box's foot");
      expectNear(pixel(px, {2.5f, 0, 2}), {lit, lit, lit, 255}, 6, name + ": ground beside the patch");
      expectNear(pixel(px, {0, 0, 3.6f}), {lit, lit, lit, 255}, 6, name + ": ground past its end");
      expectNear(pixel(px, {0, 0, -2}), {lit, lit, lit, 255}, 6, name + ": the sunny side");
      EXPECT_EQ(renderer_->lastFrameStats().shadowCasters, k.casters) << name;
    }
}

// A car drives through a tree's shadow under the sun of the test above, then the sun turns a
// little and the camera moves. Kept between pictures, what the still casters (the tree) drew
// gives every picture exactly as drawing every caster every picture does; they are all drawn
// again only when a still caster moves (the car setting off) or changes its mesh, the light turns
// or the map's fit steps (the camera moving far enough), not while only the car moves.
TEST_F(RenderTest, KeptStillShadowsGiveThePictureOfEveryCasterDrawnAndAreRedrawnWhenTheyChange) {
  auto& cam = camera("Camera", {0, 12, 1}, Quat::euler(90, 0, 0));
  scene().ambientLight = {0.2f, 0.2f, 0.2f, 1};
  auto white = engine::Material::create("standard", Color::white());
  white->smoothness = 0;
  meshObject("Ground", Mesh::plane(40, 40), {0, 0, 0}, white).get<engine::MeshRenderer>()->castShadows = false;
  GameObject& tree = box("Tree", {0, 1, 0}, Color::green(), "standard");
  Mesh& treeMesh = *tree.get<engine::MeshRenderer>()->mesh();
  const std::vector<Vec3> treeShape = treeMesh.positions;
  GameObject& car = box("Car", {0, 0.5f, 2}, Color::red(), "standard", {2, 1, 2});
  GameObject& sun = engine_->createObject("Sun");
  auto& light = sun.add<engine::Light>();
  light.intensity = 0.6f;
  light.shadows = true;
  renderer_->shadowSettings().distance = 30;  // shadows fade from 24 m away: none in the picture
  const int lit = static_cast<int>((0.2f + 0.6f * std::sqrt(0.5f)) * 255 + 0.5f), dark = 51;
  auto expectShade = [&](const std::vector<uint8_t>& px, Vec3 world, int want, const std::string& what) {
    const Vec3 p = cam.worldToScreenPoint(world);
    if (p.x < 0 || p.y < 0 || p.x >= kW || p.y >= kH) return;  // off the picture
    expectNear(at(px, static_cast<int>(p.x), static_cast<int>(p.y)), {want, want, want, 255}, 6, what);
  };
  struct Step {
    float carX;
    float sunTurn;  // degrees about the vertical
    Vec3 camera;
    int redraws;    // of all the still casters, when kept
    float treeHeight = 2;  // its mesh edited in place
  };
  std::vector<Step> steps;
  steps.push_back({-8, 0, {0, 12, 1}, 1});  // first picture: drawn
  steps.push_back({-7, 0, {0, 12, 1}, 1});  // the car sets off: it leaves the still map
  for (float x = -6; x <= 7; x += 1) steps.push_back({x, 0, {0, 12, 1}, 0});
  steps.push_back({7, 1, {0, 12, 1}, 1});        // the sun turns
  steps.push_back({6, 1, {0, 12, 1}, 0});
  steps.push_back({5, 1, {0.01f, 12, 1}, 0});    // the camera moves within a step of the fit
  steps.push_back({4, 1, {-6, 12, 1}, 1});       // and further: the fit steps
  steps.push_back({3, 1, {-6, 12, 1}, 0});
  steps.push_back({8, 1, {-6, 12, 1}, 1, 4});  // the tree grows: its shadow reaches 4 m out
  steps.push_back({7, 1, {-6, 12, 1}, 0, 4});
  auto play = [&](bool keepStill) {
    renderer_->shadowSettings().keepStill = keepStill;
    std::vector<std::vector<uint8_t>> pictures;
    for (size_t i = 0; i < steps.size(); ++i) {
      const Step& k = steps[i];
      car.transform().setPosition({k.carX, 0.5f, 2});
      sun.transform().setRotation(Quat::euler(45, k.sunTurn, 0));
      cam.transform().setPosition(k.camera);
      if (treeMesh.positions[0].y != treeShape[0].y * k.treeHeight / 2) {
        for (size_t v = 0; v < treeShape.size(); ++v)
          treeMesh.positions[v] = {treeShape[v].x, treeShape[v].y * k.treeHeight / 2, treeShape[v].z};
        treeMesh.markChanged();
      }
      pictures.push_back(frame());
      if (std::fabs(k.carX) > 2.5f)  // the car's own shadow is elsewhere
        expectShade(pictures.back(), {0, 0, 3.5f}, k.treeHeight > 2 ? dark : lit,
                    "past the tree's shadow's first end, picture " + std::to_string(i));
      // The car's shadow goes with it: dark behind it, lit where it was a few metres before.
      expectShade(pictures.back(), {k.carX, 0, 3.5f}, dark, "behind the car, picture " + std::to_string(i));
      expectShade(pictures.back(), {k.carX - 4, 0, 3.5f}, lit, "where the car was, picture " + std::to_string(i));
      if (keepStill)
        EXPECT_EQ(renderer_->lastFrameStats().stillShadowRedraws, k.redraws) << "picture " << i;
      else
        EXPECT_EQ(renderer_->lastFrameStats().stillShadowRedraws, 0) << "picture " << i;
    }
    return pictures;
  };
  const auto kept = play(true);
  const auto drawn = play(false);
  ASSERT_EQ(kept.size(), drawn.size());
  for (size_t i = 0; i < kept.size(); ++i) EXPECT_TRUE(kept[i] == drawn[i]) << "picture " << i << " differs";
}

// The chase camera fades what stands between it and the car by making its material transparent:
// such a caster, met opaque before, goes on casting however faded (even when it is not drawn at
// all), so its shadow does not vanish while the camera passes. Something transparent from the
// start casts nothing.
TEST_F(RenderTest, ACasterFadedOutRoundTheLensKeepsItsShadow) {
  auto& cam = camera("Camera", {0, 12, 1}, Quat::euler(90, 0, 0));
  scene().ambientLight = {0.2f, 0.2f, 0.2f, 1};
  auto white = engine::Material::create("standard", Color::white());
  white->smoothness = 0;
  meshObject("Ground", Mesh::plane(40, 40), {0, 0, 0}, white).get<engine::MeshRenderer>()->castShadows = false;
  GameObject& sun = engine_->createObject("Sun");
  sun.transform().setRotation(Quat::euler(45, 0, 0));
  auto& light = sun.add<engine::Light>();
  light.intensity = 0.6f;
  light.shadows = true;
  const int lit = static_cast<int>((0.2f + 0.6f * std::sqrt(0.5f)) * 255 + 0.5f), dark = 51;
  struct Case {
    const char* name;
    bool opaqueFirst;  // drawn opaque before it turns transparent
    float alpha;
    bool shadowed;
  } cases[] = {
      {"faded to a quarter", true, 0.25f, true},
      {"faded out entirely", true, 0.0f, true},
      {"transparent from the start", false, 0.5f, false},
  };
  for (const Case& k : cases) {
    GameObject& tree = box("Tree", {0, 1, 0}, Color::green(), k.opaqueFirst ? "standard" : "transparent");
    auto& r = *tree.get<engine::MeshRenderer>();
    if (k.opaqueFirst) frame();
    engine::Material& m = r.ownMaterial();
    m.shader = "transparent";
    m.color.a = k.alpha;
    for (int i = 0; i < 2; ++i) {  // and it stays so
      const auto px = frame();
      const Vec3 p = cam.worldToScreenPoint({0, 0, 2});
      const int want = k.shadowed ? dark : lit;
      expectNear(at(px, static_cast<int>(p.x), static_cast<int>(p.y)), {want, want, want, 255}, 6,
                 std::string(k.name) + ": the patch behind it");
    }
    engine_->destroy(tree);
    engine_->tick(0.0f);
  }
}

// A lit plane with nothing over it shadows only itself: any acne shows as pixels darker than the
// plain sunlit value, strongest with the sun low.
TEST_F(RenderTest, SunlitPlaneWithNoCasterIsOneColourAtAnySunHeight) {
  camera("Camera", {0, 8, 0}, Quat::euler(35, 20, 0));  // the top row meets the ground about 90 m out
  scene().ambientLight = {0.2f, 0.2f, 0.2f, 1};
  auto white = engine::Material::create("standard", Color::white());
  white->smoothness = 0;
  meshObject("Ground", Mesh::plane(400, 400, 8), {0, 0, 0}, white);
  GameObject& sun = engine_->createObject("Sun");
  auto& light = sun.add<engine::Light>();
  light.intensity = 0.6f;
  light.shadows = true;
  for (float elevation : {70.0f, 35.0f, 12.0f}) {
    sun.transform().setRotation(Quat::euler(elevation, -50, 0));
    const int want = static_cast<int>((0.2f + 0.6f * std::sin(elevation * engine::kDeg2Rad)) * 255 + 0.5f);
    auto px = frame();
    ASSERT_GT(renderer_->lastFrameStats().shadowDrawCalls, 0) << "the plane casts into the map";
    int off = 0;
    Rgba worst{want, want, want, 255};
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const Rgba c = at(px, x, y);
        if (std::abs(c.r - want) > 2 || std::abs(c.g - want) > 2 || std::abs(c.b - want) > 2) {
          ++off;
          if (std::abs(c.r - want) > std::abs(worst.r - want)) worst = c;
        }
      }
    EXPECT_EQ(off, 0) << "sun " << elevation << " degrees up: " << off << " pixels off " << want << ", worst "
                      << worst.r;
  }
}

TEST_F(RenderTest, SpotLightFallsOffWithDistanceAndStopsAtItsCone) {
  // Looking straight down at a floor lit by a spot straight above the centre.
  camera("Camera", {0, 10, 0}, Quat::euler(90, 0, 0));
  auto mat = engine::Material::create("standard", Color::white());
  mat->smoothness = 0;
  meshObject("Floor", Mesh::plane(40, 40, 4), {0, 0, 0}, mat);
  scene().ambientLight = {0.1f, 0.1f, 0.1f, 1};
  GameObject& lamp = engine_->createObject("Lamp");
  lamp.transform().setPositionAndRotation({0, 3, 0}, Quat::euler(90, 0, 0));
  auto& spot = lamp.add<engine::Light>();
  spot.type = engine::Light::Type::Spot;
  spot.range = 6;
  spot.spotAngle = 60;
  spot.intensity = 1;
  auto px = frame();
  // Straight below: (1 - 3/6)^2 of the light; far outside the cone only the ambient.
  const int centre = static_cast<int>((0.1f + spot.attenuationAt({0, 0, 0})) * 255 + 0.5f);
  expectNear(at(px, kW / 2, kH / 2), {centre, centre, centre, 255}, 4, "under the spot");
  // 12 pixels off centre is about 2.9 m out: past the 1.7 m cone, inside the 6 m range.
  expectNear(at(px, kW / 2 + 12, kH / 2), {26, 26, 26, 255}, 3, "outside the cone");
  spot.type = engine::Light::Type::Point;
  px = frame();
  EXPECT_GT(at(px, kW / 2 + 12, kH / 2).r, 26 + 10) << "a point light reaches past the cone";
}

// A floor seen from above lit by directional lights shining straight down and point lights right
// over the centre: each light adds its share, up to four of each kind (the nearest local ones),
// the same on a floor small enough to be lit per pixel and on one large enough to take its
// directional light per vertex.
TEST_F(RenderTest, LitSurfacesAddUpToFourDirectionalAndFourNearestLocalLights) {
  camera("Camera", {0, 10, 0}, Quat::euler(90, 0, 0));
  auto mat = engine::Material::create("standard", Color::white());
  mat->smoothness = 0;
  GameObject& large = meshObject("Floor", Mesh::plane(40, 40, 4), {0, 0, 0}, mat);
  GameObject& small = meshObject("SmallFloor", Mesh::plane(12, 12, 2), {0, 0, 0}, mat);
  scene().ambientLight = {0.1f, 0.1f, 0.1f, 1};
  std::vector<GameObject*> suns, lamps;
  for (int i = 0; i < 5; ++i) {
    GameObject& sun = engine_->createObject("Sun");
    sun.transform().setRotation(Quat::euler(90, 0, 0));
    auto& l = sun.add<engine::Light>();
    l.intensity = 0.1f;
    suns.push_back(&sun);
    // Four lamps 2 m up reach the floor's centre with (1 - 2/4)^2 of 0.32; a fifth, farther
    // one would add a little but is not among the nearest four.
    GameObject& lamp = engine_->createObject("Lamp");
    lamp.transform().setPosition({0, i < 4 ? 2.0f : 3.0f, 0});
    auto& p = lamp.add<engine::Light>();
    p.type = engine::Light::Type::Point;
    p.range = 4;
    p.intensity = 0.32f;
    lamps.push_back(&lamp);
  }
  struct Case {
    int directional, local;
  } cases[] = {{0, 0}, {1, 0}, {0, 1}, {1, 2}, {3, 1}, {4, 4}, {5, 0}, {2, 5}, {5, 5}};
  for (bool largeFloor : {true, false}) {
    large.setActive(largeFloor);
    small.setActive(!largeFloor);
    for (const Case& k : cases) {
      for (int i = 0; i < 5; ++i) {
        suns[i]->setActive(i < k.directional);
        lamps[i]->setActive(i < k.local);
      }
      const float v = 0.1f + 0.1f * static_cast<float>(std::min(k.directional, 4)) +
                      0.08f * static_cast<float>(std::min(k.local, 4));
      const int want = static_cast<int>(engine::toneMapped(v) * 255 + 0.5f);
      expectNear(at(frame(), kW / 2, kH / 2), {want, want, want, 255}, 3,
                 std::string(largeFloor ? "40 m floor, " : "12 m floor, ") + std::to_string(k.directional) +
                     " directional, " + std::to_string(k.local) + " local");
    }
  }
}

// Lit colours keep their value up to the knee and roll off toward white above it instead of
// clipping, so faces lit 1.2, 2 and 4 times white still differ; the atmosphere's exposure scales
// them first.
TEST_F(RenderTest, BrightLitColoursRollOffTowardWhiteInsteadOfClipping) {
  camera();
  auto mat = engine::Material::create("standard", Color::white());
  mat->smoothness = 0;
  meshObject("Face", Mesh::quad(4, 4), {0, 0, 5}, mat);
  scene().ambientLight = {0, 0, 0, 1};
  GameObject& sun = engine_->createObject("Sun");
  auto& light = sun.add<engine::Light>();  // shines along +Z onto the face
  auto& air = engine_->createObject("Air").add<engine::Atmosphere>();
  struct Case {
    float light, exposure;
    int atLeast, atMost;  // the grey level, whatever the curve's exact shape
  } cases[] = {{0.5f, 1, 127, 128}, {0.75f, 1, 190, 192}, {1.2f, 1, 215, 245},
               {2.0f, 1, 230, 252}, {4.0f, 1, 240, 254}, {2.0f, 0.5f, 215, 235}};
  int last = 0;
  for (const Case& k : cases) {
    light.intensity = k.light;
    air.exposure = k.exposure;
    const int got = at(frame(), kW / 2, kH / 2).r;
    const std::string what = std::to_string(k.light) + " times white, exposure " + std::to_string(k.exposure);
    const int want = static_cast<int>(engine::toneMapped(k.light * k.exposure) * 255 + 0.5f);
    EXPECT_NEAR(got, want, 2) << what;
    EXPECT_GE(got, k.atLeast) << what;
    EXPECT_LE(got, k.atMost) << what;
    if (k.exposure == 1) {
      EXPECT_GT(got, last) << what << ": brighter than the one before";
      EXPECT_LT(got, 255) << what << ": not clipped";
      last = got;
    }
  }
}

// The hemisphere ambient: a face turned up takes the scene's ambient light times the sky tint,
// one turned down times the ground tint, one turned sideways the mean of the two; the same on
// a small face lit per pixel and on a large plane lit per vertex.
TEST_F(RenderTest, AmbientLightComesFromTheSkyAboveAndTheGroundBelow) {
  scene().ambientLight = {0.5f, 0.5f, 0.5f, 1};
  auto& air = engine_->createObject("Air").add<engine::Atmosphere>();
  air.skyAmbient = {1.0f, 0.8f, 0.6f, 1};
  air.groundAmbient = {0.2f, 0.4f, 0.6f, 1};
  auto mat = engine::Material::create("standard", Color::white());
  mat->smoothness = 0;
  auto& cam = camera();
  GameObject& face = meshObject("Face", Mesh::quad(4, 4), {}, mat);
  struct Case {
    const char* name;
    float pitch;  // the camera's; the face turns toward it
    float skyShare;
    Mesh mesh;
  } cases[] = {{"turned up", 90, 1, Mesh::quad(4, 4)},
               {"turned down", -90, 0, Mesh::quad(4, 4)},
               {"turned sideways", 0, 0.5f, Mesh::quad(4, 4)},
               {"a 400 m plane turned up", 90, 1, Mesh::quad(400, 400)}};
  for (const Case& k : cases) {
    const Quat r = Quat::euler(k.pitch, 0, 0);
    cam.transform().setRotation(r);
    face.transform().setPositionAndRotation(r * Vec3{0, 0, 5}, r);
    face.get<engine::MeshRenderer>()->setMesh(std::make_shared<Mesh>(k.mesh));
    auto grey = [&](float sky, float ground) {
      return static_cast<int>(0.5f * (sky * k.skyShare + ground * (1 - k.skyShare)) * 255 + 0.5f);
    };
    expectNear(at(frame(), kW / 2, kH / 2), {grey(1.0f, 0.2f), grey(0.8f, 0.4f), grey(0.6f, 0.6f), 255}, 3, k.name);
  }
}

// With an atmosphere's fog a surface d metres away keeps exp(-(density d)^2) of its own colour
// and takes the fog's for the rest, lit or unlit, and the sky behind meets the fog's colour at
// the horizon; with no fog, and in the floor picture, every surface keeps its own colour.
TEST_F(RenderTest, FogBlendsSurfacesTowardItsColourWithDistance) {
  auto& cam = camera();
  cam.clearFlags = engine::Camera::ClearFlags::Skybox;
  scene().ambientLight = {1, 1, 1, 1};
  auto& air = engine_->createObject("Air").add<engine::Atmosphere>();
  air.fogColor = {0.2f, 0.4f, 0.6f, 1};
  const Color own{0.6f, 0.5f, 0.1f, 1};
  auto lit = engine::Material::create("standard", own);
  lit->smoothness = 0;
  auto unlit = engine::Material::create("unlit", own);
  GameObject& face = meshObject("Face", Mesh::quad(4, 4), {}, lit);
  struct Case {
    const char* name;
    float distance, density;
    bool litFace, floor;
  } cases[] = {{"lit, 10 m", 10, 0.01f, true, false},       {"lit, 60 m", 60, 0.01f, true, false},
               {"lit, 150 m", 150, 0.01f, true, false},     {"unlit, 60 m", 60, 0.01f, false, false},
               {"unlit, 150 m", 150, 0.01f, false, false},  {"no fog, 150 m", 150, 0, true, false},
               {"floor picture, 150 m", 150, 0.01f, true, true}};
  for (const Case& k : cases) {
    air.fogDensity = k.density;
    renderer_->floorPicture = k.floor;
    face.get<engine::MeshRenderer>()->setMaterial(k.litFace ? lit : unlit);
    face.transform().setPosition({0, 0, k.distance});
    const float keep = k.floor ? 1.0f : air.fogKeep(k.distance);
    auto mix = [&](float fog, float c) { return static_cast<int>((fog + (c - fog) * keep) * 255 + 0.5f); };
    auto px = frame();
    expectNear(at(px, kW / 2, kH / 2), {mix(0.2f, own.r), mix(0.4f, own.g), mix(0.6f, own.b), 255}, 3, k.name);
    if (k.density > 0 && !k.floor)
      expectNear(at(px, 2, kH / 2 - 4), {51, 102, 153, 255}, 3, std::string(k.name) + ": the sky at the horizon");
  }
  renderer_->floorPicture = false;
}

// A spot near the edge of a wide floor: the floor's middle is far outside the cone but the floor
// reaches into it, so the spot still lights it there.
TEST_F(RenderTest, ASpotLightsAWideSurfaceWhoseMiddleIsOutsideItsCone) {
  camera("Camera", {3, 10, 0}, Quat::euler(90, 0, 0));
  auto mat = engine::Material::create("standard", Color::white());
  mat->smoothness = 0;
  meshObject("Floor", Mesh::plane(40, 40, 4), {20, 0, 0}, mat);
  scene().ambientLight = {0.1f, 0.1f, 0.1f, 1};
  GameObject& lamp = engine_->createObject("Lamp");
  lamp.transform().setPositionAndRotation({3, 3, 0}, Quat::euler(90, 0, 0));
  auto& spot = lamp.add<engine::Light>();
  spot.type = engine::Light::Type::Spot;
  spot.range = 6;
  spot.spotAngle = 40;
  const int centre = static_cast<int>((0.1f + spot.attenuationAt({3, 0, 0})) * 255 + 0.5f);
  expectNear(at(frame(), kW / 2, kH / 2), {centre, centre, centre, 255}, 4, "under the spot");
}

// A large floor seen at a slant takes its local lights only in the rectangle of pixels their reach
// cuts out of it (a lamp's disc, a headlight's cone, reach from behind the camera), and draws the
// rest without them: every pixel matches the same floor lit everywhere with them (one tiny face
// hidden under it, turned aside, makes it no plane, so it takes the lights over all of it).
TEST_F(RenderTest, ALargeFloorTakesLocalLightsOnlyWhereTheyReachWithTheSamePicture) {
  camera("Camera", {0, 3, -8}, Quat::euler(15, 0, 0));
  auto mat = engine::Material::create("standard", Color::white());
  mat->smoothness = 0;
  Mesh plane = Mesh::plane(60, 60, 6);
  GameObject& floor = meshObject("Floor", plane, {0, 0, 0}, mat);
  Mesh notPlane = plane;
  const auto base = static_cast<uint32_t>(notPlane.positions.size());
  for (Vec3 p : {Vec3{0, -0.5f, 0}, Vec3{0, -0.51f, 0}, Vec3{0, -0.5f, 0.01f}}) {
    notPlane.positions.push_back(p);
    notPlane.normals.push_back(Vec3::right());
    notPlane.uvs.push_back({0, 0});
  }
  notPlane.indices.insert(notPlane.indices.end(), {base, base + 1, base + 2});
  GameObject& reference = meshObject("Reference", notPlane, {0, 0, 0}, mat);
  scene().ambientLight = {0.1f, 0.1f, 0.1f, 1};
  struct Lamp {
    Vec3 at;
    Vec3 euler;
    engine::Light::Type type;
    float range, angle;
  };
  const Lamp point{{0, 1.5f, 2}, {}, engine::Light::Type::Point, 4, 0};
  const Lamp headlight{{0, 0.8f, -4}, {8, 0, 0}, engine::Light::Type::Spot, 12, 55};
  struct Case {
    const char* name;
    std::vector<Lamp> lamps;
    bool cut;  // drawn in a rectangle and bands round it
    bool lit;  // some of the floor is lit
  } cases[] = {
      {"a lamp's disc", {point}, true, true},
      {"a headlight's cone", {headlight}, true, true},
      {"a lamp and a headlight", {point, headlight}, true, true},
      {"a spot behind the camera", {{{0, 2, -12}, {20, 0, 0}, engine::Light::Type::Spot, 14, 50}}, true, true},
      {"a lamp off to the side", {{{9, 1, 4}, {}, engine::Light::Type::Point, 6, 0}}, true, true},
      {"a lamp under the floor", {{{0, -1, 2}, {}, engine::Light::Type::Point, 4, 0}}, false, false},
      {"a spot over the floor pointing up", {{{0, 1, 2}, {-90, 0, 0}, engine::Light::Type::Spot, 6, 40}}, false, false},
  };
  for (const Case& k : cases) {
    std::vector<GameObject*> made;
    for (const Lamp& l : k.lamps) {
      GameObject& o = engine_->createObject("Lamp");
      o.transform().setPositionAndRotation(l.at, Quat::euler(l.euler.x, l.euler.y, l.euler.z));
      auto& light = o.add<engine::Light>();
      light.type = l.type;
      light.range = l.range;
      light.spotAngle = l.angle;
      made.push_back(&o);
    }
    floor.setActive(false);
    reference.setActive(true);
    const auto want = frame();
    floor.setActive(true);
    reference.setActive(false);
    const auto got = frame();
    const long long cutPixels = renderer_->lastFrameStats().localLitPlanePixels;
    int off = 0, lit = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const Rgba a = at(got, x, y), b = at(want, x, y);
        off += std::abs(a.r - b.r) > 2 || std::abs(a.g - b.g) > 2 || std::abs(a.b - b.b) > 2;
        lit += b.r > 40;
      }
    EXPECT_EQ(off, 0) << k.name << ": pixels unlike the floor lit everywhere";
    EXPECT_EQ(lit > 0, k.lit) << k.name << ": " << lit << " pixels lit";
    EXPECT_EQ(cutPixels > 0, k.cut) << k.name << ": " << cutPixels << " pixels in the lights' rectangle";
    EXPECT_LT(cutPixels, kW * kH * 9 / 10) << k.name;
    for (GameObject* o : made) engine_->destroy(*o);
    engine_->tick(0);
  }
}

// Only draws that receive a shadow look the shadow map up; everything else runs without it.
TEST_F(RenderTest, ShadowLookupsRunOnlyInDrawsThatReceiveAShadow) {
  camera("Camera", {0, 12, 1}, Quat::euler(90, 0, 0));
  GameObject& ground = meshObject("Ground", Mesh::plane(40, 40), {0, 0, 0}, engine::Material::create("standard"));
  auto& groundRenderer = *ground.get<engine::MeshRenderer>();
  GameObject& caster = box("Box", {0, 1, 0}, Color::red(), "standard");
  caster.get<engine::MeshRenderer>()->receiveShadows = false;
  GameObject& sun = engine_->createObject("Sun");
  sun.transform().setRotation(Quat::euler(45, 0, 0));
  auto& light = sun.add<engine::Light>();
  struct Case {
    const char* name;
    const char* groundShader;
    bool receives, lightShadows, rendererShadows;
    int lookups;
  } cases[] = {
      {"a lit receiver", "standard", true, true, true, 1},
      {"the ground does not receive", "standard", false, true, true, 0},
      {"a transparent ground", "transparent", true, true, true, 0},
      {"an unlit ground", "unlit", true, true, true, 0},
      {"the light casts no shadow", "standard", true, false, true, 0},
      {"the renderer's shadows off", "standard", true, true, false, 0},
  };
  for (const Case& k : cases) {
    groundRenderer.material()->shader = k.groundShader;
    groundRenderer.receiveShadows = k.receives;
    light.shadows = k.lightShadows;
    renderer_->shadowSettings().enabled = k.rendererShadows;
    frame();
    EXPECT_EQ(renderer_->lastFrameStats().shadowLookups, k.lookups) << k.name;
  }
}

// A camera drawn over by a later one that clears every pixel (the sky, or a solid colour) would
// only be painted over: it does not draw. One that clears depth or nothing still shows through.
TEST_F(RenderTest, ACameraHiddenUnderALaterFullScreenClearDoesNotDraw) {
  auto& base = camera("Base");
  base.backgroundColor = {0.5f, 0.5f, 0.5f, 1};
  base.cullingMask = 1 << 0;
  auto& top = camera("Top");
  top.depth = 1;
  top.backgroundColor = {0, 0, 1, 1};
  top.cullingMask = 1 << 1;
  box("Wide", {0, 0, 6}, Color::red(), "unlit", {20, 20, 1});
  box("Small", {0, 0, 5}, Color::green(), "unlit", {1, 1, 1}).setLayer(1);
  using Clear = engine::Camera::ClearFlags;
  struct Case {
    const char* name;
    Clear topClear;
    bool topEnabled;
    bool baseDraws;
  } cases[] = {
      {"sky over it", Clear::Skybox, true, false},
      {"solid colour over it", Clear::SolidColor, true, false},
      {"depth clear over it", Clear::DepthOnly, true, true},
      {"no clear over it", Clear::Nothing, true, true},
      {"the covering camera switched off", Clear::SolidColor, false, true},
  };
  for (const Case& k : cases) {
    top.clearFlags = k.topClear;
    top.setEnabled(k.topEnabled);
    auto px = frame();
    const int sky = k.topClear == Clear::Skybox && k.topEnabled ? 1 : 0;
    const int want = (k.baseDraws ? 1 : 0) + (k.topEnabled ? 1 : 0) + sky;
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, want) << k.name;
    if (k.baseDraws) expectNear(at(px, 2, 2), {255, 0, 0, 255}, 2, std::string(k.name) + ": the base camera's box");
  }
}

// A camera given the object of its screen draws only while that object is active.
TEST_F(RenderTest, ACameraWhoseScreenIsOffDrawsNothing) {
  GameObject& screen = engine_->createObject("Screen");
  GameObject& part = screen.createChild("Part");
  auto& cam = camera("Camera");
  cam.backgroundColor = {0, 0, 1, 1};
  box("Box", {0, 0, 5}, Color::red());
  struct Case {
    const char* name;
    GameObject* screenObject;
    bool screenActive, partActive;
    bool draws;
  } cases[] = {
      {"no screen", nullptr, false, false, true},
      {"its screen up", &screen, true, true, true},
      {"its screen off", &screen, false, true, false},
      {"a part of a screen that is up", &part, true, true, true},
      {"a part of a screen that is off", &part, false, true, false},
  };
  for (const Case& k : cases) {
    screen.setActive(k.screenActive);
    part.setActive(k.partActive);
    cam.screen = k.screenObject;
    auto px = frame();
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, k.draws ? 1 : 0) << k.name;
    expectNear(at(px, kW / 2, kH / 2), k.draws ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 0, 255}, 2, k.name);
  }
}

// The floor picture benchmarks measure against: the same view, surfaces in their own colour with
// no lighting, and no shadow pass.
TEST_F(RenderTest, TheFloorPictureDrawsTheViewUnlitWithoutAShadowPass) {
  auto& cam = camera("Camera", {0, 12, 1}, Quat::euler(90, 0, 0));
  scene().ambientLight = {0.2f, 0.2f, 0.2f, 1};
  meshObject("Ground", Mesh::plane(40, 40), {0, 0, 0}, engine::Material::create("standard", {0.5f, 0.5f, 0.5f, 1}));
  box("Box", {0, 1, 0}, Color::red(), "standard");
  GameObject& sun = engine_->createObject("Sun");
  sun.transform().setRotation(Quat::euler(45, 0, 0));
  auto& light = sun.add<engine::Light>();
  light.intensity = 0.6f;
  light.shadows = true;
  auto lit = frame();
  ASSERT_GT(renderer_->lastFrameStats().shadowDrawCalls, 0);
  renderer_->floorPicture = true;
  auto floor = frame();
  EXPECT_EQ(renderer_->lastFrameStats().shadowDrawCalls, 0);
  EXPECT_EQ(renderer_->lastFrameStats().shadowLookups, 0);
  expectNear(at(floor, 2, 2), {128, 128, 128, 255}, 2, "the ground in its own colour");
  const Vec3 boxTop = cam.worldToScreenPoint({0, 2, 0});
  expectNear(at(floor, static_cast<int>(boxTop.x), static_cast<int>(boxTop.y)), {255, 0, 0, 255}, 2,
             "the box in its own colour");
  EXPECT_NE(at(lit, 2, 2).r, at(floor, 2, 2).r) << "the lit picture differs";
}

TEST_F(RenderTest, CullingMaskDropsALayerAndInactiveThingsDrawNothing) {
  auto& cam = camera();
  box("Left", {-2.5f, 0, 8}, Color::red());
  GameObject& right = box("Right", {2.5f, 0, 8}, Color::green());
  right.setLayer(3);
  auto px = frame();
  expectNear(at(px, kW / 4, kH / 2), {255, 0, 0, 255}, 2, "left, layer 0");
  expectNear(at(px, 3 * kW / 4, kH / 2), {0, 255, 0, 255}, 2, "right, layer 3");
  cam.cullingMask = ~(1 << 3);
  px = frame();
  expectNear(at(px, 3 * kW / 4, kH / 2), {0, 0, 255, 255}, 2, "layer 3 left out");
  EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 1);
  cam.cullingMask = ~0;

  GameObject& parent = engine_->createObject("Parent");
  right.setParent(&parent);
  struct Case {
    const char* name;
    std::function<void(bool)> hide;
  } cases[] = {
      {"object inactive", [&](bool h) { right.setActive(!h); }},
      {"parent inactive", [&](bool h) { parent.setActive(!h); }},
      {"renderer disabled", [&](bool h) { right.get<engine::MeshRenderer>()->setEnabled(!h); }},
  };
  for (const Case& k : cases) {
    k.hide(true);
    expectNear(at(frame(), 3 * kW / 4, kH / 2), {0, 0, 255, 255}, 2, k.name);
    k.hide(false);
    expectNear(at(frame(), 3 * kW / 4, kH / 2), {0, 255, 0, 255}, 2, std::string(k.name) + " back");
  }
}

TEST_F(RenderTest, TransparentSurfacesBlendOverWhatIsBehindThem) {
  camera();
  // Built first and nearest, yet drawn after the opaque box it covers.
  auto glass = engine::Material::create("transparent", {0, 1, 0, 0.5f});
  glass->smoothness = 0;
  scene().ambientLight = Color::white();
  meshObject("Glass", Mesh::quad(6, 6), {0, 0, 3}, glass);
  box("Behind", {0, 0, 8}, Color::red());
  // Lit full white, the panes' colours come through the highlight roll-off.
  const float lit = engine::toneMapped(1.0f);
  auto grey = [](float v) { return static_cast<int>(v * 255 + 0.5f); };
  auto px = frame();
  expectNear(at(px, kW / 2, kH / 2), {128, grey(0.5f * lit), 0, 255}, 3, "glass over the red box");
  expectNear(at(px, kW / 2 + 12, kH / 2), {0, grey(0.5f * lit), 128, 255}, 3, "glass over the clear colour");

  // A second pane between the glass and the box, built after the glass: back to front it goes
  // first (white over red, then the green glass); in scene order green would go under white.
  auto tint = engine::Material::create("transparent", {1, 1, 1, 0.5f});
  tint->smoothness = 0;
  meshObject("Tint", Mesh::quad(1.5f, 1.5f), {0, 0, 5}, tint);
  px = frame();
  const float r = 0.5f * (0.5f * lit + 0.5f), g = 0.5f * lit + 0.5f * (0.5f * lit), b = 0.5f * (0.5f * lit);
  expectNear(at(px, kW / 2, kH / 2), {grey(r), grey(g), grey(b), 255}, 3, "two panes back to front");
}

// A blended surface faded to no opacity (the chase camera's occluder fade at its end) is not
// drawn at all: the picture is the same, and the draw and its pixels are saved.
TEST_F(RenderTest, BlendedSurfacesAtNoOpacityAreNotDrawn) {
  camera();
  box("Behind", {0, 0, 8}, Color::red());
  const auto alone = frame();
  const int draws = renderer_->lastFrameStats().drawCalls;
  for (const char* shader : {"transparent", "particle"}) {
    auto faded = engine::Material::create(shader, {0, 1, 0, 0});
    GameObject& pane = meshObject("Pane", Mesh::quad(6, 6), {0, 0, 3}, faded);
    auto px = frame();
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, draws) << shader;
    expectNear(at(px, kW / 2, kH / 2), at(alone, kW / 2, kH / 2), 0, shader);
    faded->color.a = 0.5f;  // a little opacity and it draws again
    px = frame();
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, draws + 1) << shader;
    EXPECT_LT(at(px, kW / 2, kH / 2).r, 200) << shader;  // half the red box shows through
    pane.setActive(false);
  }
}

#ifndef __EMSCRIPTEN__
// (The browser's GLES 3.0 has no counting sample query, only "any samples passed"; the render
// tests are skipped there anyway, having no GL context.)

// The ground goes after what stands on it: a wall far down a plane whose middle is nearer the
// camera hides part of the plane, and those pixels of the plane are never drawn (every pixel
// passes the depth test once at most).
TEST_F(RenderTest, LargePlanesDrawAfterWhatStandsOnThem) {
  camera("Camera", {0, 2, 0}, Quat::euler(10, 0, 0));
  meshObject("Ground", Mesh::plane(40, 40), {0, 0, 6}, engine::Material::create("standard", Color::white()));
  box("Wall", {0, 10, 14}, Color::red(), "standard", {30, 20, 1});  // all the picture above the plane
  GLuint query = 0;
  glGenQueries(1, &query);
  glBeginQuery(GL_SAMPLES_PASSED, query);
  auto px = frame();
  glEndQuery(GL_SAMPLES_PASSED);
  GLuint samples = 0;
  glGetQueryObjectuiv(query, GL_QUERY_RESULT, &samples);
  glDeleteQueries(1, &query);
  EXPECT_LE(samples, static_cast<GLuint>(kW * kH));
  EXPECT_GT(at(px, kW / 2, kH / 2).r, 0) << "the wall is in the middle of the picture";
}
#endif

// A large plane is left out where an opaque plane in front of it covers it, only there: seen from
// above, a lower plane (red) and, over its right half, a large plane (green) lifted off it. Every
// pixel is one of the two (a hole cut too large shows the clear colour), pixels are left out only
// where the plane in front tiles its rectangle, lies between the eye and the plane it hides and is
// parallel to it, and a notch in a cover shows the plane under it.
TEST_F(RenderTest, ALargePlaneIsLeftOutOnlyWherePlanesInFrontOfItHideIt) {
  struct Case {
    const char* what;
    const char* lowerShader;
    float coverHeight;  // above the lower plane; negative: under it
    float coverTilt;    // degrees about z
    bool notch;         // one of the cover's four cells is left out, the one in view
    bool cut;           // pixels of the lower plane are left out
  };
  const Case cases[] = {
      {"a cover over the right half, unlit", "unlit", 0.5f, 0, false, true},
      {"a cover over the right half, lit with a lamp at its edge", "standard", 0.5f, 0, false, true},
      {"a cover with a notch in view", "unlit", 0.5f, 0, true, false},
      // Then the plane hides the cover: the cover is left out, wholly.
      {"a cover under the plane", "unlit", -0.5f, 0, false, true},
      {"a tilted cover", "unlit", 0.5f, 1, false, false},
  };
  camera("Camera", {0, 10, 0}, Quat::euler(90, 0, 0));
  scene().ambientLight = Color::white();
  for (const Case& c : cases) {
    std::vector<GameObject*> made;
    made.push_back(&meshObject("Lower", Mesh::plane(200, 200, 4), {0, 0, 0}, engine::Material::create(c.lowerShader, Color::red())));
    if (std::string(c.lowerShader) == "standard") {
      GameObject& lamp = engine_->createObject("Lamp");
      made.push_back(&lamp);
      lamp.transform().setPosition({-1, 1, 0});
      auto& l = lamp.add<engine::Light>();
      l.type = engine::Light::Type::Point;
      l.range = 3;
      l.intensity = 2;
    }
    // The cover's left edge runs down the middle of the picture; its cells are 15 m.
    Mesh cover = Mesh::plane(30, 30, 2);
    if (c.notch) {
      // Drop the cell nearest the eye on the left and the -z side: the one in view.
      std::vector<uint32_t> kept;
      for (size_t t = 0; t < cover.indices.size(); t += 3) {
        Vec3 centre{};
        for (int k = 0; k < 3; ++k) centre = centre + cover.positions[cover.indices[t + k]] * (1.0f / 3);
        if (centre.x < 0 && centre.z < 0) continue;
        kept.insert(kept.end(), cover.indices.begin() + static_cast<long>(t), cover.indices.begin() + static_cast<long>(t) + 3);
      }
      cover.indices = kept;
    }
    GameObject& top = meshObject("Cover", std::move(cover), {15, c.coverHeight, 0},
                                 engine::Material::create("unlit", Color::green()));
    top.transform().setLocalRotation(Quat::euler(0, 0, c.coverTilt));
    made.push_back(&top);
    auto px = frame();
    int red = 0, green = 0, other = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const Rgba p = at(px, x, y);
        if (p.g > 200 && p.r < 50 && p.b < 50)
          ++green;
        else if (p.r > 100 && p.b < 50)
          ++red;
        else
          ++other;
      }
    EXPECT_EQ(other, 0) << c.what << ": the clear colour shows through";
    const bool coverShows = c.coverHeight > 0;
    if (coverShows) {
      EXPECT_GT(green, kW * kH / 8) << c.what;
      EXPECT_GT(red, kW * kH / 4) << c.what;
      const Rgba rightMiddle = at(px, kW * 3 / 4, kH / 2);
      EXPECT_GT(rightMiddle.g, 200) << c.what << ": the cover's middle";
    } else {
      EXPECT_EQ(green, 0) << c.what;
    }
    if (c.notch) {
      // The notch is the quarter of the cover toward the picture's bottom (-z) on its left.
      int notchRed = 0;
      for (int y = 2; y < kH / 2 - 2; ++y)
        for (int x = kW / 2 + 2; x < kW / 2 + 12; ++x) notchRed += at(px, x, y).r > 100 ? 1 : 0;
      EXPECT_GT(notchRed, 0) << c.what << ": the plane shows through the notch";
    }
    const long long hidden = renderer_->lastFrameStats().hiddenPlanePixels;
    if (c.cut)
      EXPECT_GT(hidden, kW * kH / 4) << c.what;
    else
      EXPECT_EQ(hidden, 0) << c.what;
    for (GameObject* o : made) o->setActive(false);
  }
}

TEST_F(RenderTest, CamerasDrawInDepthOrderAndDepthOnlyDrawsOver) {
  // The overlay camera comes first in the scene but has the higher depth.
  auto& over = camera("Over");
  over.depth = 2;
  over.clearFlags = engine::Camera::ClearFlags::DepthOnly;
  over.cullingMask = 1 << 1;
  auto& base = camera("Base");
  base.depth = 0;
  base.backgroundColor = {0.5f, 0.5f, 0.5f, 1};
  base.cullingMask = 1 << 0;
  box("Near", {0, 0, 5}, Color::red());
  box("Far", {0, 0, 9}, Color::green(), "unlit", {3, 3, 3}).setLayer(1);
  auto px = frame();
  expectNear(at(px, kW / 2, kH / 2), {0, 255, 0, 255}, 2, "the far box after the depth clear");
  expectNear(at(px, 1, 1), {128, 128, 128, 255}, 2, "the base camera's clear colour");
  over.clearFlags = engine::Camera::ClearFlags::Nothing;
  px = frame();
  expectNear(at(px, kW / 2, kH / 2), {255, 0, 0, 255}, 2, "without the depth clear the near box wins");
  over.depth = -1;  // now first: the base camera's clear wipes it
  px = frame();
  expectNear(at(px, kW / 2, kH / 2), {255, 0, 0, 255}, 2, "base last");
  expectNear(at(px, kW / 2 + 10, kH / 2), {128, 128, 128, 255}, 2, "base last, around the box");
}

TEST_F(RenderTest, SkyboxIsAGradientFromTheBackgroundThatDimsWithTheAmbientLight) {
  auto& cam = camera();
  cam.clearFlags = engine::Camera::ClearFlags::Skybox;
  cam.transform().setRotation(Quat::euler(-30, 0, 0));  // looking up: the horizon along the bottom edge
  scene().ambientLight = Color::white();
  auto day = frame();
  scene().ambientLight = {0.1f, 0.1f, 0.1f, 1};
  auto night = frame();
  Rgba top = at(day, kW / 2, kH - 1), low = at(day, kW / 2, 0);
  EXPECT_GT(low.r + low.g + low.b, top.r + top.g + top.b) << "paler towards the horizon";
  EXPECT_GT(top.b, top.r) << "the zenith takes the background's blue";
  Rgba nightTop = at(night, kW / 2, kH - 1);
  EXPECT_LT(nightTop.b, top.b * 3 / 4) << "night sky darker";
  EXPECT_GT(nightTop.b, 0) << "but not black";
}

TEST_F(RenderTest, MainTextureScaleAndOffsetPickTheTexels) {
  camera();
  // Eight texels: red on the left half, green on the right (wide enough that filtering between
  // neighbours stays inside one colour where the probes look).
  auto tex = std::make_shared<engine::Texture>("halves", 8, 1);
  for (int x = 0; x < 8; ++x) tex->setPixel(x, 0, x < 4 ? Color::red() : Color::green());
  auto mat = engine::Material::create("unlit", Color::white());
  mat->mainTexture = tex;
  // The quad faces -Z, so its u runs left to right as the camera sees it.
  meshObject("Card", Mesh::quad(4, 4), {0, 0, 4}, mat);
  auto px = frame();
  const int l = kW / 2 - 8, r = kW / 2 + 8;
  expectNear(at(px, l, kH / 2), {255, 0, 0, 255}, 2, "left texel");
  expectNear(at(px, r, kH / 2), {0, 255, 0, 255}, 2, "right texel");
  mat->mainTextureOffset = {0.5f, 0};  // tiled: the halves swap
  px = frame();
  expectNear(at(px, l, kH / 2), {0, 255, 0, 255}, 2, "offset left");
  expectNear(at(px, r, kH / 2), {255, 0, 0, 255}, 2, "offset right");
}

TEST_F(RenderTest, ParticlesDrawAsBlendedBillboardsFacingTheCamera) {
  auto& cam = camera();
  cam.backgroundColor = Color::black();
  GameObject& o = engine_->createObject("Sparks");
  o.transform().setPosition({0, 0, 5});
  auto& ps = stillParticles(o, {1, 1, 0, 0.5f});
  ps.Emit(1);
  auto px = frame();
  expectNear(at(px, kW / 2, kH / 2), {128, 128, 0, 255}, 3, "half-transparent yellow disc centre");
  expectNear(at(px, 1, 1), {0, 0, 0, 255}, 2, "outside the disc");
  // Seen from the side the billboard still faces the camera.
  cam.transform().setPositionAndRotation({-5, 0, 5}, Quat::euler(0, 90, 0));
  px = frame();
  expectNear(at(px, kW / 2, kH / 2), {128, 128, 0, 255}, 3, "from the side");

  // A fast particle (rain) draws as a streak along its motion: 0.4 m wide, about 1.7 m long.
  cam.transform().setPositionAndRotation({}, Quat::identity());
  ps.Clear();
  ps.startSpeed = 40;
  ps.direction = {0, 1, 0};
  ps.startSize = 0.4f;
  ps.Emit(1);
  px = frame();
  EXPECT_GT(at(px, kW / 2, kH / 2 + 3).r, 60) << "0.4 m along the streak";
  EXPECT_LT(at(px, kW / 2 + 3, kH / 2).r, 5) << "0.4 m across it";

  // Only the particles in view are drawn (two triangles each); none in view, no draw at all.
  ps.Clear();
  ps.startSpeed = 0;
  ps.Emit(1);  // ahead of the camera
  frame();
  const int withOne = renderer_->lastFrameStats().triangles;
  const int draws = renderer_->lastFrameStats().drawCalls;
  o.transform().setPosition({0, 0, -5});  // behind it
  ps.Emit(1);
  o.transform().setPosition({30, 0, 5});  // far to its right
  ps.Emit(1);
  frame();
  EXPECT_EQ(renderer_->lastFrameStats().triangles, withOne) << "one of three in view";
  ps.Clear();
  ps.Emit(2);
  frame();
  EXPECT_EQ(renderer_->lastFrameStats().drawCalls, draws - 1) << "none in view";
}

// An untextured particle is a soft disc: full inside half its radius, fading to nothing at its
// rim. Every pixel round it shows that disc, whatever shape the sprite is drawn as.
TEST_F(RenderTest, AnUntexturedParticleIsASoftDiscUpToItsRim) {
  auto& cam = camera();
  cam.backgroundColor = Color::black();
  GameObject& o = engine_->createObject("Flake");
  o.transform().setPosition({0, 0, 2.5f});
  auto& ps = stillParticles(o, Color::white());
  ps.Emit(1);
  const auto px = frame();
  // Pixels per metre at the particle's distance, for a 60 degree vertical view.
  const double radius = kH * 0.5 / std::tan(30.0 * 3.14159265358979 / 180.0) / 2.5;
  int rim = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const double r = std::hypot(x + 0.5 - kW / 2.0, y + 0.5 - kH / 2.0) / radius;
      const double t = std::clamp((r - 0.5) / 0.5, 0.0, 1.0);
      const int want = static_cast<int>(std::lround(255.0 * (1.0 - t * t * (3.0 - 2.0 * t))));
      if (r > 0.85 && r < 1.0) ++rim;
      ASSERT_NEAR(at(px, x, y).r, want, 4) << "pixel " << x << "," << y << " at " << r << " of the radius";
    }
  EXPECT_GT(rim, 0) << "the disc's rim is in the picture";
}

TEST_F(RenderTest, ScreenQuadsLandOnTheirPixelsFromTheBottomLeft) {
  // 2x2 texels: red, green along the bottom row; blue, white along the top.
  engine::Texture tex("corners", 2, 2);
  tex.setPixel(0, 0, Color::red());
  tex.setPixel(1, 0, Color::green());
  tex.setPixel(0, 1, {0, 0, 1, 1});
  tex.setPixel(1, 1, Color::white());
  struct Case {
    const char* name;
    std::array<Vec2, 4> corners;  // bottom-left, top-left, top-right, bottom-right of the quad
    const engine::Texture* texture;
    std::array<std::pair<Vec2, Rgba>, 3> probes;
  } cases[] = {
      {"upright",
       {Vec2{8, 8}, Vec2{8, 24}, Vec2{24, 24}, Vec2{24, 8}},
       &tex,
       {{{{10, 10}, {255, 0, 0, 255}}, {{22, 10}, {0, 255, 0, 255}}, {{10, 22}, {0, 0, 255, 255}}}}},
      {"turned a quarter clockwise",
       {Vec2{8, 24}, Vec2{24, 24}, Vec2{24, 8}, Vec2{8, 8}},
       &tex,
       {{{{10, 22}, {255, 0, 0, 255}}, {{10, 10}, {0, 255, 0, 255}}, {{22, 22}, {0, 0, 255, 255}}}}},
      {"diamond",
       {Vec2{16, 4}, Vec2{4, 16}, Vec2{16, 28}, Vec2{28, 16}},
       nullptr,
       {{{{16, 16}, {255, 255, 255, 255}}, {{5, 5}, {0, 0, 0, 255}}, {{27, 27}, {0, 0, 0, 255}}}}},
  };
  for (const Case& k : cases) {
    engine::Quad2D q;
    q.corners = k.corners;
    q.texture = k.texture;
    renderer_->overlay().add(q);
    auto px = frame();
    for (const auto& [p, want] : k.probes)
      expectNear(at(px, static_cast<int>(p.x), static_cast<int>(p.y)), want, 2,
                 std::string(k.name) + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
  }
}

TEST_F(RenderTest, ACoverageTextureDrawsTheSamePixelsAsWhiteRgbaWithThatAlpha) {
  // The glyph page's one-byte texels must sample as (1, 1, 1, coverage), like the white RGBA
  // page it replaces: tinted, blended over a background, texel by texel.
  const uint8_t coverage[4] = {0, 64, 191, 255};
  engine::Texture one("coverage", 2, 2, engine::Texture::Format::Coverage);
  engine::Texture four("rgba", 2, 2);
  for (int i = 0; i < 4; ++i) {
    one.setPixel(i % 2, i / 2, {1, 1, 1, coverage[i] / 255.0f});
    four.setPixel(i % 2, i / 2, {1, 1, 1, coverage[i] / 255.0f});
  }
  auto draw = [&](const engine::Texture& t) {
    renderer_->overlay().rect({0, 0}, {kW, kH}, {0.2f, 0.4f, 0.6f, 1});
    renderer_->overlay().rect({8, 8}, {24, 24}, {1, 0.5f, 0.25f, 1}, &t);
    return frame();
  };
  const auto rgba = draw(four);
  const auto cov = draw(one);
  for (const auto& [x, y] : {std::pair{10, 10}, {22, 10}, {10, 22}, {22, 22}, {16, 16}, {40, 40}}) {
    const Rgba a = at(rgba, x, y), b = at(cov, x, y);
    const std::string where = std::to_string(x) + "," + std::to_string(y);
    EXPECT_EQ(b.r, a.r) << where;
    EXPECT_EQ(b.g, a.g) << where;
    EXPECT_EQ(b.b, a.b) << where;
  }
  expectNear(at(cov, 10, 10), {51, 102, 153, 255}, 2, "no coverage shows the background");
  expectNear(at(cov, 22, 22), {255, 128, 64, 255}, 2, "full coverage shows the tint");
}

TEST_F(RenderTest, ScreenLayerDrawsUiThenOverlayBatchingQuadsThatShareATexture) {
  engine::Texture a("a", 1, 1), b("b", 1, 1);
  a.fill(Color::red());
  b.fill(Color::green());
  renderer_->setUiPainter([&](engine::DrawList2D& list) {
    list.rect({0, 0}, {kW, kH}, Color::white(), &a);
    list.rect({0, 0}, {kW / 2.0f, kH}, {1, 1, 1, 0.5f}, &a);  // same texture: one draw with the first
    list.rect({0, 0}, {8, 8}, {0, 0, 0, 1});
  });
  renderer_->overlay().rect({kW / 2.0f, 0}, {kW, kH}, Color::white(), &b);
  auto px = frame();
  expectNear(at(px, 20, 20), {255, 0, 0, 255}, 2, "ui");
  expectNear(at(px, 2, 2), {0, 0, 0, 255}, 2, "flat ui quad");
  expectNear(at(px, 50, 20), {0, 255, 0, 255}, 2, "overlay above the ui");
  EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 3);
  EXPECT_EQ(renderer_->lastFrameStats().triangles, 8);
  px = frame();
  expectNear(at(px, 50, 20), {255, 0, 0, 255}, 2, "the overlay lasts one picture");
}

TEST_F(RenderTest, OverlayOnlyClearsAndDrawsJustTheScreenLayer) {
  camera();
  box("Box", {0, 0, 5}, Color::red());
  renderer_->overlay().rect({0, 0}, {10, 10}, Color::green());
  renderer_->renderOverlayOnly();
  auto px = renderer_->readPixels(kW, kH);
  expectNear(at(px, 5, 5), {0, 255, 0, 255}, 2, "overlay");
  expectNear(at(px, kW / 2, kH / 2), {0, 0, 0, 255}, 2, "no scene");
  EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 1);
}

TEST_F(RenderTest, ReadPixelsGivesRowZeroAtTheBottom) {
  renderer_->overlay().rect({0, 0}, {kW, kH / 2.0f}, Color::red());
  renderer_->overlay().rect({0, kH / 2.0f}, {kW, kH}, Color::green());
  renderer_->render();
  auto px = renderer_->readPixels(kW, kH);
  ASSERT_EQ(px.size(), static_cast<size_t>(kW * kH * 4));
  EXPECT_EQ(px[0], 255);
  EXPECT_EQ(px[1], 0);
  const size_t lastRow = static_cast<size_t>(kH - 1) * kW * 4;
  EXPECT_EQ(px[lastRow], 0);
  EXPECT_EQ(px[lastRow + 1], 255);
}

TEST_F(RenderTest, ScreenTexturesDropTheirGpuCopyOnceNoLongerDrawn) {
  // Screen quads hold plain pointers, so a texture not drawn for a couple of seconds goes.
  engine::Texture banner("banner", 4, 4);
  renderer_->overlay().rect({0, 0}, {8, 8}, Color::white(), &banner);
  renderer_->render();
  EXPECT_EQ(renderer_->lastFrameStats().texturesResident, 1);
  for (int i = 0; i < 60; ++i) renderer_->render();
  EXPECT_EQ(renderer_->lastFrameStats().texturesResident, 1) << "kept through a short gap";
  for (int i = 0; i < 120; ++i) renderer_->render();
  EXPECT_EQ(renderer_->lastFrameStats().texturesResident, 0);
}

#ifndef __EMSCRIPTEN__
// (The browser's GLES 3.0 headers have no texture level queries; the render tests are skipped
// there anyway, having no GL context.)

// The width of mip level 1 of the GL texture whose level 0 is size x size (there is one such
// here), or -1 when none is.
int mipOneWidthOfTheTextureSized(int size) {
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  int found = -1;
  for (GLuint id = 1; id < 4096 && found < 0; ++id) {
    if (!glIsTexture(id)) continue;
    glBindTexture(GL_TEXTURE_2D, id);
    GLint w = 0, h = 0, w1 = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    if (w != size || h != size) continue;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &w1);
    found = w1;
  }
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
  return found;
}

TEST_F(RenderTest, OnlyATextureDrawnOnASurfaceGetsMipLevels) {
  // Screen quads sample level 0 only: a mip chain would be driver memory for nothing.
  camera();
  auto badge = engine::Texture::solid("badge", Color::red(), 24);
  renderer_->overlay().rect({0, 0}, {8, 8}, Color::white(), badge.get());
  auto px = frame();
  EXPECT_EQ(mipOneWidthOfTheTextureSized(24), 0) << "on screen only: level 0 alone";
  expectNear(at(px, 4, 4), {255, 0, 0, 255}, 2, "the badge");
  // The same texture on a surface far enough away to sample its smaller levels.
  auto mat = engine::Material::create("unlit", Color::white());
  mat->mainTexture = badge;
  meshObject("Card", Mesh::quad(4, 4), {0, 0, 4}, mat);
  renderer_->overlay().rect({0, 0}, {8, 8}, Color::white(), badge.get());
  px = frame();
  EXPECT_EQ(mipOneWidthOfTheTextureSized(24), 12) << "drawn on a surface: its mip chain is made";
  expectNear(at(px, kW / 2, kH / 2), {255, 0, 0, 255}, 2, "the card");
}
#endif

TEST_F(RenderTest, EditedMeshesAndTexturesUploadAgainAndFreedOnesLeaveTheGpu) {
  camera();
  auto tex = engine::Texture::solid("paint", Color::red());
  auto mat = engine::Material::create("unlit", Color::white());
  mat->mainTexture = tex;
  GameObject& o = meshObject("Box", Mesh::box({1, 1, 1}), {0, 0, 5}, mat);
  auto& mr = *o.get<engine::MeshRenderer>();
  auto px = frame();
  const auto& s = renderer_->lastFrameStats();
  EXPECT_EQ(s.meshUploads, 1);
  EXPECT_EQ(s.textureUploads, 1);
  expectNear(at(px, kW / 2 + 8, kH / 2), {0, 0, 255, 255}, 2, "small box");
  frame();
  EXPECT_EQ(s.meshUploads, 0) << "cached while unchanged";
  EXPECT_EQ(s.textureUploads, 0);

  for (Vec3& p : mr.mesh()->positions) p = p * 4.0f;
  mr.mesh()->markChanged();
  tex->fill(Color::green());  // marks it changed
  px = frame();
  EXPECT_EQ(s.meshUploads, 1);
  EXPECT_EQ(s.textureUploads, 1);
  expectNear(at(px, kW / 2 + 8, kH / 2), {0, 255, 0, 255}, 2, "grown box, new paint");
  EXPECT_EQ(s.meshesResident, 1);
  EXPECT_EQ(s.texturesResident, 1);

  mr.setMesh(std::make_shared<Mesh>(Mesh::box({1, 1, 1})));  // the old mesh has no owner now
  mat->mainTexture = engine::Texture::solid("other", Color::red());
  tex.reset();
  frame();
  EXPECT_EQ(s.meshesResident, 1) << "the replaced mesh's buffers are freed";
  EXPECT_EQ(s.texturesResident, 1) << "the replaced texture is freed";
  engine_->destroy(o);
  mat->mainTexture.reset();
  engine_->tick(16'666'667);  // frees the object, renders once
  frame();
  EXPECT_EQ(s.meshesResident, 0);
  EXPECT_EQ(s.texturesResident, 0);
}

TEST_F(RenderTest, ATexturePaintedOnNeedIsPaintedAtItsFirstUploadAndLetGoAfter) {
  camera();
  int paints = 0;
  auto tex = engine::Texture::paintedOnNeed("halves", 8, 1, [&paints](engine::Texture& t) {
    ++paints;
    engine::Texture eager("halves", 8, 1);
    for (int x = 0; x < 8; ++x) eager.setPixel(x, 0, x < 4 ? Color::red() : Color::green());
    t.pixels = eager.pixels;
  });
  auto mat = engine::Material::create("unlit", Color::white());
  mat->mainTexture = tex;
  meshObject("Card", Mesh::quad(4, 4), {0, 0, 4}, mat);
  EXPECT_EQ(paints, 0) << "nothing painted before it is drawn";
  auto px = frame();
  EXPECT_EQ(paints, 1);
  expectNear(at(px, kW / 2 - 8, kH / 2), {255, 0, 0, 255}, 2, "left texel");
  expectNear(at(px, kW / 2 + 8, kH / 2), {0, 255, 0, 255}, 2, "right texel");
  EXPECT_FALSE(tex->holdsPixels()) << "the driver's copy is the only one";
  for (int i = 0; i < 3; ++i) px = frame();
  EXPECT_EQ(paints, 1) << "later frames draw the uploaded copy";
  EXPECT_EQ(renderer_->lastFrameStats().textureUploads, 0);
  expectNear(at(px, kW / 2 - 8, kH / 2), {255, 0, 0, 255}, 2, "left texel, later");
}

// The renderer's shaders stay inside OpenGL ES 3.0 (WebGL 2 in a browser, where a shader that
// does not compile only shows at run time): every program and every lit variant compiles and
// links in an ES 3.0 context of the local driver, as it does in the desktop core context.

// A hidden window with an ES 3.0 context, current while it lives; the test binary's core
// context is made current again by each render test's own set-up.
struct EsContext {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::string error;

  EsContext() {
    gltest::HiddenContext& core = gltest::HiddenContext::get();  // SDL started once per binary
    if (!core.error.empty()) {
      error = core.error;
      return;
    }
    gltest::openHiddenGl(window, context, error, SDL_GL_CONTEXT_PROFILE_ES, 3, 0, "OpenGL ES 3.0", 16, 16);
    // Later windows of this binary ask for the core context again.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    if (context && SDL_GL_MakeCurrent(window, context) != 0) error = SDL_GetError();
  }
  ~EsContext() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
  }
  EsContext(const EsContext&) = delete;
  EsContext& operator=(const EsContext&) = delete;
};

TEST(GlesShaders, EveryProgramAndLitVariantLinksInAnEs30Context) {
  CARPARK_SKIP_IN_WASM("a second GL context");
  EsContext es;
  if (!es.error.empty()) GTEST_SKIP() << es.error;
  ASSERT_FALSE(epoxy_is_desktop_gl()) << "the context is desktop GL";
  namespace gl = engine::gl;
  auto links = [](const char* name, const char* vs, const char* fs, const std::string& defines,
                  const char* common) {
    try {
      gl::linkProgram(name, vs, fs, defines.c_str(), common);
    } catch (const std::runtime_error& e) {
      ADD_FAILURE() << defines << e.what();
    }
  };
  links("shadow", gl::kShadowVertex, gl::kShadowFragment, "", "");
  links("sky", gl::kSkyVertex, gl::kSkyFragment, "", "");
  for (int round : {0, 1})
    links("sprite", gl::kSpriteVertex, gl::kSpriteFragment, "#define ROUND " + std::to_string(round) + "\n", "");
  for (int fog : {0, 1}) links("unlit", gl::kMeshUnlitVertex, gl::kMeshUnlitFragment, "#define FOG " + std::to_string(fog) + "\n", "");
  for (int shadow : {0, 1})
    for (int flat : {0, 1})
      for (int fog : {0, 1})
        for (int directional : {0, 1, gl::kMaxDirectionalLights})
          for (int local : {0, 2, gl::kMaxLocalLights}) {
            char defines[160];
            std::snprintf(defines, sizeof defines,
                          "#define SHADOW %d\n#define FLAT %d\n#define FOG %d\n#define DIRECTIONAL %d\n#define LOCAL %d\n",
                          shadow, flat, fog, directional, local);
            links("lit", gl::kMeshVertex, gl::kMeshFragment, defines, gl::kLitCommon);
          }
}

}  // namespace
