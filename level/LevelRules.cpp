/*
 * Keeps the table of level ranges per mode in modeRange, which the other mode look-ups build on,
 * except shownLevelNumber, whose offsets repeat each range's first index and must change with it.
 */
#include "level/LevelRules.h"

#include <climits>

namespace level {

std::optional<ModeRange> modeRange(int type) {
  switch (type) {
    case 1:
      return ModeRange{0, 99};
    case 2:
      return ModeRange{100, 139};
    case 3:
      return ModeRange{140, 179};
    case 4:
      return ModeRange{180, 219};
    default:
      return std::nullopt;
  }
}

// The index is not checked against the mode: type 2 turns 100 into 1, but 99 into 0.
std::optional<int> shownLevelNumber(int type, int index) {
  switch (type) {
    case 1:
      return index + 1;
    case 2:
      return index - 99;
    case 3:
      return index - 139;
    case 4:
      return index - 179;
    default:
      return std::nullopt;
  }
}

int levelToOpen(int type, int storedLevel, std::string* why) {
  auto range = modeRange(type);
  // Without a mode (a fresh store has "type" 0) any layout may be named.
  ModeRange allowed = range ? *range : ModeRange{0, kLevelCount - 1};
  if (allowed.contains(storedLevel)) return storedLevel;
  // `why` is written only on a fallback, so a caller's string keeps its old text when the stored
  // level is accepted.
  if (why)
    *why = "stored level " + std::to_string(storedLevel) + " is outside " + std::to_string(allowed.first) + ".." +
           std::to_string(allowed.last) + " of type " + std::to_string(type) + "; opening level " +
           std::to_string(allowed.first);
  return allowed.first;
}

std::optional<ModeRange> modeOfIndex(int index) {
  // modeRange has a value for types 1 to 4, hence the unchecked dereference.
  for (int t = 1; t <= 4; ++t)
    if (modeRange(t)->contains(index)) return modeRange(t);
  return std::nullopt;
}

bool isLastOfMode(int type, int index) {
  auto range = modeRange(type);
  // Only a missing mode falls back to the index: 139 is last for type 0, but not for type 1.
  if (!range) range = modeOfIndex(index);
  return range && index == range->last;
}

int saturatingAdd(int a, int b) {
  // Widened before adding, since int overflow would be undefined.
  long long sum = static_cast<long long>(a) + b;
  if (sum > INT_MAX) return INT_MAX;
  if (sum < INT_MIN) return INT_MIN;
  return static_cast<int>(sum);
}

}  // namespace level
