// The models built into the game: every file reads, stays within its budget in docs/assets.md and
// fills the unit box its object's collider (or footprint) fills; a layout shows them with their
// materials; a file that is not a model is refused with a reason.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

#include "content/LevelLoader.h"
#include "content/assets/Assets.h"
#include "content/assets/Model.h"
#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace content {
namespace {

struct Budget {
  size_t triangles = 0;
  float tolerance = 0;
};

// The table in docs/assets.md: | model | used by | parts | triangles | texture | tolerance |.
std::map<std::string, Budget> budgets() {
  std::ifstream in(std::string(CARPARK_SOURCE_DIR) + "/docs/assets.md");
  std::map<std::string, Budget> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("| ", 0) != 0 || line.find("---") != std::string::npos || line.find("| model") == 0) continue;
    std::vector<std::string> cells;
    std::stringstream row(line.substr(1));
    std::string cell;
    while (std::getline(row, cell, '|')) {
      const size_t a = cell.find_first_not_of(' '), b = cell.find_last_not_of(' ');
      cells.push_back(a == std::string::npos ? "" : cell.substr(a, b - a + 1));
    }
    if (cells.size() < 6) continue;
    out[cells[0]] = {static_cast<size_t>(std::stoul(cells[3])), std::stof(cells[5])};
  }
  return out;
}

TEST(ModelAssets, EveryFileReadsWithinItsBudgetAndFillsItsUnitBox) {
  if (!modelsSupported()) GTEST_SKIP() << "this build reads no model files";
  const auto table = budgets();
  ASSERT_FALSE(table.empty()) << "no budget table in docs/assets.md";
  std::set<std::string> files;
  for (const ModelFile& f : builtInModelFiles()) {
    files.insert(f.name);
    SCOPED_TRACE(f.name);
    const Model m = readModel(f.name, f.bytes, f.size);
    auto budget = table.find(f.name);
    ASSERT_NE(budget, table.end()) << "not in the table of docs/assets.md";
    EXPECT_LE(m.triangleCount(), budget->second.triangles);
    for (const Model::Part& p : m.parts) {
      EXPECT_TRUE(p.mesh->valid());
      EXPECT_EQ(p.mesh->normals.size(), p.mesh->positions.size());
      EXPECT_EQ(p.mesh->uvs.size(), p.mesh->positions.size());
      for (const engine::Vec3& n : p.mesh->normals) ASSERT_NEAR(engine::Vec3::dot(n, n), 1.0f, 1e-3f);
      ASSERT_NE(p.material, nullptr);
      EXPECT_EQ(p.material->mainTexture, nullptr);  // the table's texture budget is none
    }
    const engine::Bounds b = m.bounds();
    const float tol = budget->second.tolerance;
    EXPECT_NEAR(b.min.x, -0.5f, tol);
    EXPECT_NEAR(b.max.x, 0.5f, tol);
    EXPECT_NEAR(b.min.z, -0.5f, tol);
    EXPECT_NEAR(b.max.z, 0.5f, tol);
    EXPECT_NEAR(b.min.y, 0.0f, tol);
    EXPECT_NEAR(b.max.y, 1.0f, tol);
  }
  for (const auto& [name, budget] : table) EXPECT_TRUE(files.count(name)) << name << " is in the table but has no file";
}

TEST(ModelAssets, MaterialsComeFromTheFile) {
  if (!modelsSupported()) GTEST_SKIP() << "this build reads no model files";
  Assets room;  // with the game's recipes
  const Model& lamp = *room.models.get("lamp");
  const Model& tree = *room.models.get("tree");
  // The lantern glows; the pole is metal and does not.
  int glowing = 0;
  for (const Model::Part& p : lamp.parts) glowing += p.material->emission.r > 0.5f;
  EXPECT_EQ(glowing, 1);
  EXPECT_GT(lamp.parts[1].material->metallic, 0.5f);
  // Bark is brown and rough, leaves green.
  ASSERT_GE(tree.parts.size(), 2u);
  const engine::Color bark = tree.parts[0].material->color, leaves = tree.parts[1].material->color;
  EXPECT_GT(bark.r, bark.b);
  EXPECT_GT(leaves.g, leaves.r);
  EXPECT_LT(tree.parts[0].material->smoothness, 0.2f);
}

// The first descendant of o whose name starts with prefix.
engine::GameObject* findPrefixed(engine::GameObject& o, const std::string& prefix) {
  for (auto& c : o.children()) {
    if (c->name().rfind(prefix, 0) == 0) return c.get();
    if (engine::GameObject* g = findPrefixed(*c, prefix)) return g;
  }
  return nullptr;
}

TEST(ModelAssets, TheLayoutsShowTheModelsPartByPart) {
  if (!modelsSupported()) GTEST_SKIP() << "this build reads no model files";
  engine::Engine e;
  e.log().setEcho(false);
  engine::GameObject* root = nullptr;
  e.registerScene(1, "menue", [&](engine::Scene& s) {
    root = &s.create("Levels");
    ASSERT_TRUE(buildGameLayouts(*root).ok());
  });
  e.loadSceneNow(1);
  ASSERT_NE(root, nullptr);
  for (const char* kind : {"Tree", "Lamp", "Bush"}) {
    SCOPED_TRACE(kind);
    std::string name = kind;
    for (char& c : name) c = static_cast<char>(std::tolower(c));
    const Model& model = *Assets::of(e).models.get(name);
    engine::GameObject* o = findPrefixed(*root, kind);
    ASSERT_NE(o, nullptr) << "no layout has one";
    ASSERT_NE(o->get<engine::MeshRenderer>(), nullptr);
    EXPECT_EQ(o->get<engine::MeshRenderer>()->mesh(), model.parts[0].mesh);
    for (size_t i = 1; i < model.parts.size(); ++i) {
      engine::GameObject* part = o->findChild("Part" + std::to_string(i));
      ASSERT_NE(part, nullptr) << i;
      EXPECT_EQ(part->get<engine::MeshRenderer>()->mesh(), model.parts[i].mesh);
      EXPECT_EQ(part->get<engine::MeshRenderer>()->material(), model.parts[i].material);
    }
  }
}

TEST(ModelAssets, BytesThatAreNotAModelAreRefusedWithAReason) {
  if (!modelsSupported()) GTEST_SKIP() << "this build reads no model files";
  const std::string junk = "glTF but not really";
  try {
    readModel("junk", junk.data(), junk.size());
    FAIL() << "read a model from junk";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("junk"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace content
