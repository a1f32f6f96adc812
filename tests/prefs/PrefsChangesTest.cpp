// A setting read every frame is kept between frames while the store takes no write: whatever
// writes the store (a value, a group kept or undone, clearing), the next reading sees it at once,
// in memory and on file; a store made where another stood is read afresh, and a store that does
// not count its writes is read every time.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/prefs/SqlitePrefs.h"
#include "level/PrefKeys.h"
#include "tests/prefs/TestSupport.h"

namespace {

using level::KeptFloat;
using level::KeptInt;
namespace keys = level::keys;

struct Write {
  const char* name;
  // Changes "aidGuides" (an int, on by default) from what it read as to `want`.
  // `kept` may be read on the way, as a frame in the middle of it would.
  std::function<void(engine::Prefs&, KeptInt& kept)> write;
  int want;
};

const Write kWrites[] = {
    {"a value", [](engine::Prefs& p, KeptInt&) { p.setInt(keys::AidGuides, 0); }, 0},
    {"a value out of range, read as the default", [](engine::Prefs& p, KeptInt&) { p.setInt(keys::AidGuides, 7); }, 1},
    {"a float under the int's name, read as 0", [](engine::Prefs& p, KeptInt&) { p.setFloat(keys::AidGuides, 0.5f); }, 0},
    {"a group of writes", [](engine::Prefs& p, KeptInt&) { p.transaction([&] { p.setInt(keys::AidGuides, 0); }); }, 0},
    {"a group undone by a throw, read in the middle",
     [](engine::Prefs& p, KeptInt& kept) {
       try {
         p.transaction([&] {
           p.setInt(keys::AidGuides, 1);
           (void)kept.read(p, keys::AidGuides);
           throw std::runtime_error("undone");
         });
       } catch (const std::runtime_error&) {
       }
     },
     0},
    {"clearing", [](engine::Prefs& p, KeptInt&) { p.clear(); }, 1},
};

// Each write in turn on one store, with the kept reading read between them as a frame reads it.
void expectEveryWriteSeen(engine::Prefs& store) {
  KeptInt kept;
  KeptFloat sensitivity;
  store.setInt(keys::AidGuides, 1);
  EXPECT_EQ(kept.read(store, keys::AidGuides), 1);
  EXPECT_EQ(sensitivity.read(store, keys::SteerSensitivity), level::readFloat(store, keys::SteerSensitivity));
  for (const Write& w : kWrites) {
    SCOPED_TRACE(w.name);
    // A group undone leaves what was there before it: 0 here, so it starts from 0.
    if (std::string(w.name) == "a group undone by a throw, read in the middle") store.setInt(keys::AidGuides, 0);
    if (std::string(w.name) == "clearing") store.setInt(keys::AidGuides, 0);
    EXPECT_EQ(kept.read(store, keys::AidGuides), level::readInt(store, keys::AidGuides));
    const uint64_t before = store.changes();
    w.write(store, kept);
    EXPECT_NE(store.changes(), before);
    EXPECT_EQ(kept.read(store, keys::AidGuides), w.want);
    EXPECT_EQ(kept.read(store, keys::AidGuides), level::readInt(store, keys::AidGuides));
  }
  store.setFloat(keys::SteerSensitivity, 0.5f);
  EXPECT_EQ(sensitivity.read(store, keys::SteerSensitivity), 0.5f);
}

TEST(PrefsChanges, AKeptSettingSeesEveryWriteToAMemoryStoreAtOnce) {
  engine::MemoryPrefs store;
  expectEveryWriteSeen(store);
}

TEST(PrefsChanges, AKeptSettingSeesEveryWriteToTheFileStoreAtOnce) {
  prefs_test::ScratchDir dir;
  engine::Log log;
  log.setEcho(false);
  engine::SqlitePrefs store(dir.path(), log);
  ASSERT_FALSE(store.memoryOnly());
  expectEveryWriteSeen(store);
}

// Reads are counted on, not kept, with no write: the figure stands while only reads are made.
TEST(PrefsChanges, ReadsLeaveTheFigureAsItStands) {
  engine::MemoryPrefs store;
  store.setInt(keys::AidGuides, 0);
  const uint64_t figure = store.changes();
  EXPECT_NE(figure, engine::Prefs::kUncounted);
  (void)store.getInt(keys::AidGuides);
  (void)store.getFloat(keys::SteerSensitivity, 1.0f);
  (void)store.hasKey(keys::AidArrow);
  EXPECT_EQ(store.changes(), figure);
}

// A new store in the very place of the old one, holding another value, is read afresh.
TEST(PrefsChanges, AStoreMadeWhereAnotherStoodIsReadAfresh) {
  std::optional<engine::MemoryPrefs> store;
  store.emplace();
  store->setInt(keys::AidGuides, 0);
  KeptInt kept;
  ASSERT_EQ(kept.read(*store, keys::AidGuides), 0);
  const engine::Prefs* where = &*store;
  store.reset();
  store.emplace();
  ASSERT_EQ(&*store, where);
  EXPECT_EQ(kept.read(*store, keys::AidGuides), 1);
}

// A store that does not count its writes (one of the tests' own, wrapping another) is read each
// time, so a write through it is seen at once too.
TEST(PrefsChanges, AStoreThatDoesNotCountIsReadEveryTime) {
  struct Wrapping : engine::Prefs {
    engine::MemoryPrefs inner;
    int getInt(std::string_view k) const override { return inner.getInt(k); }
    float getFloat(std::string_view k, float d) const override { return inner.getFloat(k, d); }
    bool hasKey(std::string_view k) const override { return inner.hasKey(k); }
    bool setInt(std::string_view k, int v) override { return inner.setInt(k, v); }
    bool setFloat(std::string_view k, float v) override { return inner.setFloat(k, v); }
    bool transaction(const std::function<void()>& body) override { return inner.transaction(body); }
  } store;
  EXPECT_EQ(store.changes(), engine::Prefs::kUncounted);
  KeptInt kept;
  store.setInt(keys::AidGuides, 0);
  EXPECT_EQ(kept.read(store, keys::AidGuides), 0);
  store.inner.setInt(keys::AidGuides, 1);  // behind the wrapper's back
  EXPECT_EQ(kept.read(store, keys::AidGuides), 1);
}

}  // namespace
