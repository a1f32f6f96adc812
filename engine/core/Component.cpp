#include "engine/core/Component.h"

#include "engine/core/Engine.h"

namespace engine {

Log& Component::log() const { return engine().log(); }
Prefs& Component::prefs() const { return engine().prefs(); }
Time& Component::time() const { return engine().time(); }

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (engine().building() || !created_ || !gameObject_->activeInHierarchy() || gameObject_->destroyed()) return;
  if (on && !live_) {
    engine().componentBecameLive(*this);
    onEnable();
  } else if (!on && live_) {
    engine().componentLeftLive(*this);
    onDisable();
  }
}

void Component::Invoke(std::string_view name, float delay, int arg) {
  const OpEntry* e = operations().find(name);
  if (!e) throw UnknownOperation(std::string(className()) + " has no operation \"" + std::string(name) + "\"");
  engine().scheduleInvoke(*this, *e, arg, delay);
}

void Component::StartCoroutine(Routine routine) { engine().startRoutine(*this, std::move(routine)); }

void Component::StopAllCoroutines() { engine().unregisterRoutines(*this); }

void Component::Destroy(GameObject& obj) const { engine().destroy(obj); }

}  // namespace engine
