#pragma once
// The settings screen "SettingsPanel", reached from the main menu and from the pause panel: the
// music and effects volumes (applied at once through the audio layer), steering sensitivity and
// control, the camera view at start and the top view's orientation, each parking aid, and the
// frame-rate overlay. Every setting is a key of the key table, read as the game reads it (a value
// outside its range shows and acts as the default) and written as soon as it changes, so it
// holds from the next frame and survives a restart. Full screen shows only where the platform has a
// window. "Reset progress" asks first, then empties the store and starts the game again from its
// launch, as a fresh install does (the privacy notice comes back with it).
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Engine;
class GameObject;
class Text;
}  // namespace engine

namespace frontend {

struct SettingRow {
  const char* key;
  const char* label;
  float step;                        // numbers: the change per press
  std::vector<const char*> choices;  // choices: the name of each value from the key's minimum up
};

// The rows of the screen, top to bottom.
const std::vector<SettingRow>& settingRows();

// Full screen, kept in "fullScreen" so that the next launch opens the same way. Switching writes
// the key only once the window has taken the change; false without a window or when it refused.
// The settings screen's switch and the window's F11 both come here.
bool switchFullScreen(engine::Engine& engine, bool on);
// At window start: puts the window in the state the key keeps (nothing when it reads 0).
void applySavedFullScreen(engine::Engine& engine);

class SettingsMenu : public engine::Component {
  CARPARK_COMPONENT(SettingsMenu)
  CARPARK_OPERATIONS(SettingsMenu, Open, Close, Less, More, ToggleFullscreen, AskReset, CancelReset, ResetProgress)

 public:
  engine::GameObject* SettingsPanel = nullptr;
  // The screens it can be opened from; the one on screen is hidden while settings show.
  std::vector<engine::GameObject*> From;
  std::vector<engine::Text*> Values;            // one per row
  engine::GameObject* FullscreenRow = nullptr;  // shown only where there is a window
  engine::Text* FullscreenValue = nullptr;
  engine::GameObject* ResetConfirm = nullptr;  // the question before the reset
  engine::Text* ResetQuestion = nullptr;

  static constexpr int kLaunchScene = 0;

  void onStart() override;

  void Open();
  void Close();
  void Less(int row);
  void More(int row);
  void ToggleFullscreen();
  void AskReset();
  void CancelReset();
  // Empties the store and loads the launch scene; stays (and says so) when the store refused.
  void ResetProgress();

  // The text a row shows for the stored value ("80", "1.25", "On").
  std::string valueText(int row) const;
  // Puts the stored volumes into the audio layer.
  void applyAudio();

 private:
  void change(int row, int direction);
  void refresh();
  std::vector<engine::GameObject*> hidden_;
};

}  // namespace frontend
