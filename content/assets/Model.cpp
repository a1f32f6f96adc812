#include "content/assets/Model.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

#ifdef CARPARK_HAVE_ASSIMP
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <assimp/Importer.hpp>
#endif

namespace content {

engine::Bounds Model::bounds() const {
  engine::Bounds b;
  bool first = true;
  for (const Part& p : parts) {
    if (!p.mesh || p.mesh->positions.empty()) continue;
    engine::Bounds m = p.mesh->bounds();
    if (first) {
      b = m;
      first = false;
      continue;
    }
    b.min = {std::min(b.min.x, m.min.x), std::min(b.min.y, m.min.y), std::min(b.min.z, m.min.z)};
    b.max = {std::max(b.max.x, m.max.x), std::max(b.max.y, m.max.y), std::max(b.max.z, m.max.z)};
  }
  return b;
}

std::vector<Model::Part> Model::partsOf(const std::string& node) const {
  std::vector<Part> out;
  for (const Part& p : parts)
    if (p.node == node) out.push_back(p);
  return out;
}

size_t Model::triangleCount() const {
  size_t n = 0;
  for (const Part& p : parts) n += p.mesh ? p.mesh->triangleCount() : 0;
  return n;
}

#ifdef CARPARK_HAVE_ASSIMP

namespace {

engine::Color colourOf(const aiMaterial& m, const char* key, unsigned type, unsigned index, engine::Color fallback) {
  aiColor4D c;
  if (m.Get(key, type, index, c) != AI_SUCCESS) return fallback;
  return {c.r, c.g, c.b, c.a};
}

float floatOf(const aiMaterial& m, const char* key, unsigned type, unsigned index, float fallback) {
  float f = 0;
  return m.Get(key, type, index, f) == AI_SUCCESS ? f : fallback;
}

// glTF's metal-rough figures in our material: smoothness is the opposite of roughness; a lamp's
// emissive colour is its emission.
std::shared_ptr<engine::Material> materialOf(const aiMaterial& m) {
  auto out = engine::Material::create(
      "standard", colourOf(m, AI_MATKEY_BASE_COLOR, colourOf(m, AI_MATKEY_COLOR_DIFFUSE, engine::Color::white())));
  aiString name;
  if (m.Get(AI_MATKEY_NAME, name) == AI_SUCCESS) out->name = name.C_Str();
  out->metallic = std::clamp(floatOf(m, AI_MATKEY_METALLIC_FACTOR, 0.0f), 0.0f, 1.0f);
  out->smoothness = 1.0f - std::clamp(floatOf(m, AI_MATKEY_ROUGHNESS_FACTOR, 0.5f), 0.0f, 1.0f);
  engine::Color e = colourOf(m, AI_MATKEY_COLOR_EMISSIVE, {0, 0, 0, 1});
  out->emission = {e.r, e.g, e.b, 1};
  out->color.a = 1;
  return out;
}

// One part per mesh of the file, its vertices moved by the node that places it.
void addNode(const aiScene& scene, const aiNode& node, const aiMatrix4x4& parent,
             const std::vector<std::shared_ptr<engine::Material>>& materials, Model& model) {
  const aiMatrix4x4 world = parent * node.mTransformation;
  aiMatrix3x3 turn(world);
  turn.Inverse().Transpose();  // normals follow the inverse transpose
  for (unsigned k = 0; k < node.mNumMeshes; ++k) {
    const aiMesh& src = *scene.mMeshes[node.mMeshes[k]];
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = model.name + "/" + std::to_string(model.parts.size());
    mesh->positions.reserve(src.mNumVertices);
    for (unsigned v = 0; v < src.mNumVertices; ++v) {
      aiVector3D p = world * src.mVertices[v];
      aiVector3D n = src.HasNormals() ? (turn * src.mNormals[v]).Normalize() : aiVector3D(0, 1, 0);
      aiVector3D uv = src.HasTextureCoords(0) ? src.mTextureCoords[0][v] : aiVector3D(0, 0, 0);
      mesh->positions.push_back({p.x, p.y, p.z});
      mesh->normals.push_back({n.x, n.y, n.z});
      mesh->uvs.push_back({uv.x, uv.y});
    }
    // A grey vertex colour is the file's baked ambient occlusion.
    if (src.HasVertexColors(0)) {
      mesh->occlusion.reserve(src.mNumVertices);
      for (unsigned v = 0; v < src.mNumVertices; ++v)
        mesh->occlusion.push_back(std::clamp(src.mColors[0][v].r, 0.0f, 1.0f));
    }
    for (unsigned f = 0; f < src.mNumFaces; ++f) {
      const aiFace& face = src.mFaces[f];
      if (face.mNumIndices != 3) continue;  // points and lines left by the triangulation
      for (unsigned i = 0; i < 3; ++i) mesh->indices.push_back(face.mIndices[i]);
    }
    if (mesh->indices.empty()) continue;
    std::shared_ptr<engine::Material> mat =
        src.mMaterialIndex < materials.size() ? materials[src.mMaterialIndex] : engine::Material::create("standard");
    model.parts.push_back({std::move(mesh), std::move(mat), node.mName.C_Str()});
  }
  for (unsigned c = 0; c < node.mNumChildren; ++c) addNode(scene, *node.mChildren[c], world, materials, model);
}

}  // namespace

bool modelsSupported() { return true; }

Model readModel(const std::string& name, const void* bytes, size_t size) {
  Assimp::Importer importer;
  const aiScene* scene = importer.ReadFileFromMemory(
      bytes, size, aiProcess_Triangulate | aiProcess_GenSmoothNormals | aiProcess_ValidateDataStructure, "glb");
  if (!scene || !scene->mRootNode || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE))
    throw std::runtime_error("model " + name + " cannot be read: " + importer.GetErrorString());
  Model model;
  model.name = name;
  std::vector<std::shared_ptr<engine::Material>> materials;
  for (unsigned i = 0; i < scene->mNumMaterials; ++i) materials.push_back(materialOf(*scene->mMaterials[i]));
  addNode(*scene, *scene->mRootNode, aiMatrix4x4(), materials, model);
  if (model.parts.empty()) throw std::runtime_error("model " + name + " has no triangles");
  for (const Model::Part& p : model.parts)
    if (!p.mesh->valid()) throw std::runtime_error("model " + name + " has a broken mesh");
  return model;
}

#else

bool modelsSupported() { return false; }

Model readModel(const std::string& name, const void*, size_t) {
  throw std::runtime_error("model " + name + ": this build reads no model files");
}

#endif

void showModel(engine::GameObject& o, const Model& model, bool castShadows) {
  for (size_t i = 0; i < model.parts.size(); ++i) {
    engine::GameObject& holder = i == 0 ? o : o.createChild("Part" + std::to_string(i));
    holder.add<engine::MeshRenderer>(model.parts[i].mesh, model.parts[i].material).castShadows = castShadows;
  }
}

}  // namespace content
