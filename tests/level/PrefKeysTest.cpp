/*
 * Pins the saved-data keys to names, types and defaults listed here by hand, then checks the
 * functions that work from them. The first test walks the whole key table and compares it with the
 * list in both directions. The others cover key names built from an index, the unlock key for each
 * mode, and typed reads that turn an out-of-range value into the key's default. Tests that need a
 * store make their own in-memory one, so no value passes from one test to another.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>

#include "engine/core/Prefs.h"
#include "level/PrefKeys.h"

namespace {

// The saved-data format, written out by hand: a renamed or misspelt key would strand every
// player's progress.
TEST(PrefKeys, TheTableHoldsEveryKeyOnceWithItsTypeAndDefault) {
  // The spellings are those of the stored keys, "pricacy" and "Adspacage" included. A tidied
  // spelling would be a different key, and values already saved under the old one would no longer
  // be found.
  std::set<std::string> expected = {"type",
                                    "level",
                                    "UnlockedLevel",
                                    "UnlockedLevelnight",
                                    "UnlockedLevelsnow",
                                    "UnlockedLevelrain",
                                    "Cash",
                                    "NightModeOn",
                                    "SnowModeOn",
                                    "RainModeOn",
                                    "Tutorial",
                                    "pricacy",
                                    "Adspacage",
                                    "1st_TimeAds",
                                    "rate",
                                    "distance"};
  // Not in the map below, so the loop only checks it as an Int with default 0. Its range is
  // covered by the out-of-range test, where a stored 3 reads as 0.
  expected.insert("cameraView");  // the in-level camera view
  // The settings and per-level results of our own, with their types and defaults.
  const std::map<std::string, std::pair<level::KeyType, float>> own = {{"musicVolume", {level::KeyType::Int, 100}},
                                                                       {"sfxVolume", {level::KeyType::Int, 100}},
                                                                       {"steerSensitivity", {level::KeyType::Float, 1}},
                                                                       {"steerControl", {level::KeyType::Int, 0}},
                                                                       {"topViewUp", {level::KeyType::Int, 0}},
                                                                       {"aidGuides", {level::KeyType::Int, 1}},
                                                                       {"aidSensors", {level::KeyType::Int, 1}},
                                                                       {"aidArrow", {level::KeyType::Int, 1}},
                                                                       {"showFps", {level::KeyType::Int, 0}},
                                                                       {"fullScreen", {level::KeyType::Int, 0}}};
  // The map serves twice: its names join the expected set here, and its types and defaults are
  // looked up in the loop below.
  for (auto& [name, td] : own) expected.insert(name);
  // One pair of result keys for each level index, 0 to 219.
  for (int i = 0; i < 220; ++i) {
    expected.insert("stars" + std::to_string(i));
    expected.insert("best" + std::to_string(i));
  }
  // Eleven items, 0 to 10 inclusive. With these 22 names the expected set comes to 16 + 1 + 10 +
  // 440 + 22 = 489.
  for (int i = 0; i <= 10; ++i) {
    expected.insert("C" + std::to_string(i));
    expected.insert("T" + std::to_string(i));
  }

  std::set<std::string> seen;
  // Taken by reference because the lookup check below compares addresses; a copy of the entry
  // would never match.
  for (const level::PrefKey& k : level::prefKeyTable()) {
    SCOPED_TRACE(k.name);
    // The set comparison at the end cannot see a repeated name, since a set holds it once, so
    // repeats are caught on insertion.
    EXPECT_TRUE(seen.insert(k.name).second) << "declared twice";
    EXPECT_NE(std::string(k.meaning), "");
    EXPECT_EQ(level::findPrefKey(k.name), &k);
    const std::string name = k.name;
    if (name == "distance") {
      EXPECT_EQ(k.type, level::KeyType::Float);
      EXPECT_EQ(k.defaultValue, 13.0f);
    } else if (auto it = own.find(name); it != own.end()) {
      EXPECT_EQ(k.type, it->second.first);
      EXPECT_EQ(k.defaultValue, it->second.second);
      EXPECT_TRUE(k.ranged);
    } else if (name.rfind("best", 0) == 0) {
      // rfind with position 0 can match only at the very start, which makes the test above a
      // prefix check.
      EXPECT_EQ(k.type, level::KeyType::Float);
      EXPECT_EQ(k.defaultValue, 0.0f);
    } else {
      // What is left, such as the stars, garage and unlock keys, must be an Int that starts at 0.
      EXPECT_EQ(k.type, level::KeyType::Int);
      EXPECT_EQ(k.defaultValue, 0.0f);
    }
  }
  // Fails both for an expected key the table lacks and for a table key nobody listed.
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(level::findPrefKey("privacy"), nullptr);
}

TEST(PrefKeys, GarageItemKeysAreBoundsChecked) {
  for (int i = 0; i <= 10; ++i) {
    EXPECT_EQ(std::string(level::paintKey(i)), "C" + std::to_string(i));
    EXPECT_EQ(std::string(level::tyreKey(i)), "T" + std::to_string(i));
  }
  // -1 and 11 sit just outside the valid 0 to 10, so an off-by-one in either bound shows up.
  for (int bad : {-1, 11, 1000}) {
    EXPECT_THROW(level::paintKey(bad), std::out_of_range);
    EXPECT_THROW(level::tyreKey(bad), std::out_of_range);
  }
}

// Our own keys read a stored value outside their range as the default; the design's keys read as
// stored, however odd.
TEST(PrefKeys, OutOfRangeValuesOfOurKeysReadAsTheDefault) {
  // Values are kept as floats so one table serves both types, and isFloat picks the accessor. An
  // out-of-range value goes to the default, not to the nearest limit: musicVolume stored as -1
  // reads 100, where clamping would give 0.
  const struct {
    const char* key;
    bool isFloat;
    float stored;
    float reads;
  } cases[] = {{"musicVolume", false, 40, 40},
               {"musicVolume", false, 101, 100},
               {"musicVolume", false, -1, 100},
               {"sfxVolume", false, 0, 0},
               {"steerSensitivity", true, 0.5f, 0.5f},
               {"steerSensitivity", true, 2.5f, 1},
               {"steerSensitivity", true, 0.4f, 1},
               {"steerControl", false, 2, 0},
               {"aidArrow", false, 0, 0},
               {"aidArrow", false, 7, 1},
               {"showFps", false, -3, 0},
               {"fullScreen", false, 2, 0},
               {"cameraView", false, 3, 0},
               {"stars104", false, 3, 3},
               {"stars104", false, 4, 0},
               {"best7", true, 12.5f, 12.5f},
               {"best7", true, -2, 0},
               {"Cash", false, -50, -50},
               {"type", false, 9, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " stored " + std::to_string(c.stored));
    // A new store for each case, as several cases use the same key.
    engine::MemoryPrefs p;
    if (c.isFloat) {
      p.setFloat(c.key, c.stored);
      EXPECT_EQ(level::readFloat(p, c.key), c.reads);
    } else {
      p.setInt(c.key, static_cast<int>(c.stored));
      EXPECT_EQ(level::readInt(p, c.key), static_cast<int>(c.reads));
    }
  }
  // With nothing stored the default must come back. These four defaults are all non-zero, so a
  // plain zero for a missing key would fail.
  engine::MemoryPrefs fresh;
  EXPECT_EQ(level::readInt(fresh, "musicVolume"), 100);
  EXPECT_EQ(level::readInt(fresh, "aidGuides"), 1);
  EXPECT_EQ(level::readFloat(fresh, "steerSensitivity"), 1.0f);
  EXPECT_EQ(level::readFloat(fresh, "distance"), 13.0f);
}

TEST(PrefKeys, LevelResultKeysAreNamedByIndexAndBoundsChecked) {
  EXPECT_STREQ(level::starsKey(104), "stars104");
  EXPECT_STREQ(level::bestKey(0), "best0");
  EXPECT_STREQ(level::bestKey(219), "best219");
  for (int bad : {-1, 220}) {
    EXPECT_THROW(level::starsKey(bad), std::out_of_range);
    EXPECT_THROW(level::bestKey(bad), std::out_of_range);
  }
}

// Types 1 to 4 are the modes; the neighbours 0 and 5, and -1, must give null and not some other
// mode's key.
TEST(PrefKeys, EachModeHasItsUnlockKeyAndNoOtherTypeHasOne) {
  const struct {
    int type;
    const char* key;
  } cases[] = {{-1, nullptr},
               {0, nullptr},
               {1, "UnlockedLevel"},
               {2, "UnlockedLevelnight"},
               {3, "UnlockedLevelsnow"},
               {4, "UnlockedLevelrain"},
               {5, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_STREQ(level::unlockKeyForType(c.type), c.key);  // equal when both are null
  }
}

}  // namespace
