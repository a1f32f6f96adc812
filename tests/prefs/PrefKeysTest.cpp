/*
 * Pins down the preference-key table and the lookups built on it. One test compares the table with
 * a hand-written list in both directions; the others check how a ranged key reads and how garage
 * item numbers and mode types map to key names. The tests share no state, and the one that stores
 * values makes its own in-memory store.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "engine/core/Prefs.h"
#include "level/PrefKeys.h"

namespace {

// The saved-data format, written out by hand: a renamed or misspelt key would strand every
// player's progress.
TEST(PrefKeys, TheTableHoldsEveryKeyOnceWithItsTypeAndDefault) {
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
  expected.insert("cameraView");  // the in-level camera view
  expected.insert("topViewUp");   // the top view: car up or lot up
  expected.insert("showFps");     // the frame-rate overlay
  for (int i = 0; i <= 10; ++i) {
    expected.insert("C" + std::to_string(i));
    expected.insert("T" + std::to_string(i));
  }

  // A set swallows repeats, so a key declared twice is caught by the insert result below, not by
  // the final comparison.
  std::set<std::string> seen;
  for (const level::PrefKey& k : level::prefKeyTable()) {
    SCOPED_TRACE(k.name);
    EXPECT_TRUE(seen.insert(k.name).second) << "declared twice";
    EXPECT_NE(std::string(k.meaning), "");
    // Compares addresses: the lookup must return the table's own entry, so the loop has to bind by
    // reference, as a copy would have another address.
    EXPECT_EQ(level::findPrefKey(k.name), &k);
    if (std::string(k.name) == "distance") {
      EXPECT_EQ(k.type, level::KeyType::Float);
      EXPECT_EQ(k.defaultValue, 13.0f);
    } else {
      EXPECT_EQ(k.type, level::KeyType::Int);
      EXPECT_EQ(k.defaultValue, 0.0f);
    }
  }
  // Equality fails on a missing key and on an extra one, so a new key must be added to the list
  // above as well.
  EXPECT_EQ(seen, expected);
  // The stored spelling is "pricacy"; the usual spelling must find nothing.
  EXPECT_EQ(level::findPrefKey("privacy"), nullptr);
}

// The game's own keys read a value outside their range as the default, as an absent one.
TEST(PrefKeys, ARangedKeyOutOfItsRangeReadsAsItsDefault) {
  engine::MemoryPrefs p;
  const struct {
    const char* key;
    bool store;
    int stored, reads;
  } cases[] = {
      {"topViewUp", false, 0, 0}, {"topViewUp", true, 1, 1}, {"topViewUp", true, 2, 0},
      {"topViewUp", true, -1, 0}, {"showFps", true, 1, 1},   {"showFps", true, 5, 0},
  };
  // All cases share one store, so the absent "topViewUp" case has to come before those that write
  // that key.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
    if (c.store) p.setInt(c.key, c.stored);
    EXPECT_EQ(level::readRangedInt(p, c.key), c.reads);
  }
}

TEST(PrefKeys, GarageItemKeysAreBoundsChecked) {
  for (int i = 0; i <= 10; ++i) {
    EXPECT_EQ(std::string(level::paintKey(i)), "C" + std::to_string(i));
    EXPECT_EQ(std::string(level::tyreKey(i)), "T" + std::to_string(i));
  }
  // Valid items run from 0 to 10, so -1 and 11 are the nearest misses at either end.
  for (int bad : {-1, 11, 1000}) {
    EXPECT_THROW(level::paintKey(bad), std::out_of_range);
    EXPECT_THROW(level::tyreKey(bad), std::out_of_range);
  }
}

TEST(PrefKeys, EachModeHasItsUnlockKeyAndNoOtherTypeHasOne) {
  // Types 0 and 5 sit just outside the four modes, 1 to 4, and must give null rather than a
  // neighbour's key.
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
