/*
 * Steps, shows and applies the player's saved settings, keeping no copy of a value outside the
 * store. Less and More go through step, which reads a key and writes its new value; applyVolumes
 * and refresh then read the store again, so sound and captions follow what was saved. The reset
 * takes two calls, AskReset to put the question and ResetProgress to carry it out.
 */
#include "frontend/SettingsScreen.h"

#include <cmath>
#include <cstdio>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Text.h"
#include "level/PrefKeys.h"

namespace frontend {

namespace {

const std::vector<const char*> kOnOff = {"Off", "On"};

// Every row's key must be in the key table, because the result of the lookup is dereferenced
// without a test.
const level::PrefKey& keyOf(const SettingRow& row) { return *level::findPrefKey(row.key); }

float stored(const engine::Prefs& prefs, const SettingRow& row) {
  // Whole-number keys are widened to float, so step and settingText handle both kinds through one
  // type.
  const level::PrefKey& k = keyOf(row);
  return k.type == level::KeyType::Float ? level::readFloat(prefs, row.key)
                                         : static_cast<float>(level::readInt(prefs, row.key));
}

}  // namespace

const std::vector<SettingRow>& settingRows() {
  using namespace level::keys;
  // Moving or inserting a row shifts the index the buttons pass and the slot in values its text
  // goes to, so those must change with it.
  static const std::vector<SettingRow> rows = {
      {MusicVolume, "Music volume", 10},
      {SfxVolume, "Sound effects volume", 10},
      {SteerSensitivity, "Steering sensitivity", 0.25f},
      {SteerControl, "Steering control", 0, {"Wheel", "Buttons"}},
      {CameraView, "Camera at start", 0, {"Chase", "Top", "Near"}},
      {TopViewUp, "Top view", 0, {"Car up", "Lot up"}},
      {AidGuides, "Guide lines", 0, kOnOff},
      {AidSensors, "Parking sensors", 0, kOnOff},
      {AidArrow, "Arrow to the bay", 0, kOnOff},
      {ShowFps, "Frame rate", 0, kOnOff},
  };
  return rows;
}

std::string settingText(const SettingRow& row, float value) {
  if (!row.choices.empty()) {
    // Names count from the key's minimum: with a minimum of 1, a stored 2 gives index 1, the
    // second name. A value without a name shows "?" instead of reading past the list.
    const int i = static_cast<int>(value - keyOf(row).minValue);
    return i >= 0 && i < static_cast<int>(row.choices.size()) ? row.choices[static_cast<size_t>(i)] : "?";
  }
  if (keyOf(row).type == level::KeyType::Int) return std::to_string(static_cast<int>(value));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2fx", static_cast<double>(value));
  return buf;
}

void SettingsScreen::onStart() {
  applyVolumes();
  refresh();
}

void SettingsScreen::Open() {
  // Hidden before the panel appears, so the screen does not open with a reset already being asked.
  if (confirm) confirm->setActive(false);
  refresh();
  if (panel) panel->setActive(true);
}

void SettingsScreen::Close() {
  if (confirm) confirm->setActive(false);
  if (panel) panel->setActive(false);
}

void SettingsScreen::Less(int row) { step(row, -1); }
void SettingsScreen::More(int row) { step(row, +1); }

void SettingsScreen::step(int row, int direction) {
  const std::vector<SettingRow>& rows = settingRows();
  if (row < 0 || row >= static_cast<int>(rows.size())) {
    engine().log().error("SettingsScreen: no row " + std::to_string(row));
    return;
  }
  const SettingRow& r = rows[static_cast<size_t>(row)];
  const level::PrefKey& k = keyOf(r);
  const float v = stored(prefs(), r);
  if (r.step == 0) {
    // A choice goes round: past the last value comes the first.
    const int count = static_cast<int>(k.maxValue - k.minValue) + 1;
    // Adding count keeps the remainder from going negative: with three values, stepping back from
    // index 0 gives (0 - 1 + 3) % 3 = 2, the last one.
    const int i = (static_cast<int>(v - k.minValue) + direction + count) % count;
    prefs().setInt(r.key, static_cast<int>(k.minValue) + i);
  } else {
    // A number stops at its ends; held on the step's grid so repeated steps do not drift.
    float next = std::round((v + static_cast<float>(direction) * r.step) / r.step) * r.step;
    // A stored 1.1 stepped up by 0.25 gives 1.35 / 0.25 = 5.4, which rounds to 5 and becomes 1.25.
    // The clamp comes after the rounding, so an end of the range that lies off the grid still
    // holds.
    next = std::fmin(std::fmax(next, k.minValue), k.maxValue);
    if (k.type == level::KeyType::Float)
      prefs().setFloat(r.key, next);
    else
      prefs().setInt(r.key, static_cast<int>(std::lround(next)));
  }
  // Both calls read the store, so they must come after the write.
  applyVolumes();
  refresh();
}

void SettingsScreen::ToggleFullscreen() {
  auto* platform = engine().system<engine::Platform>();
  if (!platform || !platform->hasFullscreen()) return;
  if (!platform->setFullscreen(!platform->fullscreen())) engine().log().warning("SettingsScreen: full screen refused");
  refresh();
}

void SettingsScreen::AskReset() {
  // Set on each ask, because a failed ResetProgress leaves its own message in this same text.
  if (confirmText) confirmText->text = "Erase all progress?";
  if (confirm) confirm->setActive(true);
}

void SettingsScreen::CancelReset() {
  if (confirm) confirm->setActive(false);
}

void SettingsScreen::ResetProgress() {
  // Clearing comes first: when it fails, the time scale, the volumes and the scene are left alone.
  if (!prefs().clear()) {
    if (confirmText) confirmText->text = "The progress could not be erased.";
    return;
  }
  engine().log().info("SettingsScreen: progress reset");
  // The pause panel holds the game's time; the launch runs on it.
  time().timeScale = 1.0f;
  // Read again after the clear, so the audio groups take the volumes an emptied store yields.
  applyVolumes();
  engine().loadScene(kLaunchScene);
}

void SettingsScreen::applyVolumes() {
  auto* audio = engine().system<engine::AudioSystem>();
  if (!audio) return;
  // The store holds percent and the group takes a fraction: 80 becomes 0.8.
  audio->setGroupVolume(engine::AudioGroup::Music,
                        static_cast<float>(level::readInt(prefs(), level::keys::MusicVolume)) / 100.0f);
  audio->setGroupVolume(engine::AudioGroup::Effects,
                        static_cast<float>(level::readInt(prefs(), level::keys::SfxVolume)) / 100.0f);
}

void SettingsScreen::refresh() {
  const std::vector<SettingRow>& rows = settingRows();
  // Stops at the shorter of the two lists, and a null entry leaves its row without text.
  for (size_t i = 0; i < rows.size() && i < values.size(); ++i)
    if (values[i]) values[i]->text = settingText(rows[i], stored(prefs(), rows[i]));
  auto* platform = engine().system<engine::Platform>();
  const bool window = platform && platform->hasFullscreen();
  if (fullscreenRow) fullscreenRow->setActive(window);
  // The caption comes from the platform's own state, not from what was asked for; window is tested
  // first because platform may be null.
  if (fullscreenValue) fullscreenValue->text = window && platform->fullscreen() ? "On" : "Off";
}

}  // namespace frontend
