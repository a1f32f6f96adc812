#pragma once
// Materials: a shader, a colour, a main texture and emission. Shared by pointer, so every
// renderer that holds the same material changes with it.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

class Material {
 public:
  Material() = default;
  explicit Material(std::string shaderName, Color c = Color::white()) : shader(std::move(shaderName)), color(c) {}

  std::string name;
  std::string shader = "standard";  // "standard", "unlit", "transparent", "particle", "ui"
  Color color = Color::white();
  std::shared_ptr<Texture> mainTexture;  // null: untextured
  Vec2 mainTextureScale{1, 1};
  Vec2 mainTextureOffset{0, 0};
  Color emission{0, 0, 0, 1};
  float smoothness = 0.5f;
  float metallic = 0.0f;
  // Unlit surfaces only: false keeps the scene's fog off it (a sky that already has the air's
  // colours painted in, far beyond where the fog would swallow it).
  bool fog = true;

  static std::shared_ptr<Material> create(std::string shaderName, Color c = Color::white()) {
    return std::make_shared<Material>(std::move(shaderName), c);
  }
  // A copy that changes on its own from now on.
  std::shared_ptr<Material> clone() const { return std::make_shared<Material>(*this); }
};

}  // namespace engine
