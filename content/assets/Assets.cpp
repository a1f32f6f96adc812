/*
 * Fills an assets room with the game's recipes on construction, finds or adds the one belonging to
 * an engine, and registers textures painted late.
 */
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

void textureOnNeed(Assets& assets, const char* name, int width, int height,
                   std::function<std::shared_ptr<engine::Texture>()> make) {
  // The lambda keeps name as a bare pointer, so it must outlive the recipe, as a string literal
  // does.
  assets.textures.recipe(name, [name, width, height, make = std::move(make)] {
    // make() must return a texture nobody else uses, because its pixels are moved out.
    return engine::Texture::paintedOnNeed(name, width, height,
                                          [make](engine::Texture& t) { t.pixels = std::move(make()->pixels); });
  });
}

}  // namespace content
