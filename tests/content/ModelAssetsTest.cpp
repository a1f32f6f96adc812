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

#include "content/CarFactory.h"
#include "content/LevelLoader.h"
#include "content/assets/Assets.h"
#include "content/assets/CarModel.h"
#include "content/assets/Model.h"
#include "content/scenes/LotDressing.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "levels/CarGeometry.h"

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
      // The renderer culls back faces: every triangle but a sliver winds the way its normals face.
      const engine::Mesh& mesh = *p.mesh;
      for (size_t t = 0; t < mesh.indices.size(); t += 3) {
        const engine::Vec3 a = mesh.positions[mesh.indices[t]], b = mesh.positions[mesh.indices[t + 1]],
                           c = mesh.positions[mesh.indices[t + 2]];
        const engine::Vec3 n = engine::Vec3::cross(b - a, c - a);
        if (n.magnitude() < 1e-3f) continue;
        for (size_t k = 0; k < 3; ++k)
          ASSERT_GT(engine::Vec3::dot(n, mesh.normals[mesh.indices[t + k]]), 0.0f)
              << p.material->name << " triangle " << t / 3;
      }
      if (!mesh.occlusion.empty()) {
        EXPECT_EQ(mesh.occlusion.size(), mesh.positions.size());
        for (float o : mesh.occlusion) ASSERT_TRUE(o >= 0.0f && o <= 1.0f) << o;
      }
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

// The box, in o's own space, that every renderer of o and its descendants covers.
engine::Bounds drawnBounds(engine::GameObject& o) {
  std::vector<engine::MeshRenderer*> renderers;
  o.getAllInChildren(renderers);
  engine::Bounds out;
  bool first = true;
  for (engine::MeshRenderer* r : renderers) {
    const engine::Bounds b = r->mesh()->bounds();
    for (int c = 0; c < 8; ++c) {
      const engine::Vec3 corner{c & 1 ? b.max.x : b.min.x, c & 2 ? b.max.y : b.min.y, c & 4 ? b.max.z : b.min.z};
      const engine::Vec3 p = o.transform().inverseTransformPoint(r->gameObject().transform().transformPoint(corner));
      if (first) out.min = out.max = p;
      first = false;
      out.min = {std::min(out.min.x, p.x), std::min(out.min.y, p.y), std::min(out.min.z, p.z)};
      out.max = {std::max(out.max.x, p.x), std::max(out.max.y, p.y), std::max(out.max.z, p.z)};
    }
  }
  return out;
}

// Every parked car, cone and barrier of the game's layouts draws what its collider fills, to 3 cm
// in metres on each side, whatever body or size it has; and the layouts use all four bodies.
TEST(ModelAssets, EveryObstacleModelFillsItsColliderInTheLayouts) {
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
  const Model& cone = *Assets::of(e).models.get("cone");
  std::map<std::string, int> checked;
  std::map<bool, std::set<const engine::Mesh*>> bodies;  // by whether the layout is a snow level
  std::vector<engine::GameObject*> stack{root};
  while (!stack.empty()) {
    engine::GameObject* o = stack.back();
    stack.pop_back();
    for (auto& c : o->children()) stack.push_back(c.get());
    std::string kind;
    for (const char* k : {"ParkedCar", "Cone", "Barrier"})
      if (o->name().rfind(k, 0) == 0 && o->tag() == "Fail") kind = k;
    if (kind.empty()) continue;
    SCOPED_TRACE(o->name() + " of " + o->parent()->name());
    const auto* collider = o->get<engine::BoxCollider>();
    ASSERT_NE(collider, nullptr);
    const engine::Vec3 s = o->transform().localScale();
    const engine::Bounds drawn = drawnBounds(*o);
    const engine::Vec3 lo = collider->center - collider->size * 0.5f, hi = collider->center + collider->size * 0.5f;
    EXPECT_NEAR(drawn.min.x * s.x, lo.x * s.x, 0.03f);
    EXPECT_NEAR(drawn.max.x * s.x, hi.x * s.x, 0.03f);
    EXPECT_NEAR(drawn.min.y * s.y, lo.y * s.y, 0.03f);
    EXPECT_NEAR(drawn.max.y * s.y, hi.y * s.y, 0.03f);
    EXPECT_NEAR(drawn.min.z * s.z, lo.z * s.z, 0.03f);
    EXPECT_NEAR(drawn.max.z * s.z, hi.z * s.z, 0.03f);
    if (kind == "ParkedCar") {
      const int index = std::stoi(o->parent()->name().substr(std::string("levelGameobj").size()));
      bodies[layoutMode(index) == 2].insert(o->get<engine::MeshRenderer>()->mesh().get());
    }
    if (kind == "Cone") {
      EXPECT_EQ(o->get<engine::MeshRenderer>()->mesh(), cone.parts[0].mesh);
    }
    ++checked[kind];
    if (HasFailure()) return;
  }
  EXPECT_GT(checked["ParkedCar"], 100);
  EXPECT_GT(checked["Cone"], 10);
  EXPECT_GT(checked["Barrier"], 10);
  EXPECT_EQ(bodies[false].size(), kParkedBodies.size()) << "every body type is parked somewhere";
  EXPECT_EQ(bodies[true].size(), kParkedBodies.size()) << "every body type is parked somewhere under snow";
}

// A snow variant is its plain model with the faces that look up turned to snow: the same
// triangles in the same box (so it still fills the collider), one "Snow" part more at most, and
// that part lies on top.
TEST(ModelAssets, ASnowVariantIsItsModelWithSnowOnTheFacesThatLookUp) {
  if (!modelsSupported()) GTEST_SKIP() << "this build reads no model files";
  Assets room;
  int variants = 0;
  for (const ModelFile& f : builtInModelFiles()) {
    const std::string name = f.name;
    if (name.size() < 5 || name.compare(name.size() - 5, 5, "_snow") != 0) continue;
    ++variants;
    SCOPED_TRACE(name);
    const std::string base = name.substr(0, name.size() - 5);
    ASSERT_TRUE(room.models.has(base)) << "a snow variant of no model";
    const Model& snowy = *room.models.get(name);
    const Model& plain = *room.models.get(base);
    EXPECT_EQ(snowy.triangleCount(), plain.triangleCount());
    EXPECT_LE(snowy.parts.size(), plain.parts.size() + 1);
    const engine::Bounds a = snowy.bounds(), b = plain.bounds();
    EXPECT_NEAR(engine::Vec3::distance(a.min, b.min), 0.0f, 1e-5f);
    EXPECT_NEAR(engine::Vec3::distance(a.max, b.max), 0.0f, 1e-5f);
    const Model::Part* snow = nullptr;
    for (const Model::Part& p : snowy.parts)
      if (p.material->name == "Snow") snow = &p;
    ASSERT_NE(snow, nullptr);
    EXPECT_GT(snow->material->color.r, 0.85f);
    // Area-weighted, the snow's faces look up, and it spreads over most of the model's plan.
    const engine::Mesh& m = *snow->mesh;
    float area = 0, up = 0;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
      const engine::Vec3 n = engine::Vec3::cross(m.positions[m.indices[t + 1]] - m.positions[m.indices[t]],
                                                 m.positions[m.indices[t + 2]] - m.positions[m.indices[t]]);
      area += n.magnitude();
      up += n.y;
    }
    ASSERT_GT(area, 0.0f);
    EXPECT_GT(up / area, 0.6f);
    const engine::Bounds s = m.bounds();
    EXPECT_GT((s.max.x - s.min.x) * (s.max.z - s.min.z), 0.4f * (b.max.x - b.min.x) * (b.max.z - b.min.z));
  }
  EXPECT_GE(variants, 1);
}

// A snow level shows its trees, bushes and parked cars under snow; the other modes' never.
TEST(ModelAssets, OnlyTheSnowLevelsShowTheSnowVariants) {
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
  std::map<std::string, std::map<bool, int>> seen;  // kind: snow level or not: objects
  for (auto& layout : root->children()) {
    const int index = std::stoi(layout->name().substr(std::string("levelGameobj").size()));
    const bool snowLevel = layoutMode(index) == 2;
    for (auto& o : layout->children()) {
      std::string kind;
      for (const char* k : {"ParkedCar", "Tree", "Bush"})
        if (o->name().rfind(k, 0) == 0) kind = k;
      if (kind.empty()) continue;
      std::vector<engine::MeshRenderer*> renderers;
      o->getAllInChildren(renderers);
      bool snowed = false;
      for (engine::MeshRenderer* r : renderers) snowed = snowed || r->material()->name == "Snow";
      EXPECT_EQ(snowed, snowLevel) << o->name() << " of " << layout->name();
      ++seen[kind][snowLevel];
    }
  }
  // (The snow levels happen to plant no bushes.)
  for (const char* k : {"ParkedCar", "Tree", "Bush"}) EXPECT_GT(seen[k][false], 0) << k;
  for (const char* k : {"ParkedCar", "Tree"}) EXPECT_GT(seen[k][true], 0) << k;
}

// At night a parked car's head and tail lamps glow faintly (their lens slots with an emission, no
// light of their own); by day, and every other part at any time, keep the file's materials.
TEST(ModelAssets, AtNightTheParkedCarsLampsGlowFaintly) {
  if (!modelsSupported()) GTEST_SKIP() << "this build reads no model files";
  engine::Engine e;
  e.log().setEcho(false);
  engine::GameObject* root = nullptr;
  e.registerScene(1, "menue", [&](engine::Scene& s) { root = &s.create("Levels"); });
  e.loadSceneNow(1);
  ASSERT_NE(root, nullptr);
  struct Case {
    int index;
    bool glows;
  } cases[] = {{0, false}, {100, true}, {140, false}, {180, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.index);
    LevelLayout l;
    l.index = k.index;
    l.start = {0, -10, 0};
    l.bay = {{0, 10, 0}, 3, 5.6f};
    for (int i = 0; i < 4; ++i)
      l.obstacles.push_back({ObstacleKind::ParkedCar, {{4.0f * static_cast<float>(i), 10, 0}, 1.8f, i % 2 ? 4.5f : 4.0f}});
    engine::GameObject& layout = buildLevelLayout(*root, l);
    std::map<std::string, int> lenses;
    for (int i = 0; i < 4; ++i) {
      engine::GameObject* car = layout.findChild("ParkedCar" + std::to_string(i));
      ASSERT_NE(car, nullptr);
      std::vector<engine::MeshRenderer*> parts;
      car->getAllInChildren(parts);
      for (engine::MeshRenderer* r : parts) {
        const engine::Material& m = *r->material();
        const bool lens = m.name == "HeadLens" || m.name == "TailLens";
        lenses[m.name] += lens ? 1 : 0;
        const float glow = std::max({m.emission.r, m.emission.g, m.emission.b});
        if (lens && k.glows) {
          EXPECT_GT(glow, 0.3f) << m.name;
          EXPECT_LT(glow, 0.8f) << m.name << ": a faint glow, not a lamp switched on";
        } else {
          EXPECT_EQ(glow, 0.0f) << m.name;
        }
      }
    }
    EXPECT_EQ(lenses["HeadLens"], 4) << "each car has its head lamps";
    EXPECT_EQ(lenses["TailLens"], 4) << "each car has its tail lamps";
  }
}

TEST(ModelAssets, LongFootprintsParkTheLongBodiesAndShortOnesTheShortBodies) {
  constexpr int kHatchback = 0, kVan = 3;
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NE(parkedLook(i, 1.9f, 4.6f).body, kHatchback);
    EXPECT_NE(parkedLook(i, 1.75f, 4.0f).body, kVan);
    const ParkedLook a = parkedLook(i, 1.8f, 4.2f);
    EXPECT_GE(a.paint, 0);
    EXPECT_LT(a.paint, kParkedPaints);
    // Neighbours of one size differ in body and paint.
    const ParkedLook b = parkedLook(i + 1, 1.8f, 4.2f);
    EXPECT_NE(a.body, b.body);
    EXPECT_NE(a.paint, b.paint);
  }
}

// The player's car model has its wheels where the car's wheels are, round and of the car's wheel
// radius, and with them fills the car's footprint and height.
TEST(ModelAssets, ThePlayersCarModelsWheelsSitOnTheCarsAxles) {
  if (!modelsSupported()) GTEST_SKIP() << "this build reads no model files";
  Assets room;
  const car_model::Pieces car = car_model::cut(*room.models.get("car"));
  using namespace car_geometry;
  const engine::Vec3 want[4] = {{-kTrack / 2, kWheelRadius, kWheelbase / 2},
                                {kTrack / 2, kWheelRadius, kWheelbase / 2},
                                {-kTrack / 2, kWheelRadius, -kWheelbase / 2},
                                {kTrack / 2, kWheelRadius, -kWheelbase / 2}};
  for (size_t w = 0; w < 4; ++w) {
    SCOPED_TRACE(car_model::kWheelNodes[w]);
    EXPECT_NEAR(car.wheelCentres[w].x, want[w].x, 0.01f);
    EXPECT_NEAR(car.wheelCentres[w].y, want[w].y, 0.01f);
    EXPECT_NEAR(car.wheelCentres[w].z, want[w].z, 0.01f);
    Model wheel;
    wheel.parts = car.wheels[w];
    const engine::Bounds b = wheel.bounds();
    EXPECT_NEAR(b.max.y, kWheelRadius, 0.005f);  // centred on the axle, of the wheel's radius
    EXPECT_NEAR(b.min.y, -kWheelRadius, 0.005f);
    EXPECT_NEAR(b.max.z, kWheelRadius, 0.005f);
    EXPECT_NEAR(b.min.z, -kWheelRadius, 0.005f);
    EXPECT_LT(std::fabs(want[w].x) + b.max.x, kWidth / 2) << "inside the body's width";
    bool tyre = false, rim = false;
    for (const Model::Part& p : car.wheels[w]) {
      tyre |= p.material->name == "Tyre";
      rim |= p.material->name == "Rim";
    }
    EXPECT_TRUE(tyre && rim);
  }
  Model body;
  body.parts = car.body;
  const engine::Bounds b = body.bounds();
  EXPECT_NEAR(b.min.x * car_model::kSize.x, -kWidth / 2, 0.03f);
  EXPECT_NEAR(b.max.x * car_model::kSize.x, kWidth / 2, 0.03f);
  EXPECT_NEAR(b.min.z * car_model::kSize.z, -kLength / 2, 0.03f);
  EXPECT_NEAR(b.max.z * car_model::kSize.z, kLength / 2, 0.03f);
  EXPECT_NEAR(b.max.y * car_model::kSize.y, kHeight, 0.03f);
  // A model without the car's nodes is refused with the node it lacks.
  try {
    car_model::cut(*room.models.get("tree"));
    FAIL() << "cut a tree into a car";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("tree"), std::string::npos) << e.what();
  }
}

// The cars' baked occlusion darkens them toward the ground: low on the body (sills, the floor, up
// in the arches) is darker on average than high (roof, bonnet, glass).
TEST(ModelAssets, TheCarsAreDarkerLowThanHigh) {
  if (!modelsSupported()) GTEST_SKIP() << "this build reads no model files";
  Assets room;
  for (const char* name : {"car", "car_hatchback", "car_saloon", "car_suv", "car_van"}) {
    SCOPED_TRACE(name);
    const Model& m = *room.models.get(name);
    double low = 0, high = 0;
    int lows = 0, highs = 0;
    for (const Model::Part& p : m.parts)
      for (size_t i = 0; i < p.mesh->occlusion.size(); ++i) {
        const float y = p.mesh->positions[i].y;
        if (y < 0.25f) low += p.mesh->occlusion[i], ++lows;
        if (y > 0.6f) high += p.mesh->occlusion[i], ++highs;
      }
    ASSERT_GT(lows, 0);
    ASSERT_GT(highs, 0);
    EXPECT_LT(low / lows, 0.9 * high / highs);
    EXPECT_GT(high / highs, 0.9);
  }
}

// The built car shows the model: the body in "CarPaint" on CarBodyMesh, each wheel object
// carrying its tyre centred on itself (so the car's spin and steer turn it in place) with the rim
// beside it, and the brake lights glowing exactly over the model's tail lamps.
TEST(ModelAssets, ThePlayersCarWearsTheModel) {
  if (!modelsSupported()) GTEST_SKIP() << "this build reads no model files";
  engine::Engine e;
  e.log().setEcho(false);
  CarParts car;
  e.registerScene(1, "car", [&](engine::Scene& s) { car = buildPlayerCar(s); });
  e.loadSceneNow(1);
  ASSERT_NE(car.root, nullptr);
  engine::GameObject* body = car.root->findDescendant("CarBodyMesh");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->get<engine::MeshRenderer>()->material()->name, "CarPaint");
  ASSERT_NE(car.root->findDescendant("CarDecal"), nullptr);
  for (const char* name : {"on_sol", "on_sag", "arka_sol", "arka_sag"}) {
    SCOPED_TRACE(name);
    engine::GameObject* w = car.root->findChild(name);
    ASSERT_NE(w, nullptr);
    const engine::Bounds b = w->get<engine::MeshRenderer>()->mesh()->bounds();
    EXPECT_NEAR(b.center().y, 0.0f, 1e-3f);
    EXPECT_NEAR(b.center().z, 0.0f, 1e-3f);
    EXPECT_NEAR(b.max.y, car_geometry::kWheelRadius, 0.005f);
    ASSERT_NE(w->findChild("Rim"), nullptr);
  }
  engine::GameObject* tail = body->findChild("TailLight");
  engine::GameObject* brake = car.root->findChild("far");
  ASSERT_NE(tail, nullptr);
  ASSERT_NE(brake, nullptr);
  const engine::Mesh& lamp = *tail->get<engine::MeshRenderer>()->mesh();
  const engine::Mesh& glow = *brake->get<engine::MeshRenderer>()->mesh();
  ASSERT_EQ(glow.positions.size(), lamp.positions.size());
  for (size_t i = 0; i < lamp.positions.size(); ++i) {
    const engine::Vec3 a = tail->transform().transformPoint(lamp.positions[i]);
    const engine::Vec3 b = brake->transform().transformPoint(glow.positions[i]);
    ASSERT_NEAR(b.x, a.x, 1e-3f) << i;
    ASSERT_NEAR(b.y, a.y, 1e-3f) << i;
    ASSERT_NEAR(b.z, a.z - 0.01f, 1e-3f) << i << ": 1 cm behind the lamp";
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
