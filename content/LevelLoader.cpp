#include "content/LevelLoader.h"

#include <memory>
#include <string>

#include "content/assets/Assets.h"
#include "content/scenes/LotDressing.h"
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

const std::vector<Model::Part> kNoParts;

// What every layout shares, from the engine's assets room. Obstacles and markings each get their
// own material, because the game recolours them one object at a time.
// A model by file name; on a snow level its snow variant ("tree_snow"), where the room has one.
std::shared_ptr<const Model> modelFor(Assets& a, const std::string& name, bool snow) {
  if (snow && a.models.has(name + "_snow")) return a.model(name + "_snow");
  return a.models.has(name) ? a.model(name) : nullptr;
}

struct Shared {
  Shared(Assets& a, bool snow, bool night)
      : box(a.mesh("layout_box")),
        cone(a.mesh("layout_cone")),
        line(a.mesh("layout_line")),
        obstacleTex{a.texture("cone"), a.texture("barrier"), a.texture("wall"), a.texture("parked_car"),
                    a.texture("kerb")},
        carShell(a.mesh("parked_car_shell")),
        carGlass(a.mesh("parked_car_glass")),
        carWheels(a.mesh("parked_car_wheels")),
        carPaint{a.texture("parked_car_blue"),  a.texture("parked_car_silver"), a.texture("parked_car_white"),
                 a.texture("parked_car_black"), a.texture("parked_car_green"),  a.texture("parked_car_yellow")},
        carGlassMat(a.material("parked_car_glass")),
        carRubberMat(a.material("parked_car_rubber")),
        decorMat{a.material("decor_lamp"), a.material("decor_tree"),     a.material("decor_bush"),
                 a.material("decor_line"), a.material("decor_snowbank"), a.material("decor_puddle")} {
    // The decor drawn from model files, where the room has them (under snow on a snow level).
    const char* modelNames[kDecorKinds] = {"lamp", "tree", "bush", nullptr, nullptr, nullptr};
    for (int k = 0; k < kDecorKinds; ++k)
      if (modelNames[k]) decorModel[static_cast<size_t>(k)] = modelFor(a, modelNames[k], snow);
    // The obstacles drawn from model files: the parked cars' four bodies, cones and barriers.
    for (size_t t = 0; t < kParkedBodies.size(); ++t) parkedModel[t] = modelFor(a, kParkedBodies[t], snow);
    if (a.models.has("cone")) obstacleModel[static_cast<size_t>(ObstacleKind::Cone)] = a.model("cone");
    if (a.models.has("barrier")) obstacleModel[static_cast<size_t>(ObstacleKind::Barrier)] = a.model("barrier");
    for (size_t k = 0; k < obstacleModel.size(); ++k)
      if (obstacleModel[k]) obstacleLead[k] = leadTexture(a, *obstacleModel[k]);
    // The barrier's one white part takes its red and white bands from the game.
    if (obstacleModel[static_cast<size_t>(ObstacleKind::Barrier)])
      obstacleLead[static_cast<size_t>(ObstacleKind::Barrier)] = a.texture("barrier_bands");
    // At night the parked cars' head and tail lamps glow faintly (no light of their own): their
    // lens slots, shared by the four bodies, with an emission.
    if (night)
      for (const auto& model : parkedModel)
        for (const Model::Part& p : model ? model->parts : kNoParts) {
          const bool head = p.material->name == "HeadLens", tail = p.material->name == "TailLens";
          auto& glow = head ? headGlow : tailGlow;
          if ((!head && !tail) || glow) continue;
          glow = p.material->clone();
          glow->emission = head ? Color{0.62f, 0.6f, 0.5f, 1} : Color{0.5f, 0.04f, 0.02f, 1};
        }
  }
  // A part's material in this layout: a lens's night glow where there is one.
  const std::shared_ptr<engine::Material>& partMaterial(const Model::Part& p) const {
    const std::string& slot = p.material->name;
    if (headGlow && slot == "HeadLens") return headGlow;
    if (tailGlow && slot == "TailLens") return tailGlow;
    return p.material;
  }
  // A touched obstacle turns red and back to white on its own renderer's colour, so the part an
  // obstacle model shows on the object itself keeps its colour in a texture under a white tint
  // (one texture per model in the room, shared by every layout).
  static std::shared_ptr<engine::Texture> leadTexture(Assets& a, const Model& m) {
    const std::string name = m.name + "_lead";
    if (!a.textures.has(name)) {
      const engine::Color c = m.parts.front().material->color;
      a.textures.put(name, engine::Texture::solid(name, {c.r, c.g, c.b, 1}));
    }
    return a.texture(name);
  }
  std::shared_ptr<engine::Mesh> box, cone, line;
  std::array<std::shared_ptr<engine::Texture>, kObstacleKinds> obstacleTex;
  std::shared_ptr<engine::Mesh> carShell, carGlass, carWheels;
  std::array<std::shared_ptr<engine::Texture>, 6> carPaint;
  std::shared_ptr<engine::Material> carGlassMat, carRubberMat;
  std::array<std::shared_ptr<engine::Material>, kDecorKinds> decorMat;
  std::array<std::shared_ptr<const Model>, kDecorKinds> decorModel;
  std::array<std::shared_ptr<const Model>, kParkedBodies.size()> parkedModel;
  std::array<std::shared_ptr<const Model>, kObstacleKinds> obstacleModel;
  std::array<std::shared_ptr<engine::Texture>, kObstacleKinds> obstacleLead;
  std::shared_ptr<engine::Material> headGlow, tailGlow;  // night only
};

constexpr const char* kObstacleObjectNames[kObstacleKinds] = {"Cone", "Barrier", "Wall", "ParkedCar", "Kerb"};
constexpr const char* kDecorObjectNames[kDecorKinds] = {"Lamp", "Tree", "Bush", "Line", "Snowbank", "Puddle"};

// One of the layout's own objects, switched off until all are built (fillLevelLayout).
engine::GameObject& piece(engine::GameObject& layout, const std::string& name) {
  engine::GameObject& o = layout.createChild(name);
  o.setActive(false);
  return o;
}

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

void marking(const Shared& sh, engine::GameObject& bay, int n, Vec3 at, Vec3 size) {
  engine::GameObject& o = bay.createChild("Area_Finish_Model_" + std::to_string(n));
  o.transform().setLocalPosition(at);
  o.transform().setLocalScale(size);
  // Paint on the ground: it casts no shadow.
  o.add<engine::MeshRenderer>(sh.line, engine::Material::create("unlit", level::Finish::kWaiting)).castShadows = false;
}

void buildBay(const Shared& sh, engine::GameObject& layout, const Bay& b) {
  engine::GameObject& bay = piece(layout, "Finish");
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
  marking(sh, bay, 1, {-hw, y, 0}, {t, 0.01f, b.length + t});
  marking(sh, bay, 2, {hw, y, 0}, {t, 0.01f, b.length + t});
  marking(sh, bay, 3, {0, y, hl}, {b.width + t, 0.01f, t});
  marking(sh, bay, 4, {0, y, -hl}, {b.width + t, 0.01f, t});
}

// Shows a model on an obstacle: its part of the slot `lead` (or its first part) on the object in
// `own`, every other part on a child "Part1"... in the file's materials (the lenses' in their
// night glow at night).
void showObstacleModel(const Shared& sh, engine::GameObject& o, const Model& model, const char* lead,
                       std::shared_ptr<engine::Material> own) {
  size_t first = 0;
  for (size_t i = 0; i < model.parts.size(); ++i)
    if (model.parts[i].material->name == lead) {
      first = i;
      break;
    }
  o.add<engine::MeshRenderer>(model.parts[first].mesh, std::move(own));
  int child = 0;
  for (size_t i = 0; i < model.parts.size(); ++i) {
    if (i == first) continue;
    auto& r = o.createChild("Part" + std::to_string(++child))
                  .add<engine::MeshRenderer>(model.parts[i].mesh, sh.partMaterial(model.parts[i]));
    // Lamps and rims lie inside the body's and the tyres' outline, snow on its top: their shadow
    // adds nothing.
    const std::string& slot = model.parts[i].material->name;
    r.castShadows = slot != "Chrome" && slot != "TailLens" && slot != "HeadLens" && slot != "Snow";
  }
}

void buildObstacle(const Shared& sh, engine::GameObject& layout, const Obstacle& ob, int n) {
  int k = static_cast<int>(ob.kind);
  engine::GameObject& o = piece(layout, std::string(kObstacleObjectNames[k]) + std::to_string(n));
  o.setTag("Fail");
  place(o, ob.box.pose, 0);
  float h = obstacleHeight(ob.kind);
  o.transform().setLocalScale({ob.box.sizeX, h, ob.box.sizeZ});
  boxCollider(o, {1, 1, 1}, {0, 0.5f, 0}, false);
  auto mat = engine::Material::create("standard", Color::white());
  mat->mainTexture = sh.obstacleTex[k];
  if (ob.kind == ObstacleKind::ParkedCar) {
    const ParkedLook look = parkedLook(n, ob.box.sizeX, ob.box.sizeZ);
    if (const auto& model = sh.parkedModel[static_cast<size_t>(look.body)]) {
      // The file's paint slot, its gloss kept, in the paint the look picked under a white tint.
      auto paint = model->parts.front().material->clone();
      for (const Model::Part& p : model->parts)
        if (p.material->name == "Paint") paint = p.material->clone();
      paint->color = Color::white();
      paint->mainTexture = sh.carPaint[static_cast<size_t>(look.paint)];
      showObstacleModel(sh, o, *model, "Paint", std::move(paint));
      return;
    }
    mat->mainTexture = sh.carPaint[static_cast<size_t>(n) % sh.carPaint.size()];
    o.add<engine::MeshRenderer>(sh.carShell, std::move(mat));
    o.createChild("Glass").add<engine::MeshRenderer>(sh.carGlass, sh.carGlassMat);
    o.createChild("Wheels").add<engine::MeshRenderer>(sh.carWheels, sh.carRubberMat);
    return;
  }
  if (const auto& model = sh.obstacleModel[static_cast<size_t>(k)]) {
    auto own = model->parts.front().material->clone();
    own->color = Color::white();
    own->mainTexture = sh.obstacleLead[static_cast<size_t>(k)];
    showObstacleModel(sh, o, *model, "", std::move(own));
    return;
  }
  o.add<engine::MeshRenderer>(ob.kind == ObstacleKind::Cone ? sh.cone : sh.box, std::move(mat));
}

void buildDecor(const Shared& sh, engine::GameObject& layout, const Decor& d, int n) {
  int k = static_cast<int>(d.kind);
  engine::GameObject& o = piece(layout, std::string(kDecorObjectNames[k]) + std::to_string(n));
  place(o, d.box.pose, d.kind == DecorKind::Line ? 0.01f : 0.0f);
  float h = decorHeight(d.kind);
  // A lamp is a thin post; a tree a cone of foliage.
  Vec3 scale{d.box.sizeX, h, d.box.sizeZ};
  if (d.kind == DecorKind::Lamp) scale = {0.18f, h, 0.18f};
  o.transform().setLocalScale(scale);
  const bool shadows = d.kind != DecorKind::Line && d.kind != DecorKind::Puddle;
  // A model fills the unit box the scale stretches to the decor's footprint and height.
  if (const auto& model = sh.decorModel[static_cast<size_t>(k)]) {
    showModel(o, *model, shadows);
    return;
  }
  o.add<engine::MeshRenderer>(d.kind == DecorKind::Tree ? sh.cone : sh.box, sh.decorMat[k]);
  o.get<engine::MeshRenderer>()->castShadows = shadows;
}

}  // namespace

ParkedLook parkedLook(int index, float sizeX, float sizeZ) {
  // Long footprints get the longer bodies; the index walks through the three of each length and
  // through the palette at another pace, so neighbours differ and every run looks the same.
  static constexpr int kShort[] = {0, 1, 2}, kLong[] = {2, 3, 1};  // hatchback, saloon, suv / suv, van, saloon
  const bool longOne = sizeZ >= 4.35f || sizeX >= 1.88f;
  const int pick = ((index % 3) + 3) % 3;
  ParkedLook look;
  look.body = longOne ? kLong[pick] : kShort[pick];
  look.paint = ((index * 5 + static_cast<int>(sizeZ * 10.0f)) % kParkedPaints + kParkedPaints) % kParkedPaints;
  return look;
}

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

engine::GameObject& layoutObject(engine::GameObject& parent, int index) {
  engine::GameObject& layout = parent.createChild("levelGameobj" + std::to_string(index));
  layout.setActive(false);
  return layout;
}

void fillLevelLayout(engine::GameObject& layout, const LevelLayout& l) {
  const size_t first = layout.children().size();
  engine::GameObject& start = piece(layout, "Player_Position");
  place(start, l.start, kStartHeight);
  const Shared sh(Assets::of(layout.engine()), layoutMode(l.index) == 2, layoutMode(l.index) == 1);
  buildBay(sh, layout, l.bay);
  for (size_t i = 0; i < l.obstacles.size(); ++i) buildObstacle(sh, layout, l.obstacles[i], static_cast<int>(i));
  for (size_t i = 0; i < l.decor.size(); ++i) buildDecor(sh, layout, l.decor[i], static_cast<int>(i));
  for (size_t i = first; i < layout.children().size(); ++i) layout.children()[i]->setActive(true);
}

engine::GameObject& buildLevelLayout(engine::GameObject& parent, const LevelLayout& l) {
  engine::GameObject& layout = layoutObject(parent, l.index);
  fillLevelLayout(layout, l);
  return layout;
}

namespace {

// The layouts of parsed by index, or what keeps them from making the game's set: a parse error,
// an index out of range, given twice or missing.
std::optional<LevelError> byIndex(const ParseResult& parsed, std::array<size_t, kLayoutCount>& at) {
  if (!parsed.ok()) return parsed.error;
  std::array<bool, kLayoutCount> seen{};
  for (size_t k = 0; k < parsed.levels.size(); ++k) {
    const int i = parsed.levels[k].index;
    if (i < 0 || i >= kLayoutCount) return LevelError{"layouts", 0, i, "level", "index out of range 0..219"};
    if (seen[i]) return LevelError{"layouts", 0, i, "level", "given twice"};
    seen[i] = true;
    at[i] = k;
  }
  for (int i = 0; i < kLayoutCount; ++i)
    if (!seen[i]) return LevelError{"layouts", 0, i, "level", "missing: the game needs all 220 layouts"};
  return std::nullopt;
}

// Each layout of parsed made by make, in index order; nothing made when the set is not whole.
template <class Parsed, class Make>
LayoutSet buildEach(Parsed& parsed, Make&& make) {
  LayoutSet set;
  std::array<size_t, kLayoutCount> at{};
  if ((set.error = byIndex(parsed, at))) return set;
  for (int i = 0; i < kLayoutCount; ++i) {
    auto& l = parsed.levels[at[i]];
    set.par[i] = l.par;
    set.objects[i] = &make(l);
  }
  return set;
}

}  // namespace

LayoutSet buildLevelLayouts(engine::GameObject& parent, ParseResult& parsed, const LayoutMaker& make) {
  return buildEach(parsed, [&](LevelLayout& l) -> engine::GameObject& { return make(parent, l); });
}

LayoutSet buildLevelLayouts(engine::GameObject& parent, const ParseResult& parsed) {
  return buildEach(parsed, [&](const LevelLayout& l) -> engine::GameObject& { return buildLevelLayout(parent, l); });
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
