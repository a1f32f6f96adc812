// The assets room: every recipe makes its asset once, under its name; loaded assets go in by
// name; and each engine has a room of its own, whose assets go with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/TestLayouts.h"
#include "content/assets/Assets.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"

namespace {

using content::Assets;

template <class T, class CheckName>
void everyRecipeMakesOneAsset(content::Shelf<T>& shelf, CheckName checkName) {
  std::vector<std::string> names = shelf.names();
  ASSERT_FALSE(names.empty());
  for (const std::string& n : names) {
    const std::shared_ptr<T>& first = shelf.get(n);
    ASSERT_NE(first, nullptr) << n;
    EXPECT_EQ(shelf.get(n).get(), first.get()) << n << " made twice";
    checkName(n, *first);
  }
}

TEST(Assets, EveryRecipeMakesItsAssetOnceUnderItsName) {
  Assets a;
  everyRecipeMakesOneAsset(a.textures, [](const std::string& n, const engine::Texture& t) {
    EXPECT_EQ(t.name, n);
    EXPECT_TRUE(t.hasPixels()) << n;
    // A texture painted on need paints at the size it said (the renderer uploads that size).
    EXPECT_NO_THROW(t.rgba()) << n;
    EXPECT_TRUE(t.holdsPixels()) << n;
  });
  everyRecipeMakesOneAsset(a.sounds, [](const std::string& n, const engine::AudioClip& c) {
    EXPECT_EQ(c.name, n);
    ASSERT_GT(c.sampleRate, 0) << n;
    ASSERT_FALSE(c.samples.empty()) << n;
    EXPECT_NEAR(c.length, static_cast<float>(c.samples.size()) / static_cast<float>(c.sampleRate), 1e-3f) << n;
  });
  everyRecipeMakesOneAsset(a.meshes, [](const std::string& n, const engine::Mesh& m) {
    EXPECT_FALSE(m.indices.empty()) << n;
    EXPECT_EQ(m.positions.size(), m.normals.size()) << n;
  });
  everyRecipeMakesOneAsset(a.materials, [](const std::string&, const engine::Material&) {});
  // The game's sets by number: the garage's eleven paints and tyres and five decals.
  for (int k = 0; k < 11; ++k) {
    EXPECT_TRUE(a.textures.has("Paint" + std::to_string(k))) << k;
    EXPECT_TRUE(a.textures.has("Tyre" + std::to_string(k))) << k;
  }
  for (int k = 0; k < 5; ++k) EXPECT_TRUE(a.textures.has("Decal" + std::to_string(k))) << k;
}

TEST(Assets, AnUnknownNameIsAnErrorAndALoadedAssetIsFoundByItsName) {
  Assets a;
  EXPECT_THROW(a.mesh("no such mesh"), std::out_of_range);
  EXPECT_FALSE(a.meshes.has("model/body"));

  auto loaded = std::make_shared<engine::Mesh>(engine::Mesh::box({1, 2, 3}));
  a.meshes.put("model/body", loaded);
  EXPECT_TRUE(a.meshes.has("model/body"));
  EXPECT_EQ(a.mesh("model/body"), loaded);
  // A loaded asset takes the place of the made one of its name.
  auto sky = std::make_shared<engine::Mesh>(engine::Mesh::plane(10, 10));
  a.meshes.put("sky", sky);
  EXPECT_EQ(a.mesh("sky"), sky);
  std::vector<std::string> names = a.meshes.names();
  EXPECT_EQ(std::count(names.begin(), names.end(), "sky"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "model/body"), 1);
}

// Builds a test layout into a fresh engine and hands back the mesh of its wall.
std::shared_ptr<engine::Mesh> wallMesh(engine::Engine& e) {
  std::shared_ptr<engine::Mesh> mesh;
  e.registerScene(0, "layout", [&](engine::Scene& s) {
    engine::GameObject& layout = content::buildTestLayout(s, 0);
    mesh = layout.findChild("Wall")->get<engine::MeshRenderer>()->mesh();
  });
  e.loadSceneNow(0);
  return mesh;
}

TEST(Assets, EachEngineHasItsOwnRoomAndItsAssetsGoWithIt) {
  std::weak_ptr<engine::Mesh> first;
  {
    engine::Engine a;
    engine::Engine b;
    a.log().setEcho(false);
    b.log().setEcho(false);
    EXPECT_NE(&Assets::of(a), &Assets::of(b));
    EXPECT_EQ(&Assets::of(a), &Assets::of(a));
    std::shared_ptr<engine::Mesh> inA = wallMesh(a);
    std::shared_ptr<engine::Mesh> inB = wallMesh(b);
    ASSERT_TRUE(inA && inB);
    EXPECT_NE(inA, inB) << "two engines share a mesh";
    EXPECT_EQ(inA, Assets::of(a).mesh("test_wall"));
    first = inA;
  }
  EXPECT_TRUE(first.expired()) << "a mesh outlived its engine";
}

}  // namespace

// The steering wheel reads on any lot: every spoke and the rim, seen along rays from the hub, go
// from the light outline to the dark wheel and back, so the wheel stands out against a black
// night and against a white sky alike.
TEST(Assets, TheSteeringWheelHasALightOutlineAroundItsDarkShape) {
  Assets a;
  const engine::Texture& t = *a.textures.get("steerWheel");
  ASSERT_TRUE(t.hasPixels());
  auto luminance = [](engine::Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; };
  // Outward from the hub along the three spokes' directions (left, right, down) and along the rim
  // at a few angles in between: an opaque light texel next to an opaque dark one each time.
  for (float deg : {-90.0f, 90.0f, 180.0f, 45.0f, -135.0f}) {
    SCOPED_TRACE(deg);
    const float rad = deg * engine::kDeg2Rad;
    bool light = false, dark = false, lightNextToDark = false;
    bool prevLight = false, prevDark = false;
    for (float r = 0; r < 0.999f; r += 0.5f / t.width) {
      int x = static_cast<int>((std::sin(rad) * r + 1) * 0.5f * t.width);
      int y = static_cast<int>((std::cos(rad) * r + 1) * 0.5f * t.height);
      if (x < 0 || y < 0 || x >= t.width || y >= t.height) break;
      engine::Color c = t.pixel(x, y);
      bool isLight = c.a > 0.9f && luminance(c) > 0.75f, isDark = c.a > 0.9f && luminance(c) < 0.25f;
      light = light || isLight;
      dark = dark || isDark;
      lightNextToDark = lightNextToDark || (isLight && prevDark) || (isDark && prevLight);
      prevLight = isLight;
      prevDark = isDark;
    }
    EXPECT_TRUE(light);
    EXPECT_TRUE(dark);
    EXPECT_TRUE(lightNextToDark);
  }
  // The shadow under it is dark and see-through, never opaque.
  const engine::Texture& shadow = *a.textures.get("steerWheelShadow");
  for (int y = 0; y < shadow.height; ++y)
    for (int x = 0; x < shadow.width; ++x) {
      engine::Color c = shadow.pixel(x, y);
      ASSERT_LE(c.a, 0.61f);
      ASSERT_LT(luminance(c), 0.05f);
    }
}

namespace {

// The icon's colour at a point, x and y -1..1 across it, y up.
engine::Color iconAt(const engine::Texture& t, float x, float y) {
  int px = std::clamp(static_cast<int>((x + 1) * 0.5f * static_cast<float>(t.width)), 0, t.width - 1);
  int py = std::clamp(static_cast<int>((y + 1) * 0.5f * static_cast<float>(t.height)), 0, t.height - 1);
  return t.pixel(px, py);
}

}  // namespace

TEST(Assets, IconsShowTheirShapesOnAClearGround) {
  struct Point {
    float x, y;
  };
  struct Case {
    const char* icon;
    std::vector<Point> ink, clear;
  };
  const Case cases[] = {
      {"IconStar",
       {{0, 0}, {0, 0.85f}, {0.41f, -0.63f}, {-0.41f, -0.63f}},
       {{0.3f, 0.75f}, {0, -0.8f}, {0.95f, 0.95f}}},
      {"IconLock", {{0.5f, -0.3f}, {0, 0.64f}, {-0.42f, 0.05f}}, {{0, -0.22f}, {0, 0.3f}, {0.95f, 0.95f}}},
      {"IconPause", {{-0.3f, 0}, {0.3f, 0.5f}}, {{0, 0}, {0.8f, 0}}},
      {"IconCoin", {{0.4f, -0.3f}, {0, 0}, {0.85f, 0}}, {{0.97f, 0.97f}, {-0.97f, -0.97f}}},
      {"IconCamera", {{-0.6f, -0.3f}, {0, -0.12f}, {-0.05f, 0.55f}}, {{0.36f, -0.12f}, {0, 0.9f}}},
      {"IconGear", {{0.8f, 0}, {0, 0.5f}, {-0.5f, 0}}, {{0, 0}, {0.739f, 0.306f}, {0.95f, 0.95f}}},
      {"IconSound", {{-0.7f, 0}, {0.32f, 0}, {-0.2f, 0.3f}}, {{0.15f, 0}, {0.9f, 0.9f}}},
  };
  Assets a;
  std::set<std::string> listed(std::begin(content::kIcons), std::end(content::kIcons));
  EXPECT_EQ(listed.size(), std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.icon);
    EXPECT_TRUE(listed.count(c.icon));
    const engine::Texture& t = *a.texture(c.icon);
    ASSERT_TRUE(t.hasPixels());
    EXPECT_EQ(t.width, t.height);
    for (Point p : c.ink) EXPECT_GT(iconAt(t, p.x, p.y).a, 0.9f) << p.x << "," << p.y;
    for (Point p : c.clear) EXPECT_LT(iconAt(t, p.x, p.y).a, 0.1f) << p.x << "," << p.y;
  }
  // White, so a widget's colour tints it; the coin keeps its gold.
  engine::Color star = iconAt(*a.texture("IconStar"), 0, 0), coin = iconAt(*a.texture("IconCoin"), 0.4f, -0.3f);
  EXPECT_GT(std::min({star.r, star.g, star.b}), 0.99f);
  EXPECT_GT(coin.r, coin.g);
  EXPECT_GT(coin.g, coin.b + 0.3f);
}
