#pragma once
// What the page's tests read of the running game, as JSON: the scene, the car's speed, saved
// keys by name, whether saved data is on its way to IndexedDB, the game's own time per frame;
// and where an object is on screen, so a test touches what a player would touch.
#include <memory>
#include <string>

#include "engine/core/Engine.h"

namespace app {
class ScriptDriver;
}

namespace app::web {

class SavedDataFlush;

// The game's own time per frame (the window loop's frame: events, tick, drawing), in ms.
class FrameClock {
 public:
  void add(double ms) {
    ++frames_;
    totalMs_ += ms;
  }
  long frames() const { return frames_; }
  double meanMs() const { return frames_ ? totalMs_ / static_cast<double>(frames_) : 0; }

 private:
  long frames_ = 0;
  double totalMs_ = 0;
};

class Probe {
 public:
  Probe(engine::Engine& engine, const SavedDataFlush& flush, const FrameClock& clock);
  ~Probe();

  // {"scene":1,"frames":N,"gameFrames":N,"timeScale":1,"paused":false,"frameMs":M,"speed":KMH|null,"pedal":-1..1|null,"wheel":DEGREES|null,"saving":false,"flushes":N,
  //  "flushFailures":N,"modelsSupported":true,"models":N,"modelRenderers":N,"fullscreen":"none",
  //  "adClose":{"x":X,"y":Y},"screenWidth":W,"screenHeight":H,"keys":{"Cash":400,...}}; keys is a
  // comma-separated list of saved keys (integers; "distance" reads as a float); adClose is the
  // full-screen advert's close button in engine pixels (origin bottom left). frames counts the
  // page's frames, gameFrames the engine's (none run while a full-screen advert pauses the game).
  // models counts the model files read so far, modelRenderers the active renderers of the active
  // scene that draw a part of one.
  std::string state(const std::string& keys) const;
  // {"found":true,"active":true,"x":X,"y":Y,"screenWidth":W,"screenHeight":H}: the centre of the
  // object at PATH (as the script driver names it) in engine pixels, origin bottom left.
  std::string locate(const std::string& path) const;

 private:
  engine::Engine& engine_;
  const SavedDataFlush& flush_;
  const FrameClock& clock_;
  std::unique_ptr<ScriptDriver> paths_;  // the script driver's path lookup
};

}  // namespace app::web
