#pragma once
// Colliders: the shapes of bodies, static geometry and trigger volumes. A collider joins the
// nearest rigid body among its object and its parents (the body's compound shape); with none it
// is static geometry. Triggers report overlaps and never push anything.
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class btCollisionShape;
class btCollisionObject;

namespace engine {

class PhysicsWorld;
class RigidBody;
class GameObject;

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  bool isTrigger = false;
  Vec3 center{};          // shape centre in the object's local space
  float friction = 0.6f;  // for body-on-body and body-on-ground contacts (wheels use their own tyres)
  float bounciness = 0.0f;

  // The rigid body this collider is part of, or nullptr for static geometry.
  RigidBody* attachedRigidbody() const { return attached_; }
  // True while the collider takes part in the physics world.
  bool inWorld() const { return homed_; }

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  // Builds the Bullet shape for the given world scale; called by the physics world. A collider on
  // a moving body gets convex shapes only.
  virtual std::unique_ptr<btCollisionShape> createShape(Vec3 scale, bool forBody) const = 0;

 private:
  friend class PhysicsWorld;
  friend class RigidBody;
  PhysicsWorld* world_ = nullptr;
  bool registered_ = false;  // enabled and active: wants to be in the world
  bool homed_ = false;       // placed in the world (on a body or on its own object)
  RigidBody* attached_ = nullptr;
  int childIndex_ = -1;  // index in the attached body's compound shape
  uint64_t id_ = 0;      // registration order, for a deterministic order of contact reports
  uint64_t poseSig_ = 0;
  std::unique_ptr<btCollisionShape> shape_;
  std::unique_ptr<btCollisionObject> object_;  // own object: static geometry and triggers
};

// What a component hears when its body first touches another collider.
struct Collision {
  Collider* collider = nullptr;      // the other collider
  GameObject* gameObject = nullptr;  // the other collider's object
  RigidBody* rigidbody = nullptr;    // the other collider's body, or nullptr when static
  Collider* thisCollider = nullptr;  // this side's collider
  Vec3 point{};                      // a contact point, world space
  Vec3 normal{};                     // contact normal, pointing from the other collider toward this side
  Vec3 relativeVelocity{};           // this side's velocity minus the other's at the contact
  std::string_view tag() const;      // the other object's tag
};

}  // namespace engine
