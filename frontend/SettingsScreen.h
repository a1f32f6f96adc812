#pragma once
// The settings screen "SettingsPanel", over the main menu or the pause panel: each row shows a
// saved key of the player's choices and steps it with its "<" and ">" buttons (Less / More with
// the row's index); the store is written at once and the choices that act on a running system
// (the music and sound-effects volumes) are applied at once. Full screen appears only where the
// platform has a window. "Reset progress" asks first, then empties the store and starts the game
// again from its launch, as a fresh install does (the privacy notice comes back with it).
//
// The component sits on an object that stays active, so the stored volumes reach the audio
// system when the scene starts, whether or not the screen is ever opened.
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace frontend {

struct SettingRow {
  const char* key;    // a key of the key table
  const char* title;  // the row's caption
  float step;         // for a number; 0 for a choice, which cycles through the key's range
  std::vector<const char*> choices = {};  // a choice's value names, from the range's low end
};

// The screen's rows, in the order they are shown.
const std::vector<SettingRow>& settingRows();

// What a row's value shows: "80", "1.25x", "Wheel", "On".
std::string settingText(const SettingRow& row, float value);

class SettingsScreen : public engine::Component {
  CARPARK_COMPONENT(SettingsScreen)
  CARPARK_OPERATIONS(SettingsScreen, Open, Close, Less, More, ToggleFullscreen, AskReset, CancelReset, ResetProgress)

 public:
  static constexpr int kLaunchScene = 0;

  engine::GameObject* panel = nullptr;        // "SettingsPanel"
  std::vector<engine::Text*> values;          // one per row of settingRows()
  engine::GameObject* fullscreenRow = nullptr;  // shown only where there is a window
  engine::Text* fullscreenValue = nullptr;
  engine::GameObject* confirm = nullptr;      // "ResetConfirm", the question before the reset
  engine::Text* confirmText = nullptr;

  void onStart() override;

  void Open();
  void Close();
  // Steps row's value down or up; a choice cycles (backwards / forwards).
  void Less(int row);
  void More(int row);
  void ToggleFullscreen();
  void AskReset();
  void CancelReset();
  // Empties the store and loads the launch scene; stays put (and says so) when the store refused.
  void ResetProgress();

  // The stored volumes to the audio system.
  void applyVolumes();
  // Every row's value text from the store.
  void refresh();

 private:
  void step(int row, int direction);
};

}  // namespace frontend
