#include "content/TestLayouts.h"

#include <memory>
#include <string>

#include "content/assets/Assets.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "level/Finish.h"
#include "level/TriggerPoint_1.h"
#include "level/TriggerPoint_2.h"
#include "level/TriggerPoint_3.h"
#include "level/TriggerPoint_4.h"
#include "level/TriggerPoint_F.h"

namespace content {

namespace {

using engine::Vec3;

// Meshes are shared by every layout (from the engine's assets room); materials of markings and
// obstacles are each their own, since their colours change one object at a time.
struct Shared {
  explicit Shared(Assets& a)
      : line(a.mesh("test_line")),
        cone(a.mesh("test_cone")),
        wall(a.mesh("test_wall")),
        bollard(a.mesh("test_bollard")),
        bollardMat(a.material("test_bollard")) {}
  std::shared_ptr<engine::Mesh> line, cone, wall, bollard;
  std::shared_ptr<engine::Material> bollardMat;
};

engine::BoxCollider& box(engine::GameObject& o, Vec3 size, Vec3 center, bool trigger) {
  auto& c = o.add<engine::BoxCollider>();
  c.size = size;
  c.center = center;
  c.isTrigger = trigger;
  return c;
}

template <class Marker>
void corner(engine::GameObject& bay, const char* name, Vec3 at, Vec3 size) {
  engine::GameObject& o = bay.createChild(name);
  o.transform().setLocalPosition(at);
  box(o, size, {0, 0.55f, 0}, true);
  o.add<Marker>();
}

void marking(const Shared& sh, engine::GameObject& bay, int n, Vec3 at, float length, bool across) {
  engine::GameObject& o = bay.createChild("Area_Finish_Model_" + std::to_string(n));
  o.transform().setLocalPosition(at);
  if (across) o.transform().setLocalEulerAngles({0, 90, 0});
  o.transform().setLocalScale({1, 1, length});
  o.add<engine::MeshRenderer>(sh.line, engine::Material::create("unlit", level::Finish::kWaiting));
}

void obstacle(engine::GameObject& layout, const char* name, Vec3 at, const std::shared_ptr<engine::Mesh>& mesh,
              Vec3 size, Vec3 center) {
  engine::GameObject& o = layout.createChild(name);
  o.setTag("Fail");
  o.transform().setLocalPosition(at);
  box(o, size, center, false);
  o.add<engine::MeshRenderer>(mesh, engine::Material::create("standard", engine::Color::white()));
}

}  // namespace

engine::GameObject& buildTestLayout(engine::Scene& scene, int index) {
  using namespace test_layout;
  const Shared sh(Assets::of(scene.engine()));
  engine::GameObject& layout = scene.create("levelGameobj" + std::to_string(index));
  layout.setActive(false);

  engine::GameObject& start = layout.createChild("Player_Position");
  start.transform().setLocalPosition(kStart);

  // The bay: its own trigger, four corner triggers the body must reach and the head trigger for
  // the car's front. Corners sit 0.45 m and 1.6 m from the centre, so the 1.8 x 4.2 m body covers
  // them when it stands within about 0.3 m of the bay's centre line and middle.
  engine::GameObject& bay = layout.createChild("Finish");
  bay.transform().setLocalPosition(kBayCentre);
  // Triggers float a little above the ground so the ground collider is never inside them.
  box(bay, {kBayWidth, 2, kBayLength}, {0, 1.05f, 0}, true);
  bay.add<level::Finish>();
  const Vec3 cornerSize{0.3f, 1, 0.3f};
  corner<level::TriggerPoint_1>(bay, "TriggerPoint_1", {-0.45f, 0, -1.6f}, cornerSize);
  corner<level::TriggerPoint_2>(bay, "TriggerPoint_2", {0.45f, 0, -1.6f}, cornerSize);
  corner<level::TriggerPoint_3>(bay, "TriggerPoint_3", {-0.45f, 0, 1.6f}, cornerSize);
  corner<level::TriggerPoint_4>(bay, "TriggerPoint_4", {0.45f, 0, 1.6f}, cornerSize);
  // The head strip reaches back far enough that a car driving in forward has its front in it
  // before its body covers all four corners, so the wrong-way hint never flashes on the way in.
  corner<level::TriggerPoint_F>(bay, "TriggerPoint_F", {0, 0, 2.0f}, {1.2f, 1, 1.6f});

  const float hw = kBayWidth * 0.5f, hl = kBayLength * 0.5f;
  marking(sh, bay, 1, {-hw, 0.01f, 0}, kBayLength, false);
  marking(sh, bay, 2, {hw, 0.01f, 0}, kBayLength, false);
  marking(sh, bay, 3, {0, 0.01f, hl}, kBayWidth, true);
  marking(sh, bay, 4, {0, 0.01f, -hl}, kBayWidth, true);

  obstacle(layout, "ConeLeft", kConeLeft, sh.cone, {0.5f, 0.8f, 0.5f}, {0, 0.4f, 0});
  obstacle(layout, "ConeRight", kConeRight, sh.cone, {0.5f, 0.8f, 0.5f}, {0, 0.4f, 0});
  // The wall's box mesh is centred on its object, so the object stands 0.6 m up.
  obstacle(layout, "Wall", kWall + Vec3{0, 0.6f, 0}, sh.wall, {6, 1.2f, 0.4f}, {});

  engine::GameObject& bollard = layout.createChild("Bollard");
  bollard.transform().setLocalPosition(kBollard + Vec3{0, 0.5f, 0});
  box(bollard, {0.3f, 1, 0.3f}, {}, false);
  bollard.add<engine::MeshRenderer>(sh.bollard, sh.bollardMat);
  return layout;
}

std::array<engine::GameObject*, 220> buildTestLayouts(engine::Scene& scene) {
  std::array<engine::GameObject*, 220> all{};
  for (int i = 0; i < 220; ++i) all[i] = &buildTestLayout(scene, i);
  return all;
}

}  // namespace content
