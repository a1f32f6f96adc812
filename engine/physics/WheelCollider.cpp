#include "engine/physics/WheelCollider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace engine {

using namespace physics_detail;

namespace {
// Below this contact speed a braked wheel holds its contact instead of slipping.
constexpr float kHoldSpeed = 0.2f;
// Slip is measured against at least this speed, so that it stays finite when standing.
constexpr float kSlipReference = 1.0f;
constexpr int kHoldIterations = 4;
constexpr float kRadPerSecToRpm = 60.0f / (2.0f * kPi);
}  // namespace

float WheelFrictionCurve::evaluate(float slip) const {
  float v;
  if (slip <= extremumSlip) {
    v = extremumSlip > 0 ? extremumValue * slip / extremumSlip : extremumValue;
  } else if (slip < asymptoteSlip) {
    float t = (slip - extremumSlip) / (asymptoteSlip - extremumSlip);
    v = extremumValue + (asymptoteValue - extremumValue) * t;
  } else {
    v = asymptoteValue;
  }
  return v * stiffness;
}

// The wheels of one body, run by Bullet after it has integrated the step: suspension first for
// all wheels, then the tyres, then the low-speed hold, which needs every wheel's load. Within the
// suspension pass and within the tyre pass every wheel's force comes from the same body velocity
// and is applied only once all are known: applied one by one, each wheel would see the velocity
// the previous wheels had just changed, so the car would turn tighter one way than the other and
// its steady circles would depend on the step length.
struct WheelSolver {
  static void step(PhysicsWorld& world, RigidBody& rb, float dt);
};

namespace {
class WheelAction : public btActionInterface {
 public:
  WheelAction(PhysicsWorld& w, RigidBody& b) : world_(w), body_(b) {}
  void updateAction(btCollisionWorld*, btScalar dt) override { WheelSolver::step(world_, body_, dt); }
  void debugDraw(btIDebugDraw*) override {}

 private:
  PhysicsWorld& world_;
  RigidBody& body_;
};
}  // namespace

std::unique_ptr<btActionInterface> WheelCollider::makeAction(PhysicsWorld& world, RigidBody& body) {
  return std::make_unique<WheelAction>(world, body);
}

void WheelSolver::step(PhysicsWorld& world, RigidBody& rb, float dt) {
  btRigidBody& b = rb.bullet();
  const auto& wheels = rb.wheels();
  const btTransform obj = b.getWorldTransform() * btTransform(btQuaternion::getIdentity(), toBt(-rb.centerOfMass()));
  const bool dynamic = !rb.isKinematic();
  const btVector3 g = b.getGravity();

  auto other = [](const WheelCollider& w) -> btRigidBody* {
    auto* o = const_cast<btRigidBody*>(btRigidBody::upcast(w.hitObject_));
    return o && !o->isStaticOrKinematicObject() ? o : nullptr;
  };
  auto velocityAt = [&](const WheelCollider& w, const btVector3& p) {
    btVector3 v = b.getVelocityInLocalPoint(p - b.getCenterOfMassPosition());
    if (btRigidBody* o = other(w)) v -= o->getVelocityInLocalPoint(p - o->getCenterOfMassPosition());
    return v;
  };
  auto push = [&](const WheelCollider& w, const btVector3& impulse, const btVector3& p) {
    b.applyImpulse(impulse, p - b.getCenterOfMassPosition());
    if (btRigidBody* o = other(w)) {
      o->applyImpulse(-impulse, p - o->getCenterOfMassPosition());
      o->activate();
    }
  };
  auto frame = [&](const WheelCollider& w) { return obj * btTransform(toBt(w.localRot_), toBt(w.localPos_)); };
  auto applyPending = [&] {
    for (WheelCollider* w : wheels) {
      if (w->pendingImpulse_ != Vec3{}) push(*w, toBt(w->pendingImpulse_), toBt(w->pendingAt_));
      w->pendingImpulse_ = {};
    }
  };

  // Suspension: every wheel's ray is cast from the pose the body has now, all at once. The
  // wheels' frames stand for the whole step, so they are worked out once.
  constexpr size_t kBatch = 8;
  std::array<Vec3, kBatch> rayFrom, rayTo;
  std::array<const btCollisionObject*, kBatch> rayObject{};
  std::array<RaycastHit, kBatch> rayHit{};
  std::array<btTransform, kBatch> frames;
  const bool batched = wheels.size() <= kBatch;
  auto frameOf = [&](size_t i) { return batched ? frames[i] : frame(*wheels[i]); };
  // A wheel's suspension ray: from its centre's top down its frame's up axis, the travel and the
  // radius long.
  auto suspensionRay = [](const WheelCollider& w, const btTransform& t, Vec3& from, Vec3& to) {
    const btVector3 top = t * toBt(w.center);
    from = fromBt(top);
    to = fromBt(top - t.getBasis().getColumn(1) * (w.suspensionDistance + w.radius));
  };
  if (batched) {
    for (size_t i = 0; i < wheels.size(); ++i) suspensionRay(*wheels[i], frames[i] = frame(*wheels[i]), rayFrom[i], rayTo[i]);
    world.castRays(rayFrom.data(), rayTo.data(), wheels.size(), &b, rayObject.data(), rayHit.data());
  }
  for (size_t i = 0; i < wheels.size(); ++i) {
    WheelCollider* w = wheels[i];
    btTransform t = frameOf(i);
    btVector3 up = t.getBasis().getColumn(1);
    RaycastHit h;
    if (batched) {
      w->hitObject_ = rayObject[i];
      h = rayHit[i];
    } else {
      Vec3 from, to;
      suspensionRay(*w, t, from, to);
      w->hitObject_ = world.castRay(from, to, &b, h);
    }
    w->grounded_ = w->hitObject_ != nullptr;
    w->held_ = false;
    w->load_ = 0;
    w->holdLong_ = w->holdLat_ = 0;
    if (!w->grounded_) {
      w->extension_ = w->suspensionDistance;
      w->hit_ = WheelHit{};
      continue;
    }
    float ext = h.distance - w->radius;
    w->extension_ = std::clamp(ext, 0.0f, w->suspensionDistance);
    w->hit_.point = h.point;
    w->hit_.normal = h.normal;
    w->hit_.collider = h.collider;
    if (!dynamic) continue;
    btVector3 p = toBt(h.point);
    float target = w->suspensionDistance * (1.0f - clamp01(w->suspensionSpring.targetPosition));
    float force = w->suspensionSpring.spring * (target - ext) - w->suspensionSpring.damper * up.dot(velocityAt(*w, p));
    w->load_ = std::max(0.0f, force);
    w->hit_.force = w->load_;
    // The ground pushes back along its normal. Along the tilted strut instead, a car pitched by
    // its load would push itself along flat ground on freely rolling wheels and creep away.
    w->pendingImpulse_ = fromBt(toBt(h.normal) * (w->load_ * dt));
    w->pendingAt_ = fromBt(p + toBt(h.normal) * w->forceAppPointDistance);
  }
  applyPending();

  // Wheel spin and tyres.
  for (size_t i = 0; i < wheels.size(); ++i) {
    WheelCollider* w = wheels[i];
    const float I = w->inertia();
    const float r = w->radius;
    if (!dynamic) continue;
    w->omega_ += w->motorTorque * dt / I;
    auto brakeAndDamp = [&] {
      float stop = w->brakeTorque * dt / I;
      w->omega_ = std::fabs(w->omega_) <= stop ? 0.0f : w->omega_ - std::copysign(stop, w->omega_);
      w->omega_ -= w->omega_ * std::min(1.0f, w->wheelDampingRate * dt / I);
    };
    if (!w->grounded_ || w->load_ <= 0) {
      brakeAndDamp();
      continue;
    }
    btTransform t = frameOf(i);
    btVector3 up = t.getBasis().getColumn(1);
    btVector3 n = toBt(w->hit_.normal);
    btVector3 heading = quatRotate(btQuaternion(up, w->steerAngle * kDeg2Rad), t.getBasis().getColumn(2));
    btVector3 f = heading - n * n.dot(heading);
    if (f.length2() < 1e-8f) continue;
    f.normalize();
    btVector3 s = n.cross(f).normalized();
    w->hit_.forwardDir = fromBt(f);
    w->hit_.sidewaysDir = fromBt(s);
    btVector3 p = toBt(w->hit_.point);
    btVector3 q = p + n * w->forceAppPointDistance;
    btVector3 v = velocityAt(*w, p);
    float vLong = f.dot(v), vLat = s.dot(v);
    float N = w->load_;
    bool slow = std::sqrt(vLong * vLong + vLat * vLat) < kHoldSpeed;
    bool locked = slow && w->brakeTorque > std::fabs(w->motorTorque);
    if (locked)
      w->omega_ = 0.0f;  // the brake holds the wheel
    else
      brakeAndDamp();
    float fx = 0, fy = 0;
    float ref = std::max(std::fabs(vLong), kSlipReference);
    if (!locked) {
      // Never more force than brings the wheel's surface to the ground's speed this step.
      float slip = w->omega_ * r - vLong;
      w->hit_.forwardSlip = slip / ref;
      float curve = N * w->forwardFriction.evaluate(std::fabs(slip) / ref);
      float denom = r * r / I + b.computeImpulseDenominator(q, f);
      float needed = std::fabs(slip) / (dt * denom);
      fx = std::copysign(std::min(curve, needed), slip);
    }
    if (!slow) {
      w->hit_.sidewaysSlip = vLat / ref;
      float curve = N * w->sidewaysFriction.evaluate(std::fabs(vLat) / ref);
      float needed = std::fabs(vLat) / (dt * b.computeImpulseDenominator(q, s));
      fy = -std::copysign(std::min(curve, needed), vLat);
    }
    // Friction circle: the two directions share the grip.
    float mx = N * w->forwardFriction.peak(), my = N * w->sidewaysFriction.peak();
    float e = (mx > 0 ? fx * fx / (mx * mx) : 0) + (my > 0 ? fy * fy / (my * my) : 0);
    if (e > 1) {
      float k = 1.0f / std::sqrt(e);
      fx *= k;
      fy *= k;
    }
    w->pendingImpulse_ = fromBt((f * fx + s * fy) * dt);
    w->pendingAt_ = fromBt(q);
    w->omega_ -= fx * r * dt / I;
    w->held_ = slow;
    w->lockedHold_ = locked;
  }
  applyPending();

  // Low-speed hold: friction-limited velocity constraints at the contacts, aiming at the velocity
  // that the next step's gravity brings back to rest.
  if (dynamic) {
    for (int it = 0; it < kHoldIterations; ++it) {
      for (WheelCollider* w : wheels) {
        if (!w->held_) continue;
        btVector3 f = toBt(w->hit_.forwardDir), s = toBt(w->hit_.sidewaysDir);
        btVector3 p = toBt(w->hit_.point);
        btVector3 q = p;  // at the contact, where its velocity is measured
        btVector3 v = velocityAt(*w, p);
        float N = w->load_;
        float latLimit = N * w->sidewaysFriction.peak() * dt;
        float lat = std::clamp(w->holdLat_ + (-g.dot(s) * dt - s.dot(v)) / b.computeImpulseDenominator(q, s), -latLimit,
                               latLimit);
        btVector3 impulse = s * (lat - w->holdLat_);
        w->holdLat_ = lat;
        if (w->lockedHold_) {
          float brakeForce = (w->brakeTorque - std::fabs(w->motorTorque)) / w->radius;
          float longLimit = std::min(N * w->forwardFriction.peak(), brakeForce) * dt;
          float lon = std::clamp(w->holdLong_ + (-g.dot(f) * dt - f.dot(v)) / b.computeImpulseDenominator(q, f),
                                 -longLimit, longLimit);
          impulse += f * (lon - w->holdLong_);
          w->holdLong_ = lon;
        }
        push(*w, impulse, q);
      }
    }
  }

  for (WheelCollider* w : wheels) w->spinDeg_ += w->omega_ * dt * kRad2Deg;
}

// --- Component -------------------------------------------------------------------------------------

WheelCollider::~WheelCollider() {
  if (world_) world_->forgetWheel(*this);
}

void WheelCollider::onEnable() {
  if (!world_) world_ = engine().system<PhysicsWorld>();
  if (world_) world_->registerWheel(*this);
}

void WheelCollider::onDisable() {
  if (world_) world_->unregisterWheel(*this);
}

void WheelCollider::onDestroy() {
  if (world_) world_->forgetWheel(*this);
}

float WheelCollider::rpm() const { return omega_ * kRadPerSecToRpm; }

void WheelCollider::setRpm(float value) { omega_ = value / kRadPerSecToRpm; }

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  if (!grounded_) return false;
  hit = hit_;
  return true;
}

void WheelCollider::GetWorldPose(Vec3& pos, Quat& rot) const {
  const Transform& t = transform();
  pos = t.position() + t.rotation() * center - t.up() * extension_;
  rot = (t.rotation() * Quat::euler(spinDeg_, steerAngle, 0)).normalized();
}

}  // namespace engine
