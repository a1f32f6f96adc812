#pragma once
#include <array>
// The physics world: Bullet's discrete dynamics world behind the engine's components. Stepped
// once per fixed step with one internal step of exactly the fixed step, so runs repeat exactly.
// After each step, trigger enter/stay/exit and collision enter reach the components, one per
// pair per step; bodies and colliders that leave during those reports leave after them.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/System.h"
#include "engine/physics/RaycastHit.h"

class btCollisionObject;
struct btBroadphaseProxy;
class btDiscreteDynamicsWorld;

namespace engine {

class Collider;
class Component;
class Engine;
class GameObject;
class RigidBody;
class Transform;
class WheelCollider;

class PhysicsWorld : public EngineSystem {
 public:
  // Contact manifolds and pair algorithms Bullet keeps pooled; more come from the heap.
  static constexpr int kContactPoolSize = 256;

  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void onAttach(Engine& e) override { engine_ = &e; }
  void physicsStep(float dt) override;

  Vec3 gravity() const { return gravity_; }
  void setGravity(Vec3 g);

  // First hit along the ray within maxDistance, ignoring triggers and, when given, one body.
  bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, const RigidBody* ignore = nullptr);
  bool raycast(Vec3 origin, Vec3 direction, float maxDistance, const RigidBody* ignore = nullptr) {
    RaycastHit h;
    return raycast(origin, direction, maxDistance, h, ignore);
  }

  // A solid object found in a region: its world box, and its place in the broadphase.
  struct Solid {
    Vec3 lo, hi;
    const btBroadphaseProxy* proxy;
    // The box a..b meets this one (touching counts): a ray whose box misses it cannot hit it.
    bool meets(Vec3 a, Vec3 b) const {
      return a.x <= hi.x && lo.x <= b.x && a.y <= hi.y && lo.y <= b.y && a.z <= hi.z && lo.z <= b.z;
    }
  };
  // World boxes of the solid objects (no triggers, not `ignore`'s body) whose bounds overlap
  // lo..hi, into `out`. A ray that stays inside lo..hi can hit only these: code casting many short
  // rays in one place asks once, casts only the rays that pass through one of the boxes, and casts
  // them with raycastAmong against these objects alone.
  void solidBoundsIn(Vec3 lo, Vec3 hi, const RigidBody* ignore, std::vector<Solid>& out);
  // raycast's answer for a ray that stays inside the region `solids` were found for (by
  // solidBoundsIn, with the same `ignore`, the world unchanged since), tested against those
  // objects without walking the broadphase.
  bool raycastAmong(const std::vector<Solid>& solids, Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                    const RigidBody* ignore = nullptr) const;

  // Places bodies and colliders that joined since the last step; done before each step and ray cast.
  void flush();

  int64_t stepCount() const { return steps_; }
  // The world's state as ray casts see it: moves with every step and every body or collider that
  // joins, leaves or is rebuilt (after flush()). Two casts of the same ray under the same epoch
  // give the same answer.
  uint64_t epoch() const { return epoch_; }
  // Rays answered from the memo of rays already cast in the same world state.
  int64_t rayMemoHits() const { return rayMemoHits_; }
  size_t bodyCount() const { return bodies_.size(); }
  size_t staticCount() const { return standalone_.size(); }
  // Solid static colliders Bullet treats as awake (their bounds recomputed every step): none once
  // placed, as static geometry sleeps.
  size_t awakeStaticSolids() const;
  // Contact manifolds Bullet holds now: one per pair of colliders whose bounds overlap.
  int contactManifolds() const;
  btDiscreteDynamicsWorld& bullet();

  // Called by the components as they become active or inactive.
  void registerCollider(Collider& c);
  void unregisterCollider(Collider& c);
  void forgetCollider(Collider& c);
  void registerBody(RigidBody& b);
  void unregisterBody(RigidBody& b);
  void forgetBody(RigidBody& b);
  void registerWheel(WheelCollider& w);
  void unregisterWheel(WheelCollider& w);
  void forgetWheel(WheelCollider& w);
  // A body's kind or shape changed: re-add it to the world with its new settings.
  void refreshBody(RigidBody& b);
  // Collider of a Bullet object; childIndex picks the part of a body's compound shape.
  Collider* colliderOf(const btCollisionObject* obj, int childIndex) const;
  // Bullet ray cast for the wheels; returns the hit object or nullptr.
  const btCollisionObject* castRay(Vec3 from, Vec3 to, const btCollisionObject* ignore, RaycastHit& hit) const;
  // castRay for n rays cast at one moment (the wheels of a body, within a step): the same answers
  // (objects[i] and hits[i]), the objects that may be hit found by one walk of the broadphase over
  // the box round all the rays rather than one walk along each.
  void castRays(const Vec3* from, const Vec3* to, size_t n, const btCollisionObject* ignore,
                const btCollisionObject** objects, RaycastHit* hits) const;

 private:
  struct Bt;
  struct Pair {
    uint64_t ida, idb;
    Collider* a;
    Collider* b;
    bool trigger;
    Vec3 point;
    Vec3 normal;  // from b toward a
    bool operator<(const Pair& o) const { return ida != o.ida ? ida < o.ida : idb < o.idb; }
    bool sameKey(const Pair& o) const { return ida == o.ida && idb == o.idb; }
  };
  enum class EventKind { Enter, Stay, Exit, CollisionEnter };
  struct Event {
    EventKind kind;
    Pair pair;
  };

  RigidBody* ownerOf(GameObject& obj) const;
  void joinBody(RigidBody& b);
  void joinCollider(Collider& c);
  void joinWheel(WheelCollider& w);
  void leaveCollider(Collider& c, bool bodyLeaving);
  void leaveBody(RigidBody& b);
  void leaveWheel(WheelCollider& w);
  void rebuildBody(RigidBody& b);
  void addBodyToBullet(RigidBody& b);
  void syncBeforeStep();
  void syncAfterStep();
  void gatherContacts();
  void dispatch(const Event& e);
  void dispatchExitsOf(Collider& c);
  void runDeferredLeaves();
  template <class F>
  void deliver(Collider& self, F&& f);

  // Rays answered since the world last changed. The car's wheel posing asks, before each step,
  // the very rays the wheels cast at the end of the step before; those are answered from here.
  struct RayMemo {
    uint64_t epoch = 0;
    Vec3 from, to;
    const btCollisionObject* ignore = nullptr;
    const btCollisionObject* object = nullptr;
    RaycastHit hit;
  };
  void worldChanged() { ++epoch_; }
  // The solid objects (filtered as rays are) whose broadphase boxes overlap lo..hi.
  void solidsIn(Vec3 lo, Vec3 hi, const btCollisionObject* ignore, std::vector<Solid>& out) const;
  // castRay, tested against `among` (found for a region holding the ray) when given instead of
  // walking the broadphase along the ray.
  const btCollisionObject* castRayIn(Vec3 from, Vec3 to, const btCollisionObject* ignore, RaycastHit& hit,
                                     const std::vector<Solid>* among) const;

  Engine* engine_ = nullptr;
  std::unique_ptr<Bt> bt_;
  uint64_t epoch_ = 1;
  mutable std::array<RayMemo, 8> rayMemo_{};
  mutable size_t rayMemoNext_ = 0;
  mutable int64_t rayMemoHits_ = 0;
  mutable std::vector<Solid> batchSolids_;  // castRays' objects round the rays
  // The roots of the standalone colliders' trees and what their versions added to at the last
  // step: while none moves, no standalone collider did, and their poses are not looked at.
  struct StandaloneRoot {
    const Transform* root;
    uint64_t key;
  };
  std::vector<StandaloneRoot> standaloneRoots_;
  uint64_t rootsHierarchy_ = 0;  // the engine's hierarchy version the roots were found under
  bool rootsStale_ = true;
  Vec3 gravity_{0.0f, -9.81f, 0.0f};
  int64_t steps_ = 0;
  uint64_t nextId_ = 1;
  bool dirty_ = false;
  bool dispatching_ = false;
  std::vector<RigidBody*> pendingBodies_;
  std::vector<Collider*> pendingColliders_;
  std::vector<WheelCollider*> pendingWheels_;
  std::vector<RigidBody*> bodies_;     // in the world
  std::vector<Collider*> standalone_;  // colliders with their own object: static geometry and triggers
  std::vector<Collider*> deferredLeaves_;
  std::vector<RigidBody*> deferredBodyLeaves_;
  std::vector<WheelCollider*> deferredWheelLeaves_;
  std::vector<Pair> prev_, cur_, exitScratch_;
  std::vector<Event> events_;
};

}  // namespace engine
