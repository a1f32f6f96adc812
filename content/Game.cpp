/*
 * Assembles the game on an engine: saved data first, then the systems, then the scene builders,
 * handed over as callbacks. The options change only where data is kept and which sound backend
 * plays, not the set of systems. startGame loads a scene registered by setupEngine, so setupEngine
 * runs first.
 */
#include "content/Game.h"

#include "content/assets/Assets.h"
#include "content/scenes/Scenes.h"
#include "engine/adsdk/AdSdk.h"
#include "engine/audio/AudioSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/Platform.h"
#include "engine/platform/StoreUpdateService.h"
#include "engine/prefs/SqlitePrefs.h"
#include "engine/ui/UiSystem.h"

namespace content {

void setupEngine(engine::Engine& engine, const GameOptions& options) {
  if (!options.dataDir.empty()) {
    std::error_code ec;
    // With an error_code this overload reports failure instead of throwing, and an existing folder
    // is no error. A failure is only logged; the store is still constructed on that path.
    std::filesystem::create_directories(options.dataDir, ec);
    if (ec) engine.log().error("Cannot create the data folder " + options.dataDir.string() + ": " + ec.message());
    engine.setPrefs(std::make_unique<engine::SqlitePrefs>(options.dataDir, engine.log()));
  }
  auto& platform = engine.addSystem(std::make_unique<engine::Platform>());
  platform.setPersistentDataPath(options.dataDir.string());
  engine.addSystem(std::make_unique<engine::AndroidBridge>());
  engine.addSystem(std::make_unique<engine::StoreUpdateService>());
  // Advert reports are delivered at the start of a frame, before pointer routing.
  engine.addSystem(std::make_unique<engine::adsdk::AdSdk>());
  engine.addSystem(std::make_unique<engine::UiSystem>());
  engine.addSystem(std::make_unique<engine::PhysicsWorld>());
  // Calling an unset std::function throws, hence the test.
  std::unique_ptr<engine::AudioBackend> sound = options.audioBackend ? options.audioBackend() : nullptr;
  // Must read the pointer before the move below empties it. An unset factory logs nothing; one
  // that returned null is reported.
  if (options.audioBackend)
    engine.log().info(sound ? "Sound: the default output device" : "Sound: no output device, playing silently");
  engine.addSystem(
      std::make_unique<engine::AudioSystem>(sound ? std::move(sound) : std::make_unique<engine::SilentAudioBackend>()));
  // The game's meshes, textures and sounds belong to this engine and go with it.
  engine.addSystem(std::make_unique<Assets>());
  engine.registerScene(kLaunchScene, "launch", [](engine::Scene& s) { buildLaunchScene(s); });
  engine.registerScene(kGameScene, "menue", [](engine::Scene& s) { buildGameScene(s); });
}

void startGame(engine::Engine& engine) { engine.loadSceneNow(kLaunchScene); }

}  // namespace content
