/*
 * Mirrors the game's colliders, bodies and wheels into a Bullet world, steps it and reports
 * touches back to components. Registration only queues a component; flush joins the queued ones,
 * bodies first, and rebuilds changed compounds. A step flushes, copies poses the game changed into
 * Bullet, simulates, copies dynamic poses back, then compares the pairs in cur_ with those in
 * prev_ to make events. While dispatching_ is set, unregistering is deferred until the reports are
 * out, whereas the forget calls act at once. Ray queries share one filter for solids, and
 * remembered answers count only under their own epoch_.
 */
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"

namespace engine {

using namespace physics_detail;

namespace {

// Tags in btCollisionObject::userIndex telling what the user pointer is.
constexpr int kColliderObject = 1;
// The user pointer is cast back without a check, so an object with this tag must carry a RigidBody
// pointer, as one tagged kColliderObject must carry a Collider pointer.
constexpr int kBodyObject = 2;
// Solid contacts count as a touch within this distance.
constexpr float kTouchDistance = 0.005f;

// Which side owns an object: a body for its compound and its riding triggers, else the collider.
const void* ownerKey(const btCollisionObject* o) {
  if (o->getUserIndex() == kBodyObject) return o->getUserPointer();
  if (o->getUserIndex() == kColliderObject) {
    auto* c = static_cast<const Collider*>(o->getUserPointer());
    // This gives a trigger carried by a body the same key as the body's own object, so the two
    // compare as one owner.
    if (c->attachedRigidbody()) return c->attachedRigidbody();
    return c;
  }
  return o;
}

// Keeps the parts of one body from pairing with each other.
struct OwnerFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    // A custom filter callback replaces Bullet's default group and mask test, so that test is
    // repeated here, in both directions, before the owners are compared.
    bool collides = (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
                    (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
    if (!collides) return false;
    auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    return ownerKey(o0) != ownerKey(o1);
  }
};

// Keeps the nearest solid hit of one ray. Results come in two ways: Bullet's own ray test calls
// addSingleResult, and the exact box and sphere test calls take. Both lower m_closestHitFraction,
// so the order in which objects are tried does not let a farther hit win.
struct ClosestSolidRay : btCollisionWorld::RayResultCallback {
  btVector3 from, to, normal{0, 0, 0};
  const btCollisionObject* ignore = nullptr;
  int child = -1;
  ClosestSolidRay(const btVector3& f, const btVector3& t, const btCollisionObject* ig) : from(f), to(t), ignore(ig) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!RayResultCallback::needsCollision(proxy)) return false;
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (obj == ignore) return false;
    // This flag marks triggers (joinCollider sets it), so rays pass through them.
    if (obj->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
    if (ignore && ownerKey(obj) == ownerKey(ignore)) return false;
    return true;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const btCollisionObject* obj = r.m_collisionObject;
    btScalar fraction = r.m_hitFraction;
    // An equal fraction replaces the earlier hit here, while take keeps the earlier one.
    if (fraction > m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = fraction;
    m_collisionObject = obj;
    normal = normalInWorldSpace ? r.m_hitNormalLocal : obj->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // For a compound Bullet puts the child's index in this field, which colliderOf needs to find
    // the part. For a triangle mesh it is a triangle number, which colliderOf does not look at, as
    // a mesh on its own object is found by its tag.
    child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return fraction;
  }
  void take(const btCollisionObject* obj, int part, btScalar fraction, const btVector3& n) {
    if (fraction >= m_closestHitFraction) return;
    m_closestHitFraction = fraction;
    m_collisionObject = obj;
    normal = n;
    child = part;
  }
};

// Exact ray against a box or a sphere (Bullet's iterative convex cast is a millimetre or so off,
// which would make wheels resting on boxes jitter, and it is slow). Returns false for other shapes.
bool exactRay(const btCollisionShape* shape, const btTransform& t, const btVector3& from, const btVector3& to,
              bool& hit, btScalar& fraction, btVector3& n) {
  // The return value says whether the shape could be solved here at all; hit says whether the ray
  // meets it. A true return with hit false is therefore a definite miss, and fraction and n are
  // then left unset.
  hit = false;
  const int type = shape->getShapeType();
  if (type != BOX_SHAPE_PROXYTYPE && type != SPHERE_SHAPE_PROXYTYPE) return false;
  // The shape's transform only rotates and moves, so a fraction along the local ray is the same
  // fraction along the world ray.
  btVector3 a = t.invXform(from), b = t.invXform(to);
  btVector3 d = b - a;
  if (type == BOX_SHAPE_PROXYTYPE) {
    btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
    // The ray is cut down by the box's three slabs in turn: enter is the latest entry and exit the
    // earliest way out, both as fractions from 0 to 1.
    btScalar enter = 0, exit = 1;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
      // Parallel to this pair of faces, the ray either lies outside them and misses, or lies
      // between them and the axis sets no limit. Dividing by d[i] would blow up here.
      if (std::fabs(d[i]) < 1e-12f) {
        if (a[i] < -h[i] || a[i] > h[i]) return true;
        continue;
      }
      // For a half extent of 1 and a ray from -3 to 3 on this axis, d is 6, t0 is 2/6 and t1 is
      // 4/6, so the ray enters a third of the way along.
      btScalar t0 = (-h[i] - a[i]) / d[i], t1 = (h[i] - a[i]) / d[i];
      if (t0 > t1) std::swap(t0, t1);
      if (t0 > enter) {
        enter = t0;
        axis = i;
      }
      exit = std::min(exit, t1);
      // Either the ray leaves one slab before it enters another, or it enters past its own end, as
      // exit never exceeds 1.
      if (enter > exit) return true;
    }
    if (axis < 0) return true;  // starts inside: a ray leaving a solid does not hit it
    btVector3 ln(0, 0, 0);
    // The face hit is the one turned against the ray: moving in +x, the ray meets the -x face.
    ln[axis] = d[axis] > 0 ? -1 : 1;
    hit = true;
    fraction = enter;
    n = t.getBasis() * ln;
    return true;
  }
  btScalar rad = static_cast<const btSphereShape*>(shape)->getRadius();
  // Puts a + d * f into the sphere's equation, giving A f² + B f + C = 0. With radius 1, a = (-3,
  // 0, 0) and d = (6, 0, 0): A = 36, B = -36, C = 8, disc = 144, and the nearer root is (36 - 12)
  // / 72 = 1/3.
  btScalar A = d.dot(d), B = 2 * a.dot(d), C = a.dot(a) - rad * rad;
  btScalar disc = B * B - 4 * A * C;
  // A is 0 for a ray without length, disc is negative when the line passes by the sphere, and C is
  // negative when the ray starts inside, which is no hit, as with the box.
  if (A <= 0 || disc < 0 || C < 0) return true;
  btScalar f = (-B - std::sqrt(disc)) / (2 * A);
  if (f < 0 || f > 1) return true;
  hit = true;
  fraction = f;
  n = t.getBasis() * (a + d * f).normalized();
  return true;
}

// Walks the broadphase along the ray; boxes and spheres (also inside compounds) are solved
// exactly, other shapes go to Bullet's own ray test.
struct RayWalk : btBroadphaseRayCallback {
  ClosestSolidRay& cb;
  btTransform fromT, toT;
  RayWalk(ClosestSolidRay& c) : cb(c) {
    // rayTestSingle wants the ray's ends as transforms; only their origins matter for a ray, so
    // the rotations stay identity.
    fromT.setIdentity();
    fromT.setOrigin(c.from);
    toT.setIdentity();
    toT.setOrigin(c.to);
    btVector3 dir = (c.to - c.from).normalized();
    for (int i = 0; i < 3; ++i) {
      // The broadphase tests its tree's boxes with these base class fields. A zero component gets
      // a huge number instead of a division by zero.
      m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    // As dir has unit length, this is the ray's length, the limit for the walk through the tree.
    m_lambda_max = dir.dot(c.to - c.from);
  }
  bool process(const btBroadphaseProxy* proxy) override {
    // Nothing can be nearer than a hit at the very start, so walkAmong stops on this.
    if (cb.m_closestHitFraction == 0) return false;
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!cb.needsCollision(const_cast<btBroadphaseProxy*>(proxy))) return true;
    const btCollisionShape* shape = obj->getCollisionShape();
    bool hit;
    btScalar f;
    btVector3 n;
    if (shape->isCompound()) {
      auto* compound = static_cast<const btCompoundShape*>(shape);
      bool allExact = true;
      for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        // A child's pose is relative to the compound, so it is chained onto the object's pose
        // before the exact test.
        btTransform ct = obj->getWorldTransform() * compound->getChildTransform(i);
        if (!exactRay(compound->getChildShape(i), ct, cb.from, cb.to, hit, f, n))
          allExact = false;
        else if (hit)
          cb.take(obj, i, f, n);
      }
      // One child that is neither box nor sphere sends the whole compound through Bullet's test
      // too. Exact hits already taken stay unless that test finds something at least as near.
      if (!allExact)
        btCollisionWorld::rayTestSingle(fromT, toT, const_cast<btCollisionObject*>(obj), shape,
                                        obj->getWorldTransform(), cb);
      return true;
    }
    if (exactRay(shape, obj->getWorldTransform(), cb.from, cb.to, hit, f, n)) {
      // An object with a single shape has no child index; colliderOf manages without one.
      if (hit) cb.take(obj, -1, f, n);
      return true;
    }
    btCollisionWorld::rayTestSingle(fromT, toT, const_cast<btCollisionObject*>(obj), shape, obj->getWorldTransform(),
                                    cb);
    return true;
  }
};

// A ray walked over solids found for a region round it: an object whose box misses the ray's box
// cannot be hit, so only the others take the exact test, in the solids' (the broadphase's) order,
// so that a tie goes to the object a walk along the ray would have taken.
void walkAmong(const std::vector<PhysicsWorld::Solid>& solids, Vec3 from, Vec3 to, RayWalk& walk) {
  const Vec3 lo = Vec3::min(from, to), hi = Vec3::max(from, to);
  for (const PhysicsWorld::Solid& s : solids)
    if (s.meets(lo, hi) && !walk.process(s.proxy)) break;
}

// A collider without a body, or on a kinematic one, is not dynamic. gatherContacts uses this to
// drop solid touches in which neither side is moved by the simulation.
bool isDynamic(const Collider* c) {
  const RigidBody* b = c->attachedRigidbody();
  return b && !b->isKinematic();
}

// Bullet's default pools hold 4,096 contact manifolds and 4,096 pair algorithms (about 4.4 MB).
// A lot has one moving car touching at most a dozen things at once, so a pool of 256 of each never
// fills in play; past that Bullet takes the rest from the heap, so a pile of bodies still works.
btDefaultCollisionConstructionInfo poolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = PhysicsWorld::kContactPoolSize;
  info.m_defaultMaxCollisionAlgorithmPoolSize = PhysicsWorld::kContactPoolSize;
  return info;
}

}  // namespace

struct PhysicsWorld::Bt {
  // The world keeps pointers to the four members declared before it. Their place in the struct
  // makes them exist before the world is built and outlast it when it is destroyed.
  btDefaultCollisionConfiguration config{poolSizes()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  OwnerFilter filter;
  Bt() { world.getPairCache()->setOverlapFilterCallback(&filter); }
};

PhysicsWorld::PhysicsWorld() : bt_(std::make_unique<Bt>()) {
  bt_->world.setGravity(toBt(gravity_));
  // Static geometry gets its bounds updated when it moves (syncBeforeStep), not every step.
  bt_->world.setForceUpdateAllAabbs(false);
  // Deterministic: no random order in the solver, warm starting kept.
  bt_->world.getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
  // These only set starting capacity; a level that needs more makes the lists grow.
  pendingBodies_.reserve(64);
  pendingColliders_.reserve(256);
  pendingWheels_.reserve(16);
  batchSolids_.reserve(64);
  standaloneRoots_.reserve(64);
  bodies_.reserve(64);
  standalone_.reserve(512);
  prev_.reserve(256);
  cur_.reserve(256);
  exitScratch_.reserve(64);
  events_.reserve(256);
}

PhysicsWorld::~PhysicsWorld() {
  // Whatever is still in the world leaves it quietly; the components outlive nothing of ours.
  for (RigidBody* b : bodies_) {
    // Bullet holds bare pointers to actions, bodies and objects that belong to the components, so
    // each must be taken out before bt_ is freed.
    if (b->wheelAction_) bt_->world.removeAction(b->wheelAction_.get());
    if (b->body_->getBroadphaseHandle()) bt_->world.removeRigidBody(b->body_.get());
    b->inWorld_ = false;
    b->world_ = nullptr;
    for (Collider* c : b->triggers_)
      if (c->object_) bt_->world.removeCollisionObject(c->object_.get());
  }
  for (Collider* c : standalone_)
    if (c->object_ && c->object_->getBroadphaseHandle()) bt_->world.removeCollisionObject(c->object_.get());
}

btDiscreteDynamicsWorld& PhysicsWorld::bullet() { return bt_->world; }

void PhysicsWorld::setGravity(Vec3 g) {
  gravity_ = g;
  bt_->world.setGravity(toBt(g));
  for (RigidBody* b : bodies_) b->applyMassProps();
}

// --- Registration --------------------------------------------------------------------------------

void PhysicsWorld::registerCollider(Collider& c) {
  // Only a note in the queue: flush checks registered_ and homed_ again, so a collider disabled
  // before the next flush never joins, and one queued twice joins once.
  c.registered_ = true;
  pendingColliders_.push_back(&c);
  dirty_ = true;
}

void PhysicsWorld::unregisterCollider(Collider& c) {
  c.registered_ = false;
  if (!c.homed_) return;
  // Reports are going out and may still refer to this collider, so it stays homed until the round
  // is over. If it is registered again before then, runDeferredLeaves leaves it in place.
  if (dispatching_) {
    deferredLeaves_.push_back(&c);
    return;
  }
  leaveCollider(c, false);
}

// For a collider that is about to be freed: it leaves at once, even in the middle of a round of
// reports, and then its pointer is removed from the queues.
void PhysicsWorld::forgetCollider(Collider& c) {
  c.registered_ = false;
  if (c.homed_) leaveCollider(c, false);
  std::erase(pendingColliders_, &c);
  std::erase(deferredLeaves_, &c);
  // Pairs are gone with the leave; a stale pointer must not survive in the event list either.
  for (Event& e : events_)
    if (e.pair.a == &c || e.pair.b == &c) e.pair.a = e.pair.b = nullptr;
  c.world_ = nullptr;
}

void PhysicsWorld::registerBody(RigidBody& b) {
  b.registered_ = true;
  pendingBodies_.push_back(&b);
  dirty_ = true;
}

void PhysicsWorld::unregisterBody(RigidBody& b) {
  b.registered_ = false;
  if (!b.inWorld_) return;
  if (dispatching_) {
    deferredBodyLeaves_.push_back(&b);
    return;
  }
  leaveBody(b);
}

// Like forgetCollider, this does not wait for the end of a round, as the body may not exist by
// then. The queues are purged after the leave.
void PhysicsWorld::forgetBody(RigidBody& b) {
  b.registered_ = false;
  if (b.inWorld_) leaveBody(b);
  std::erase(pendingBodies_, &b);
  std::erase(deferredBodyLeaves_, &b);
  b.world_ = nullptr;
}

void PhysicsWorld::registerWheel(WheelCollider& w) {
  w.registered_ = true;
  pendingWheels_.push_back(&w);
  dirty_ = true;
}

void PhysicsWorld::unregisterWheel(WheelCollider& w) {
  w.registered_ = false;
  // A wheel has no flag of its own for having joined; a non-null body_ says so.
  if (!w.body_) return;
  if (dispatching_) {
    deferredWheelLeaves_.push_back(&w);
    return;
  }
  leaveWheel(w);
}

void PhysicsWorld::forgetWheel(WheelCollider& w) {
  w.registered_ = false;
  if (w.body_) leaveWheel(w);
  std::erase(pendingWheels_, &w);
  std::erase(deferredWheelLeaves_, &w);
  w.world_ = nullptr;
}

// The search starts at the object itself, so a body there wins over one on a parent. The body
// found need only be registered, not joined yet, which is why the callers check inWorld_ and join
// it first.
RigidBody* PhysicsWorld::ownerOf(GameObject& obj) const {
  for (GameObject* o = &obj; o; o = o->parent())
    for (auto& comp : o->components())
      if (auto* rb = dynamic_cast<RigidBody*>(comp.get()); rb && rb->registered_ && rb->world_ == this) return rb;
  return nullptr;
}

// --- Joining -------------------------------------------------------------------------------------

void PhysicsWorld::flush() {
  if (!dirty_) return;
  dirty_ = false;
  // Joining changes what a ray can meet, so answers remembered before this must not be used after
  // it.
  worldChanged();
  // Bodies join first, so that the colliders and wheels below find their owner in the world. The
  // loops go by index because a join can append to the lists, which would invalidate iterators.
  for (size_t i = 0; i < pendingBodies_.size(); ++i) {
    RigidBody* b = pendingBodies_[i];
    if (b->registered_ && !b->inWorld_) joinBody(*b);
  }
  for (size_t i = 0; i < pendingColliders_.size(); ++i) {
    Collider* c = pendingColliders_[i];
    if (c->registered_ && !c->homed_) joinCollider(*c);
  }
  for (size_t i = 0; i < pendingWheels_.size(); ++i) {
    WheelCollider* w = pendingWheels_[i];
    if (w->registered_ && !w->body_) joinWheel(*w);
  }
  pendingBodies_.clear();
  pendingColliders_.clear();
  pendingWheels_.clear();
  // Shapes are rebuilt last and once per body: a body gaining five colliders in this flush gets
  // one new compound, not five.
  for (RigidBody* b : bodies_)
    if (b->shapeDirty_) rebuildBody(*b);
}

void PhysicsWorld::joinBody(RigidBody& b) {
  b.inWorld_ = true;
  b.id_ = nextId_++;
  // Bullet does not know the body yet. The rebuild that this flag asks for is what adds it.
  b.shapeDirty_ = true;
  bodies_.push_back(&b);
  // Colliders and wheels below that were static or on an outer body now belong to this one.
  std::vector<Collider*> below;
  b.gameObject().getAllInChildren<Collider>(below, false);
  for (Collider* c : below)
    if (c->homed_ && c->attached_ != &b && ownerOf(c->gameObject()) == &b) {
      // Say a static box sits under an object that now gets a body: ownerOf gives the new body, so
      // the box gives up its own object here and is queued to become part of the compound.
      leaveCollider(*c, false);
      pendingColliders_.push_back(c);
    }
  std::vector<WheelCollider*> wheels;
  b.gameObject().getAllInChildren<WheelCollider>(wheels, false);
  for (WheelCollider* w : wheels)
    if (w->body_ && w->body_ != &b && ownerOf(w->gameObject()) == &b) {
      leaveWheel(*w);
      pendingWheels_.push_back(w);
    }
}

void PhysicsWorld::joinCollider(Collider& c) {
  RigidBody* owner = ownerOf(c.gameObject());
  // A collider must not attach to a body outside the world, as leaveBody, which detaches a body's
  // parts, does nothing for such a body.
  if (owner && !owner->inWorld_) joinBody(*owner);
  Vec3 scale = c.transform().lossyScale();
  c.id_ = nextId_++;
  c.homed_ = true;
  c.attached_ = owner;
  c.childIndex_ = -1;
  // A solid part of a body gets no collision object, only a shape. It enters Bullet when the
  // owner's compound is rebuilt, so the body is marked dirty.
  if (owner && !c.isTrigger) {
    c.shape_ = c.createShape(scale, true);
    owner->colliders_.push_back(&c);
    owner->shapeDirty_ = true;
    return;
  }
  // From here on the collider has an object of its own: it is static geometry, a standalone
  // trigger, or a trigger riding on a body.
  c.shape_ = c.createShape(scale, owner != nullptr);
  c.object_ = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *c.object_;
  o.setCollisionShape(c.shape_.get());
  o.setUserPointer(&c);
  o.setUserIndex(kColliderObject);
  o.setFriction(c.friction);
  o.setRestitution(c.bounciness);
  // A riding trigger is kinematic, since syncBeforeStep carries it along with its body.
  int flags = owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o.setCollisionFlags(flags);
  // Solid static geometry sleeps: Bullet then leaves its bounds alone each step (syncBeforeStep
  // updates them when the game moves it) and bodies still collide with it. Triggers, and the
  // colliders carried by a body, stay awake, so a body asleep in a trigger still stays in it.
  if (owner || c.isTrigger)
    o.setActivationState(DISABLE_DEACTIVATION);
  else
    o.forceActivationState(ISLAND_SLEEPING);
  // The centre is scaled first and then turned and moved with the object, because worldPose leaves
  // scale out.
  o.setWorldTransform(worldPose(c.transform()) *
                      btTransform(btQuaternion::getIdentity(), toBt(Vec3::scale(c.center, scale))));
  // Recorded now, so that the next step does not take the placement just made for a move by the
  // game.
  c.poseSig_ = poseSignature(c.gameObject());
  if (owner) {
    owner->triggers_.push_back(&c);
    bt_->world.addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  } else {
    standalone_.push_back(&c);
    rootsStale_ = true;
    // Taking the static group out of the mask means two standalone colliders never pair. A static
    // trigger therefore reports bodies and what they carry, but not the level around it.
    bt_->world.addCollisionObject(&o, btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
  }
}

void PhysicsWorld::joinWheel(WheelCollider& w) {
  RigidBody* owner = ownerOf(w.gameObject());
  if (!owner) return;  // a wheel without a body does nothing
  if (!owner->inWorld_) joinBody(*owner);
  w.body_ = owner;
  // syncBeforeStep takes 0 as "never computed".
  w.localSig_ = 0;  // recomputed before the next step
  owner->wheels_.push_back(&w);
  owner->shapeDirty_ = true;
}

// --- Leaving -------------------------------------------------------------------------------------

void PhysicsWorld::dispatchExitsOf(Collider& c) {
  // The collider's pairs are taken out of prev_ before any handler runs, so the next
  // gatherContacts cannot find them lost and report the same exit a second time.
  exitScratch_.clear();
  for (const Pair& p : prev_)
    if (p.a == &c || p.b == &c) exitScratch_.push_back(p);
  std::erase_if(prev_, [&](const Pair& p) { return p.a == &c || p.b == &c; });
  if (exitScratch_.empty()) return;
  // When this runs inside a round already under way, the flag stays set afterwards and the outer
  // round works off the deferred leaves. Otherwise this call is a round of its own and does so
  // itself.
  bool was = dispatching_;
  dispatching_ = true;
  // Copy: a handler may make another collider leave, which reuses the scratch list.
  for (size_t i = 0; i < exitScratch_.size(); ++i) {
    Pair p = exitScratch_[i];
    if (p.trigger) dispatch(Event{EventKind::Exit, p});
  }
  dispatching_ = was;
  if (!dispatching_) runDeferredLeaves();
}

void PhysicsWorld::leaveCollider(Collider& c, bool bodyLeaving) {
  worldChanged();
  if (!c.homed_) return;
  RigidBody* owner = c.attached_;
  if (c.object_) {
    // Bullet lets go of the object before it is freed, and the object goes before the shape it
    // points to.
    if (c.object_->getBroadphaseHandle()) bt_->world.removeCollisionObject(c.object_.get());
    c.object_.reset();
  }
  if (owner) {
    if (c.isTrigger) {
      std::erase(owner->triggers_, &c);
    } else {
      std::erase(owner->colliders_, &c);
      owner->shapeDirty_ = true;
      // The compound still lists this collider's shape, so it is rebuilt before the shape is freed
      // below. When the whole body is leaving, leaveBody replaces the compound once instead.
      if (!bodyLeaving) rebuildBody(*owner);
    }
  } else {
    std::erase(standalone_, &c);
    rootsStale_ = true;
  }
  c.homed_ = false;
  c.attached_ = nullptr;
  c.childIndex_ = -1;
  if (!bodyLeaving) c.shape_.reset();
  dispatchExitsOf(c);
  if (bodyLeaving) c.shape_.reset();
}

void PhysicsWorld::leaveBody(RigidBody& b) {
  worldChanged();
  if (!b.inWorld_) return;
  if (b.wheelAction_) bt_->world.removeAction(b.wheelAction_.get());
  if (b.body_->getBroadphaseHandle()) bt_->world.removeRigidBody(b.body_.get());
  b.inWorld_ = false;
  std::erase(bodies_, &b);
  // Its parts leave with it; those still active find a new home at the next flush.
  std::vector<Collider*> parts = b.colliders_;
  parts.insert(parts.end(), b.triggers_.begin(), b.triggers_.end());
  for (Collider* c : parts) {
    leaveCollider(*c, true);
    if (c->registered_) {
      // A part that is still enabled is not lost: at the next flush it joins a body further up, or
      // becomes static geometry if there is none.
      pendingColliders_.push_back(c);
      dirty_ = true;
    }
  }
  b.colliders_.clear();
  b.triggers_.clear();
  b.compound_ = std::make_unique<btCompoundShape>();
  // The Bullet body outlives this leave and may join again, so it gets an empty compound in place
  // of the one that pointed at the parts' shapes.
  b.body_->setCollisionShape(b.compound_.get());
  std::vector<WheelCollider*> wheels = b.wheels_;
  for (WheelCollider* w : wheels) {
    leaveWheel(*w);
    if (w->registered_) {
      pendingWheels_.push_back(w);
      dirty_ = true;
    }
  }
}

void PhysicsWorld::leaveWheel(WheelCollider& w) {
  worldChanged();
  RigidBody* b = w.body_;
  if (!b) return;
  std::erase(b->wheels_, &w);
  w.body_ = nullptr;
  w.grounded_ = false;
  // All wheels of a body share one action, so it goes only with the last of them.
  if (b->wheels_.empty() && b->wheelAction_) {
    bt_->world.removeAction(b->wheelAction_.get());
    b->wheelAction_.reset();
  }
}

void PhysicsWorld::runDeferredLeaves() {
  // The lists are looked at afresh after each leave, since the exits it reports can run handlers
  // that defer more. Bodies go first and take their parts along: for a disabled body with three
  // colliders the compound is replaced once, and the colliders' own entries then find them no
  // longer homed.
  while (!deferredLeaves_.empty() || !deferredBodyLeaves_.empty() || !deferredWheelLeaves_.empty()) {
    if (!deferredBodyLeaves_.empty()) {
      RigidBody* b = deferredBodyLeaves_.back();
      deferredBodyLeaves_.pop_back();
      // Registered again since it was deferred, so it stays in the world as if it had never left.
      if (!b->registered_) leaveBody(*b);
      continue;
    }
    if (!deferredWheelLeaves_.empty()) {
      WheelCollider* w = deferredWheelLeaves_.back();
      deferredWheelLeaves_.pop_back();
      if (!w->registered_) leaveWheel(*w);
      continue;
    }
    Collider* c = deferredLeaves_.back();
    deferredLeaves_.pop_back();
    if (!c->registered_) leaveCollider(*c, false);
  }
}

void PhysicsWorld::refreshBody(RigidBody& b) {
  // A body that has not joined needs nothing here, as joinBody marks its shape dirty anyway.
  if (!b.inWorld_) return;
  b.shapeDirty_ = true;
  rebuildBody(b);
}

// --- Bodies ----------------------------------------------------------------------------------------

void PhysicsWorld::rebuildBody(RigidBody& b) {
  worldChanged();
  btRigidBody& body = *b.body_;
  // Bullet's contacts refer to parts by their index in the compound. Taking the body out and
  // adding it again drops those made with the old shape.
  if (body.getBroadphaseHandle()) bt_->world.removeRigidBody(&body);
  if (b.wheelAction_) {
    bt_->world.removeAction(b.wheelAction_.get());
  }
  b.rebuildShape();
  b.shapeDirty_ = false;
  b.poseSig_ = poseSignature(b.gameObject());
  // Bullet puts a body's origin at its centre of mass, so the object's pose is shifted by com_ in
  // the body's own axes. syncAfterStep shifts it back.
  body.setWorldTransform(worldPose(b.transform()) * btTransform(btQuaternion::getIdentity(), toBt(b.com_)));
  // With both transforms equal, a kinematic body does not appear to have moved between them, which
  // Bullet would turn into a velocity.
  body.setInterpolationWorldTransform(body.getWorldTransform());
  addBodyToBullet(b);
}

void PhysicsWorld::addBodyToBullet(RigidBody& b) {
  btRigidBody& body = *b.body_;
  // Mass comes before adding, because Bullet decides from it whether the body is static and
  // whether to give it gravity.
  b.applyMassProps();
  bt_->world.addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  if (!b.wheels_.empty()) {
    if (!b.wheelAction_) b.wheelAction_ = WheelCollider::makeAction(*this, b);
    bt_->world.addAction(b.wheelAction_.get());
  }
}

// --- Stepping ------------------------------------------------------------------------------------

void PhysicsWorld::syncBeforeStep() {
  for (RigidBody* b : bodies_) {
    btRigidBody& body = *b->body_;
    uint64_t sig = poseSignature(b->gameObject());
    // syncAfterStep records the signature of the poses it writes itself, so a difference here
    // means that something other than the simulation moved the object or one of its parents.
    if (sig != b->poseSig_) {
      // Moved by the game (a teleport, or a kinematic body's path).
      b->poseSig_ = sig;
      btTransform t = worldPose(b->transform()) * btTransform(btQuaternion::getIdentity(), toBt(b->com_));
      body.setWorldTransform(t);
      // A kinematic body keeps its old interpolation transform: Bullet works out its velocity from
      // the way between the two, so that it can push and carry other bodies. For a dynamic body
      // the jump is a teleport and must not count as speed.
      if (!b->kinematic_) body.setInterpolationWorldTransform(t);
      // A sleeping body would otherwise stay where it was put, even in mid-air.
      body.activate(true);
    }
    // Kept for dispatch, which reports impact speeds after the solver has already changed the
    // velocities.
    b->preStepVelocity_ = fromBt(body.getLinearVelocity());
    b->preStepAngular_ = fromBt(body.getAngularVelocity());
    b->preStepCom_ = fromBt(body.getCenterOfMassPosition());
    // Riding triggers are placed every step. They never sleep, so Bullet refreshes their bounds
    // itself and no updateSingleAabb is needed.
    for (Collider* c : b->triggers_) {
      Vec3 s = c->transform().lossyScale();
      c->object_->setWorldTransform(worldPose(c->transform()) *
                                    btTransform(btQuaternion::getIdentity(), toBt(Vec3::scale(c->center, s))));
    }
    for (WheelCollider* w : b->wheels_) {
      // The wheel's place on the body, refreshed only when the game moves it on the body.
      uint64_t local = 0;
      for (GameObject* o = &w->gameObject(); o && o != &b->gameObject(); o = o->parent())
        local += o->transform().version() + 1;
      if (local != w->localSig_ || w->localSig_ == 0) {
        w->localSig_ = local == 0 ? 1 : local;
        Quat inv = b->transform().rotation().inverse();
        w->localRot_ = (inv * w->transform().rotation()).normalized();
        // The offset is turned into the body's axes but not divided by its scale, so it stays in
        // world lengths: with no rotation, a body at (5, 0, 0) and a wheel at (6, 0, 2) give (1,
        // 0, 2).
        w->localPos_ = inv * (w->transform().position() - b->transform().position());
      }
    }
  }
  // Mostly nothing of the level moves: its trees are passed over at their roots.
  if (rootsStale_ || !engine_ || engine_->hierarchyVersion() != rootsHierarchy_) {
    standaloneRoots_.clear();
    for (const Collider* c : standalone_) {
      const Transform* root = &c->transform();
      while (const Transform* up = root->parent()) root = up;
      // Keys computed below are at least 1, so 0 makes each root count as moved and the colliders
      // are checked once after the list is rebuilt.
      standaloneRoots_.push_back({root, 0});
    }
    // Many colliders share a root. Sorting puts equal pointers side by side, which std::unique
    // needs, and std::less gives unrelated pointers a defined order.
    std::sort(standaloneRoots_.begin(), standaloneRoots_.end(), [](const StandaloneRoot& a, const StandaloneRoot& b) {
      return std::less<const Transform*>{}(a.root, b.root);
    });
    standaloneRoots_.erase(std::unique(standaloneRoots_.begin(), standaloneRoots_.end(),
                                       [](const StandaloneRoot& a, const StandaloneRoot& b) { return a.root == b.root; }),
                           standaloneRoots_.end());
    rootsHierarchy_ = engine_ ? engine_->hierarchyVersion() : 0;
    // Without an engine there is no hierarchy version to compare, so the list stays stale and is
    // rebuilt each step.
    rootsStale_ = !engine_;
  }
  bool rootMoved = false;
  for (StandaloneRoot& r : standaloneRoots_) {
    const uint64_t key = uint64_t{r.root->version()} + r.root->belowVersion() + 1;
    // The loop does not stop at the first moved root, because each key has to be brought up to
    // date; one left behind would count as a move in the next step.
    rootMoved = rootMoved || key != r.key;
    r.key = key;
  }
  if (!rootMoved) return;
  for (Collider* c : standalone_) {
    uint64_t sig = poseSignature(c->gameObject());
    if (sig == c->poseSig_) continue;
    c->poseSig_ = sig;
    Vec3 s = c->transform().lossyScale();
    c->object_->setWorldTransform(worldPose(c->transform()) *
                                  btTransform(btQuaternion::getIdentity(), toBt(Vec3::scale(c->center, s))));
    // Solid static geometry sleeps and Bullet skips its bounds, so without this call bodies and
    // rays would still look for it at the old place.
    bt_->world.updateSingleAabb(c->object_.get());
  }
}

int PhysicsWorld::contactManifolds() const { return bt_->dispatcher.getNumManifolds(); }

size_t PhysicsWorld::awakeStaticSolids() const {
  size_t n = 0;
  // joinCollider puts solid static geometry to sleep, so a figure above 0 means that something has
  // woken some of it.
  for (const Collider* c : standalone_) n += !c->isTrigger && c->object_->isActive();
  return n;
}

void PhysicsWorld::syncAfterStep() {
  for (RigidBody* b : bodies_) {
    // The game moves a kinematic body and the simulation does not, so there is nothing to copy
    // back.
    if (b->kinematic_) continue;
    const btTransform& t = b->body_->getWorldTransform();
    // Undoes the shift by the centre of mass: with com_ (0, 0.5, 0) and no rotation, a Bullet
    // origin at (10, 0.5, 0) puts the object at (10, 0, 0).
    btTransform obj = t * btTransform(btQuaternion::getIdentity(), toBt(-b->com_));
    Transform& tr = b->transform();
    tr.setPositionAndRotation(fromBt(obj.getOrigin()), fromBt(obj.getRotation()));
    // Taken after the write, which itself changes the transform's version; otherwise the next step
    // would see a teleport and wake the body every time.
    b->poseSig_ = poseSignature(b->gameObject());
  }
}

void PhysicsWorld::physicsStep(float dt) {
  // Called even when nothing is queued, since the step moves bodies and old ray answers would be
  // wrong.
  worldChanged();
  flush();
  syncBeforeStep();
  // One internal step of exactly dt: no sub-stepping, no interpolation.
  bt_->world.stepSimulation(dt, 0, dt);
  ++steps_;
  syncAfterStep();
  gatherContacts();
  // Reports go out after the step; whatever leaves meanwhile leaves after them.
  dispatching_ = true;
  for (size_t i = 0; i < events_.size(); ++i) dispatch(events_[i]);
  dispatching_ = false;
  events_.clear();
  runDeferredLeaves();
}

Collider* PhysicsWorld::colliderOf(const btCollisionObject* obj, int childIndex) const {
  if (!obj) return nullptr;
  if (obj->getUserIndex() == kColliderObject) return static_cast<Collider*>(obj->getUserPointer());
  if (obj->getUserIndex() == kBodyObject) {
    auto* b = static_cast<RigidBody*>(obj->getUserPointer());
    // The contact's child index is used directly in colliders_, so the compound's children must be
    // in the same order as that list.
    if (childIndex >= 0 && childIndex < static_cast<int>(b->colliders_.size())) return b->colliders_[childIndex];
    // Without a usable index a lone collider is still certain. With several the part is unknown
    // and the result is nullptr, so gatherContacts skips the point and a ray hit carries no
    // collider.
    if (b->colliders_.size() == 1) return b->colliders_[0];
  }
  return nullptr;
}

void PhysicsWorld::gatherContacts() {
  cur_.clear();
  btCollisionDispatcher& d = bt_->dispatcher;
  const int n = d.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = d.getManifoldByIndexInternal(i);
    const int np = m->getNumContacts();
    for (int j = 0; j < np; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      Collider* c0 = colliderOf(m->getBody0(), pt.m_index0);
      Collider* c1 = colliderOf(m->getBody1(), pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      bool trigger = c0->isTrigger || c1->isTrigger;
      // The distance is negative when the shapes overlap. A gap of 0.003 therefore counts as a
      // touch between solids but not as being inside a trigger.
      if (pt.getDistance() > (trigger ? 0.0f : kTouchDistance)) continue;
      if (!trigger && !isDynamic(c0) && !isDynamic(c1)) continue;
      // normalWorldOnB points from body 1 toward body 0. Triggers pair collider with collider;
      // a touch pairs body with collider, so a body touching with two parts is one touch.
      Vec3 normal = fromBt(pt.m_normalWorldOnB);
      // For example, a body with id 4 whose colliders 5 and 6 both rest on ground 2 gives the key
      // (2, 4) twice, and the duplicate is removed below.
      auto key = [trigger](const Collider* c) { return trigger || !c->attached_ ? c->id_ : c->attached_->id_; };
      Pair p{key(c0), key(c1), c0, c1, trigger, fromBt(pt.getPositionWorldOnB()), normal};
      // Bullet may list the two sides either way round. Putting the lower id first gives a pair
      // the same key in each step, and the normal is turned with the swap so that it still points
      // from b toward a.
      if (p.ida > p.idb) {
        std::swap(p.ida, p.idb);
        std::swap(p.a, p.b);
        p.normal = -p.normal;
      }
      cur_.push_back(p);
    }
  }
  std::sort(cur_.begin(), cur_.end());
  cur_.erase(std::unique(cur_.begin(), cur_.end(), [](const Pair& x, const Pair& y) { return x.sameKey(y); }),
             cur_.end());
  // Compare with the last step: new pairs enter, kept pairs stay, lost pairs exit.
  events_.clear();
  size_t i = 0, j = 0;
  // Both lists are sorted, so one walk side by side compares them. If the last step had trigger
  // pairs A and B and this one has B and C, the events are exit A, stay B and enter C.
  while (i < cur_.size() || j < prev_.size()) {
    if (j == prev_.size() || (i < cur_.size() && cur_[i] < prev_[j])) {
      events_.push_back({cur_[i].trigger ? EventKind::Enter : EventKind::CollisionEnter, cur_[i]});
      ++i;
    } else if (i == cur_.size() || prev_[j] < cur_[i]) {
      // A solid touch that ends is dropped without a report, but having left prev_ it counts as
      // new when the two meet again.
      if (prev_[j].trigger) events_.push_back({EventKind::Exit, prev_[j]});
      ++j;
    } else {
      if (cur_[i].trigger) events_.push_back({EventKind::Stay, cur_[i]});
      ++i;
      ++j;
    }
  }
  // prev_ holds this step's pairs before any event goes out. Both dispatch and dispatchExitsOf
  // rely on that when a handler makes a collider leave.
  prev_.swap(cur_);
}

// Calls f on the components of the collider's own object first, then on those of its body's
// object. When the two are the same object it is called once per component.
template <class F>
void PhysicsWorld::deliver(Collider& self, F&& f) {
  GameObject* targets[2] = {&self.gameObject(), self.attached_ ? &self.attached_->gameObject() : nullptr};
  if (targets[1] == targets[0]) targets[1] = nullptr;
  for (GameObject* g : targets) {
    if (!g) continue;
    // The size and the component are read anew each time round, as a handler may add components
    // and so move the list.
    for (size_t k = 0; k < g->components().size(); ++k) {
      // A handler may have switched off or destroyed the object, in which case its remaining
      // components hear nothing more.
      if (!g->activeInHierarchy() || g->destroyed()) break;
      Component* comp = g->components()[k].get();
      if (!comp->enabled()) continue;
      // One component's std::exception is logged and the others still get their report. An
      // exception of another type passes through.
      try {
        f(*comp);
      } catch (const std::exception& e) {
        if (engine_)
          engine_->log().error(std::string("Exception in ") + comp->className() + " contact report on \"" + g->name() +
                               "\": " + e.what());
      }
    }
  }
}

void PhysicsWorld::dispatch(const Event& e) {
  Collider* a = e.pair.a;
  Collider* b = e.pair.b;
  // forgetCollider clears both pointers of an event whose collider is gone.
  if (!a || !b) return;
  // A collider that left during this round of reports hears only its exit, after the round; a pair
  // whose enter never went out gets no exit either.
  if (e.kind != EventKind::Exit && (!a->registered_ || !b->registered_)) {
    if (e.kind == EventKind::Enter) {
      // prev_ is still in the sorted order gatherContacts gave it, so the pair can be found by
      // binary search.
      auto it = std::lower_bound(prev_.begin(), prev_.end(), e.pair);
      if (it != prev_.end() && it->sameKey(e.pair)) prev_.erase(it);
    }
    return;
  }
  switch (e.kind) {
    case EventKind::Enter:
      deliver(*a, [&](Component& c) { c.onTriggerEnter(*b); });
      deliver(*b, [&](Component& c) { c.onTriggerEnter(*a); });
      break;
    case EventKind::Stay:
      deliver(*a, [&](Component& c) { c.onTriggerStay(*b); });
      deliver(*b, [&](Component& c) { c.onTriggerStay(*a); });
      break;
    case EventKind::Exit:
      deliver(*a, [&](Component& c) { c.onTriggerExit(*b); });
      deliver(*b, [&](Component& c) { c.onTriggerExit(*a); });
      break;
    case EventKind::CollisionEnter: {
      // Velocities from before the step: the solver has already resolved the impact.
      auto velocityAt = [](Collider* c, Vec3 p) {
        RigidBody* rb = c->attachedRigidbody();
        if (!rb) return Vec3{};
        // The speed of a point on a turning body is v + ω × r, with r measured from the centre of
        // mass: a body spinning at (0, 2, 0) without moving has velocity (0, 0, -2) one unit along
        // x.
        return rb->preStepVelocity_ + Vec3::cross(rb->preStepAngular_, p - rb->preStepCom_);
      };
      Vec3 rel = velocityAt(a, e.pair.point) - velocityAt(b, e.pair.point);
      Collision ca{b, &b->gameObject(), b->attachedRigidbody(), a, e.pair.point, e.pair.normal, rel};
      // The same touch seen from the other side, so the normal and the relative velocity change
      // sign.
      Collision cb{a, &a->gameObject(), a->attachedRigidbody(), b, e.pair.point, -e.pair.normal, -rel};
      deliver(*a, [&](Component& c) { c.onCollisionEnter(ca); });
      deliver(*b, [&](Component& c) { c.onCollisionEnter(cb); });
      break;
    }
  }
}

// --- Ray casts -----------------------------------------------------------------------------------

const btCollisionObject* PhysicsWorld::castRay(Vec3 from, Vec3 to, const btCollisionObject* ignore,
                                               RaycastHit& hit) const {
  return castRayIn(from, to, ignore, hit, nullptr);
}

// Returns the object hit, or nullptr with hit left as it was. The memo does not record whether a
// list was given, so `among` must hold every solid the broadphase would find for this ray;
// otherwise a wrong answer would be kept for later calls.
const btCollisionObject* PhysicsWorld::castRayIn(Vec3 from, Vec3 to, const btCollisionObject* ignore, RaycastHit& hit,
                                                 const std::vector<Solid>* among) const {
  // Within a tenth of a millimetre the same ray in the same world has the same answer.
  constexpr float kSame = 1e-4f;
  auto same = [&](Vec3 a, Vec3 b) {
    return std::fabs(a.x - b.x) <= kSame && std::fabs(a.y - b.y) <= kSame && std::fabs(a.z - b.z) <= kSame;
  };
  for (const RayMemo& m : rayMemo_)
    if (m.epoch == epoch_ && m.ignore == ignore && same(m.from, from) && same(m.to, to)) {
      ++rayMemoHits_;
      if (m.object) {
        hit = m.hit;
        // The remembered distance is laid along the ray asked for now, which may differ slightly
        // from the remembered one.
        hit.point = from + (to - from).normalized() * hit.distance;
      }
      return m.object;
    }
  // The slots are used in a circle, so a new ray overwrites the oldest entry. It is stored without
  // an object first, which means that a miss is remembered as well.
  RayMemo& memo = rayMemo_[rayMemoNext_];
  rayMemoNext_ = (rayMemoNext_ + 1) % rayMemo_.size();
  memo = RayMemo{epoch_, from, to, ignore, nullptr, {}};
  btVector3 f = toBt(from), t = toBt(to);
  ClosestSolidRay cb(f, t, ignore);
  RayWalk walk(cb);
  if (among) {
    walkAmong(*among, from, to, walk);
  } else {
    bt_->broadphase.rayTest(f, t, walk);
  }
  if (!cb.hasHit()) return nullptr;
  float len = (to - from).magnitude();
  // The fraction becomes a length: 0.25 of a ray 4 m long is 1 m.
  hit.distance = cb.m_closestHitFraction * len;
  btVector3 p;
  p.setInterpolate3(f, t, cb.m_closestHitFraction);
  hit.point = fromBt(p);
  hit.normal = fromBt(cb.normal.normalized());
  hit.collider = colliderOf(cb.m_collisionObject, cb.child);
  memo.object = cb.m_collisionObject;
  memo.hit = hit;
  return cb.m_collisionObject;
}

// Looks up the solids once for a box round all the rays instead of walking the broadphase for
// each. Though const, it writes the shared scratch list and the memo, so two threads must not call
// it on one world at the same time.
void PhysicsWorld::castRays(const Vec3* from, const Vec3* to, size_t n, const btCollisionObject* ignore,
                            const btCollisionObject** objects, RaycastHit* hits) const {
  if (n == 0) return;
  Vec3 lo = Vec3::min(from[0], to[0]), hi = Vec3::max(from[0], to[0]);
  for (size_t i = 1; i < n; ++i) {
    lo = Vec3::min(lo, Vec3::min(from[i], to[i]));
    hi = Vec3::max(hi, Vec3::max(from[i], to[i]));
  }
  solidsIn(lo, hi, ignore, batchSolids_);
  for (size_t i = 0; i < n; ++i) objects[i] = castRayIn(from[i], to[i], ignore, hits[i], &batchSolids_);
}

void PhysicsWorld::solidsIn(Vec3 lo, Vec3 hi, const btCollisionObject* ignore, std::vector<Solid>& out) const {
  out.clear();
  // The same objects a ray would be tested against: the broadphase's boxes, filtered as rays are.
  struct Collect : btBroadphaseAabbCallback {
    // Only its needsCollision is used, so the zero-length ray given to it does not matter.
    ClosestSolidRay filter;
    std::vector<Solid>& out;
    Collect(const btCollisionObject* ig, std::vector<Solid>& o)
        : filter(btVector3(0, 0, 0), btVector3(0, 0, 0), ig), out(o) {}
    bool process(const btBroadphaseProxy* proxy) override {
      if (filter.needsCollision(const_cast<btBroadphaseProxy*>(proxy)))
        out.push_back({fromBt(proxy->m_aabbMin), fromBt(proxy->m_aabbMax), proxy});
      return true;
    }
  } collect(ignore, out);
  bt_->broadphase.aabbTest(toBt(lo), toBt(hi), collect);
}

void PhysicsWorld::solidBoundsIn(Vec3 lo, Vec3 hi, const RigidBody* ignore, std::vector<Solid>& out) {
  // Queued components join first, so that their boxes are in the result. The entries point at
  // Bullet's proxies, so the list is good only until an object moves or leaves.
  flush();
  solidsIn(lo, hi, ignore && ignore->inWorld() ? &ignore->bullet() : nullptr, out);
}

bool PhysicsWorld::raycastAmong(const std::vector<Solid>& solids, Vec3 origin, Vec3 direction, float maxDistance,
                                RaycastHit& hit, const RigidBody* ignore) const {
  Vec3 dir = direction.normalized();
  // Without a length or a direction there is no ray, and hit stays untouched.
  if (maxDistance <= 0 || dir.sqrMagnitude() == 0) return false;
  // As castRay: every object the ray can meet has a box reaching into the region, so it is among
  // the solids, and the nearest hit among them is the one the broadphase walk finds.
  const Vec3 to = origin + dir * maxDistance;
  const btVector3 f = toBt(origin), t = toBt(to);
  // A body that has not joined is not among the objects, so there is nothing to leave out for it.
  ClosestSolidRay cb(f, t, ignore && ignore->inWorld() ? &ignore->bullet() : nullptr);
  RayWalk walk(cb);
  walkAmong(solids, origin, to, walk);
  if (!cb.hasHit()) return false;
  hit.distance = cb.m_closestHitFraction * (to - origin).magnitude();
  btVector3 p;
  p.setInterpolate3(f, t, cb.m_closestHitFraction);
  hit.point = fromBt(p);
  hit.normal = fromBt(cb.normal.normalized());
  hit.collider = colliderOf(cb.m_collisionObject, cb.child);
  return true;
}

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, const RigidBody* ignore) {
  // Makes objects enabled since the last step visible to the ray. raycastAmong is const and does
  // not do this.
  flush();
  Vec3 dir = direction.normalized();
  if (maxDistance <= 0 || dir.sqrMagnitude() == 0) return false;
  // A local result, so the caller's hit is written only when the ray meets something.
  RaycastHit h;
  const btCollisionObject* ig = ignore && ignore->inWorld() ? &ignore->bullet() : nullptr;
  if (!castRay(origin, origin + dir * maxDistance, ig, h)) return false;
  hit = h;
  return true;
}

}  // namespace engine
