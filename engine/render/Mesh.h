#pragma once
// Triangle meshes as the renderer uploads them: positions, normals, uvs and an index list.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Bounds {
  Vec3 min{};
  Vec3 max{};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
};

class Mesh {
 public:
  std::string name;
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<uint32_t> indices;  // triangles; (b - a) x (c - a) points out of the surface
  // Baked ambient occlusion per vertex, 1 open .. 0 shut in, multiplied into the surface's colour;
  // empty: all open.
  std::vector<float> occlusion;

  size_t vertexCount() const { return positions.size(); }
  size_t triangleCount() const { return indices.size() / 3; }
  Bounds bounds() const;
  // Every index in range, every vertex has a normal and a uv (and an occlusion, if any has one).
  bool valid() const;
  // Call after editing the arrays so a renderer re-uploads them.
  void markChanged() {
    ++version_;
    edits_.fetch_add(1, std::memory_order_relaxed);
  }
  uint32_t version() const { return version_; }
  // Moves with every markChanged() of any mesh: a reader that keeps many meshes' versions knows at
  // once when none of them moved.
  static uint64_t edits() { return edits_.load(std::memory_order_relaxed); }

  // Builders. All are centred on the origin.
  // A box of the given size, 24 vertices so each face has its own normals.
  static Mesh box(Vec3 size);
  // A cylinder along the X axis (a wheel or tyre): radius, width, segments round the rim.
  static Mesh cylinder(float radius, float width, int segments = 24);
  // A flat plane in XZ facing up, width along X, depth along Z, cells per side.
  static Mesh plane(float width, float depth, int cells = 1);
  // A quad in XY facing -Z (toward a camera looking along +Z), for sprites and particles.
  static Mesh quad(float width, float height);
  // A cone standing on the XZ plane with its tip up at height.
  static Mesh cone(float radius, float height, int segments = 16);

 private:
  uint32_t version_ = 0;
  inline static std::atomic<uint64_t> edits_{0};
};

}  // namespace engine
