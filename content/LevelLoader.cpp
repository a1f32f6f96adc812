#include "content/LevelLoader.h"

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "level/Finish.h"
#include "level/TriggerPoint_1.h"
#include "level/TriggerPoint_2.h"
#include "level/TriggerPoint_3.h"
#include "level/TriggerPoint_4.h"
#include "level/TriggerPoint_F.h"

namespace content {

namespace {

using engine::Color;
using engine::Vec3;

// A unit mesh standing on the ground (y from 0 to 1), scaled per object.
std::shared_ptr<engine::Mesh> standing(engine::Mesh m) {
  float lift = -m.bounds().min.y;
  for (auto& p : m.positions) p.y += lift;
  m.markChanged();
  return std::make_shared<engine::Mesh>(std::move(m));
}

// Adds `part` to a mesh, moved by `offset` and then divided by `shrink` along each axis (its
// normals follow, so the part looks right once an object scale of `shrink` is applied again).
void appendPart(engine::Mesh& into, const engine::Mesh& part, Vec3 offset, Vec3 shrink = {1, 1, 1}) {
  auto base = static_cast<uint32_t>(into.positions.size());
  for (size_t i = 0; i < part.positions.size(); ++i) {
    Vec3 p = part.positions[i] + offset;
    into.positions.push_back({p.x / shrink.x, p.y / shrink.y, p.z / shrink.z});
    Vec3 n = part.normals[i];
    into.normals.push_back(Vec3{n.x * shrink.x, n.y * shrink.y, n.z * shrink.z}.normalized());
    into.uvs.push_back(part.uvs[i]);
  }
  for (uint32_t i : part.indices) into.indices.push_back(base + i);
}

void appendBox(engine::Mesh& into, Vec3 size, Vec3 at) { appendPart(into, engine::Mesh::box(size), at); }

// A parked car in the obstacle's unit space (y 0..1 over its height, x and z -0.5..0.5), made
// for a typical car of 1.8 x 1.45 x 4.3 m. The painted shell (lower body and cabin) is one mesh,
// so the obstacle's own renderer turns all of it red when the player touches it.
constexpr Vec3 kParkedCar{1.8f, 1.45f, 4.3f};
constexpr float kParkedSill = 0.3f / kParkedCar.y, kParkedWaist = 0.95f / kParkedCar.y;

std::shared_ptr<engine::Mesh> parkedCarShell() {
  engine::Mesh m;
  m.name = "parked_car_shell";
  appendBox(m, {1, kParkedWaist - kParkedSill, 1}, {0, (kParkedSill + kParkedWaist) / 2, 0});
  appendBox(m, {0.88f, 1 - kParkedWaist, 0.5f}, {0, (kParkedWaist + 1) / 2, -0.05f});
  return std::make_shared<engine::Mesh>(std::move(m));
}

std::shared_ptr<engine::Mesh> parkedCarGlass() {
  engine::Mesh m;
  m.name = "parked_car_glass";
  const float band = (1 - kParkedWaist) * 0.6f;
  appendBox(m, {0.9f, band, 0.51f}, {0, kParkedWaist + (1 - kParkedWaist) * 0.45f, -0.05f});
  return std::make_shared<engine::Mesh>(std::move(m));
}

// Four wheels, pre-shrunk along each axis by the typical car's size so they are round once the
// obstacle's scale is applied.
std::shared_ptr<engine::Mesh> parkedCarWheels() {
  const float r = 0.32f, width = 0.24f;
  const engine::Mesh wheel = engine::Mesh::cylinder(r, width);
  engine::Mesh m;
  m.name = "parked_car_wheels";
  for (float x : {-0.8f, 0.8f})  // the outer faces stand 2 cm out of the body
    for (float z : {-1.35f, 1.35f}) appendPart(m, wheel, {x, r, z}, kParkedCar);
  return std::make_shared<engine::Mesh>(std::move(m));
}

// Meshes, textures and decoration materials shared by every layout. Obstacles and markings
// each get their own material, because the game recolours them one object at a time.
struct Shared {
  std::shared_ptr<engine::Mesh> box = standing(engine::Mesh::box({1, 1, 1}));
  std::shared_ptr<engine::Mesh> cone = standing(engine::Mesh::cone(0.5f, 1.0f));
  std::shared_ptr<engine::Mesh> line = standing(engine::Mesh::box({1, 1, 1}));
  std::array<std::shared_ptr<engine::Texture>, kObstacleKinds> obstacleTex{
      engine::Texture::stripes("cone", 16, 3, {1.0f, 0.45f, 0.05f, 1}, {0.95f, 0.95f, 0.95f, 1}),
      engine::Texture::stripes("barrier", 16, 4, {0.85f, 0.12f, 0.1f, 1}, {0.95f, 0.95f, 0.95f, 1}),
      engine::Texture::noise("wall", 32, 7, {0.62f, 0.58f, 0.54f, 1}, {0.5f, 0.47f, 0.44f, 1}),
      engine::Texture::solid("parked_car", {0.25f, 0.42f, 0.85f, 1}),
      engine::Texture::stripes("kerb", 16, 6, {0.9f, 0.9f, 0.86f, 1}, {0.25f, 0.25f, 0.25f, 1})};
  std::shared_ptr<engine::Mesh> carShell = parkedCarShell();
  std::shared_ptr<engine::Mesh> carGlass = parkedCarGlass();
  std::shared_ptr<engine::Mesh> carWheels = parkedCarWheels();
  // Parked cars come in a few paints, picked by their place in the layout.
  std::array<std::shared_ptr<engine::Texture>, 6> carPaint{
      engine::Texture::solid("parked_car_blue", {0.25f, 0.42f, 0.85f, 1}),
      engine::Texture::solid("parked_car_silver", {0.72f, 0.74f, 0.78f, 1}),
      engine::Texture::solid("parked_car_white", {0.92f, 0.92f, 0.9f, 1}),
      engine::Texture::solid("parked_car_black", {0.12f, 0.12f, 0.14f, 1}),
      engine::Texture::solid("parked_car_green", {0.2f, 0.45f, 0.3f, 1}),
      engine::Texture::solid("parked_car_yellow", {0.9f, 0.72f, 0.15f, 1})};
  std::shared_ptr<engine::Material> carGlassMat = [] {
    auto m = engine::Material::create("standard", {0.08f, 0.1f, 0.13f, 1});
    m->smoothness = 0.9f;
    return m;
  }();
  std::shared_ptr<engine::Material> carRubberMat = engine::Material::create("standard", {0.1f, 0.1f, 0.11f, 1});
  std::array<std::shared_ptr<engine::Material>, kDecorKinds> decorMat{
      engine::Material::create("standard", {0.3f, 0.3f, 0.32f, 1}),          // lamp post
      engine::Material::create("standard", {0.16f, 0.5f, 0.2f, 1}),          // tree
      engine::Material::create("standard", {0.25f, 0.42f, 0.18f, 1}),        // bush
      engine::Material::create("unlit", {0.92f, 0.92f, 0.92f, 1}),           // painted line
      engine::Material::create("standard", {0.97f, 0.98f, 1.0f, 1}),         // snowbank
      engine::Material::create("transparent", {0.3f, 0.38f, 0.46f, 0.6f})};  // puddle
};

const Shared& shared() {
  static const Shared s;
  return s;
}

constexpr const char* kObstacleObjectNames[kObstacleKinds] = {"Cone", "Barrier", "Wall", "ParkedCar", "Kerb"};
constexpr const char* kDecorObjectNames[kDecorKinds] = {"Lamp", "Tree", "Bush", "Line", "Snowbank", "Puddle"};

void place(engine::GameObject& o, const Pose2& p, float y) {
  o.transform().setLocalPosition({p.x, y, p.z});
  if (p.heading != 0) o.transform().setLocalEulerAngles({0, p.heading, 0});
}

engine::BoxCollider& boxCollider(engine::GameObject& o, Vec3 size, Vec3 center, bool trigger) {
  auto& c = o.add<engine::BoxCollider>();
  c.size = size;
  c.center = center;
  c.isTrigger = trigger;
  return c;
}

// Trigger volumes float 0.1 m above the ground so the ground collider is never inside them.
constexpr float kVolumeBottom = 0.1f, kVolumeHeight = 1.9f;

template <class Marker>
void volume(engine::GameObject& bay, const char* name, const BayVolume& v) {
  engine::GameObject& o = bay.createChild(name);
  o.transform().setLocalPosition({v.x, 0, v.z});
  boxCollider(o, {v.sizeX, kVolumeHeight, v.sizeZ}, {0, kVolumeBottom + kVolumeHeight / 2, 0}, true);
  o.add<Marker>();
}

void marking(engine::GameObject& bay, int n, Vec3 at, Vec3 size) {
  engine::GameObject& o = bay.createChild("Area_Finish_Model_" + std::to_string(n));
  o.transform().setLocalPosition(at);
  o.transform().setLocalScale(size);
  // Paint on the ground: it casts no shadow.
  o.add<engine::MeshRenderer>(shared().line, engine::Material::create("unlit", level::Finish::kWaiting)).castShadows =
      false;
}

void buildBay(engine::GameObject& layout, const Bay& b) {
  engine::GameObject& bay = layout.createChild("Finish");
  place(bay, b.pose, 0);
  boxCollider(bay, {b.width, kVolumeHeight, b.length}, {0, kVolumeBottom + kVolumeHeight / 2, 0}, true);
  bay.add<level::Finish>();
  auto c = cornerVolumes(b.width, b.length);
  volume<level::TriggerPoint_1>(bay, "TriggerPoint_1", c[0]);
  volume<level::TriggerPoint_2>(bay, "TriggerPoint_2", c[1]);
  volume<level::TriggerPoint_3>(bay, "TriggerPoint_3", c[2]);
  volume<level::TriggerPoint_4>(bay, "TriggerPoint_4", c[3]);
  volume<level::TriggerPoint_F>(bay, "TriggerPoint_F", headVolume(b.width, b.length));
  // The four painted sides: left, right, head and entry.
  const float hw = b.width / 2, hl = b.length / 2, t = 0.14f, y = 0.012f;
  marking(bay, 1, {-hw, y, 0}, {t, 0.01f, b.length + t});
  marking(bay, 2, {hw, y, 0}, {t, 0.01f, b.length + t});
  marking(bay, 3, {0, y, hl}, {b.width + t, 0.01f, t});
  marking(bay, 4, {0, y, -hl}, {b.width + t, 0.01f, t});
}

void buildObstacle(engine::GameObject& layout, const Obstacle& ob, int n) {
  int k = static_cast<int>(ob.kind);
  engine::GameObject& o = layout.createChild(std::string(kObstacleObjectNames[k]) + std::to_string(n));
  o.setTag("Fail");
  place(o, ob.box.pose, 0);
  float h = obstacleHeight(ob.kind);
  o.transform().setLocalScale({ob.box.sizeX, h, ob.box.sizeZ});
  boxCollider(o, {1, 1, 1}, {0, 0.5f, 0}, false);
  auto mat = engine::Material::create("standard", Color::white());
  mat->mainTexture = shared().obstacleTex[k];
  if (ob.kind == ObstacleKind::ParkedCar) {
    const Shared& sh = shared();
    mat->mainTexture = sh.carPaint[static_cast<size_t>(n) % sh.carPaint.size()];
    o.add<engine::MeshRenderer>(sh.carShell, std::move(mat));
    o.createChild("Glass").add<engine::MeshRenderer>(sh.carGlass, sh.carGlassMat);
    o.createChild("Wheels").add<engine::MeshRenderer>(sh.carWheels, sh.carRubberMat);
    return;
  }
  o.add<engine::MeshRenderer>(ob.kind == ObstacleKind::Cone ? shared().cone : shared().box, std::move(mat));
}

void buildDecor(engine::GameObject& layout, const Decor& d, int n) {
  int k = static_cast<int>(d.kind);
  engine::GameObject& o = layout.createChild(std::string(kDecorObjectNames[k]) + std::to_string(n));
  place(o, d.box.pose, d.kind == DecorKind::Line ? 0.01f : 0.0f);
  float h = decorHeight(d.kind);
  // A lamp is a thin post; a tree a cone of foliage.
  Vec3 scale{d.box.sizeX, h, d.box.sizeZ};
  if (d.kind == DecorKind::Lamp) scale = {0.18f, h, 0.18f};
  o.transform().setLocalScale(scale);
  o.add<engine::MeshRenderer>(d.kind == DecorKind::Tree ? shared().cone : shared().box, shared().decorMat[k]);
  o.get<engine::MeshRenderer>()->castShadows = d.kind != DecorKind::Line && d.kind != DecorKind::Puddle;
}

}  // namespace

std::array<BayVolume, 4> cornerVolumes(float W, float L) {
  // The body (half sizes 0.9 x 2.1) reaches past the inner edge x0 on both sides exactly while
  // its centre lies within the bay's slack (W - 1.8) / 2 of the middle; the same along the bay.
  const float x0 = car_geometry::kWidth - W / 2, z0 = car_geometry::kLength - L / 2;
  const float sx = W / 2 - x0, sz = L / 2 - z0;
  const float cx = x0 + sx / 2, cz = z0 + sz / 2;
  return {{{-cx, -cz, sx, sz}, {cx, -cz, sx, sz}, {-cx, cz, sx, sz}, {cx, cz, sx, sz}}};
}

BayVolume headVolume(float W, float L) {
  // From the bay's middle to just past its head: a car facing the head has its nose in it
  // wherever it stands in the bay; a car reversed in never does.
  const float z1 = L / 2 + 0.2f;
  return {0, z1 / 2, W, z1};
}

engine::GameObject& buildLevelLayout(engine::GameObject& parent, const LevelLayout& l) {
  engine::GameObject& layout = parent.createChild("levelGameobj" + std::to_string(l.index));
  layout.setActive(false);
  engine::GameObject& start = layout.createChild("Player_Position");
  place(start, l.start, kStartHeight);
  buildBay(layout, l.bay);
  for (size_t i = 0; i < l.obstacles.size(); ++i) buildObstacle(layout, l.obstacles[i], static_cast<int>(i));
  for (size_t i = 0; i < l.decor.size(); ++i) buildDecor(layout, l.decor[i], static_cast<int>(i));
  return layout;
}

LayoutSet buildLevelLayouts(engine::GameObject& parent, const ParseResult& parsed) {
  LayoutSet set;
  if (!parsed.ok()) {
    set.error = parsed.error;
    return set;
  }
  std::array<const LevelLayout*, kLayoutCount> byIndex{};
  for (auto& l : parsed.levels) {
    if (l.index < 0 || l.index >= kLayoutCount) {
      set.error = LevelError{"layouts", 0, l.index, "level", "index out of range 0..219"};
      return set;
    }
    if (byIndex[l.index]) {
      set.error = LevelError{"layouts", 0, l.index, "level", "given twice"};
      return set;
    }
    byIndex[l.index] = &l;
  }
  for (int i = 0; i < kLayoutCount; ++i)
    if (!byIndex[i]) {
      set.error = LevelError{"layouts", 0, i, "level", "missing: the game needs all 220 layouts"};
      return set;
    }
  for (int i = 0; i < kLayoutCount; ++i) set.objects[i] = &buildLevelLayout(parent, *byIndex[i]);
  return set;
}

LayoutSet buildLevelLayouts(engine::GameObject& parent, const std::array<std::string_view, 4>& texts) {
  ParseResult all;
  for (size_t i = 0; i < kModeFiles.size(); ++i) {
    ParseResult one = parseLevels(texts[i], kModeFiles[i].fileName);
    if (!one.ok()) {
      all.levels.clear();
      all.error = one.error;
      break;
    }
    for (auto& l : one.levels) all.levels.push_back(std::move(l));
  }
  return buildLevelLayouts(parent, all);
}

LayoutSet buildGameLayouts(engine::GameObject& parent) { return buildLevelLayouts(parent, embeddedLevelText()); }

}  // namespace content
