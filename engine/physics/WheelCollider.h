#pragma once
// A wheel of our own, run inside the physics step: a ray cast along the suspension, a spring and
// damper toward a target position, a spinning wheel with its own inertia (motor torque, brake
// torque that stops the spin but never reverses it, damping), and a slip-curve tyre with a
// friction circle. Below about 0.2 m/s a braked wheel holds its contact with friction-limited
// velocity constraints, so a parked car stays put.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class btActionInterface;
class btCollisionObject;

namespace engine {

class Collider;
class PhysicsWorld;
class RigidBody;

// Tyre force over slip: rises to the extremum, falls to the asymptote and stays there. Values
// are friction coefficients (force over load).
struct WheelFrictionCurve {
  float extremumSlip = 0.1f;
  float extremumValue = 1.0f;
  float asymptoteSlip = 0.5f;
  float asymptoteValue = 0.75f;
  float stiffness = 1.0f;
  float evaluate(float slip) const;  // slip >= 0
  float peak() const { return (extremumValue > asymptoteValue ? extremumValue : asymptoteValue) * stiffness; }
};

struct JointSpring {
  float spring = 6000.0f;       // N/m
  float damper = 450.0f;        // N s/m
  float targetPosition = 0.5f;  // 0 fully extended, 1 fully compressed
};

struct WheelHit {
  Vec3 point{};
  Vec3 normal{};
  Vec3 forwardDir{};
  Vec3 sidewaysDir{};
  float force = 0.0f;  // suspension load, N
  float forwardSlip = 0.0f;
  float sidewaysSlip = 0.0f;
  Collider* collider = nullptr;
};

class WheelCollider : public Component {
  CARPARK_COMPONENT(WheelCollider)

 public:
  // Scene values.
  Vec3 center{};  // top of the suspension travel, in this object's local space
  float radius = 0.3f;
  float mass = 5.0f;              // wheel mass, for its spin inertia (a solid disc)
  float wheelDampingRate = 0.1f;  // N m per rad/s
  float suspensionDistance = 0.2f;
  float forceAppPointDistance = 0.3f;  // tyre forces act this far above the contact
  JointSpring suspensionSpring{};
  WheelFrictionCurve forwardFriction{0.1f, 1.0f, 0.5f, 0.75f, 1.0f};
  WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};

  // Driver inputs, N m and degrees (positive steers right).
  float motorTorque = 0.0f;
  float brakeTorque = 0.0f;
  float steerAngle = 0.0f;

  // Spin, revolutions per minute; positive rolling forward.
  float rpm() const;
  // Sets the spin, as after a teleport.
  void setRpm(float rpm);
  bool isGrounded() const { return grounded_; }
  bool GetGroundHit(WheelHit& hit) const;
  // World pose of the wheel: centre on the suspension, rotation with steer and spin.
  void GetWorldPose(Vec3& pos, Quat& rot) const;
  // Current suspension extension below center, 0 (compressed) .. suspensionDistance.
  float extension() const { return extension_; }
  float spinAngle() const { return spinDeg_; }
  RigidBody* attachedRigidbody() const { return body_; }

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  ~WheelCollider() override;

  // The Bullet action that runs the wheels of one body inside the step.
  static std::unique_ptr<btActionInterface> makeAction(PhysicsWorld& world, RigidBody& body);

 private:
  friend class PhysicsWorld;
  friend struct WheelSolver;
  float inertia() const { return 0.5f * mass * radius * radius; }
  PhysicsWorld* world_ = nullptr;
  RigidBody* body_ = nullptr;
  bool registered_ = false;
  uint64_t localSig_ = 0;
  Vec3 localPos_{};  // this object relative to the body's object
  Quat localRot_{};
  float omega_ = 0.0f;  // rad/s
  float spinDeg_ = 0.0f;
  float extension_ = 0.2f;
  bool grounded_ = false;
  WheelHit hit_{};
  const btCollisionObject* hitObject_ = nullptr;
  // Per-step solver state.
  float load_ = 0.0f;
  bool held_ = false;
  bool lockedHold_ = false;
  float holdLong_ = 0.0f, holdLat_ = 0.0f;
  Vec3 pendingImpulse_{};  // this pass's force on the body, applied once every wheel's is known
  Vec3 pendingAt_{};
};

}  // namespace engine
