#include "content/assets/Assets.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace content {

Assets::Assets() { addGameRecipes(*this); }

Assets& Assets::of(engine::Engine& engine) {
  if (auto* a = engine.system<Assets>()) return *a;
  return engine.addSystem(std::make_unique<Assets>());
}

}  // namespace content
