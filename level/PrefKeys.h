#pragma once
// Every key the game keeps in the preferences store, declared once: name, type, default and
// meaning. Game code reads and writes the store under these names; they are the saved-data format,
// so a name here never changes.
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Prefs.h"

namespace level {

enum class KeyType { Int, Float };

struct PrefKey {
  const char* name;
  KeyType type;
  float defaultValue;  // what an absent key reads as
  const char* meaning;
  // Keys of our own carry a range: a stored value outside it reads as the default. The design's
  // keys have none and read as stored.
  bool ranged = false;
  float minValue = 0, maxValue = 0;
};

namespace keys {
inline constexpr const char* Type = "type";                    // current mode, 1 day .. 4 rain; 0 until first picked
inline constexpr const char* Level = "level";                  // global level index being played, 0 .. 219
inline constexpr const char* UnlockedLevel = "UnlockedLevel";  // day: one past the highest index done
inline constexpr const char* UnlockedLevelnight = "UnlockedLevelnight";  // night: 0, or 101 .. 140
inline constexpr const char* UnlockedLevelsnow = "UnlockedLevelsnow";    // snow: 0, or 141 .. 180
inline constexpr const char* UnlockedLevelrain = "UnlockedLevelrain";    // rain: 0, or 181 .. 220
inline constexpr const char* Cash = "Cash";
inline constexpr const char* NightModeOn = "NightModeOn";
inline constexpr const char* SnowModeOn = "SnowModeOn";
inline constexpr const char* RainModeOn = "RainModeOn";
inline constexpr const char* Tutorial = "Tutorial";
inline constexpr const char* Pricacy = "pricacy";  // the design's spelling; it is the stored name
inline constexpr const char* Adspacage = "Adspacage";
inline constexpr const char* FirstTimeAds = "1st_TimeAds";
inline constexpr const char* Rate = "rate";
inline constexpr const char* Distance = "distance";                  // the one float key
inline constexpr const char* CameraView = "cameraView";              // in-level camera view, 0 chase .. 2 near
inline constexpr const char* MusicVolume = "musicVolume";            // 0..100
inline constexpr const char* SfxVolume = "sfxVolume";                // 0..100
inline constexpr const char* SteerSensitivity = "steerSensitivity";  // float 0.5..2
inline constexpr const char* SteerControl = "steerControl";          // 0 wheel, 1 buttons
inline constexpr const char* TopViewUp = "topViewUp";                // 0 car up, 1 lot up
inline constexpr const char* AidGuides = "aidGuides";
inline constexpr const char* AidSensors = "aidSensors";
inline constexpr const char* AidArrow = "aidArrow";
inline constexpr const char* ShowFps = "showFps";
inline constexpr const char* FullScreen = "fullScreen";  // the window full screen, 0/1
}  // namespace keys

// What the garage orbit camera starts at, since nothing in the game writes "distance".
inline constexpr float kDistanceDefault = 13.0f;

// Garage items: body paints "C0".."C10" and tyre textures "T0".."T10".
inline constexpr int kGarageItemCount = 11;

// Best stars (0..3) and best time in seconds (0 = none) of a level, "stars104" / "best104";
// throw std::out_of_range outside 0..219.
const char* starsKey(int index);
const char* bestKey(int index);

// The whole table, in a fixed order.
const std::vector<PrefKey>& prefKeyTable();

// The table entry for name, or nullptr when the game has no such key.
const PrefKey* findPrefKey(std::string_view name);

// A declared key read as the game reads it: absent, or outside the key's range, gives its
// default. A name that is not in the table reads as the store has it (0 when absent).
int readInt(const engine::Prefs& prefs, std::string_view name);
float readFloat(const engine::Prefs& prefs, std::string_view name);

// readInt's or readFloat's reading of one key, kept from frame to frame while the store has taken
// no write (Prefs::changes()): a component that reads a setting every frame asks the store again
// only after a write, and every time from a store that does not count its writes. The name must
// outlive the reader (the keys:: constants do).
template <class T>
class KeptSetting {
 public:
  T read(const engine::Prefs& prefs, std::string_view name) {
    const uint64_t changes = prefs.changes();
    if (changes == engine::Prefs::kUncounted || &prefs != prefs_ || changes != changes_ ||
        name.data() != name_.data() || name.size() != name_.size()) {
      if constexpr (std::is_same_v<T, int>)
        value_ = readInt(prefs, name);
      else
        value_ = readFloat(prefs, name);
      prefs_ = &prefs;
      changes_ = changes;
      name_ = name;
    }
    return value_;
  }

 private:
  const engine::Prefs* prefs_ = nullptr;
  uint64_t changes_ = engine::Prefs::kUncounted;
  std::string_view name_;  // known by where it is: the key names are the game's constants
  T value_{};
};
using KeptInt = KeptSetting<int>;
using KeptFloat = KeptSetting<float>;

// "C0".."C10" / "T0".."T10"; throws std::out_of_range outside 0..10.
const char* paintKey(int i);
const char* tyreKey(int i);

// The unlock-progress key of a mode ("type" 1..4), or nullptr for any other value, which raises
// no key.
const char* unlockKeyForType(int type);

}  // namespace level
