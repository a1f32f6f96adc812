#pragma once
// Models: the game's meshes made in a modelling tool and kept as glTF 2.0 binaries
// (content/assets/models/*.glb, built into the game), read by the game itself: the binary container,
// its JSON, nodes (matrix or translation, rotation and scale, children), float and integer
// accessors (normalised or not, interleaved or not) and triangle lists, strips and fans, with
// every offset checked against the file, so a damaged file is refused with a reason.
// A model is a list of parts, each one mesh with its own material (base colour, metalness,
// smoothness, emission); a part's grey vertex colours (COLOR_0) are its baked ambient occlusion.
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"

namespace engine {
class GameObject;
class Material;
}  // namespace engine

namespace content {

struct Model {
  struct Part {
    std::shared_ptr<engine::Mesh> mesh;
    std::shared_ptr<engine::Material> material;
    std::string node;  // the name of the file's node it hangs under ("wheel_fl" on a car, say)
  };
  std::string name;
  std::vector<Part> parts;

  engine::Bounds bounds() const;  // of every part together
  size_t triangleCount() const;
  // The parts under the named node, in file order.
  std::vector<Part> partsOf(const std::string& node) const;
};

// Reads a model from a .glb file's bytes. Throws
// std::runtime_error with the reason when the bytes are not a model with at least one triangle.
Model readModel(const std::string& name, const void* bytes, size_t size);

// The model files built into the game: content/assets/models/NAME.glb as NAME.
struct ModelFile {
  const char* name;
  const unsigned char* bytes;
  size_t size;
};
std::span<const ModelFile> builtInModelFiles();
// Whether this build reads model files: every build does, the reader being the game's own (the
// procedural meshes stand in where a model is missing).
bool modelsSupported();

// Shows the model on o: its first part on o itself, each further part on a child "Part1"... , all
// with the given shadow casting.
void showModel(engine::GameObject& o, const Model& model, bool castShadows);

}  // namespace content
