#pragma once
// Scene objects: a tree of named, tagged objects, each with a transform and components.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Component;
class Engine;
class GameObject;
class Scene;

// Position, rotation and scale relative to the parent; world values are derived on demand.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  void setLocalPosition(Vec3 p) {
    localPosition_ = p;
    touch();
  }
  void setLocalRotation(Quat q) {
    localRotation_ = q.normalized();
    touch();
  }
  void setLocalEulerAngles(Vec3 e) { setLocalRotation(Quat::euler(e)); }
  void setLocalScale(Vec3 s) {
    localScale_ = s;
    touch();
  }

  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  void setPosition(Vec3 world);
  void setRotation(Quat world);
  void setPositionAndRotation(Vec3 world, Quat rot) {
    setPosition(world);
    setRotation(rot);
  }

  // Multiplies the local rotation on the right: a turn about the object's own axes.
  void rotate(Vec3 eulerDegrees) { setLocalRotation(localRotation_ * Quat::euler(eulerDegrees)); }
  void translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }

  Vec3 transformPoint(Vec3 local) const;         // local to world
  Vec3 inverseTransformPoint(Vec3 world) const;  // world to local
  Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
  Vec3 inverseTransformDirection(Vec3 world) const { return rotation().inverse() * world; }
  Vec3 up() const { return rotation() * Vec3::up(); }
  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 right() const { return rotation() * Vec3::right(); }
  Mat4 localToWorldMatrix() const;

  GameObject& gameObject() const { return owner_; }
  Transform* parent() const;
  // Bumped on every change of this transform; systems compare it to notice moves.
  uint32_t version() const { return version_; }
  // Bumped on every change of a transform below this one: with version(), whether anything in
  // the subtree moved, read at its root without visiting it.
  uint32_t belowVersion() const { return belowVersion_; }

 private:
  void touch();
  GameObject& owner_;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
  uint32_t version_ = 0;
  uint32_t belowVersion_ = 0;
};

class GameObject {
 public:
  GameObject(Engine& engine, Scene* scene, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool compareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void setLayer(int l) { layer_ = l; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  GameObject* parent() const { return parent_; }
  // Moves this object under newParent (nullptr: a root of its scene), keeping its local values.
  void setParent(GameObject* newParent);
  size_t childCount() const { return children_.size(); }
  GameObject* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  // Direct child by name, active or not.
  GameObject* findChild(std::string_view name) const;
  // Any descendant by name, depth first, active or not.
  GameObject* findDescendant(std::string_view name) const;
  // A new child object (the scene's building rules apply).
  GameObject& createChild(std::string name);

  template <class T, class... Args>
  T& add(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  template <class T>
  T* get() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* getInChildren(bool includeInactive = false) const;
  template <class T>
  void getAllInChildren(std::vector<T*>& out, bool includeInactive = true) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  Engine& engine() const { return engine_; }
  Scene* scene() const { return scene_; }
  // Survives scene loads (root objects only; a child follows its root).
  void dontDestroyOnLoad();
  bool destroyed() const { return destroyPending_; }

  // Path of names from the root, joined by '/'.
  std::string path() const;

 private:
  friend class Engine;
  friend class Scene;
  void attach(std::unique_ptr<Component> c);
  void propagateActivation(bool nowActive);
  void setSceneRecursive(Scene* s);

  Engine& engine_;
  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyPending_ = false;
  Transform transform_;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* GameObject::getInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = get<T>()) return t;
  for (auto& ch : children_)
    if (T* t = ch->getInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
void GameObject::getAllInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  for (auto& ch : children_) ch->getAllInChildren<T>(out, includeInactive);
}

}  // namespace engine
