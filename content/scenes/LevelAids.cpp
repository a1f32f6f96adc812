/*
 * Builds three driving aids as scene objects and hands back plain pointers to them and their
 * components. Each aid's component sits on an object left active, while what it draws sits on
 * children that start switched off. The meshes are unlit and take no part in shadows. Only links
 * within an aid are set here.
 */
#include "content/scenes/LevelAids.h"

#include <string>

#include "content/assets/Assets.h"
#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "level/BayArrow.h"
#include "level/BayCorners.h"
#include "level/GuideLines.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Vec3;

constexpr engine::Color kCornerLight{0.4f, 1.0f, 0.6f, 1};
constexpr engine::Color kArrowColour{0.2f, 0.72f, 1.0f, 1};

engine::MeshRenderer& flat(GameObject& o, std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> m) {
  auto& r = o.add<engine::MeshRenderer>(std::move(mesh), std::move(m));
  r.castShadows = false;
  r.receiveShadows = false;
  return r;
}

// An L of light with its corner at the origin and its arms along +X and +Z, over the bay's paint.
void cornerLight(GameObject& parent, int n, Assets& assets, const std::shared_ptr<engine::Material>& m) {
  GameObject& corner = parent.createChild("BayCorner_" + std::to_string(n));
  const float arm = 0.9f, w = 0.24f, thick = 0.01f;
  GameObject& x = corner.createChild("ArmX");
  // Shifted and lengthened by half a width so the two arms overlap in a full square at the corner:
  // with a centred mesh one unit long, the arm is 1.02 long, centred at 0.39, and runs from -0.12
  // to 0.9.
  x.transform().setLocalPosition({(arm - w / 2) / 2, 0, 0});
  x.transform().setLocalScale({arm + w / 2, thick, w});
  flat(x, assets.mesh("layout_line"), m);
  GameObject& z = corner.createChild("ArmZ");
  z.transform().setLocalPosition({0, 0, (arm - w / 2) / 2});
  z.transform().setLocalScale({w, thick, arm + w / 2});
  flat(z, assets.mesh("layout_line"), m);
  corner.setActive(false);
}

}  // namespace

LevelAids buildLevelAids(engine::Scene& scene) {
  Assets& assets = Assets::of(scene.engine());
  LevelAids aids;

  GameObject& guides = scene.create("GuideLines");
  GameObject& lines = guides.createChild("Lines");
  // The component makes the mesh when it starts and rewrites it every frame.
  flat(lines, nullptr, engine::Material::create("unlit", {0.3f, 0.85f, 0.35f, 1}));
  lines.setActive(false);
  aids.guides = &guides;
  aids.guideLines = &guides.add<level::GuideLines>();
  aids.guideLines->lines = &lines;

  GameObject& arrow = scene.create("BayArrow");
  GameObject& shape = arrow.createChild("Arrow");
  flat(shape, assets.mesh("aid_arrow"), engine::Material::create("unlit", kArrowColour));
  shape.transform().setLocalScale({1.5f, 1.5f, 1.5f});
  shape.setActive(false);
  aids.arrow = &arrow;
  aids.bayArrow = &arrow.add<level::BayArrow>();
  aids.bayArrow->arrow = &shape;

  GameObject& corners = scene.create("BayCorners");
  // One material shared by all eight arms, so a change to it shows on every corner at once.
  auto light = engine::Material::create("unlit", kCornerLight);
  aids.corners = &corners;
  aids.bayCorners = &corners.add<level::BayCorners>();
  for (int n = 1; n <= 4; ++n) {
    cornerLight(corners, n, assets, light);
    // The corner is fetched back by its index, so nothing else may be added under "BayCorners"
    // before or during this loop: BayCorner_1 is child 0 and fills slot 0.
    aids.bayCorners->corners[static_cast<size_t>(n - 1)] = corners.child(static_cast<size_t>(n - 1));
  }
  return aids;
}

}  // namespace content
