/*
 * Measures and checks triangle meshes, and builds simple shapes. The builders append vertices
 * through addVertex, which keeps positions, normals and uvs the same length, and hand the returned
 * indices to addTriangleFacing, which picks the winding from an outward direction. Corners are
 * repeated wherever two faces need different normals or uvs, so edges stay sharp. Occlusion is
 * left empty, which counts as all open.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

Bounds Mesh::bounds() const {
  // A mesh without vertices gets a zero box at the origin.
  if (positions.empty()) return {};
  // Starting from the first vertex, not from zero, keeps the origin out of the box of a mesh that
  // lies away from it.
  Bounds b{positions[0], positions[0]};
  for (const Vec3& p : positions) {
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
  }
  return b;
}

bool Mesh::valid() const {
  if (indices.size() % 3 != 0) return false;
  if (normals.size() != positions.size() || uvs.size() != positions.size()) return false;
  if (!occlusion.empty() && occlusion.size() != positions.size()) return false;
  // An empty mesh passes, as all_of holds for an empty list.
  return std::all_of(indices.begin(), indices.end(), [&](uint32_t i) { return i < positions.size(); });
}

namespace {

uint32_t addVertex(Mesh& m, Vec3 p, Vec3 n, Vec2 uv) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
  return static_cast<uint32_t>(m.positions.size() - 1);
}

// Adds triangle (a, b, c) wound so that its geometric normal agrees with `outward`.
void addTriangleFacing(Mesh& m, uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
  // With a at the origin, b at +X and c at +Y the cross product is +Z, so an outward of -Z swaps b
  // and c. A triangle without area gives 0 and keeps the order it came in.
  Vec3 n = Vec3::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
  if (Vec3::dot(n, outward) >= 0)
    m.indices.insert(m.indices.end(), {a, b, c});
  else
    m.indices.insert(m.indices.end(), {a, c, b});
}

// A face centred at c with normal n, spanned by half-extents along u and v.
void addFace(Mesh& m, Vec3 c, Vec3 n, Vec3 u, Vec3 v) {
  uint32_t a = addVertex(m, c - u - v, n, {0, 0});
  uint32_t b = addVertex(m, c + u - v, n, {1, 0});
  uint32_t cc = addVertex(m, c + u + v, n, {1, 1});
  uint32_t d = addVertex(m, c - u + v, n, {0, 1});
  // Both triangles share the diagonal from a to cc, so the four vertices cover the whole face.
  addTriangleFacing(m, a, b, cc, n);
  addTriangleFacing(m, a, cc, d, n);
}

}  // namespace

Mesh Mesh::box(Vec3 size) {
  Mesh m;
  m.name = "box";
  Vec3 h = size * 0.5f;
  // The signs of u and v only decide how the uvs lie on each face; the winding follows the normal.
  addFace(m, {h.x, 0, 0}, {1, 0, 0}, {0, 0, h.z}, {0, h.y, 0});
  addFace(m, {-h.x, 0, 0}, {-1, 0, 0}, {0, 0, -h.z}, {0, h.y, 0});
  addFace(m, {0, h.y, 0}, {0, 1, 0}, {h.x, 0, 0}, {0, 0, h.z});
  addFace(m, {0, -h.y, 0}, {0, -1, 0}, {h.x, 0, 0}, {0, 0, -h.z});
  addFace(m, {0, 0, h.z}, {0, 0, 1}, {-h.x, 0, 0}, {0, h.y, 0});
  addFace(m, {0, 0, -h.z}, {0, 0, -1}, {h.x, 0, 0}, {0, h.y, 0});
  return m;
}

Mesh Mesh::cylinder(float radius, float width, int segments) {
  // Fewer than three segments would enclose no volume.
  segments = std::max(segments, 3);
  Mesh m;
  m.name = "cylinder";
  float hw = width * 0.5f;
  // Rim: a seam vertex pair is repeated so the uv wraps cleanly.
  for (int i = 0; i <= segments; ++i) {
    float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
    Vec3 n{0, std::cos(a), std::sin(a)};
    float u = static_cast<float>(i) / static_cast<float>(segments);
    addVertex(m, Vec3{-hw, 0, 0} + n * radius, n, {u, 0});
    addVertex(m, Vec3{hw, 0, 0} + n * radius, n, {u, 1});
  }
  for (int i = 0; i < segments; ++i) {
    // For i = 0 the corners are 0, 1, 3 and 2: this column's pair, then the next one's. The last
    // step ends on the repeated seam pair, so the indices need no wrapping.
    uint32_t a = 2 * i, b = 2 * i + 1, c = 2 * i + 3, d = 2 * i + 2;
    // The sum of the two columns' normals points out through the middle of the face between them.
    Vec3 out = m.normals[a] + m.normals[d];
    addTriangleFacing(m, a, b, c, out);
    addTriangleFacing(m, a, c, d, out);
  }
  // Caps: a centre fan on each side.
  for (float side : {-1.0f, 1.0f}) {
    Vec3 n{side, 0, 0};
    // The caps need vertices of their own, since their normals run along X while the rim's point
    // outwards.
    uint32_t centre = addVertex(m, {side * hw, 0, 0}, n, {0.5f, 0.5f});
    uint32_t first = static_cast<uint32_t>(m.positions.size());
    for (int i = 0; i < segments; ++i) {
      float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
      float c = std::cos(a), s = std::sin(a);
      addVertex(m, {side * hw, c * radius, s * radius}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
    }
    // The modulo closes the fan on its first vertex; cap uvs are a flat projection and have no
    // seam.
    for (int i = 0; i < segments; ++i) addTriangleFacing(m, centre, first + i, first + (i + 1) % segments, n);
  }
  return m;
}

Mesh Mesh::plane(float width, float depth, int cells) {
  cells = std::max(cells, 1);
  Mesh m;
  m.name = "plane";
  for (int j = 0; j <= cells; ++j)
    for (int i = 0; i <= cells; ++i) {
      float u = static_cast<float>(i) / static_cast<float>(cells);
      float v = static_cast<float>(j) / static_cast<float>(cells);
      addVertex(m, {(u - 0.5f) * width, 0, (v - 0.5f) * depth}, {0, 1, 0}, {u, v});
    }
  uint32_t row = static_cast<uint32_t>(cells + 1);
  for (int j = 0; j < cells; ++j)
    for (int i = 0; i < cells; ++i) {
      // With 2 cells a row holds 3 vertices, so cell (1, 1) starts at vertex 4 and has 7 above it
      // in Z.
      uint32_t a = j * row + i;
      addTriangleFacing(m, a, a + row, a + row + 1, {0, 1, 0});
      addTriangleFacing(m, a, a + row + 1, a + 1, {0, 1, 0});
    }
  return m;
}

Mesh Mesh::quad(float width, float height) {
  Mesh m;
  m.name = "quad";
  addFace(m, {0, 0, 0}, {0, 0, -1}, {width * 0.5f, 0, 0}, {0, height * 0.5f, 0});
  return m;
}

Mesh Mesh::cone(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  Mesh m;
  m.name = "cone";
  // Radius 1 and height 2 give a normal of (cos a, 0.5, sin a) before normalizing, at right angles
  // to the slanting edge (-cos a, 2, -sin a).
  float slope = radius / height;
  for (int i = 0; i < segments; ++i) {
    float a0 = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
    float a1 = 2.0f * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
    float am = 0.5f * (a0 + a1);
    auto sideNormal = [&](float a) { return Vec3{std::cos(a), slope, std::sin(a)}.normalized(); };
    uint32_t p0 = addVertex(m, {std::cos(a0) * radius, 0, std::sin(a0) * radius}, sideNormal(a0),
                            {static_cast<float>(i) / segments, 0});
    uint32_t p1 = addVertex(m, {std::cos(a1) * radius, 0, std::sin(a1) * radius}, sideNormal(a1),
                            {static_cast<float>(i + 1) / segments, 0});
    // Each segment has its own tip vertex, because one shared tip could hold just one normal and
    // one u.
    uint32_t tip = addVertex(m, {0, height, 0}, sideNormal(am), {(i + 0.5f) / segments, 1});
    addTriangleFacing(m, p0, p1, tip, sideNormal(am));
  }
  uint32_t centre = addVertex(m, {0, 0, 0}, {0, -1, 0}, {0.5f, 0.5f});
  uint32_t first = static_cast<uint32_t>(m.positions.size());
  for (int i = 0; i < segments; ++i) {
    float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
    addVertex(m, {std::cos(a) * radius, 0, std::sin(a) * radius}, {0, -1, 0},
              {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
  }
  for (int i = 0; i < segments; ++i) addTriangleFacing(m, centre, first + i, first + (i + 1) % segments, {0, -1, 0});
  return m;
}

}  // namespace engine
