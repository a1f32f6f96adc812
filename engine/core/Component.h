#pragma once
// The base of every component: optional hooks the engine calls on the main thread, delayed
// calls by operation name, and routines owned by the component.
#include <coroutine>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Operations.h"
#include "engine/core/Routine.h"

namespace engine {

class Collider;
struct Collision;
struct PointerEvent;
class Log;
class Prefs;
struct Time;

class Component {
 public:
  virtual ~Component() = default;

  virtual const char* className() const = 0;
  virtual const OpTable& operations() const = 0;

  // Hooks. created: when its object is first active; enabled/disabled: each time it becomes
  // active or inactive in the hierarchy; started: once before its first step or frame.
  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void onStart() {}
  virtual void onDestroy() {}
  virtual void update() {}
  virtual void fixedUpdate() {}
  virtual void lateUpdate() {}
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerStay(Collider&) {}
  virtual void onTriggerExit(Collider&) {}
  virtual void onCollisionEnter(const Collision&) {}
  virtual void onPointerDown(const PointerEvent&) {}
  virtual void onDrag(const PointerEvent&) {}
  virtual void onPointerUp(const PointerEvent&) {}
  // True for widgets that take pointer presses (the UI layer routes only to these).
  virtual bool acceptsPointer() const { return false; }

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const { return gameObject_->transform(); }
  Engine& engine() const { return gameObject_->engine(); }
  Log& log() const;
  Prefs& prefs() const;
  Time& time() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // Active in the hierarchy and enabled.
  bool isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }
  bool started() const { return started_; }

  // Calls operation `name` of this component after `delay` seconds of scaled time. Throws
  // UnknownOperation when the class has no such operation.
  void Invoke(std::string_view name, float delay, int arg = 0);
  // Starts a routine: it runs at once up to its first wait.
  void StartCoroutine(Routine routine);
  void StopAllCoroutines();
  bool hasRoutines() const { return !routines_.empty(); }

  // Marks an object for destruction at the end of the frame.
  void Destroy(GameObject& obj) const;

 private:
  friend class Engine;
  friend class GameObject;
  friend class InstanceIndex;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool live_ = false;  // enabled and active in the hierarchy, registered for hooks
  bool started_ = false;
  bool startQueued_ = false;
  int liveIndex_ = -1;
  int instanceIndex_ = -1;  // place in its class's list of instances (InstanceIndex)
  std::vector<Routine::Handle> routines_;
};

}  // namespace engine
