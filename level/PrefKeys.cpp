#include "level/PrefKeys.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/Prefs.h"
#include <string>

namespace level {

namespace {

constexpr const char* kPaintKeys[kGarageItemCount] = {"C0", "C1", "C2", "C3", "C4", "C5",
                                                      "C6", "C7", "C8", "C9", "C10"};
constexpr const char* kTyreKeys[kGarageItemCount] = {"T0", "T1", "T2", "T3", "T4", "T5", "T6", "T7", "T8", "T9", "T10"};

const char* garageKey(const char* const (&table)[kGarageItemCount], int i, const char* what) {
  if (i < 0 || i >= kGarageItemCount)
    throw std::out_of_range(std::string(what) + " index " + std::to_string(i) + " is outside 0..10");
  return table[i];
}

std::vector<PrefKey> buildTable() {
  using namespace keys;
  std::vector<PrefKey> t = {
      {Type, KeyType::Int, 0, "current mode: 1 day, 2 night, 3 snow, 4 rain; 0 until the player first picks one"},
      {Level, KeyType::Int, 0, "global level index being played or about to be played, 0 to 219"},
      {UnlockedLevel, KeyType::Int, 0, "day series: one more than the highest index completed, 0 to 100"},
      {UnlockedLevelnight, KeyType::Int, 0, "night series: one more than the highest index completed, 0 or 101 to 140"},
      {UnlockedLevelsnow, KeyType::Int, 0, "snow series: one more than the highest index completed, 0 or 141 to 180"},
      {UnlockedLevelrain, KeyType::Int, 0, "rain series: one more than the highest index completed, 0 or 181 to 220"},
      {Cash, KeyType::Int, 0, "the player's in-game cash, never below 0"},
      {NightModeOn, KeyType::Int, 0, "night mode bought with cash (0 or 1)"},
      {SnowModeOn, KeyType::Int, 0, "snow mode bought with cash (0 or 1)"},
      {RainModeOn, KeyType::Int, 0, "rain mode bought with cash (0 or 1)"},
  };
  for (int i = 0; i < kGarageItemCount; ++i) t.push_back({kPaintKeys[i], KeyType::Int, 0, "body paint owned (0 or 1)"});
  for (int i = 0; i < kGarageItemCount; ++i)
    t.push_back({kTyreKeys[i], KeyType::Int, 0, "tyre texture owned (0 or 1)"});
  t.insert(t.end(),
           {
               {Tutorial, KeyType::Int, 0, "the tutorial overlay has been shown once (0 or 1)"},
               {Pricacy, KeyType::Int, 0, "the privacy notice has been accepted (0 or 1)"},
               {Adspacage, KeyType::Int, 0, "the menu's large advert panel was shown in this launch (0 or 1)"},
               {FirstTimeAds, KeyType::Int, 0, "Next was pressed after a completed level at least once (0 or 1)"},
               {Rate, KeyType::Int, 0, "the player has submitted a rating (0 or 1)"},
               {Distance, KeyType::Float, kDistanceDefault, "starting zoom distance of the garage orbit camera"},
               {CameraView, KeyType::Int, 0, "in-level camera view: 0 chase, 1 top, 2 near; others read as 0"},
               {TopViewUp, KeyType::Int, 0, "top view: 0 the car's heading up the screen, 1 the bay's", true, 0, 1},
               {ShowFps, KeyType::Int, 0, "the frame-rate overlay is on (F3 or the settings)", true, 0, 1},
           });
  return t;
}

}  // namespace

const std::vector<PrefKey>& prefKeyTable() {
  static const std::vector<PrefKey> table = buildTable();
  return table;
}

const PrefKey* findPrefKey(std::string_view name) {
  for (const PrefKey& k : prefKeyTable())
    if (name == k.name) return &k;
  return nullptr;
}

int readRangedInt(engine::Prefs& prefs, const char* name) {
  const PrefKey* k = findPrefKey(name);
  const int fallback = k ? static_cast<int>(k->defaultValue) : 0;
  if (!prefs.hasKey(name)) return fallback;
  const int v = prefs.getInt(name);
  return k && k->ranged && (v < k->lo || v > k->hi) ? fallback : v;
}

float readRangedFloat(engine::Prefs& prefs, const char* name) {
  const PrefKey* k = findPrefKey(name);
  const float fallback = k ? k->defaultValue : 0.0f;
  const float v = prefs.getFloat(name, fallback);
  return k && k->ranged && (!std::isfinite(v) || v < k->lo || v > k->hi) ? fallback : v;
}

const char* paintKey(int i) { return garageKey(kPaintKeys, i, "paint"); }
const char* tyreKey(int i) { return garageKey(kTyreKeys, i, "tyre"); }

const char* unlockKeyForType(int type) {
  switch (type) {
    case 1:
      return keys::UnlockedLevel;
    case 2:
      return keys::UnlockedLevelnight;
    case 3:
      return keys::UnlockedLevelsnow;
    case 4:
      return keys::UnlockedLevelrain;
    default:
      return nullptr;
  }
}

}  // namespace level
