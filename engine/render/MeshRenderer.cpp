/*
 * Copies a shared material on first request, or makes a default when null.
 */
#include "engine/render/MeshRenderer.h"

namespace engine {

Material& MeshRenderer::ownMaterial() {
  if (!owned_) {
    material_ = material_ ? material_->clone() : std::make_shared<Material>();
    owned_ = true;
    changed();
  }
  return *material_;
}

}  // namespace engine
