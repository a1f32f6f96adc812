/*
 * Shows and edits the stored settings through one table, settingRows. Less and More go through
 * change, which finds a row's key, takes its type and limits from level::findPrefKey, writes the
 * new value and then calls applyAudio and refresh, so sound and labels follow the store. Open and
 * Close share hidden_, the list of panels to bring back. Full screen stands outside the table,
 * because the platform may refuse the switch.
 */
#include "frontend/SettingsMenu.h"

#include <algorithm>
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

const std::vector<SettingRow>& settingRows() {
  using namespace level::keys;
  // The position in this list is the row number that Less, More and Values use, so inserting a row
  // shifts the meaning of those after it.
  static const std::vector<SettingRow> rows = {
      {MusicVolume, "Music volume", 10, {}},
      {SfxVolume, "Effects volume", 10, {}},
      {SteerSensitivity, "Steering sensitivity", 0.25f, {}},
      {SteerControl, "Steering", 0, {"Wheel", "Buttons"}},
      {CameraView, "Camera at start", 0, {"Chase", "Top", "Near"}},
      {TopViewUp, "Top view", 0, {"Car up", "Lot up"}},
      {AidGuides, "Guide lines", 0, {"Off", "On"}},
      {AidSensors, "Parking sensors", 0, {"Off", "On"}},
      {AidArrow, "Arrow to the bay", 0, {"Off", "On"}},
      {ShowFps, "Frame rate", 0, {"Off", "On"}},
  };
  return rows;
}

bool switchFullScreen(engine::Engine& engine, bool on) {
  auto* platform = engine.system<engine::Platform>();
  // The key is written after the platform has accepted the switch, so a refusal leaves the saved
  // choice unchanged.
  if (!platform || !platform->setFullscreen(on)) return false;
  engine.prefs().setInt(level::keys::FullScreen, on ? 1 : 0);
  return true;
}

void applySavedFullScreen(engine::Engine& engine) {
  if (level::readInt(engine.prefs(), level::keys::FullScreen) != 1) return;
  if (!switchFullScreen(engine, true)) engine.log().warning("Settings: full screen refused");
}

void SettingsMenu::onStart() {
  applyAudio();
  refresh();
}

void SettingsMenu::Open() {
  hidden_.clear();
  for (engine::GameObject* o : From)
    if (o && o->activeSelf()) {
      o->setActive(false);
      hidden_.push_back(o);
    }
  if (SettingsPanel) SettingsPanel->setActive(true);
  refresh();
}

void SettingsMenu::Close() {
  if (ResetConfirm) ResetConfirm->setActive(false);
  if (SettingsPanel) SettingsPanel->setActive(false);
  for (engine::GameObject* o : hidden_) o->setActive(true);
  hidden_.clear();
}

void SettingsMenu::ToggleFullscreen() {
  auto* platform = engine().system<engine::Platform>();
  if (!platform || !platform->hasFullscreen()) return;
  if (!switchFullScreen(engine(), !platform->fullscreen())) log().warning("Settings: full screen refused");
  refresh();
}

void SettingsMenu::AskReset() {
  if (ResetQuestion) ResetQuestion->text = "Erase all progress?";
  if (ResetConfirm) ResetConfirm->setActive(true);
}

void SettingsMenu::CancelReset() {
  if (ResetConfirm) ResetConfirm->setActive(false);
}

void SettingsMenu::ResetProgress() {
  // When the erase fails, the confirm panel stays open with the message and the scene is not
  // reloaded.
  if (!prefs().clear()) {
    if (ResetQuestion) ResetQuestion->text = "The progress could not be erased.";
    return;
  }
  log().info("Settings: progress reset");
  // The pause panel holds the game's time; the launch runs on it.
  time().timeScale = 1.0f;
  // The stored volumes have just been erased, so the running audio is set again from what the
  // store now gives.
  applyAudio();
  engine().loadScene(kLaunchScene);
}

void SettingsMenu::Less(int row) { change(row, -1); }
void SettingsMenu::More(int row) { change(row, +1); }

void SettingsMenu::change(int row, int direction) {
  const auto& rows = settingRows();
  if (row < 0 || row >= static_cast<int>(rows.size())) return;
  const SettingRow& r = rows[static_cast<size_t>(row)];
  const level::PrefKey* k = level::findPrefKey(r.key);
  if (!k) return;
  if (k->type == level::KeyType::Float) {
    const float v = level::readFloat(prefs(), r.key) + r.step * static_cast<float>(direction);
    // Rounding to hundredths keeps repeated steps from piling up float error: 1.0 plus a step of
    // 0.25 is stored as 125 / 100 = 1.25. The clamp comes last, so the result stays within the
    // key's limits.
    prefs().setFloat(r.key, std::clamp(std::round(v * 100.0f) / 100.0f, k->minValue, k->maxValue));
  } else if (!r.choices.empty()) {
    // Choices go round: the last one leads back to the first.
    const int lo = static_cast<int>(k->minValue), n = static_cast<int>(r.choices.size());
    const int v = level::readInt(prefs(), r.key) - lo;
    // In C++ the remainder of a negative number is negative, hence the added n. With three
    // choices, Less on the first gives (-1 % 3 + 3) % 3 = 2, the last one.
    prefs().setInt(r.key, lo + ((v + direction) % n + n) % n);
  } else {
    const int v = level::readInt(prefs(), r.key) + static_cast<int>(r.step) * direction;
    prefs().setInt(r.key, std::clamp(v, static_cast<int>(k->minValue), static_cast<int>(k->maxValue)));
  }
  applyAudio();
  refresh();
}

std::string SettingsMenu::valueText(int row) const {
  // at throws for a row outside the table; refresh stays within it by stopping at the shorter of
  // the two lists.
  const SettingRow& r = settingRows().at(static_cast<size_t>(row));
  const level::PrefKey* k = level::findPrefKey(r.key);
  if (k && k->type == level::KeyType::Float) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.2fx", static_cast<double>(level::readFloat(prefs(), r.key)));
    return buf;
  }
  const int v = level::readInt(prefs(), r.key);
  if (!r.choices.empty()) {
    const int i = v - static_cast<int>(k ? k->minValue : 0);
    // A stored number that matches no choice shows as an empty label.
    return i >= 0 && i < static_cast<int>(r.choices.size()) ? r.choices[static_cast<size_t>(i)] : "";
  }
  return std::to_string(v);
}

void SettingsMenu::applyAudio() {
  if (auto* audio = engine().system<engine::AudioSystem>()) {
    // The store holds percent and the audio system gets a fraction: 70 becomes 0.7.
    audio->setGroupVolume(engine::AudioGroup::Music, level::readInt(prefs(), level::keys::MusicVolume) / 100.0f);
    audio->setGroupVolume(engine::AudioGroup::Effects, level::readInt(prefs(), level::keys::SfxVolume) / 100.0f);
  }
}

void SettingsMenu::refresh() {
  for (size_t i = 0; i < Values.size() && i < settingRows().size(); ++i)
    if (Values[i]) Values[i]->text = valueText(static_cast<int>(i));
  auto* platform = engine().system<engine::Platform>();
  // False without a platform too, so the test of window below also guards the call through the
  // pointer.
  const bool window = platform && platform->hasFullscreen();
  if (FullscreenRow) FullscreenRow->setActive(window);
  if (FullscreenValue) FullscreenValue->text = window && platform->fullscreen() ? "On" : "Off";
}

}  // namespace frontend
