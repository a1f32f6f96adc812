#include "content/assets/CarModel.h"

#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace content::car_model {

namespace {

using engine::Vec3;

Vec3 times(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

// A copy of a unit-space mesh in metres, moved so that `centre` (unit space) is its origin.
std::shared_ptr<engine::Mesh> inMetres(const engine::Mesh& src, Vec3 centre) {
  auto m = std::make_shared<engine::Mesh>(src);
  m->name = src.name + "/metres";
  for (Vec3& p : m->positions) p = times(p - centre, kSize);
  // Normals turn by the inverse of the scale.
  for (Vec3& n : m->normals) n = Vec3{n.x / kSize.x, n.y / kSize.y, n.z / kSize.z}.normalized();
  m->markChanged();
  return m;
}

const std::string& slotOf(const Model::Part& p) {
  static const std::string none;
  return p.material ? p.material->name : none;
}

std::shared_ptr<engine::Material> lookFor(const Model::Part& p, const Looks& looks) {
  const std::string& slot = slotOf(p);
  if (slot == "Paint" && looks.paint) return looks.paint;
  if (slot == "Tyre" && looks.tyre) return looks.tyre;
  if (slot == "Decal" && looks.decal) return looks.decal;
  return p.material;
}

// Shows parts on o: the first of the slot `first` (or the first part) on o, the rest on children
// named after their slots.
void showParts(engine::GameObject& o, const std::vector<Model::Part>& parts, const std::string& first,
               const Looks& looks, bool shadows) {
  size_t lead = 0;
  for (size_t i = 0; i < parts.size(); ++i)
    if (slotOf(parts[i]) == first) {
      lead = i;
      break;
    }
  for (size_t i = 0; i < parts.size(); ++i) {
    engine::GameObject& holder = i == lead ? o : o.createChild(slotOf(parts[i]).empty() ? "Part" : slotOf(parts[i]));
    // Lamps and rims lie inside the body's and the tyres' outline: their shadow adds nothing.
    const std::string& slot = slotOf(parts[i]);
    const bool inside = slot == "Rim" || slot == "Light" || slot == "TailLight";
    holder.add<engine::MeshRenderer>(parts[i].mesh, lookFor(parts[i], looks)).castShadows = shadows && !inside;
  }
}

}  // namespace

Pieces cut(const Model& car) {
  Pieces out;
  out.body = car.partsOf("body");
  if (out.body.empty()) throw std::runtime_error("car model " + car.name + " has no body node");
  for (size_t w = 0; w < 4; ++w) {
    std::vector<Model::Part> parts = car.partsOf(kWheelNodes[w]);
    if (parts.empty()) throw std::runtime_error("car model " + car.name + " has no node " + kWheelNodes[w]);
    Model only;
    only.parts = parts;
    const Vec3 centre = only.bounds().center();  // a wheel is round: its bounds' middle is its axle
    out.wheelCentres[w] = times(centre, kSize);
    for (Model::Part& p : parts) p.mesh = inMetres(*p.mesh, centre);
    out.wheels[w] = std::move(parts);
  }
  return out;
}

void showBody(engine::GameObject& parent, const Pieces& car, const char* bodyName, const char* decalName,
              const Looks& looks) {
  std::vector<Model::Part> body, decal;
  for (const Model::Part& p : car.body) (slotOf(p) == "Decal" ? decal : body).push_back(p);
  engine::GameObject& o = parent.createChild(bodyName);
  o.transform().setLocalScale(kSize);
  showParts(o, body, "Paint", looks, true);
  if (decal.empty()) return;
  engine::GameObject& d = parent.createChild(decalName);
  d.transform().setLocalScale(kSize);
  showParts(d, decal, "Decal", looks, false);
}

void showWheel(engine::GameObject& wheel, const std::vector<Model::Part>& parts, const Looks& looks) {
  showParts(wheel, parts, "Tyre", looks, true);
}

std::shared_ptr<engine::Mesh> tailLampMesh(const Pieces& car, Vec3 at) {
  auto m = std::make_shared<engine::Mesh>();
  m->name = "car_tail_lamps";
  for (const Model::Part& p : car.body) {
    if (slotOf(p) != "TailLight") continue;
    const auto base = static_cast<uint32_t>(m->positions.size());
    for (size_t i = 0; i < p.mesh->positions.size(); ++i) {
      // Into the space of an object turned half round: x and z change sign.
      Vec3 q = times(p.mesh->positions[i], kSize) - at;
      m->positions.push_back({-q.x, q.y, -q.z + 0.01f});
      Vec3 n = p.mesh->normals[i];
      m->normals.push_back(Vec3{-n.x / kSize.x, n.y / kSize.y, -n.z / kSize.z}.normalized());
      m->uvs.push_back(p.mesh->uvs[i]);
    }
    for (uint32_t i : p.mesh->indices) m->indices.push_back(base + i);
  }
  return m;
}

}  // namespace content::car_model
