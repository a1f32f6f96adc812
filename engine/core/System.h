#pragma once
// Engine systems (physics, user interface, rendering, audio, ad networks...) plug into the
// frame through these hooks; the core knows nothing else about them.
#include <cstdint>

namespace engine {

class Engine;
class Scene;
struct PointerEvent;

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void onAttach(Engine&) {}
  // Frame step 1: platform events, then pointer events in order.
  virtual void beginFrame() {}
  virtual void handlePointer(const PointerEvent&) {}
  // Frame step 3, once per fixed step after the per-step hooks.
  virtual void physicsStep(float /*dt*/) {}
  // Frame step 7.
  virtual void render() {}
  // Every tick of the real clock, also while the game is paused behind a full-screen advert.
  virtual void realTime(int64_t /*realDeltaNs*/) {}
  // Before the objects of a scene are freed.
  virtual void sceneUnloading(Scene&) {}
};

}  // namespace engine
