/*
 * Grades an attempt, merges it into its level's stored stars and best time, and totals or draws
 * stars for display.
 */
#include "level/Stars.h"

#include <algorithm>

#include "engine/core/Prefs.h"
#include "level/PrefKeys.h"

namespace level {

int starsFor(int touches, float seconds, float par) {
  const bool withinPar = par <= 0 || seconds <= par;
  const bool withinTwo = par <= 0 || seconds <= par * kTwoStarParFactor;
  if (touches <= 0 && withinPar) return 3;
  // Either condition is enough: with a par of 40 s, three touches in 60 s still earn two stars, as
  // the limit is 64 s; in 70 s they earn one.
  if (touches <= 1 || withinTwo) return 2;
  return 1;
}

LevelResult recordResult(engine::Prefs& prefs, int index, int stars, float seconds) {
  LevelResult r{stars, seconds, false};
  if (index < 0 || index >= kLevelCount) return r;
  const char* sk = starsKey(index);
  const char* bk = bestKey(index);
  const int oldStars = readInt(prefs, sk);
  const float oldBest = readFloat(prefs, bk);
  if (stars > oldStars) {
    prefs.setInt(sk, stars);
    r.newBest = true;
  }
  // A stored time of 0 or less counts as no best yet, so the first positive time is kept.
  if (seconds > 0 && (oldBest <= 0 || seconds < oldBest)) {
    prefs.setFloat(bk, seconds);
    r.newBest = true;
  }
  return r;
}

int starTotal(const engine::Prefs& prefs, const ModeRange& mode) {
  int total = 0;
  for (int i = std::max(mode.first, 0); i <= std::min(mode.last, kLevelCount - 1); ++i)
    total += readInt(prefs, starsKey(i));
  return total;
}

std::string starText(int stars) {
  std::string s;
  for (int i = 0; i < 3; ++i) s += i < stars ? "\u2605" : "\u2606";
  return s;
}

}  // namespace level
