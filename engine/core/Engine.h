#pragma once
// The engine: scenes, the frame loop, time, finding objects, delayed calls and routines.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/InstanceIndex.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/System.h"
#include "engine/core/Time.h"

namespace engine {

class Scene {
 public:
  Scene(Engine& e, int index, std::string name) : engine_(e), index_(index), name_(std::move(name)) {}
  int index() const { return index_; }
  const std::string& name() const { return name_; }
  // A new root object of this scene.
  GameObject& create(std::string name);
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  Engine& engine() const { return engine_; }

  // The scene's ambient light colour.
  Color ambientLight{0.2f, 0.2f, 0.2f, 1.0f};

 private:
  friend class Engine;
  friend class GameObject;
  Engine& engine_;
  int index_;
  std::string name_;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

using SceneBuilder = std::function<void(Scene&)>;

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Log& log() { return log_; }
  Time& time() { return time_; }
  Input& input() { return input_; }
  Prefs& prefs() { return *prefs_; }
  void setPrefs(std::unique_ptr<Prefs> p) { prefs_ = std::move(p); }

  // Screen size in pixels.
  Vec2 screenSize() const { return screen_; }
  void setScreenSize(Vec2 s) { screen_ = s; }

  // Systems, owned by the engine, called in the order they were added.
  template <class T>
  T& addSystem(std::unique_ptr<T> s) {
    T& ref = *s;
    systems_.push_back(std::move(s));
    systemSlots_.clear();  // a type asked about before may have its system now
    ref.onAttach(*this);
    return ref;
  }
  // The first system that is a T, or null; after the first call a type's answer is kept in its
  // slot until the next system is added.
  template <class T>
  T* system() const {
    size_t slot = detail::typeSlot<T>();
    if (slot < systemSlots_.size() && systemSlots_[slot].known) return static_cast<T*>(systemSlots_[slot].system);
    return static_cast<T*>(findSystem(slot, [](EngineSystem& s) -> void* { return dynamic_cast<T*>(&s); }));
  }

  // Scenes by index. The builder creates the scene's objects; their hooks run once it returns.
  void registerScene(int index, std::string name, SceneBuilder builder);
  // Loads a scene at the end of the current frame (objects marked to survive are kept).
  void loadScene(int index);
  // Loads a scene at once; for start-up, outside a frame.
  void loadSceneNow(int index);
  Scene* activeScene() const { return active_.get(); }
  int activeSceneIndex() const { return active_ ? active_->index() : -1; }
  Scene& persistentScene() { return *persistent_; }
  bool sceneLoadPending() const { return pendingLoad_ >= 0; }

  // Objects created while a scene is building get their hooks when the build ends.
  bool building() const { return buildDepth_ > 0; }

  // Creates a root object in the active scene.
  GameObject& createObject(std::string name);
  void destroy(GameObject& obj);

  // One tick of the clock: a whole frame, or, while paused, only the real-time systems.
  void tick(int64_t realDeltaNs);
  // While set, no game frames run and game time stands still (a full-screen advert is up).
  void setPaused(bool paused) { paused_ = paused; }
  bool paused() const { return paused_; }
  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Finding.
  GameObject* find(std::string_view name) const;        // among active objects
  GameObject* findAny(std::string_view name) const;     // active first, then inactive
  GameObject* findWithTag(std::string_view tag) const;  // first active object with the tag
  void findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
  // The one alive component of a class, whatever its active state, on an object not being
  // destroyed (with several, the oldest). Constant time: the engine keeps a list per class.
  Component* liveInstance(std::string_view className) const { return instances_.first(className); }
  template <class T>
  T* liveInstance() const {
    return static_cast<T*>(
        instances_.first(detail::typeSlot<T>(), [](Component& c) -> void* { return dynamic_cast<T*>(&c); }));
  }
  // Visits every object of the loaded scenes, depth first; stop by returning false.
  void forEachObject(const std::function<bool(GameObject&)>& fn) const;

  // Delayed calls by operation name (used by Component::Invoke).
  void scheduleInvoke(Component& target, const OpEntry& op, int arg, float delay);
  size_t pendingInvokes() const;
  void startRoutine(Component& owner, Routine routine);

  // Called by objects and components as their state changes.
  void componentAdded(Component& c) {
    instances_.add(c);
    hierarchyChanged();
  }
  void componentBecameLive(Component& c);
  void componentLeftLive(Component& c);
  void componentDestroyed(Component& c);

  int64_t frameCount() const { return time_.frameCount; }
  // Bumped whenever an object is created, destroyed, reparented, moved between scenes or becomes
  // active or inactive in the hierarchy, and whenever a component is added, enabled, disabled or
  // destroyed. Code that keeps a list of objects found by walking the scenes compares it to know
  // when to walk again, instead of walking every frame.
  uint64_t hierarchyVersion() const { return hierarchyVersion_; }
  void hierarchyChanged() { ++hierarchyVersion_; }
  uint64_t nextWaitSerial() { return ++waitSerial_; }

 private:
  friend class GameObject;
  friend class Scene;
  friend class Component;
  void runFrame(int64_t realDeltaNs);
  void startPending();
  void runDelayedCalls();
  void runRoutines(bool endOfFrame);
  void finishFrame();
  void freeDestroyed();
  void doLoadScene(int index);
  void activateBuilt(Scene& s);
  void compactLive();
  // Runs one per-frame or per-step hook on every live, started component that uses it.
  template <class F>
  void runHook(int hook, uint8_t idleBit, const char* name, F&& call);
  void rebuildBusy();
  void unregisterRoutines(Component& c);
  void resumeRoutine(Component& owner, Routine::Handle h);
  void teardown(GameObject& obj);
  template <class F>
  void guarded(Component& c, const char* hook, F&& f);
  void* findSystem(size_t slot, void* (*cast)(EngineSystem&)) const;

  struct SceneEntry {
    int index;
    std::string name;
    SceneBuilder builder;
  };
  struct Delayed {
    Component* target;
    const OpEntry* op;
    int arg;
    int64_t dueNs;
    uint64_t seq;
  };

  Log log_;
  Time time_;
  Input input_;
  std::unique_ptr<Prefs> prefs_;
  Vec2 screen_{1280, 720};
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  struct SystemSlot {
    bool known = false;
    void* system = nullptr;  // the system as the slot's type
  };
  mutable std::vector<SystemSlot> systemSlots_;  // by type slot
  mutable InstanceIndex instances_;
  std::vector<SceneEntry> sceneEntries_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  int pendingLoad_ = -1;
  int buildDepth_ = 0;
  bool paused_ = false;
  bool quitRequested_ = false;
  bool liveDirty_ = false;

  std::vector<Component*> live_;
  // For each per-frame or per-step hook (update, fixed update, late update), the places in live_
  // of the components whose class has work in it, in live_'s order: the loops walk these, not
  // every live component. Made again when live_ or a component's idle hooks changed.
  std::vector<uint32_t> busy_[3];
  size_t busyOver_ = 0;       // live_.size() when the lists were made
  bool busyStale_ = true;
  uint64_t compactions_ = 0;  // live_ compacted (its places moved)
  std::vector<Component*> pendingStart_;
  std::vector<Delayed> delayed_;
  uint64_t delayedSeq_ = 0;
  std::vector<Component*> routineOwners_;
  std::vector<GameObject*> destroyQueue_;
  std::vector<void*> runningStack_;         // routines being resumed, innermost last
  std::vector<void*> stoppedWhileRunning_;  // stopped from inside their own resumption
  std::vector<size_t> dueScratch_;
  uint64_t waitSerial_ = 0;
  uint64_t hierarchyVersion_ = 0;
};

}  // namespace engine
