/*
 * Builds one table describing the stored settings and reads values from the preferences store
 * through it. Key names come from three places: the constants in the header, two fixed garage
 * arrays, and per-level strings generated at first use. The table points at those names, and a
 * hash index points at the table's entries, so each layer is built on demand from the one below
 * and then stays unchanged. The two readers look a name up in the index and use its entry to
 * settle absent or out-of-range values. Nothing here writes to the store.
 */
#include "level/PrefKeys.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "engine/core/Prefs.h"
#include "level/LevelRules.h"

namespace level {

namespace {

// A shorter list would still compile and leave null names at the end, so changing kGarageItemCount
// means extending both arrays and the "0..10" in the error text below.
constexpr const char* kPaintKeys[kGarageItemCount] = {"C0", "C1", "C2", "C3", "C4", "C5",
                                                      "C6", "C7", "C8", "C9", "C10"};
constexpr const char* kTyreKeys[kGarageItemCount] = {"T0", "T1", "T2", "T3", "T4", "T5", "T6", "T7", "T8", "T9", "T10"};

// The table parameter is a reference to an array of exactly kGarageItemCount names, so an array of
// another length won't compile. An index of 11 throws before the read, as "paint index 11 is
// outside 0..10".
const char* garageKey(const char* const (&table)[kGarageItemCount], int i, const char* what) {
  if (i < 0 || i >= kGarageItemCount)
    throw std::out_of_range(std::string(what) + " index " + std::to_string(i) + " is outside 0..10");
  return table[i];
}

// The per-level names live as long as the table; built once, in index order.
struct LevelKeyNames {
  // The table keeps c_str() pointers into these strings. A short string may hold its characters
  // inside the object itself, so copying or moving the arrays would not preserve those pointers.
  std::array<std::string, kLevelCount> stars, best;
  LevelKeyNames() {
    for (int i = 0; i < kLevelCount; ++i) {
      stars[static_cast<size_t>(i)] = "stars" + std::to_string(i);
      best[static_cast<size_t>(i)] = "best" + std::to_string(i);
    }
  }
};

// The static local is built on the first call, so it is ready whenever buildTable or a key
// function asks for it.
const LevelKeyNames& levelKeyNames() {
  static const LevelKeyNames names;
  return names;
}

const std::string& levelKey(const std::array<std::string, kLevelCount>& names, int index, const char* what) {
  if (index < 0 || index >= kLevelCount)
    throw std::out_of_range(std::string(what) + " of level " + std::to_string(index) + ": outside 0..219");
  return names[static_cast<size_t>(index)];
}

// Both bounds belong to the range: the readers accept a value equal to lo or hi.
PrefKey ranged(const char* name, KeyType type, float def, const char* meaning, float lo, float hi) {
  return {name, type, def, meaning, true, lo, hi};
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
               ranged(CameraView, KeyType::Int, 0, "in-level camera view: 0 chase, 1 top, 2 near", 0, 2),
               ranged(MusicVolume, KeyType::Int, 100, "music volume in percent", 0, 100),
               ranged(SfxVolume, KeyType::Int, 100, "sound-effects volume in percent", 0, 100),
               ranged(SteerSensitivity, KeyType::Float, 1, "steering sensitivity, a factor on the steer", 0.5f, 2),
               ranged(SteerControl, KeyType::Int, 0, "steering control: 0 the wheel, 1 left/right buttons", 0, 1),
               ranged(TopViewUp, KeyType::Int, 0, "top view: 0 the car points up, 1 the lot stays up", 0, 1),
               ranged(AidGuides, KeyType::Int, 1, "guide lines on (0 or 1)", 0, 1),
               ranged(AidSensors, KeyType::Int, 1, "parking sensors on (0 or 1)", 0, 1),
               ranged(AidArrow, KeyType::Int, 1, "arrow to the bay on (0 or 1)", 0, 1),
               ranged(ShowFps, KeyType::Int, 0, "frame-rate overlay on (0 or 1)", 0, 1),
               ranged(FullScreen, KeyType::Int, 0, "the desktop window starts full screen (0 or 1)", 0, 1),
           });
  // Bound by reference to the static object: a local copy would leave the table's name pointers
  // dangling once this function returned.
  const LevelKeyNames& names = levelKeyNames();
  for (int i = 0; i < kLevelCount; ++i)
    t.push_back(
        ranged(names.stars[static_cast<size_t>(i)].c_str(), KeyType::Int, 0, "best stars earned on the level", 0, 3));
  // A stored time above 86400 or below 0 reads as 0, the same as no time yet.
  for (int i = 0; i < kLevelCount; ++i)
    t.push_back(ranged(names.best[static_cast<size_t>(i)].c_str(), KeyType::Float, 0,
                       "best time to park the level in seconds; 0 none yet", 0, 86400));
  return t;
}

}  // namespace

const std::vector<PrefKey>& prefKeyTable() {
  static const std::vector<PrefKey> table = buildTable();
  return table;
}

// The map's keys view the names' characters and its values point into the table, so both rely on
// the static table never growing after it is built. If two entries shared a name, emplace would
// keep the first.
const PrefKey* findPrefKey(std::string_view name) {
  // Hundreds of keys with the per-level ones: looked up by hash, not by walking the table.
  static const std::unordered_map<std::string_view, const PrefKey*> byName = [] {
    std::unordered_map<std::string_view, const PrefKey*> m;
    for (const PrefKey& k : prefKeyTable()) m.emplace(k.name, &k);
    return m;
  }();
  auto it = byName.find(name);
  return it == byName.end() ? nullptr : it->second;
}

const char* starsKey(int index) { return levelKey(levelKeyNames().stars, index, "stars").c_str(); }
const char* bestKey(int index) { return levelKey(levelKeyNames().best, index, "best time").c_str(); }

int readInt(const engine::Prefs& prefs, std::string_view name) {
  const PrefKey* k = findPrefKey(name);
  if (!k) return prefs.getInt(name);
  const int def = static_cast<int>(k->defaultValue);
  // Absence is tested separately because getInt is called without the declared default: an unset
  // "musicVolume" has to read as 100.
  if (!prefs.hasKey(name)) return def;
  const int v = prefs.getInt(name);
  // An out-of-range value falls back to the default and is not clamped: a stored "cameraView" of 3
  // reads as 0, not 2. Unranged keys such as "Cash" skip this test.
  if (k->ranged && (static_cast<float>(v) < k->minValue || static_cast<float>(v) > k->maxValue)) return def;
  return v;
}

float readFloat(const engine::Prefs& prefs, std::string_view name) {
  const PrefKey* k = findPrefKey(name);
  const float def = k ? k->defaultValue : 0.0f;
  const float v = prefs.getFloat(name, def);
  // As with the integers there is no clamping: a "steerSensitivity" of 2.5 reads as 1, not 2.
  if (k && k->ranged && !(v >= k->minValue && v <= k->maxValue)) return def;  // NaN too
  return v;
}

const char* paintKey(int i) { return garageKey(kPaintKeys, i, "paint"); }
const char* tyreKey(int i) { return garageKey(kTyreKeys, i, "tyre"); }

// Type 0, the value before a mode is picked, also gives nullptr. Check the result before passing
// it to readInt, since a string_view can't be made from a null pointer.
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
