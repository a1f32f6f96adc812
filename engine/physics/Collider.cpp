/*
 * Ties a collider's life to the physics world: enabling looks the world up once and registers,
 * disabling unregisters, and destruction makes the world forget it. Forgetting also clears world_,
 * so the destructor does nothing after onDestroy.
 */
#include "engine/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Collider::Collider() = default;

Collider::~Collider() {
  if (world_) world_->forgetCollider(*this);
}

void Collider::onEnable() {
  if (!world_) world_ = engine().system<PhysicsWorld>();
  if (world_) world_->registerCollider(*this);
}

void Collider::onDisable() {
  if (world_) world_->unregisterCollider(*this);
}

void Collider::onDestroy() {
  if (world_) world_->forgetCollider(*this);
}

std::string_view Collision::tag() const {
  return gameObject ? std::string_view(gameObject->tag()) : std::string_view();
}

}  // namespace engine
