/*
 * Runs the game loop: scenes, component lifetimes, hooks, delayed calls and routines, all from
 * tick. runFrame advances the clock, then goes through input, fixed steps, updates, delayed calls,
 * routines, late updates and rendering; finishFrame then frees objects and switches scenes, when
 * no hook walk is under way. Components enter through componentBecameLive and leave through
 * componentLeftLive and componentDestroyed. These null entries in the shared lists instead of
 * erasing them, because a loop further up the call stack may be indexing the same list; the gaps
 * are closed later.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <exception>

namespace engine {

namespace detail {
// Marks when a routine began to wait. runRoutines compares the frame, so that a wait lasts at
// least until the next frame, and the serial, so that a wait begun during a pass is not ended by
// that same pass.
void stampWait(void* promise) {
  auto* p = static_cast<Routine::promise_type*>(promise);
  if (!p->engine) return;
  p->frame = p->engine->frameCount();
  p->serial = p->engine->nextWaitSerial();
}
}  // namespace detail

void WaitForSeconds::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  p.wait = Routine::Wait::Seconds;
  p.dueNs = (p.engine ? p.engine->time().scaledNs : 0) + Time::toNs(seconds);
  detail::stampWait(&p);
}

// --- Scene -----------------------------------------------------------------------------------

GameObject& Scene::create(std::string name) {
  auto obj = std::make_unique<GameObject>(engine_, this, std::move(name));
  GameObject& ref = *obj;
  roots_.push_back(std::move(obj));
  engine_.hierarchyChanged();
  return ref;
}

// --- Engine ----------------------------------------------------------------------------------

Engine::Engine()
    : prefs_(std::make_unique<MemoryPrefs>()), persistent_(std::make_unique<Scene>(*this, -1, "DontDestroyOnLoad")) {
  live_.reserve(1024);
  pendingStart_.reserve(256);
  delayed_.reserve(64);
  dueScratch_.reserve(64);
  routineOwners_.reserve(64);
}

Engine::~Engine() {
  // Tear down in a defined order so that components can still reach the engine.
  if (active_) {
    for (auto& r : active_->roots_) teardown(*r);
    active_->roots_.clear();
  }
  for (auto& r : persistent_->roots_) teardown(*r);
  persistent_->roots_.clear();
  // Systems go after the objects, because hooks still use them: an audio source's onDestroy calls
  // remove on its AudioSystem.
  systemSlots_.clear();
  systems_.clear();
}

template <class F>
void Engine::guarded(Component& c, const char* hook, F&& f) {
  // One component's std::exception becomes a log line naming class, hook and object, and the
  // caller's loop carries on with the next component.
  try {
    f();
  } catch (const std::exception& e) {
    log_.error(std::string("Exception in ") + c.className() + "." + hook + " on \"" + c.gameObject().name() +
               "\": " + e.what());
  }
}

void Engine::registerScene(int index, std::string name, SceneBuilder builder) {
  for (auto& e : sceneEntries_)
    if (e.index == index) {
      // Registering an index again replaces the earlier scene, so each index has one entry.
      e = {index, std::move(name), std::move(builder)};
      return;
    }
  sceneEntries_.push_back({index, std::move(name), std::move(builder)});
}

// Only notes the request, so a hook can ask for a new scene without its own object vanishing under
// it. finishFrame does the load; of several requests in a frame the last one counts.
void Engine::loadScene(int index) { pendingLoad_ = index; }

void Engine::loadSceneNow(int index) {
  pendingLoad_ = -1;
  doLoadScene(index);
}

void Engine::doLoadScene(int index) {
  const SceneEntry* entry = nullptr;
  for (auto& e : sceneEntries_)
    if (e.index == index) entry = &e;
  if (!entry) {
    log_.error("Scene " + std::to_string(index) + " is not registered");
    return;
  }
  if (active_) {
    // Systems hear of the unloading first, while the scene's objects still exist.
    for (auto& s : systems_) s->sceneUnloading(*active_);
    for (auto& r : active_->roots_) teardown(*r);
    active_->roots_.clear();
    destroyQueue_.erase(std::remove_if(destroyQueue_.begin(), destroyQueue_.end(),
                                       [&](GameObject* g) { return g->scene() != persistent_.get(); }),
                        destroyQueue_.end());
    compactLive();
  }
  active_ = std::make_unique<Scene>(*this, entry->index, entry->name);
  hierarchyChanged();
  // The depth goes back down on both paths, also when the builder throws; otherwise the engine
  // would count as building for good. Hooks of the new objects wait for activateBuilt, when the
  // whole scene is in place.
  ++buildDepth_;
  try {
    entry->builder(*active_);
  } catch (...) {
    --buildDepth_;
    throw;
  }
  --buildDepth_;
  activateBuilt(*active_);
}

void Engine::activateBuilt(Scene& s) {
  // Goes from parent to children, and runs onCreate and onEnable of one component before moving to
  // the next. The loops use indices and reread the sizes because a hook may add components,
  // children or roots, which can reallocate the vectors. Activity is checked again at each step,
  // as a hook may switch off the object being visited.
  std::function<void(GameObject&)> visit = [&](GameObject& o) {
    if (!o.activeInHierarchy_) return;
    for (size_t i = 0; i < o.components_.size() && o.activeInHierarchy_; ++i) {
      Component& c = *o.components_[i];
      if (!c.created_) {
        c.created_ = true;
        guarded(c, "created", [&] { c.onCreate(); });
      }
      if (c.enabled_ && o.activeInHierarchy_ && !c.live_) {
        // The component goes live before onEnable, so the hook can already start routines;
        // startRoutine refuses a component that is not live.
        componentBecameLive(c);
        guarded(c, "enabled", [&] { c.onEnable(); });
      }
    }
    for (size_t i = 0; i < o.children_.size(); ++i) visit(*o.children_[i]);
  };
  for (size_t i = 0; i < s.roots_.size(); ++i) visit(*s.roots_[i]);
}

GameObject& Engine::createObject(std::string name) {
  // Before the first scene is loaded, new objects go to the persistent scene.
  Scene* s = active_ ? active_.get() : persistent_.get();
  return s->create(std::move(name));
}

void Engine::destroy(GameObject& obj) {
  // A second call on a marked object does nothing, so it is queued once. The mark covers the whole
  // subtree, but only the object passed in joins the queue; its children are freed with it.
  if (obj.destroyPending_) return;
  std::function<void(GameObject&)> mark = [&](GameObject& o) {
    o.destroyPending_ = true;
    for (auto& c : o.children_) mark(*c);
  };
  mark(obj);
  destroyQueue_.push_back(&obj);
  hierarchyChanged();
}

void Engine::teardown(GameObject& obj) {
  // Children come first, so their hooks still find the parent's components in place. Each
  // component gets onDisable only if live and onDestroy only if created, with the flag cleared
  // before the hook so that it cannot run twice. Memory stays with the caller, which erases the
  // object afterwards.
  for (auto& ch : obj.children_) teardown(*ch);
  for (auto& cp : obj.components_) {
    Component& c = *cp;
    if (c.live_) {
      componentLeftLive(c);
      guarded(c, "disabled", [&] { c.onDisable(); });
    }
    if (c.created_) {
      c.created_ = false;
      guarded(c, "destroyed", [&] { c.onDestroy(); });
    }
    componentDestroyed(c);
  }
}

void Engine::freeDestroyed() {
  if (destroyQueue_.empty()) return;
  hierarchyChanged();
  std::vector<GameObject*> roots;
  // Keeps only the topmost marked objects. If a child is destroyed and then its parent, both are
  // queued, but the child is skipped here because tearing down the parent covers it; handling both
  // would leave a pointer to a freed child.
  for (GameObject* g : destroyQueue_)
    if (!g->parent_ || !g->parent_->destroyPending_) roots.push_back(g);
  // Emptied before the teardown, so that objects destroyed by its hooks collect in a fresh queue
  // for the next call.
  destroyQueue_.clear();
  for (GameObject* g : roots) teardown(*g);
  for (GameObject* g : roots) {
    auto& list = g->parent_ ? g->parent_->children_ : g->scene_->roots_;
    for (auto it = list.begin(); it != list.end(); ++it)
      if (it->get() == g) {
        list.erase(it);
        break;
      }
  }
}

// --- Registration ----------------------------------------------------------------------------

void Engine::componentBecameLive(Component& c) {
  hierarchyChanged();
  c.live_ = true;
  c.liveIndex_ = static_cast<int>(live_.size());
  // New places are added at the end only; runHook counts on this to reach components that arrive
  // during its walk.
  live_.push_back(&c);
  busyStale_ = true;
  // onStart is owed once in a lifetime: a component that has started is not queued again when it
  // is re-enabled, nor is one still waiting in the queue.
  if (!c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    c.startIndex_ = static_cast<int>(pendingStart_.size());
    pendingStart_.push_back(&c);
  }
}

void Engine::componentLeftLive(Component& c) {
  hierarchyChanged();
  c.live_ = false;
  // The place is emptied, not erased, so the indices held by other components and by a running
  // hook walk stay true until compactLive.
  if (c.liveIndex_ >= 0 && c.liveIndex_ < static_cast<int>(live_.size()) && live_[c.liveIndex_] == &c)
    live_[c.liveIndex_] = nullptr;
  c.liveIndex_ = -1;
  liveDirty_ = true;
  busyStale_ = true;
  unregisterRoutines(c);
}

void Engine::componentDestroyed(Component& c) {
  hierarchyChanged();
  // From here the engine must hold no pointer to the component, since its memory is about to go:
  // instance list, delayed calls, start queue and routine owners are each cleared of it.
  instances_.remove(c);
  for (Delayed& d : delayed_)
    if (d.target == &c) d.target = nullptr;
  // Its own place in the start queue, not a walk of it: a scene built and torn down before its
  // first frame has every component queued.
  if (c.startQueued_ && c.startIndex_ >= 0 && c.startIndex_ < static_cast<int>(pendingStart_.size()) &&
      pendingStart_[static_cast<size_t>(c.startIndex_)] == &c)
    pendingStart_[static_cast<size_t>(c.startIndex_)] = nullptr;
  c.startQueued_ = false;
  c.startIndex_ = -1;
  unregisterRoutines(c);
  for (Component*& o : routineOwners_)
    if (o == &c) o = nullptr;
}

void Engine::compactLive() {
  // Closes the gaps without changing the order and corrects each liveIndex_. With A, null, B, the
  // component B moves from place 2 to place 1. The counter lets a hook walk notice that places
  // have moved.
  if (!liveDirty_) return;
  size_t w = 0;
  for (size_t r = 0; r < live_.size(); ++r)
    if (live_[r]) {
      live_[w] = live_[r];
      live_[w]->liveIndex_ = static_cast<int>(w);
      ++w;
    }
  live_.resize(w);
  liveDirty_ = false;
  busyStale_ = true;
  ++compactions_;
}

void Engine::rebuildBusy() {
  // Lists, for update, fixedUpdate and lateUpdate in that order, the places whose components have
  // work there. A fresh component has no idle bit set and so appears in all three, until an empty
  // default has run once and set its bit. busyOver_ records how far the lists reach; later places
  // are not in them.
  for (auto& b : busy_) b.clear();
  const uint8_t bits[3] = {Component::kIdleUpdate, Component::kIdleFixedUpdate, Component::kIdleLateUpdate};
  for (size_t i = 0; i < live_.size(); ++i)
    if (const Component* c = live_[i])
      for (int h = 0; h < 3; ++h)
        if (!(c->idleHooks_ & bits[h])) busy_[h].push_back(static_cast<uint32_t>(i));
  busyOver_ = live_.size();
  busyStale_ = false;
}

// The same calls, in the same order, as a walk over every place of live_: a component that left
// live_ meanwhile has a null place; one that came (or came back) during the walk was put at the
// end, past the lists, where the walk goes on place by place; and should live_ be compacted
// during the walk, it goes on place by place after the component it had reached.
template <class F>
void Engine::runHook(int hook, uint8_t idleBit, const char* name, F&& call) {
  if (busyStale_) rebuildBusy();
  // Checked just before each call rather than when the lists are built, as an earlier hook in the
  // walk may have destroyed or removed the component.
  auto runs = [&](Component* c) {
    return c && !(c->idleHooks_ & idleBit) && c->started_ && !c->gameObject_->destroyPending_;
  };
  auto run = [&](Component* c) {
    guarded(*c, name, [&] { call(*c); });
    if (c->idleHooks_ & idleBit) busyStale_ = true;  // its class has no work here: leave it out next time
  };
  const uint64_t compactions = compactions_;
  const std::vector<uint32_t>& list = busy_[hook];
  size_t next = busyOver_;
  for (size_t k = 0; k < list.size(); ++k) {
    const uint32_t at = list[k];
    if (at < live_.size() && runs(live_[at])) run(live_[at]);
    if (compactions_ != compactions) {
      next = at + 1;
      break;
    }
  }
  for (size_t i = next; i < live_.size(); ++i)
    if (runs(live_[i])) run(live_[i]);
}

// --- Delayed calls and routines ----------------------------------------------------------------

void Engine::scheduleInvoke(Component& target, const OpEntry& op, int arg, float delay) {
  // Due on scaled time: a 3.5 s delay asked for at 10 s falls due at 13.5 s, and a time scale of 0
  // holds it back. The sequence number settles ties in order of asking.
  delayed_.push_back({&target, &op, arg, time_.scaledNs + Time::toNs(delay), ++delayedSeq_});
}

size_t Engine::pendingInvokes() const {
  size_t n = 0;
  for (const Delayed& d : delayed_)
    if (d.target) ++n;
  return n;
}

void Engine::runDelayedCalls() {
  dueScratch_.clear();
  // The due calls are picked before any of them runs. A call scheduled by one of them, even with
  // no delay, therefore waits for the next frame, and an operation that reschedules itself cannot
  // loop here.
  for (size_t i = 0; i < delayed_.size(); ++i)
    if (delayed_[i].target && delayed_[i].dueNs <= time_.scaledNs) dueScratch_.push_back(i);
  std::sort(dueScratch_.begin(), dueScratch_.end(), [&](size_t a, size_t b) {
    const Delayed &x = delayed_[a], &y = delayed_[b];
    return x.dueNs != y.dueNs ? x.dueNs < y.dueNs : x.seq < y.seq;
  });
  for (size_t k = 0; k < dueScratch_.size(); ++k) {
    Delayed& d = delayed_[dueScratch_[k]];
    Component* target = d.target;
    if (!target) continue;
    // Marks the entry as spent before the call. The operation and argument are copied out because
    // the call may schedule another, which can reallocate delayed_ and leave d dangling.
    d.target = nullptr;
    const OpEntry* op = d.op;
    int arg = d.arg;
    guarded(*target, op->name, [&] { op->call(*target, arg); });
  }
  delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(), [](const Delayed& d) { return !d.target; }),
                 delayed_.end());
}

void Engine::startRoutine(Component& owner, Routine routine) {
  // The engine takes over the coroutine handle and must destroy it on each path: here when the
  // owner is not live, otherwise when it finishes or is stopped.
  Routine::Handle h = routine.release();
  if (!h) return;
  if (!owner.live_) {
    log_.warning(std::string("Routine not started: ") + owner.className() + " on \"" + owner.gameObject().name() +
                 "\" is inactive");
    h.destroy();
    return;
  }
  // Set before the first resume, because the waits read the clock and frame count through it.
  h.promise().engine = this;
  owner.routines_.push_back(h);
  if (std::find(routineOwners_.begin(), routineOwners_.end(), &owner) == routineOwners_.end())
    routineOwners_.push_back(&owner);
  resumeRoutine(owner, h);
}

void Engine::resumeRoutine(Component& owner, Routine::Handle h) {
  void* addr = h.address();
  h.promise().wait = Routine::Wait::None;
  // A stack, since a routine may start another while it runs. unregisterRoutines looks here to
  // tell which coroutines are still executing.
  runningStack_.push_back(addr);
  h.resume();
  runningStack_.pop_back();
  auto stopped = std::find(stoppedWhileRunning_.begin(), stoppedWhileRunning_.end(), addr);
  // The routine was stopped from within its own run, so it is destroyed only now that it has
  // returned. The owner is left alone on this path, as it may have been destroyed too.
  if (stopped != stoppedWhileRunning_.end()) {
    stoppedWhileRunning_.erase(stopped);
    h.destroy();
    return;
  }
  if (h.done()) {
    if (h.promise().error) {
      try {
        std::rethrow_exception(h.promise().error);
      } catch (const std::exception& e) {
        log_.error(std::string("Exception in a routine of ") + owner.className() + ": " + e.what());
      } catch (...) {
        log_.error(std::string("Exception in a routine of ") + owner.className());
      }
    }
    auto it = std::find(owner.routines_.begin(), owner.routines_.end(), h);
    if (it != owner.routines_.end()) owner.routines_.erase(it);
    h.destroy();
  }
}

void Engine::unregisterRoutines(Component& c) {
  std::vector<Routine::Handle> handles;
  // The list is emptied first, so the component no longer holds handles that are being destroyed.
  // A coroutine that is executing cannot be destroyed under itself; it is noted, and resumeRoutine
  // destroys it once control returns.
  handles.swap(c.routines_);
  for (Routine::Handle h : handles) {
    if (std::find(runningStack_.begin(), runningStack_.end(), h.address()) != runningStack_.end())
      stoppedWhileRunning_.push_back(h.address());
    else
      h.destroy();
  }
}

void Engine::runRoutines(bool endOfFrame) {
  // Serials above this belong to waits begun during this pass. A routine started by another one is
  // appended and would be met later in these loops; its serial leaves it for a later pass.
  const uint64_t passStart = waitSerial_;
  for (size_t i = 0; i < routineOwners_.size(); ++i) {
    Component* c = routineOwners_[i];
    if (!c) continue;
    for (size_t j = 0; j < c->routines_.size(); ++j) {
      Routine::Handle h = c->routines_[j];
      auto& p = h.promise();
      if (p.serial > passStart) continue;  // waited during this pass
      bool due = false;
      switch (p.wait) {
        case Routine::Wait::EndOfFrame:
          due = endOfFrame;
          break;
        case Routine::Wait::NextFrame:
          // A wait begun in frame 7 is due from frame 8 on, although this pass comes after the
          // updates of frame 7. The same test makes a wait of zero seconds last until the next
          // frame.
          due = !endOfFrame && p.frame < time_.frameCount;
          break;
        case Routine::Wait::Seconds:
          due = !endOfFrame && p.frame < time_.frameCount && time_.scaledNs >= p.dueNs;
          break;
        case Routine::Wait::Until:
          due = !endOfFrame && p.frame < time_.frameCount && p.until && p.until();
          break;
        case Routine::Wait::None:
          break;
      }
      if (!due) continue;
      size_t before = c->routines_.size();
      resumeRoutine(*c, h);
      // A finished routine has left the list and its successor has moved into its place. If place
      // 1 of three finishes, the third is now at 1, so j steps back to visit it. From 0 the
      // unsigned index wraps and the loop's increment brings it back to 0.
      if (c->routines_.size() < before && (j >= c->routines_.size() || c->routines_[j] != h)) --j;
      if (routineOwners_[i] != c) break;
    }
  }
  routineOwners_.erase(std::remove_if(routineOwners_.begin(), routineOwners_.end(),
                                      [](Component* c) { return !c || c->routines_.empty(); }),
                       routineOwners_.end());
}

// --- The frame -------------------------------------------------------------------------------

void Engine::startPending() {
  // Components added during another's start also start in this pass.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    if (!c) continue;
    pendingStart_[i] = nullptr;
    c->startQueued_ = false;
    c->startIndex_ = -1;
    // A component that is inactive by now leaves the queue unstarted; componentBecameLive queues
    // it again when it returns.
    if (c->started_ || !c->live_ || c->gameObject_->destroyPending_) continue;
    c->started_ = true;
    guarded(*c, "started", [&] { c->onStart(); });
  }
  pendingStart_.clear();
}

void Engine::tick(int64_t realDeltaNs) {
  // A clock that steps back counts as no time. Systems get the real time even while paused, which
  // is how the audio system learns to hold its voices; the game clock stands still then.
  if (realDeltaNs < 0) realDeltaNs = 0;
  for (auto& s : systems_) s->realTime(realDeltaNs);
  if (paused_) {
    time_.realNs += realDeltaNs;
    return;
  }
  runFrame(realDeltaNs);
}

void Engine::runFrame(int64_t realDeltaNs) {
  time_.realNs += realDeltaNs;
  // The real clock gets the full time, but the game advances by at most kMaxFrameNs, so a long
  // stall does not become one huge step. A negative time scale counts as 0, and adding 0.5 rounds
  // to the nearest nanosecond.
  int64_t clamped = std::min(realDeltaNs, Time::kMaxFrameNs);
  time_.realDeltaNs = clamped;
  float scale = time_.timeScale < 0 ? 0.0f : time_.timeScale;
  time_.frameDeltaNs = static_cast<int64_t>(static_cast<double>(clamped) * scale + 0.5);
  time_.scaledNs += time_.frameDeltaNs;
  ++time_.frameCount;

  // 1. Platform events, then pointer routing. What was shown since the last frame starts first,
  // so a press in the first frame of a panel meets components that have started.
  startPending();
  const std::vector<PointerEvent>& events = input_.beginFrame();
  for (auto& s : systems_) s->beginFrame();
  for (const PointerEvent& ev : events)
    for (auto& s : systems_) s->handlePointer(ev);

  // 2. Start pending components.
  startPending();

  // 3. Fixed steps.
  time_.fixedAccumulatorNs += time_.frameDeltaNs;
  int steps = 0;
  // Whole steps are taken out and the rest is carried over: were a step 20 ms, 50 ms gathered
  // would give two steps and leave 10 ms for the next frame.
  while (time_.fixedAccumulatorNs >= Time::kFixedStepNs && steps < Time::kMaxStepsPerFrame) {
    startPending();
    time_.inFixedStep = true;
    runHook(1, Component::kIdleFixedUpdate, "fixedUpdate", [](Component& c) { c.fixedUpdate(); });
    for (auto& s : systems_) s->physicsStep(Time::fixedDeltaTime());
    time_.inFixedStep = false;
    time_.fixedAccumulatorNs -= Time::kFixedStepNs;
    ++time_.fixedSteps;
    ++steps;
  }
  if (steps == Time::kMaxStepsPerFrame && time_.fixedAccumulatorNs >= Time::kFixedStepNs)
    time_.fixedAccumulatorNs = 0;  // too far behind: drop the backlog rather than spiral

  // 4. Per-frame hooks.
  startPending();
  runHook(0, Component::kIdleUpdate, "update", [](Component& c) { c.update(); });

  // 5. Delayed calls, then routines.
  runDelayedCalls();
  runRoutines(false);

  // 6. Late per-frame hooks.
  runHook(2, Component::kIdleLateUpdate, "lateUpdate", [](Component& c) { c.lateUpdate(); });

  // 7. Render.
  for (auto& s : systems_) s->render();

  // 8. End of frame.
  finishFrame();
}

void Engine::finishFrame() {
  runRoutines(true);
  freeDestroyed();
  if (pendingLoad_ >= 0) {
    int index = pendingLoad_;
    // Cleared before loading, so a scene that asks for another one while it starts has its request
    // kept for the next frame's end.
    pendingLoad_ = -1;
    doLoadScene(index);
  }
  // Takes the objects that hooks destroyed during the first freeing or the scene load, before the
  // live list is compacted.
  freeDestroyed();
  compactLive();
}

// --- Finding ---------------------------------------------------------------------------------

void Engine::forEachObject(const std::function<bool(GameObject&)>& fn) const {
  // Visits parents before children, the active scene before the persistent one; a false from fn
  // ends the whole walk, not just the branch.
  std::function<bool(GameObject&)> visit = [&](GameObject& o) {
    if (!fn(o)) return false;
    for (auto& c : o.children_)
      if (!visit(*c)) return false;
    return true;
  };
  for (Scene* s : {active_.get(), persistent_.get()}) {
    if (!s) continue;
    for (auto& r : s->roots_)
      if (!visit(*r)) return;
  }
}

namespace {
GameObject* findActive(const std::vector<std::unique_ptr<GameObject>>& list, std::string_view name) {
  for (auto& o : list) {
    // An inactive object hides its whole subtree. The search is depth first, so a match below an
    // earlier sibling wins over a later sibling of the same name.
    if (!o->activeInHierarchy() || o->destroyed()) continue;
    if (o->name() == name) return o.get();
    if (GameObject* g = findActive(o->children(), name)) return g;
  }
  return nullptr;
}
GameObject* findActiveTag(const std::vector<std::unique_ptr<GameObject>>& list, std::string_view tag) {
  for (auto& o : list) {
    if (!o->activeInHierarchy() || o->destroyed()) continue;
    if (o->tag() == tag) return o.get();
    if (GameObject* g = findActiveTag(o->children(), tag)) return g;
  }
  return nullptr;
}
}  // namespace

GameObject* Engine::find(std::string_view name) const {
  for (Scene* s : {active_.get(), persistent_.get()})
    if (s)
      if (GameObject* g = findActive(s->roots_, name)) return g;
  return nullptr;
}

GameObject* Engine::findAny(std::string_view name) const {
  // An active match is preferred; only without one does the wider walk accept inactive objects.
  if (GameObject* g = find(name)) return g;
  GameObject* found = nullptr;
  forEachObject([&](GameObject& o) {
    if (o.name() == name && !o.destroyed()) found = &o;
    return found == nullptr;
  });
  return found;
}

GameObject* Engine::findWithTag(std::string_view tag) const {
  for (Scene* s : {active_.get(), persistent_.get()})
    if (s)
      if (GameObject* g = findActiveTag(s->roots_, tag)) return g;
  return nullptr;
}

void Engine::findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
  forEachObject([&](GameObject& o) {
    // Matches are appended, so whatever out already holds stays in it.
    if (o.activeInHierarchy() && !o.destroyed() && o.tag() == tag) out.push_back(&o);
    return true;
  });
}

void* Engine::findSystem(size_t slot, void* (*cast)(EngineSystem&)) const {
  void* found = nullptr;
  for (auto& s : systems_)
    if ((found = cast(*s))) break;
  if (systemSlots_.size() <= slot) systemSlots_.resize(slot + 1);
  // The result is stored in the slot even when it is null, with the flag telling a finished search
  // from an untouched slot.
  systemSlots_[slot] = {true, found};
  return found;
}

}  // namespace engine
