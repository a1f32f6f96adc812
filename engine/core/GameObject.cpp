/*
 * Derives world transforms from local ones and keeps the object tree consistent as objects are
 * switched, reparented or moved between scenes. World values are not cached: each query recurses
 * through the parents, and each setter converts back to local values and bumps version counters.
 * Objects are owned by their parent's child list or by their scene's root list, so a move
 * transfers that ownership. Activation runs down the tree, firing component hooks as it goes, and
 * structural changes bump the engine's hierarchy version.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"

namespace engine {

// --- Transform -------------------------------------------------------------------------------

Transform* Transform::parent() const {
  GameObject* p = owner_.parent();
  return p ? &p->transform() : nullptr;
}

// Counts upwards only: descendants keep their version although their world values move too, so a
// watcher of a child must also compare its ancestors' versions.
void Transform::touch() {
  ++version_;
  for (Transform* p = parent(); p; p = p->parent()) ++p->belowVersion_;
}

Vec3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->transformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
  const Transform* p = parent();
  return p ? (p->rotation() * localRotation_).normalized() : localRotation_;
}

// A per-axis product of the scales up the chain; rotations between the levels are ignored.
Vec3 Transform::lossyScale() const {
  const Transform* p = parent();
  return p ? Vec3::scale(p->lossyScale(), localScale_) : localScale_;
}

void Transform::setPosition(Vec3 world) {
  const Transform* p = parent();
  localPosition_ = p ? p->inverseTransformPoint(world) : world;
  touch();
}

void Transform::setRotation(Quat world) {
  const Transform* p = parent();
  // World rotation is parent * local, so the parent's inverse goes on the left.
  localRotation_ = p ? (p->rotation().inverse() * world).normalized() : world.normalized();
  touch();
}

Vec3 Transform::transformPoint(Vec3 local) const {
  Vec3 scaled = Vec3::scale(local, localScale_);
  Vec3 inParent = localRotation_ * scaled + localPosition_;
  const Transform* p = parent();
  return p ? p->transformPoint(inParent) : inParent;
}

// Undoes the outermost ancestor first, then translation, rotation and scale at each level. With an
// unrotated root parent at x = 10 and scale 2, world x = 14 becomes (14 - 10) / 2 = 2 in the
// parent's space.
Vec3 Transform::inverseTransformPoint(Vec3 world) const {
  const Transform* p = parent();
  Vec3 inParent = p ? p->inverseTransformPoint(world) : world;
  Vec3 unrotated = localRotation_.inverse() * (inParent - localPosition_);
  // An axis scaled to zero has no inverse, so it yields 0 instead of infinity or NaN.
  auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y),
          safeDiv(unrotated.z, localScale_.z)};
}

Mat4 Transform::localToWorldMatrix() const {
  Mat4 local = Mat4::trs(localPosition_, localRotation_, localScale_);
  const Transform* p = parent();
  return p ? p->localToWorldMatrix() * local : local;
}

// --- GameObject ------------------------------------------------------------------------------

GameObject::GameObject(Engine& engine, Scene* scene, std::string name)
    : engine_(engine), scene_(scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
  bool now = active && parentActive;
  // Under an inactive parent only activeSelf_ changes; the hooks wait until the parent is
  // activated.
  if (now != activeInHierarchy_) propagateActivation(now);
}

void GameObject::propagateActivation(bool now) {
  activeInHierarchy_ = now;
  engine_.hierarchyChanged();
  // While a scene is building, or once destruction is pending, only the flags change and no hooks
  // run.
  if (!engine_.building() && !destroyPending_) {
    // Hooks may add components or switch this object again, hence the index loop and the repeated
    // state check: after a flip, the nested call has already dealt with the components.
    for (size_t i = 0; i < components_.size() && activeInHierarchy_ == now; ++i) {
      Component& c = *components_[i];
      if (now) {
        if (!c.created_) {
          c.created_ = true;
          c.onCreate();
        }
        // Checked afresh because onCreate may have disabled the component or deactivated the
        // object.
        if (c.enabled_ && activeInHierarchy_ && !c.live_) {
          engine_.componentBecameLive(c);
          c.onEnable();
        }
      } else if (c.live_) {
        engine_.componentLeftLive(c);
        c.onDisable();
      }
    }
  }
  // A child that is itself switched off is skipped with its whole subtree, which is already
  // inactive.
  for (size_t i = 0; i < children_.size(); ++i) {
    GameObject& ch = *children_[i];
    if (ch.activeSelf_ && ch.activeInHierarchy_ != (now && activeInHierarchy_))
      ch.propagateActivation(now && activeInHierarchy_);
  }
}

void GameObject::attach(std::unique_ptr<Component> c) {
  Component& ref = *c;
  ref.gameObject_ = this;
  components_.push_back(std::move(c));
  engine_.componentAdded(ref);
  // onCreate is put off here; created_ stays false, so the first activation that runs hooks calls
  // it.
  if (engine_.building() || !activeInHierarchy_ || destroyPending_) return;
  ref.created_ = true;
  ref.onCreate();
  if (ref.enabled_ && activeInHierarchy_ && !ref.live_) {
    engine_.componentBecameLive(ref);
    ref.onEnable();
  }
}

GameObject& GameObject::createChild(std::string name) {
  auto child = std::make_unique<GameObject>(engine_, scene_, std::move(name));
  child->parent_ = this;
  child->activeInHierarchy_ = activeInHierarchy_;
  GameObject& ref = *child;
  children_.push_back(std::move(child));
  engine_.hierarchyChanged();
  return ref;
}

void GameObject::setParent(GameObject* newParent) {
  if (newParent == parent_) return;
  for (GameObject* p = newParent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // Holds ownership between the two lists; without it, erasing the entry would delete this object.
  std::unique_ptr<GameObject> self;
  auto take = [&](std::vector<std::unique_ptr<GameObject>>& list) {
    for (auto it = list.begin(); it != list.end(); ++it)
      if (it->get() == this) {
        self = std::move(*it);
        list.erase(it);
        return;
      }
  };
  if (parent_)
    take(parent_->children_);
  else if (scene_)
    take(scene_->roots_);
  if (!self) return;
  engine_.hierarchyChanged();
  // Must follow the removal, which uses the old parent_ to pick the list to search.
  parent_ = newParent;
  if (newParent) {
    setSceneRecursive(newParent->scene_);
    newParent->children_.push_back(std::move(self));
  } else if (scene_) {
    scene_->roots_.push_back(std::move(self));
  }
  bool now = activeSelf_ && (parent_ ? parent_->activeInHierarchy_ : true);
  if (now != activeInHierarchy_) propagateActivation(now);
  // Rewrites the same value to bump the versions of this transform and its new ancestors, since
  // the world position may have changed.
  transform_.setLocalPosition(transform_.localPosition());
}

GameObject* GameObject::findChild(std::string_view name) const {
  for (auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

// Each child's subtree is searched before its next sibling, so a deep match under the first child
// wins over a direct second child of that name.
GameObject* GameObject::findDescendant(std::string_view name) const {
  for (auto& c : children_) {
    if (c->name_ == name) return c.get();
    if (GameObject* g = c->findDescendant(name)) return g;
  }
  return nullptr;
}

// Moves the whole tree containing this object, even when called on a child; active states stay as
// they are and no hooks run.
void GameObject::dontDestroyOnLoad() {
  GameObject* root = this;
  while (root->parent_) root = root->parent_;
  Scene& persistent = engine_.persistentScene();
  if (root->scene_ == &persistent) return;
  Scene* from = root->scene_;
  if (!from) return;
  for (auto it = from->roots_.begin(); it != from->roots_.end(); ++it)
    if (it->get() == root) {
      std::unique_ptr<GameObject> self = std::move(*it);
      from->roots_.erase(it);
      root->setSceneRecursive(&persistent);
      engine_.hierarchyChanged();
      persistent.roots_.push_back(std::move(self));
      return;
    }
}

void GameObject::setSceneRecursive(Scene* s) {
  scene_ = s;
  for (auto& c : children_) c->setSceneRecursive(s);
}

std::string GameObject::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

}  // namespace engine
