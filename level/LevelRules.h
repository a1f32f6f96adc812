#pragma once
// The arithmetic of modes and levels that the level controller and the bay share: which global
// indices belong to a mode, the number the player sees, the park range of the gear selector and
// cash that saturates instead of wrapping.
#include <optional>
#include <string>

namespace level {

inline constexpr int kLevelCount = 220;  // layouts 0..219
inline constexpr int kCompletionCash = 400;

// Global level indices of one mode, both ends included.
struct ModeRange {
  int first;
  int last;
  bool contains(int index) const { return index >= first && index <= last; }
};

// "type" 1 day 0..99, 2 night 100..139, 3 snow 140..179, 4 rain 180..219; nothing for another type.
std::optional<ModeRange> modeRange(int type);

// The level number the player sees ("Level No:"), or nothing for a type outside 1..4.
std::optional<int> shownLevelNumber(int type, int index);

// The layout to open for the stored "type" and "level". A level outside 0..219 or outside the
// stored mode opens the mode's first level (layout 0 without a mode); `why` then says what was
// wrong, for the log.
int levelToOpen(int type, int storedLevel, std::string* why);

// The mode whose range holds index, or nothing outside 0..219.
std::optional<ModeRange> modeOfIndex(int index);

// True at the last index of the stored mode (99, 139, 179, 219), where Next and the skip end the
// series; without a stored mode, the last index of the mode that holds index.
bool isLastOfMode(int type, int index);

// The gear selector's park range: 0.2 to 0.4 inclusive, compared in double precision.
inline bool inParkRange(float gearValue) {
  double v = gearValue;
  return v >= 0.2 && v <= 0.4;
}

// a + b, held at the int limits instead of wrapping.
int saturatingAdd(int a, int b);

}  // namespace level
