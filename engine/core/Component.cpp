/*
 * Forwards a component's services, delayed calls, routines and destruction to the engine its game
 * object belongs to. Invoke looks the operation up by name and throws if the class does not list
 * it, before anything is scheduled. setEnabled is the one method here that runs hooks itself.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"

namespace engine {

Log& Component::log() const { return engine().log(); }
Prefs& Component::prefs() const { return engine().prefs(); }
Time& Component::time() const { return engine().time(); }

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  engine().hierarchyChanged();
  // For a scene still being built only the flag changes; activateBuilt reads it afterwards and
  // runs the hooks.
  if (engine().building() || !created_ || !gameObject_->activeInHierarchy() || gameObject_->destroyed()) return;
  if (on && !live_) {
    engine().componentBecameLive(*this);
    onEnable();
  } else if (!on && live_) {
    engine().componentLeftLive(*this);
    onDisable();
  }
}

const OpTable& Component::operationTable() {
  static const OpTable none{"", {}};
  return none;
}

void Component::Invoke(std::string_view name, float delay, int arg) {
  const OpEntry* e = operations().find(name);
  if (!e) throw UnknownOperation(std::string(className()) + " has no operation \"" + std::string(name) + "\"");
  schedule(*e, delay, arg);
}

void Component::schedule(const OpEntry& op, float delay, int arg) { engine().scheduleInvoke(*this, op, arg, delay); }

void Component::StartCoroutine(Routine routine) { engine().startRoutine(*this, std::move(routine)); }

void Component::StopAllCoroutines() { engine().unregisterRoutines(*this); }

void Component::Destroy(GameObject& obj) const { engine().destroy(obj); }

}  // namespace engine
