#pragma once
// The game's assets room: meshes, textures, sounds and shared materials, each under its name.
// One room belongs to each engine (it is one of the engine's systems), so two games in one
// process share nothing and every asset goes when its engine goes. The game's own assets are
// made from recipes (procedural meshes and textures, synthesised sounds) the first time they
// are asked for; assets loaded from files go in under their names with put().
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "content/assets/Model.h"
#include "engine/core/Math.h"
#include "engine/core/System.h"

namespace engine {
class Engine;
class Mesh;
class Material;
class Texture;
struct AudioClip;
}  // namespace engine

namespace content {

// Assets of one kind by name.
template <class T>
class Shelf {
 public:
  using Recipe = std::function<std::shared_ptr<T>()>;

  explicit Shelf(const char* kind) : kind_(kind) {}

  // The asset called name, made by its recipe on first use and kept. A name with neither an
  // asset nor a recipe is a mistake in the code asking for it: it throws std::out_of_range.
  const std::shared_ptr<T>& get(std::string_view name) {
    if (auto it = made_.find(name); it != made_.end()) return it->second;
    auto r = recipes_.find(name);
    if (r == recipes_.end()) throw std::out_of_range("no " + std::string(kind_) + " named " + std::string(name));
    return made_.emplace(std::string(name), r->second()).first->second;
  }
  // Puts an asset in under name (a mesh of a loaded model, say), in place of any of that name.
  void put(std::string name, std::shared_ptr<T> asset) { made_[std::move(name)] = std::move(asset); }
  // Says how to make the asset called name when it is first asked for.
  void recipe(std::string name, Recipe make) { recipes_[std::move(name)] = std::move(make); }
  bool has(std::string_view name) const { return made_.count(name) || recipes_.count(name); }
  // Whether the asset called name has been made (or put in) already; makes nothing.
  bool made(std::string_view name) const { return made_.count(name) != 0; }
  // Every name on the shelf, made or not, in order.
  std::vector<std::string> names() const {
    std::vector<std::string> all;
    for (auto& [n, r] : recipes_) all.push_back(n);
    for (auto& [n, a] : made_)
      if (!recipes_.count(n)) all.push_back(n);
    return all;
  }

 private:
  const char* kind_;
  std::map<std::string, std::shared_ptr<T>, std::less<>> made_;
  std::map<std::string, Recipe, std::less<>> recipes_;
};

class Assets : public engine::EngineSystem {
 public:
  // A room with the game's recipes.
  Assets();
  // The engine's room, added on first use (a test rig builds scenes without the game set-up).
  static Assets& of(engine::Engine& engine);

  Shelf<engine::Mesh> meshes{"mesh"};
  Shelf<engine::Texture> textures{"texture"};
  Shelf<const engine::AudioClip> sounds{"sound"};
  // Materials every user shares; whatever the game recolours one object at a time gets its own.
  Shelf<engine::Material> materials{"material"};
  // Models read from files (content/assets/models/*.glb), by file name.
  Shelf<const Model> models{"model"};

  const std::shared_ptr<engine::Mesh>& mesh(std::string_view name) { return meshes.get(name); }
  const std::shared_ptr<engine::Texture>& texture(std::string_view name) { return textures.get(name); }
  const std::shared_ptr<const engine::AudioClip>& sound(std::string_view name) { return sounds.get(name); }
  const std::shared_ptr<engine::Material>& material(std::string_view name) { return materials.get(name); }
  const std::shared_ptr<const Model>& model(std::string_view name) { return models.get(name); }
};

// The garage's city has this many blocks, "city_block0" on.
inline constexpr int kCityBlocks = 8;

// Adds the recipes of the game's procedural meshes, textures, sounds and shared materials.
void addGameRecipes(Assets& assets);
// A texture recipe whose pixels make() paints only when they are first needed (the first upload
// or read), and which the renderer lets go once the driver has them: a picture costs its
// painting, and its memory, only once it is shown.
void textureOnNeed(Assets& assets, const char* name, int width, int height,
                   std::function<std::shared_ptr<engine::Texture>()> make);

// The interface's icon textures, square, white on transparent (the coin keeps its gold).
inline constexpr const char* kIcons[] = {"IconLock",   "IconCoin", "IconStar", "IconPause",
                                         "IconCamera", "IconGear", "IconSound"};
// Adds their recipes (part of the game's recipes).
void addIconRecipes(Assets& assets);
// The lot's surroundings: surfaces, hedges, facades, each mode's sky, the horizon, light decals.
void addLotRecipes(Assets& assets);
// Each mode's air (day, night, snow, rain): the fog colour the game scene sets for the mode and
// the colour its sky fades to at the horizon, so that the two always meet.
inline constexpr engine::Color kModeAir[4] = {
    {0.74f, 0.84f, 0.95f, 1}, {0.02f, 0.03f, 0.07f, 1}, {0.8f, 0.82f, 0.86f, 1}, {0.36f, 0.38f, 0.42f, 1}};
// The sky round the lot comes in this many wedges, "sky_sector0" on, and "sky_cap" overhead.
inline constexpr int kSkySectors = 8;
// The sky's dome: its radius and its lowest edge, degrees under the horizon; the wedges and the cap
// meet edge to edge (the cap has as many columns as the wedges together), so that nothing behind
// the dome shows through a seam.
inline constexpr float kSkyRadius = 460, kSkyRimDegrees = -15;
inline constexpr int kSkyColumns = kSkySectors * 8;
// The ground's surface, a square this many metres across round the lot.
inline constexpr float kGroundSize = 600;

}  // namespace content
