#pragma once
// The base of every component: optional hooks the engine calls on the main thread, delayed
// calls by operation name, and routines owned by the component.
#include <coroutine>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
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
  // The class's operations by name (empty unless the class lists some with CARPARK_OPERATIONS).
  virtual const OpTable& operations() const { return operationTable(); }
  static const OpTable& operationTable();
  template <auto M>
  static consteval int operationIndex() {
    return -1;
  }

  // Hooks. created: when its object is first active; enabled/disabled: each time it becomes
  // active or inactive in the hierarchy; started: once before its first step or frame.
  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void onStart() {}
  virtual void onDestroy() {}
  // The per-frame and per-step hooks. A class that does not override one runs these defaults
  // once; they note it, and the frame loop passes over the component for that hook from then on.
  virtual void update() { idleHooks_ |= kIdleUpdate; }
  virtual void fixedUpdate() { idleHooks_ |= kIdleFixedUpdate; }
  virtual void lateUpdate() { idleHooks_ |= kIdleLateUpdate; }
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
  // The same for an operation named by its member, `Invoke<&Gamemanager::OnComplete>(3.5f)`: a
  // member that is not in its class's operation list does not compile, and an operation taking
  // an int needs one. The call is recorded under the operation's name, as a by-name call is.
  template <auto M>
  requires std::is_same_v<decltype(M), void (detail::MemberOf<decltype(M)>::type::*)()>
  void Invoke(float delay) { invokeListed<M>(delay, 0); }
  template <auto M>
  requires std::is_same_v<decltype(M), void (detail::MemberOf<decltype(M)>::type::*)(int)>
  void Invoke(float delay, int arg) { invokeListed<M>(delay, arg); }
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
  template <auto M>
  void invokeListed(float delay, int arg) {
    using C = typename detail::MemberOf<decltype(M)>::type;
    constexpr int index = C::template operationIndex<M>();
    static_assert(index >= 0, "Invoke<&Class::Member>: Member is not in Class's CARPARK_OPERATIONS list");
    if (!dynamic_cast<C*>(this)) throw UnknownOperation(std::string(className()) + " is not a " + C::kClassName);
    schedule(C::operationTable().entries[index], delay, arg);
  }
  void schedule(const OpEntry& op, float delay, int arg);
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool live_ = false;  // enabled and active in the hierarchy, registered for hooks
  bool started_ = false;
  bool startQueued_ = false;
  static constexpr uint8_t kIdleUpdate = 1, kIdleFixedUpdate = 2, kIdleLateUpdate = 4;
  uint8_t idleHooks_ = 0;  // the hooks this component's class leaves as the empty defaults
  int liveIndex_ = -1;
  int startIndex_ = -1;  // place in the engine's start queue while startQueued_
  int instanceIndex_ = -1;  // place in its class's list of instances (InstanceIndex)
  std::vector<Routine::Handle> routines_;
};

}  // namespace engine
