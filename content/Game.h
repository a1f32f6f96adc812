#pragma once
// Puts the game together on an engine: its systems, its saved data and its two scenes.
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"

namespace content {

struct GameOptions {
  // Folder of the saved-data file; empty keeps saved data in memory only (tests).
  std::filesystem::path dataDir;
  // Opens the sound device (the desktop's OpenAL); unset, or returning null, plays silently.
  std::function<std::unique_ptr<engine::AudioBackend>()> audioBackend = nullptr;
};

// Adds the game's systems to a fresh engine, opens the store and registers scene 0 (launch)
// and scene 1 (the game scene "menue").
void setupEngine(engine::Engine& engine, const GameOptions& options);

// Loads the launch scene, as the app does when it starts.
void startGame(engine::Engine& engine);

}  // namespace content
