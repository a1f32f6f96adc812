// The saved-data format as the whole game uses it: every scripted playthrough runs against a store
// that records each read and write, and every key the game touches must be one the key table
// declares, used with the table's type, and written only with a value that key can hold. A
// misspelt name anywhere (a reader's as much as a writer's) strands a player's progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "ads/AppopenManager.h"
#include "app/script/ScriptDriver.h"
#include "content/Game.h"
#include "level/FrontendLinks.h"
#include "level/PrefKeys.h"

namespace {

using level::KeyType;

struct Access {
  std::string key;
  KeyType type;  // the type the call treats the key as
  bool write;
  int value;       // integer writes
  float real = 0;  // float writes
};

// A memory store that notes every access; writes made by a script's "pref set" lines are the
// test's own set-up (often deliberately out of range) and are not held to the game's ranges.
class RecordingPrefs : public engine::Prefs {
 public:
  // getInt and getFloat are const; the record is not part of the store's state.
  mutable std::vector<Access> accesses;
  bool scriptWriting = false;

  int getInt(std::string_view key) const override {
    note(key, KeyType::Int, false, 0);
    return store_.getInt(key);
  }
  float getFloat(std::string_view key, float defaultValue) const override {
    note(key, KeyType::Float, false, 0);
    return store_.getFloat(key, defaultValue);
  }
  bool hasKey(std::string_view key) const override { return store_.hasKey(key); }
  bool setInt(std::string_view key, int value) override {
    if (!scriptWriting) note(key, KeyType::Int, true, value);
    return store_.setInt(key, value);
  }
  bool setFloat(std::string_view key, float value) override {
    if (!scriptWriting) note(key, KeyType::Float, true, 0, value);
    return store_.setFloat(key, value);
  }
  bool transaction(const std::function<void()>& body) override { return store_.transaction(body); }
  bool clear() override { return store_.clear(); }

 private:
  void note(std::string_view key, KeyType type, bool write, int value, float real = 0) const {
    accesses.push_back({std::string(key), type, write, value, real});
  }
  engine::MemoryPrefs store_;
};

// What is wrong with the game writing v to an integer key; empty when the key can hold v.
std::string outOfRange(const std::string& key, int v) {
  auto within = [&](int lo, int hi) { return v >= lo && v <= hi; };
  bool ok;
  if (key == "type")
    ok = within(1, 4);
  else if (key == "level")
    ok = within(0, 219);
  else if (key == "UnlockedLevel")
    ok = within(0, 100);
  else if (key == "UnlockedLevelnight")
    ok = within(101, 140);
  else if (key == "UnlockedLevelsnow")
    ok = within(141, 180);
  else if (key == "UnlockedLevelrain")
    ok = within(181, 220);
  else if (key == "Cash")
    ok = v >= 0;
  else if (key == "cameraView")
    ok = within(0, 2);
  else
    ok = within(0, 1);  // every other integer key is a flag
  return ok ? "" : key + " written as " + std::to_string(v);
}

std::vector<std::filesystem::path> playthroughs() {
  std::vector<std::filesystem::path> out;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(CARPARK_SOURCE_DIR) / "tests/e2e"))
    if (e.path().extension() == ".cps") out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

TEST(SavedKeys, EveryPlaythroughUsesOnlyDeclaredKeysWithTheirTypesAndValues) {
  const auto scripts = playthroughs();
  ASSERT_FALSE(scripts.empty());
  std::set<std::string> written;
  for (const auto& script : scripts) {
    SCOPED_TRACE(script.filename().string());
    // Each script is a launch of its own: the process-wide statics start over.
    ads::AdsManager::resetStaticsForTests();
    ads::AppopenManager::resetForTests();
    level::MenuOrbitFlag::Orbit = false;
    engine::Engine engine;
    engine.log().setEcho(false);
    content::setupEngine(engine, {});
    auto owned = std::make_unique<RecordingPrefs>();
    RecordingPrefs& prefs = *owned;
    engine.setPrefs(std::move(owned));
    app::ScriptDriver driver(engine, [&] { content::startGame(engine); });
    // The script's own writes are its set-up, not the game's.
    for (const char* name : {"pref set", "pref setf"}) {
      const bool isFloat = std::string(name) == "pref setf";
      driver.addCommand(
          name,
          [&prefs, isFloat](app::ScriptDriver& s, const std::vector<std::string>& a) {
            app::ScriptDriver::needArgs(a, 2, 2, "pref set KEY VALUE");
            prefs.scriptWriting = true;
            if (isFloat)
              s.engine().prefs().setFloat(a[0], static_cast<float>(app::ScriptDriver::parseNumber(a[1], "value")));
            else
              s.engine().prefs().setInt(a[0], app::ScriptDriver::parseInt(a[1], "value"));
            prefs.scriptWriting = false;
          },
          true);
    }
    // This store keeps no file: a script's check that the store is unchanged holds when the game
    // wrote nothing in between.
    auto writesAtSnapshot = std::make_shared<size_t>(0);
    auto gameWrites = [&prefs] {
      return static_cast<size_t>(
          std::count_if(prefs.accesses.begin(), prefs.accesses.end(), [](const Access& x) { return x.write; }));
    };
    driver.addCommand("store snapshot",
                      [=](app::ScriptDriver&, const std::vector<std::string>&) { *writesAtSnapshot = gameWrites(); });
    driver.addCommand("expect store", [=](app::ScriptDriver&, const std::vector<std::string>&) {
      if (gameWrites() != *writesAtSnapshot) throw app::ScriptError("the game wrote to the store since the snapshot");
    });
    testing::internal::CaptureStderr();
    const int code = driver.runFile(script.string());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0) << err;  // the key checks below still run: they name the cause
    ads::AdsManager::resetStaticsForTests();
    ads::AppopenManager::resetForTests();

    std::set<std::string> faults;
    for (const Access& a : prefs.accesses) {
      const level::PrefKey* k = level::findPrefKey(a.key);
      if (!k) {
        faults.insert("undeclared key \"" + a.key + "\"" + (a.write ? " written" : " read"));
        continue;
      }
      if (k->type != a.type) faults.insert("\"" + a.key + "\" used with the other type");
      if (!a.write) continue;
      written.insert(a.key);
      if (k->ranged) {
        // Our own keys carry their range in the table.
        const float v = a.type == KeyType::Float ? a.real : static_cast<float>(a.value);
        if (!(v >= k->minValue && v <= k->maxValue))
          faults.insert(a.key + " written as " + std::to_string(v) + ", outside its range");
      } else if (a.type == KeyType::Float) {
        faults.insert("\"" + a.key + "\" written as a float");  // nothing in the game writes "distance"
      } else if (std::string why = outOfRange(a.key, a.value); !why.empty()) {
        faults.insert(why);
      }
    }
    for (const std::string& f : faults) ADD_FAILURE() << f;
  }
  // The playthroughs reach the writers of the keys that carry progress.
  for (const char* key : {"type", "level", "UnlockedLevel", "Cash", "C1", "T1", "pricacy", "Adspacage", "1st_TimeAds",
                          "Tutorial", "rate"})
    EXPECT_TRUE(written.count(key)) << key << " was never written by the game";
}
