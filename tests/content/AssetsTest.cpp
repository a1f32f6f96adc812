// The assets room: every recipe makes its asset once, under its name; loaded assets go in by
// name; and each engine has a room of its own, whose assets go with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/TestLayouts.h"
#include "content/assets/Assets.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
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
