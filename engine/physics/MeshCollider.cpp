/*
 * Builds a triangle mesh for static geometry, or a convex hull when a body carries the collider or
 * there is no whole triangle.
 */
#include "engine/physics/MeshCollider.h"

#include <btBulletDynamicsCommon.h>

namespace engine {

namespace {
// Owns the triangle data together with the shape that reads it.
struct OwningMeshShape : btBvhTriangleMeshShape {
  // The base class is constructed first, from the raw pointer; only then does ownership move in
  // here.
  std::unique_ptr<btTriangleMesh> data;
  explicit OwningMeshShape(std::unique_ptr<btTriangleMesh> d)
      : btBvhTriangleMeshShape(d.get(), true), data(std::move(d)) {}
};
}  // namespace

std::unique_ptr<btCollisionShape> MeshCollider::createShape(Vec3 scale, bool forBody) const {
  auto at = [&](int i) {
    // The scaled centre is taken off because the collision object is placed at that offset, so the
    // vertices end up where the object has them.
    Vec3 v = Vec3::scale(vertices[static_cast<size_t>(i)], scale) - Vec3::scale(center, scale);
    return btVector3(v.x, v.y, v.z);
  };
  if (forBody || indices.size() < 3) {
    auto hull = std::make_unique<btConvexHullShape>();
    for (size_t i = 0; i < vertices.size(); ++i) hull->addPoint(at(static_cast<int>(i)), false);
    hull->recalcLocalAabb();
    return hull;
  }
  auto data = std::make_unique<btTriangleMesh>();
  // A trailing one or two indices are dropped: 7 indices give two triangles.
  for (size_t i = 0; i + 2 < indices.size(); i += 3)
    data->addTriangle(at(indices[i]), at(indices[i + 1]), at(indices[i + 2]));
  return std::make_unique<OwningMeshShape>(std::move(data));
}

}  // namespace engine
