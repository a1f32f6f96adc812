#pragma once
// A moving body: mass, centre of mass, drag and velocities. Its shape is the compound of the
// colliders on its object and its children (down to the next body). Moving the centre of mass
// leaves the object where it is.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class btRigidBody;
class btCompoundShape;
class btActionInterface;

namespace engine {

class Collider;
class PhysicsWorld;
class WheelCollider;

class RigidBody : public Component {
  CARPARK_COMPONENT(RigidBody)

 public:
  RigidBody();
  ~RigidBody() override;

  float mass() const { return mass_; }
  void setMass(float m);
  float drag() const { return drag_; }
  void setDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float d);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool on);

  // A kinematic body is moved only by its transform and pushes dynamic bodies without being pushed.
  bool isKinematic() const { return kinematic_; }
  void setKinematic(bool on);

  // Centre of mass in the object's local space.
  Vec3 centerOfMass() const { return com_; }
  void setCenterOfMass(Vec3 local);
  Vec3 worldCenterOfMass() const;

  Vec3 velocity() const;
  void setVelocity(Vec3 v);
  Vec3 angularVelocity() const;  // radians per second, world axes
  void setAngularVelocity(Vec3 w);
  Vec3 pointVelocity(Vec3 worldPoint) const;
  void addForce(Vec3 force);  // applied over the next physics step
  void addImpulse(Vec3 impulse, Vec3 worldPoint);
  // Stops all motion (velocities zero).
  void stop();

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  btRigidBody& bullet() const { return *body_; }
  bool inWorld() const { return inWorld_; }
  const std::vector<WheelCollider*>& wheels() const { return wheels_; }

 private:
  friend class PhysicsWorld;
  void applyMassProps();
  void rebuildShape();
  PhysicsWorld* world_ = nullptr;
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool kinematic_ = false;
  Vec3 com_{};
  bool registered_ = false;
  bool inWorld_ = false;
  bool shapeDirty_ = true;
  uint64_t poseSig_ = 0;
  uint64_t id_ = 0;
  Vec3 preStepVelocity_{}, preStepAngular_{},
      preStepCom_{};  // registration order, for a deterministic order of contact reports
  std::unique_ptr<btCompoundShape> compound_;
  std::unique_ptr<btRigidBody> body_;
  std::unique_ptr<btActionInterface> wheelAction_;
  std::vector<Collider*> colliders_;  // solid colliders in the compound, by child index
  std::vector<Collider*> triggers_;   // trigger colliders riding on the body
  std::vector<WheelCollider*> wheels_;
};

}  // namespace engine
