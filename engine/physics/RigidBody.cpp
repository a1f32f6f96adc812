/*
 * Wraps a Bullet rigid body and the compound shape that holds its colliders, and copies the mass,
 * drag, gravity and friction settings onto it. The Bullet body's origin is the centre of mass, not
 * the object's origin, so poses are converted with com_ where the two meet. Enabling and disabling
 * only register the body with PhysicsWorld, which as a friend can reach the private steps. When
 * colliders change, rebuildShape has to come before applyMassProps, because the inertia is worked
 * out from the compound's children.
 */
#include "engine/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/WheelCollider.h"

namespace engine {

using namespace physics_detail;

// No motion state is given, so the pose lives in the Bullet body alone. Bullet keeps a bare
// pointer to the compound, which is declared before body_ and therefore destroyed after it.
RigidBody::RigidBody() : compound_(std::make_unique<btCompoundShape>()) {
  btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, compound_.get(), btVector3(1, 1, 1));
  body_ = std::make_unique<btRigidBody>(info);
  body_->setUserPointer(this);
  body_->setUserIndex(2);
  colliders_.reserve(4);
  triggers_.reserve(4);
  wheels_.reserve(6);
}

RigidBody::~RigidBody() {
  if (world_) world_->forgetBody(*this);
}

void RigidBody::onEnable() {
  if (!world_) world_ = engine().system<PhysicsWorld>();
  if (world_) world_->registerBody(*this);
}

void RigidBody::onDisable() {
  if (world_) world_->unregisterBody(*this);
}

void RigidBody::onDestroy() {
  if (world_) world_->forgetBody(*this);
}

// Bullet takes mass 0 as immovable, so zero and negative values become 0.001. Outside the world
// the value is only stored.
void RigidBody::setMass(float m) {
  mass_ = m > 0 ? m : 1e-3f;
  if (inWorld_) applyMassProps();
}

void RigidBody::setDrag(float d) {
  drag_ = d < 0 ? 0 : d;
  applyMassProps();
}

void RigidBody::setAngularDrag(float d) {
  angularDrag_ = d < 0 ? 0 : d;
  applyMassProps();
}

void RigidBody::setUseGravity(bool on) {
  useGravity_ = on;
  applyMassProps();
}

void RigidBody::setKinematic(bool on) {
  if (kinematic_ == on) return;
  kinematic_ = on;
  if (on) stop();
  if (world_ && inWorld_)
    world_->refreshBody(*this);
  else
    applyMassProps();
}

// Drag 1 gives damping 1 - e^-1 = 0.632, and Bullet scales the velocity by (1 - damping)^dt, which
// is e^(-drag dt) whatever the step length.
void RigidBody::applyMassProps() {
  btRigidBody& b = *body_;
  // Unity-style drag (v *= 1 - drag dt) expressed as Bullet's per-second damping.
  b.setDamping(1.0f - std::exp(-drag_), 1.0f - std::exp(-angularDrag_));
  int flags = b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  if (kinematic_) {
    b.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    b.setMassProps(0, btVector3(0, 0, 0));
    b.setActivationState(DISABLE_DEACTIVATION);
  } else {
    b.setCollisionFlags(flags);
    btVector3 inertia(0, 0, 0);
    // An empty compound has no extent to work from, so a solid sphere of radius 1 stands in: 10 kg
    // gives 4 on each axis.
    if (compound_->getNumChildShapes() > 0) {
      compound_->calculateLocalInertia(mass_, inertia);
    } else {
      inertia = btVector3(1, 1, 1) * (0.4f * mass_);
    }
    b.setMassProps(mass_, inertia);
    b.updateInertiaTensor();
    // Wheeled bodies never sleep: their wheels hold them every step.
    if (!wheels_.empty())
      b.setActivationState(DISABLE_DEACTIVATION);
    else if (b.getActivationState() == DISABLE_DEACTIVATION)
      b.forceActivationState(ACTIVE_TAG);
  }
  btVector3 g = useGravity_ && world_ ? toBt(world_->gravity()) : btVector3(0, 0, 0);
  // Without this flag Bullet would replace the gravity set below with the world's when the body is
  // added.
  b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  // Bullet multiplies this acceleration by the mass, so setMassProps has to run first.
  b.setGravity(kinematic_ ? btVector3(0, 0, 0) : g);
  b.setFriction(colliders_.empty() ? 0.6f : colliders_.front()->friction);
  b.setRestitution(colliders_.empty() ? 0.0f : colliders_.front()->bounciness);
}

void RigidBody::rebuildShape() {
  while (compound_->getNumChildShapes() > 0) compound_->removeChildShapeByIndex(compound_->getNumChildShapes() - 1);
  // Children are placed relative to the centre of mass, which is the Bullet body's origin.
  Quat inv = transform().rotation().inverse();
  Vec3 origin = transform().position();
  for (size_t i = 0; i < colliders_.size(); ++i) {
    Collider* c = colliders_[i];
    Vec3 scale = c->transform().lossyScale();
    Vec3 worldCenter = c->transform().position() + c->transform().rotation() * Vec3::scale(c->center, scale);
    // A collider centred at (10, 0, 2) on an unrotated body at (10, 0, 0) with com_ (0, 0.5, 0)
    // lands at (0, -0.5, 2).
    Vec3 local = inv * (worldCenter - origin) - com_;
    Quat rot = (inv * c->transform().rotation()).normalized();
    compound_->addChildShape(toBt(local, rot), c->shape_.get());
    c->childIndex_ = static_cast<int>(i);
  }
  body_->setCollisionShape(compound_.get());
}

void RigidBody::setCenterOfMass(Vec3 local) {
  Vec3 delta = local - com_;
  if (delta.x == 0 && delta.y == 0 && delta.z == 0) return;
  // The object's pose has to be taken with the old com_, before the next line replaces it. Going
  // from (0, 0, 0) to (0, -0.3, 0) lowers the Bullet origin by 0.3 and raises each child by 0.3
  // within the compound.
  btTransform obj = body_->getWorldTransform() * btTransform(btQuaternion::getIdentity(), toBt(-com_));
  com_ = local;
  // Shift the parts the other way so that the object stays where it is.
  for (int i = 0; i < compound_->getNumChildShapes(); ++i) {
    btTransform t = compound_->getChildTransform(i);
    t.setOrigin(t.getOrigin() - toBt(delta));
    compound_->updateChildTransform(i, t, i == compound_->getNumChildShapes() - 1);
  }
  btTransform t = obj * btTransform(btQuaternion::getIdentity(), toBt(com_));
  // Keep the velocity of the points of the body: the new centre moves with v + w x r.
  btVector3 v = body_->getVelocityInLocalPoint(t.getOrigin() - body_->getCenterOfMassPosition());
  body_->setWorldTransform(t);
  body_->setInterpolationWorldTransform(t);
  body_->setLinearVelocity(v);
  body_->setInterpolationLinearVelocity(v);
}

Vec3 RigidBody::worldCenterOfMass() const {
  if (inWorld_) return fromBt(body_->getCenterOfMassPosition());
  return transform().transformPoint(com_);
}

Vec3 RigidBody::velocity() const { return fromBt(body_->getLinearVelocity()); }
// A sleeping body is not integrated, so a new velocity must also wake it.
void RigidBody::setVelocity(Vec3 v) {
  body_->setLinearVelocity(toBt(v));
  body_->activate(true);
}
Vec3 RigidBody::angularVelocity() const { return fromBt(body_->getAngularVelocity()); }
void RigidBody::setAngularVelocity(Vec3 w) {
  body_->setAngularVelocity(toBt(w));
  body_->activate(true);
}
Vec3 RigidBody::pointVelocity(Vec3 p) const {
  return fromBt(body_->getVelocityInLocalPoint(toBt(p) - body_->getCenterOfMassPosition()));
}
void RigidBody::addForce(Vec3 f) {
  body_->applyCentralForce(toBt(f));
  body_->activate(true);
}
void RigidBody::addImpulse(Vec3 j, Vec3 p) {
  body_->applyImpulse(toBt(j), toBt(p) - body_->getCenterOfMassPosition());
  body_->activate(true);
}
// Bullet keeps the interpolation velocities as separate copies, so they are cleared too. Forces
// already added stay queued.
void RigidBody::stop() {
  body_->setLinearVelocity(btVector3(0, 0, 0));
  body_->setAngularVelocity(btVector3(0, 0, 0));
  body_->setInterpolationLinearVelocity(btVector3(0, 0, 0));
  body_->setInterpolationAngularVelocity(btVector3(0, 0, 0));
}

}  // namespace engine
