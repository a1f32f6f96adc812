#pragma once
// How well a level was parked: one to three stars from the touches and the time of the attempt,
// and the best stars and best time kept per level in the store ("stars" / "best" + index).
#include <string>

#include "level/LevelRules.h"

namespace engine {
class Prefs;
}

namespace level {

// Within par, or with no par known, the time rule holds; within 4 / 2.5 of par it holds for two.
inline constexpr float kTwoStarParFactor = 4.0f / 2.5f;

// 3: no touch and within par; 2: at most one touch or within kTwoStarParFactor x par; 1: parked.
int starsFor(int touches, float seconds, float par);

struct LevelResult {
  int stars = 0;
  float seconds = 0;
  bool newBest = false;  // more stars than before, or a faster park than the best time
};

// Keeps the better of the stored and this attempt's stars and time for level index, and says
// whether either improved. Writes through prefs as they come; the caller groups them with the
// completion's other writes in one transaction.
LevelResult recordResult(engine::Prefs& prefs, int index, int stars, float seconds);

// The stars of every level of a mode added up, and the most a mode can hold.
int starTotal(const engine::Prefs& prefs, const ModeRange& mode);
inline int starMax(const ModeRange& mode) { return 3 * (mode.last - mode.first + 1); }

// Filled and hollow stars, "★★☆" for 2.
std::string starText(int stars);

}  // namespace level
