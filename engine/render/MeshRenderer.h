#pragma once
// Draws a mesh with a material at its object's transform. The material is held by pointer:
// several renderers may share one (a paint applied to every car at once), or a renderer may
// take its own copy with ownMaterial().
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshRenderer : public Component {
  CARPARK_COMPONENT(MeshRenderer)

 public:
  MeshRenderer() = default;
  MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
      : mesh_(std::move(mesh)), material_(std::move(material)) {}

  const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
  void setMesh(std::shared_ptr<Mesh> m) { mesh_ = std::move(m); }

  // The material this renderer draws with, shared or its own; may be null (nothing drawn).
  const std::shared_ptr<Material>& material() const { return material_; }
  void setMaterial(std::shared_ptr<Material> m) {
    material_ = std::move(m);
    owned_ = false;
  }
  // This renderer's own material: the first call copies a shared one, so later edits touch
  // only this renderer.
  Material& ownMaterial();
  bool hasOwnMaterial() const { return owned_; }

  bool castShadows = true;
  bool receiveShadows = true;

 private:
  std::shared_ptr<Mesh> mesh_;
  std::shared_ptr<Material> material_;
  bool owned_ = false;
};

}  // namespace engine
