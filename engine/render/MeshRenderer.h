#pragma once
// Draws a mesh with a material at its object's transform. The material is held by pointer:
// several renderers may share one (a paint applied to every car at once), or a renderer may
// take its own copy with ownMaterial().
#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshRenderer : public Component {
  CARPARK_COMPONENT(MeshRenderer)

 public:
  MeshRenderer() { changed(); }
  MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
      : mesh_(std::move(mesh)), material_(std::move(material)) {
    changed();
  }

  const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
  void setMesh(std::shared_ptr<Mesh> m) {
    mesh_ = std::move(m);
    changed();
  }

  // The material this renderer draws with, shared or its own; may be null (nothing drawn).
  const std::shared_ptr<Material>& material() const { return material_; }
  void setMaterial(std::shared_ptr<Material> m) {
    material_ = std::move(m);
    owned_ = false;
    changed();
  }
  // This renderer's own material: the first call copies a shared one, so later edits touch
  // only this renderer.
  Material& ownMaterial();
  bool hasOwnMaterial() const { return owned_; }

  // Moves whenever any renderer takes another mesh or material (its own copy included), so a
  // reader that keeps what it last saw of many renderers knows at once when none of them changed.
  // Edits inside a mesh move the mesh's own version instead.
  static uint64_t changes() { return changes_.load(std::memory_order_relaxed); }
  // changes() as of this renderer's last new mesh or material: unlike their addresses (a new
  // material may be made where a freed one stood), it differs after every such change.
  uint64_t changeStamp() const { return stamp_; }

  bool castShadows = true;
  bool receiveShadows = true;

 private:
  std::shared_ptr<Mesh> mesh_;
  std::shared_ptr<Material> material_;
  bool owned_ = false;
  uint64_t stamp_ = 0;
  void changed() { stamp_ = changes_.fetch_add(1, std::memory_order_relaxed) + 1; }
  inline static std::atomic<uint64_t> changes_{0};
};

}  // namespace engine
