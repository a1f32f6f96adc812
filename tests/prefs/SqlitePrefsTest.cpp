// The preferences store against its file: what survives a restart, what a failing disk or a
// damaged file does to it, and how groups of writes land.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/prefs/SqlitePrefs.h"
#include "tests/prefs/TestSupport.h"
#include "tests/support/WasmSkips.h"

namespace {

using engine::Log;
using engine::LogLevel;
using engine::SqlitePrefs;
using prefs_test::ScratchDir;

// A row as another connection sees it in the file right now.
struct Row {
  std::string type;
  double value;
};

std::optional<Row> fileRow(const std::filesystem::path& file, const std::string& key) {
  sqlite3* db = nullptr;
  std::optional<Row> row;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT type, coalesce(int_value, float_value) FROM prefs WHERE key = ?1", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(s) == SQLITE_ROW)
      row = Row{reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), sqlite3_column_double(s, 1)};
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return row;
}

size_t errorCount(const Log& log) {
  size_t n = 0;
  for (const auto& l : log.lines())
    if (l.level == LogLevel::Error) ++n;
  return n;
}

std::vector<std::filesystem::path> filesStartingWith(const std::filesystem::path& dir, const std::string& prefix) {
  std::vector<std::filesystem::path> out;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
  return out;
}

class SqlitePrefsTest : public ::testing::Test {
 protected:
  void SetUp() override { log.setEcho(false); }
  ScratchDir dir;
  Log log;
};

struct Stored {
  const char* key;
  bool isFloat;
  int i;
  float f;
};

const std::vector<Stored>& sampleValues() {
  static const std::vector<Stored> values = {
      {"Cash", false, 123456, 0},
      {"lowest", false, INT_MIN, 0},
      {"highest", false, INT_MAX, 0},
      {"zero", false, 0, 0},  // present with 0 is not the same as absent
      {"distance", true, 0, 13.25f},
      {"negative", true, 0, -0.125f},
      {"tiny", true, 0, std::numeric_limits<float>::denorm_min()},
      {"infinite", true, 0, -std::numeric_limits<float>::infinity()},
      {"retyped", true, 0, 2.5f},  // written as an int first, then as a float
      {"ключ", false, 7, 0},
  };
  return values;
}

void expectSampleValues(const engine::Prefs& p) {
  for (const Stored& s : sampleValues()) {
    SCOPED_TRACE(s.key);
    EXPECT_TRUE(p.hasKey(s.key));
    if (s.isFloat) {
      EXPECT_EQ(p.getFloat(s.key, 99.0f), s.f);
      EXPECT_EQ(p.getInt(s.key), 0);  // a float key has no integer value
    } else {
      EXPECT_EQ(p.getInt(s.key), s.i);
      EXPECT_EQ(p.getFloat(s.key, 99.0f), 99.0f);
    }
  }
  EXPECT_FALSE(p.hasKey("never written"));
  EXPECT_EQ(p.getInt("never written"), 0);
  EXPECT_EQ(p.getFloat("never written", 13.0f), 13.0f);
}

TEST_F(SqlitePrefsTest, ValuesWrittenByOneProcessAreReadByTheNext) {
  CARPARK_SKIP_IN_WASM("child processes");
  // The writer is a separate process that ends before the reader starts, as a game restart does.
  int status = prefs_test::runInChild([&] {
    Log childLog;
    childLog.setEcho(false);
    SqlitePrefs p(dir.path(), childLog);
    if (p.memoryOnly()) return 1;
    if (!p.setInt("retyped", 5)) return 2;
    for (const Stored& s : sampleValues()) {
      if (!(s.isFloat ? p.setFloat(s.key, s.f) : p.setInt(s.key, s.i))) return 3;
      // Done means in the file: another connection sees the row as soon as the call returns.
      auto row = fileRow(p.file(), s.key);
      if (!row || row->type != (s.isFloat ? "float" : "int") || row->value != (s.isFloat ? double(s.f) : double(s.i)))
        return 4;
    }
    return errorCount(childLog) == 0 ? 0 : 5;
  });
  ASSERT_EQ(status, 0);

  SqlitePrefs p(dir.path(), log);
  EXPECT_FALSE(p.memoryOnly());
  expectSampleValues(p);
  EXPECT_EQ(errorCount(log), 0u);
  // No write-ahead log: a rollback journal that is gone once each write is done.
  EXPECT_FALSE(std::filesystem::exists(dir / "prefs.db-wal"));
  EXPECT_FALSE(std::filesystem::exists(dir / "prefs.db-journal"));
}

TEST_F(SqlitePrefsTest, NaNIsRefusedAndLoggedAndTheOldValueStays) {
  SqlitePrefs p(dir.path(), log);
  ASSERT_TRUE(p.setFloat("distance", 12.0f));
  EXPECT_FALSE(p.setFloat("distance", std::numeric_limits<float>::quiet_NaN()));
  EXPECT_FALSE(p.setFloat("fresh", -std::numeric_limits<float>::signaling_NaN()));
  EXPECT_TRUE(log.contains("NaN"));
  EXPECT_EQ(p.getFloat("distance", 0), 12.0f);
  EXPECT_FALSE(p.hasKey("fresh"));

  // A NaN inside a group fails the whole group.
  EXPECT_FALSE(p.transaction([&] {
    p.setInt("Cash", 50);
    p.setFloat("distance", std::nanf(""));
  }));
  EXPECT_FALSE(p.hasKey("Cash"));

  SqlitePrefs reopened(dir.path(), log);
  EXPECT_EQ(reopened.getFloat("distance", 0), 12.0f);
  EXPECT_FALSE(reopened.hasKey("fresh"));
  EXPECT_FALSE(reopened.hasKey("Cash"));
}

// Sees how SQLite deletes files: the rollback journal goes once per commit, and only with the
// folder synced after it (synchronous EXTRA) is that commit safe from a power cut. Installed as the
// default file layer while it lives, so the store under test goes through it.
class JournalWatch {
 public:
  JournalWatch() {
    base_ = sqlite3_vfs_find(nullptr);
    shim_ = *base_;  // the same methods and data, so files open exactly as before
    shim_.zName = "carpark-journal-watch";
    shim_.xDelete = [](sqlite3_vfs*, const char* name, int syncDir) {
      current_->deletes.push_back({name, syncDir != 0});
      return current_->base_->xDelete(current_->base_, name, syncDir);
    };
    current_ = this;
    sqlite3_vfs_register(&shim_, 1);
  }
  ~JournalWatch() {
    sqlite3_vfs_unregister(&shim_);
    current_ = nullptr;
  }
  JournalWatch(const JournalWatch&) = delete;
  JournalWatch& operator=(const JournalWatch&) = delete;

  struct Delete {
    std::string file;
    bool syncedFolder;
  };
  std::vector<Delete> deletes;

 private:
  static inline JournalWatch* current_ = nullptr;
  sqlite3_vfs* base_ = nullptr;
  sqlite3_vfs shim_{};
};

TEST_F(SqlitePrefsTest, EveryCommitDeletesItsJournalAndSyncsTheFolder) {
  JournalWatch watch;
  SqlitePrefs p(dir.path(), log);
  ASSERT_FALSE(p.memoryOnly());
  const std::string journal = p.file().string() + "-journal";
  watch.deletes.clear();

  ASSERT_TRUE(p.setInt("Cash", 400));
  ASSERT_TRUE(p.transaction([&] {
    p.setInt("C3", 1);
    // The group's journal is a file on disk (not in memory, not a write-ahead log) ...
    EXPECT_TRUE(std::filesystem::exists(journal));
    p.setInt("Cash", 0);
  }));
  // ... and each commit, single or grouped, deletes it and syncs the folder before returning.
  ASSERT_EQ(watch.deletes.size(), 2u);
  for (const auto& d : watch.deletes) {
    EXPECT_EQ(d.file, journal);
    EXPECT_TRUE(d.syncedFolder);
  }
  EXPECT_FALSE(std::filesystem::exists(journal));
}

TEST_F(SqlitePrefsTest, AGroupLandsTogetherAndIsSeenByItsOwnReads) {
  SqlitePrefs p(dir.path(), log);
  ASSERT_TRUE(p.setInt("Cash", 12000));
  bool ok = p.transaction([&] {
    ASSERT_TRUE(p.setInt("Cash", p.getInt("Cash") - 10000));
    ASSERT_TRUE(p.setInt("NightModeOn", 1));
    // The game reads its own writes inside the group ...
    EXPECT_EQ(p.getInt("Cash"), 2000);
    EXPECT_EQ(p.getInt("NightModeOn"), 1);
    // ... while the file still holds the state before it.
    EXPECT_EQ(fileRow(p.file(), "Cash")->value, 12000);
    EXPECT_FALSE(fileRow(p.file(), "NightModeOn"));
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(fileRow(p.file(), "Cash")->value, 2000);
  EXPECT_EQ(fileRow(p.file(), "NightModeOn")->value, 1);
  EXPECT_EQ(errorCount(log), 0u);
}

TEST_F(SqlitePrefsTest, AGroupThatThrowsKeepsNothing) {
  SqlitePrefs p(dir.path(), log);
  ASSERT_TRUE(p.setInt("Cash", 500));

  struct Boom : std::runtime_error {
    Boom() : std::runtime_error("boom") {}
  };
  // Thrown from the outer body, from a nested body, and after a nested group had finished.
  const std::vector<std::function<void()>> bodies = {
      [&] {
        p.setInt("Cash", 100);
        p.setInt("C3", 1);
        throw Boom();
      },
      [&] {
        p.setInt("Cash", 100);
        p.transaction([&] {
          p.setInt("C3", 1);
          throw Boom();
        });
      },
      [&] {
        EXPECT_TRUE(p.transaction([&] { p.setInt("C3", 1); }));
        p.setInt("Cash", 100);
        throw Boom();
      },
  };
  for (size_t i = 0; i < bodies.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_THROW(p.transaction(bodies[i]), Boom);
    EXPECT_EQ(p.getInt("Cash"), 500);
    EXPECT_FALSE(p.hasKey("C3"));
    EXPECT_EQ(fileRow(p.file(), "Cash")->value, 500);
    EXPECT_FALSE(fileRow(p.file(), "C3"));
  }

  // A nested failure that the outer body swallows still fails the group.
  EXPECT_FALSE(p.transaction([&] {
    p.setInt("Cash", 100);
    try {
      p.transaction([&] { throw Boom(); });
    } catch (const Boom&) {
    }
    p.setInt("C3", 1);
  }));
  EXPECT_EQ(p.getInt("Cash"), 500);
  EXPECT_FALSE(fileRow(p.file(), "C3"));

  // The store is not left inside an open transaction: single writes land at once again.
  ASSERT_TRUE(p.setInt("Cash", 600));
  EXPECT_EQ(fileRow(p.file(), "Cash")->value, 600);
  SqlitePrefs reopened(dir.path(), log);
  EXPECT_EQ(reopened.getInt("Cash"), 600);
  EXPECT_FALSE(reopened.hasKey("C3"));
}

TEST_F(SqlitePrefsTest, WritesThatTheDiskRefusesReportFalseAndReadsCarryOn) {
  SqlitePrefs p(dir.path(), log);
  ASSERT_TRUE(p.setInt("Cash", 100));
  ASSERT_TRUE(p.setFloat("distance", 10.0f));

  // Every write needs its rollback journal; with a folder in the journal's place no write can be
  // made, whoever runs the game (permission bits do not stop root).
  std::filesystem::create_directory(dir / "prefs.db-journal");
  EXPECT_FALSE(p.setInt("Cash", 200));
  EXPECT_FALSE(p.setFloat("distance", 11.0f));
  EXPECT_TRUE(log.contains("could not save \"Cash\""));
  EXPECT_FALSE(p.transaction([&] {
    EXPECT_FALSE(p.setInt("Cash", 300));
    EXPECT_FALSE(p.setInt("C3", 1));
  }));
  EXPECT_GE(errorCount(log), 4u);
  EXPECT_EQ(p.getInt("Cash"), 100);
  EXPECT_EQ(p.getFloat("distance", 0), 10.0f);
  EXPECT_FALSE(p.hasKey("C3"));

  // Once the disk takes writes again, so does the store.
  std::filesystem::remove(dir / "prefs.db-journal");
  EXPECT_TRUE(p.setInt("Cash", 400));
  EXPECT_TRUE(p.transaction([&] { p.setInt("C3", 1); }));
  SqlitePrefs reopened(dir.path(), log);
  EXPECT_EQ(reopened.getInt("Cash"), 400);
  EXPECT_EQ(reopened.getInt("C3"), 1);
  EXPECT_EQ(reopened.getFloat("distance", 0), 10.0f);
}

TEST_F(SqlitePrefsTest, WithNowhereToKeepAFileTheStoreRunsFromMemoryAndSaysSo) {
  // A data folder beneath a regular file can never be made, not even by root.
  prefs_test::writeFile(dir / "plain-file", "x");
  SqlitePrefs p(dir / "plain-file" / "carpark", log);
  EXPECT_TRUE(p.memoryOnly());
  EXPECT_TRUE(log.contains("in memory only"));

  EXPECT_FALSE(p.setInt("Cash", 400));  // not saved, and it says so ...
  EXPECT_EQ(p.getInt("Cash"), 400);     // ... but the run carries on with the value
  // A group cannot be saved either, and a failed group keeps nothing: a purchase reported as
  // not made must not have taken the cash.
  EXPECT_FALSE(p.transaction([&] {
    p.setInt("Cash", 0);
    p.setInt("C3", 1);
  }));
  EXPECT_EQ(p.getInt("Cash"), 400);
  EXPECT_EQ(p.getInt("C3"), 0);
  EXPECT_THROW(p.transaction([&] {
    p.setInt("Cash", 999);
    throw std::runtime_error("boom");
  }),
               std::runtime_error);
  EXPECT_EQ(p.getInt("Cash"), 400);
  EXPECT_FALSE(p.setFloat("distance", std::nanf("")));
  EXPECT_FALSE(p.hasKey("distance"));
}

// Builds a good store holding enough keys to span several pages, and returns the file's bytes.
std::string goodStoreBytes(const std::filesystem::path& folder) {
  Log quiet;
  quiet.setEcho(false);
  {
    SqlitePrefs p(folder, quiet);
    p.transaction([&] {
      for (int i = 0; i < 400; ++i) p.setInt("some rather long key name number " + std::to_string(i), i);
    });
  }
  return prefs_test::readFile(folder / "prefs.db");
}

struct Damage {
  const char* name;
  std::function<void(const std::filesystem::path& folder)> apply;
};

class DamagedStoreTest : public SqlitePrefsTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedStoreTest, IsSetAsideKeepingOnlyWhatStillReadsBack) {
  GetParam().apply(dir.path());
  const bool wasFile = std::filesystem::is_regular_file(dir / "prefs.db");
  const std::string damaged = wasFile ? prefs_test::readFile(dir / "prefs.db") : "";
  const bool hadJournal = std::filesystem::exists(dir / "prefs.db-journal");

  {
    SqlitePrefs p(dir.path(), log);
    EXPECT_FALSE(p.memoryOnly());
    EXPECT_TRUE(log.contains("is damaged")) << (log.lines().empty() ? "" : log.lines().back().text);
    EXPECT_TRUE(log.contains("set aside as prefs.db.broken-"));
    EXPECT_FALSE(p.hasKey("Cash"));
    // Whatever was read back from the damaged file holds the value written, never a made-up one.
    for (int i = 0; i < 400; ++i) {
      const std::string key = "some rather long key name number " + std::to_string(i);
      if (p.hasKey(key)) {
        EXPECT_EQ(p.getInt(key), i) << key;
      }
    }
    EXPECT_EQ(p.getFloat("distance", 13.0f), 13.0f);
    EXPECT_TRUE(p.setInt("Cash", 42));
  }

  // The damaged file is kept untouched beside the fresh one, its journal under the matching name.
  auto aside = filesStartingWith(dir.path(), "prefs.db.broken-");
  std::erase_if(aside, [](const auto& f) { return f.string().ends_with("-journal"); });
  ASSERT_EQ(aside.size(), 1u);
  if (wasFile) {
    EXPECT_EQ(prefs_test::readFile(aside[0]), damaged);
  }
  if (hadJournal) {
    EXPECT_TRUE(std::filesystem::exists(aside[0].string() + "-journal"));
  }

  // The fresh file is good: it reopens without being set aside again.
  log.clear();
  SqlitePrefs reopened(dir.path(), log);
  EXPECT_EQ(reopened.getInt("Cash"), 42);
  EXPECT_EQ(errorCount(log), 0u);
  EXPECT_EQ(filesStartingWith(dir.path(), "prefs.db.broken-").size(), hadJournal ? 2u : 1u);
}

std::string garbage(size_t n, unsigned seed) {
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedStoreTest,
    ::testing::Values(
        Damage{"Garbage", [](const auto& d) { prefs_test::writeFile(d / "prefs.db", garbage(8192, 1)); }},
        Damage{"TruncatedToHalf",
               [](const auto& d) {
                 std::string good = goodStoreBytes(d);
                 prefs_test::writeFile(d / "prefs.db", good.substr(0, good.size() / 2));
               }},
        Damage{"TruncatedMidHeader",
               [](const auto& d) {
                 std::string good = goodStoreBytes(d);
                 prefs_test::writeFile(d / "prefs.db", good.substr(0, 60));
               }},
        Damage{"PageScribbled",
               [](const auto& d) {
                 std::string good = goodStoreBytes(d);
                 const std::string junk = garbage(4096, 7);
                 good.replace(good.size() / 2, 2048, junk, 0, 2048);
                 prefs_test::writeFile(d / "prefs.db", good);
               }},
        Damage{"GarbageWithJournal",
               [](const auto& d) {
                 prefs_test::writeFile(d / "prefs.db", garbage(8192, 3));
                 prefs_test::writeFile(d / "prefs.db-journal", std::string(512, '\0'));
               }},
        Damage{"ForeignTable",
               [](const auto& d) {
                 sqlite3* db = nullptr;
                 sqlite3_open((d / "prefs.db").c_str(), &db);
                 sqlite3_exec(db, "CREATE TABLE prefs(name TEXT, blob BLOB); INSERT INTO prefs VALUES('Cash', x'00')",
                              nullptr, nullptr, nullptr);
                 sqlite3_close(db);
               }},
        Damage{"DirectoryInItsPlace", [](const auto& d) { std::filesystem::create_directory(d / "prefs.db"); }}),
    [](const auto& tested) { return std::string(tested.param.name); });

// Damage that leaves every row of the table readable (a store cut short by its last byte, one bit
// flipped inside the key index) costs no value: the damaged file is kept aside and everything in
// it carries over into the fresh store.
struct IndexOnlyDamage {
  const char* name;
  std::function<void(const std::filesystem::path& file)> apply;
};

class SalvageTest : public SqlitePrefsTest, public ::testing::WithParamInterface<IndexOnlyDamage> {};

// The byte offset and size of the root page of the table's key index.
std::pair<size_t, size_t> indexRootPage(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master"
                     " WHERE type = 'index' AND tbl_name = 'prefs'",
                     -1, &s, nullptr);
  std::pair<size_t, size_t> at{0, 0};
  if (sqlite3_step(s) == SQLITE_ROW) {
    const size_t page = static_cast<size_t>(sqlite3_column_int64(s, 0)), size = sqlite3_column_int64(s, 1);
    at = {(page - 1) * size, size};
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  return at;
}

bool passesIntegrityCheck(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open_v2((file.string()).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s = nullptr;
  bool ok = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW &&
            std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) == "ok";
  sqlite3_finalize(s);
  sqlite3_close(db);
  return ok;
}

TEST_P(SalvageTest, KeepsEveryReadableValue) {
  Log quiet;
  quiet.setEcho(false);
  {
    SqlitePrefs p(dir.path(), quiet);
    ASSERT_TRUE(p.transaction([&] {
      for (int i = 0; i < 400; ++i) p.setInt("some rather long key name number " + std::to_string(i), i * 7 - 1000);
      p.setFloat("distance", 11.5f);
    }));
  }
  const auto file = dir / "prefs.db";
  GetParam().apply(file);
  ASSERT_FALSE(passesIntegrityCheck(file)) << "the damage must be one the store notices";
  const std::string damaged = prefs_test::readFile(file);

  {
    SqlitePrefs p(dir.path(), log);
    EXPECT_FALSE(p.memoryOnly());
    EXPECT_TRUE(log.contains("is damaged"));
    EXPECT_TRUE(log.contains("kept 401 values of the damaged store, lost 0")) << log.lines().back().text;
    for (int i = 0; i < 400; ++i)
      EXPECT_EQ(p.getInt("some rather long key name number " + std::to_string(i)), i * 7 - 1000) << i;
    EXPECT_EQ(p.getFloat("distance", 13.0f), 11.5f);
  }
  // The damaged file stays beside the fresh one as it was found.
  auto aside = filesStartingWith(dir.path(), "prefs.db.broken-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(prefs_test::readFile(aside[0]), damaged);

  // The values are in the fresh file, which is whole.
  log.clear();
  EXPECT_TRUE(passesIntegrityCheck(file));
  SqlitePrefs reopened(dir.path(), log);
  EXPECT_EQ(reopened.getInt("some rather long key name number 399"), 399 * 7 - 1000);
  EXPECT_EQ(reopened.getFloat("distance", 13.0f), 11.5f);
  EXPECT_EQ(errorCount(log), 0u);
}

INSTANTIATE_TEST_SUITE_P(IndexOnly, SalvageTest,
                         ::testing::Values(IndexOnlyDamage{"TruncatedByOneByte",
                                                           [](const auto& file) {
                                                             std::string bytes = prefs_test::readFile(file);
                                                             bytes.pop_back();
                                                             prefs_test::writeFile(file, bytes);
                                                           }},
                                           IndexOnlyDamage{"BitFlippedInTheIndex",
                                                           [](const auto& file) {
                                                             auto [offset, size] = indexRootPage(file);
                                                             ASSERT_GT(size, 0u);
                                                             std::string bytes = prefs_test::readFile(file);
                                                             // The last byte of the page is inside a key the index
                                                             // holds.
                                                             bytes[offset + size - 1] ^= 0x10;
                                                             prefs_test::writeFile(file, bytes);
                                                           }}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// A healthy store this process may not open is not damage: the file is left as it is, and the run
// goes on from memory with the reason in the log.
struct Barrier {
  const char* name;
  // Puts the barrier up in front of a healthy store.
  std::function<void(const std::filesystem::path& folder)> raise;
  bool dropRoot;  // open the store as an unprivileged user (root is not stopped by permission bits)
};

class UnopenableStoreTest : public SqlitePrefsTest, public ::testing::WithParamInterface<Barrier> {};

TEST_P(UnopenableStoreTest, IsLeftAloneAndTheRunGoesOnFromMemory) {
  CARPARK_SKIP_IN_WASM("child processes");
  {
    SqlitePrefs p(dir.path(), log);
    ASSERT_TRUE(p.setInt("Cash", 4400));
  }
  log.clear();
  GetParam().raise(dir.path());
  const std::string before = prefs_test::readFile(dir / "prefs.db");

  // In a child: one that drops root cannot take it back.
  int status = prefs_test::runInChild([&] {
    if (GetParam().dropRoot && geteuid() == 0) {
      if (setgid(65534) != 0 || setuid(65534) != 0) return 10;
    }
    Log childLog;
    childLog.setEcho(false);
    SqlitePrefs p(dir.path(), childLog);
    if (!p.memoryOnly()) return 1;
    if (!childLog.contains("in memory only")) return 2;
    if (childLog.contains("is damaged")) return 3;
    if (p.hasKey("Cash")) return 4;
    if (p.setInt("Cash", 1)) return 5;  // not saved, and it says so
    return p.getInt("Cash") == 1 ? 0 : 6;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(prefs_test::readFile(dir / "prefs.db"), before);
  EXPECT_TRUE(filesStartingWith(dir.path(), "prefs.db.broken-").empty());
  EXPECT_TRUE(filesStartingWith(dir.path(), "prefs.db-journal.").empty());

  // Once the barrier is gone the progress is all there.
  std::filesystem::remove_all(dir / "prefs.db-journal");
  std::filesystem::permissions(dir / "prefs.db",
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  SqlitePrefs p(dir.path(), log);
  EXPECT_EQ(p.getInt("Cash"), 4400);
}

INSTANTIATE_TEST_SUITE_P(Barriers, UnopenableStoreTest,
                         ::testing::Values(
                             // Permission bits: run as nobody when the tests run as root, else as the owner.
                             Barrier{"UnreadableFile",
                                     [](const auto& d) {
                                       std::filesystem::permissions(d, std::filesystem::perms::all);
                                       std::filesystem::permissions(d / "prefs.db", std::filesystem::perms::none);
                                     },
                                     true},
                             // Opening reads the journal's path first; a folder there fails the open for anyone.
                             Barrier{"DirectoryAtTheJournalPath",
                                     [](const auto& d) { std::filesystem::create_directory(d / "prefs.db-journal"); },
                                     false}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// Every way the store falls back from what the player had says so in the log.
struct SilentReset {
  const char* name;
  std::function<void(const std::filesystem::path& folder)> arrange;
  const char* logged;  // a piece of the line that must be there
  const char* key;     // the key read after opening ("" for none)
  int expected;        // what it reads as
};

class SilentResetTest : public SqlitePrefsTest, public ::testing::WithParamInterface<SilentReset> {};

// Writes one row straight into a good store, bypassing the store's own checks.
void rawRow(const std::filesystem::path& folder, const char* sql) {
  {
    Log quiet;
    quiet.setEcho(false);
    SqlitePrefs p(folder, quiet);
    p.setInt("level", 7);
  }
  sqlite3* db = nullptr;
  sqlite3_open((folder / "prefs.db").c_str(), &db);
  sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

TEST_P(SilentResetTest, IsLogged) {
  CARPARK_SKIP_IN_WASM("child processes");
  const SilentReset& c = GetParam();
  c.arrange(dir.path());
  SqlitePrefs p(dir.path(), log);
  EXPECT_FALSE(p.memoryOnly());
  if (*c.key) {
    EXPECT_EQ(p.getInt(c.key), c.expected);
  }
  bool found = false;
  for (const auto& l : log.lines())
    found = found || (l.level != LogLevel::Info && l.text.find(c.logged) != std::string::npos);
  EXPECT_TRUE(found) << "no warning with \"" << c.logged << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SilentResetTest,
    ::testing::Values(
        SilentReset{"EmptyFile", [](const auto& d) { prefs_test::writeFile(d / "prefs.db", ""); }, "is empty", "", 0},
        SilentReset{"OneByte", [](const auto& d) { prefs_test::writeFile(d / "prefs.db", "S"); }, "1 byte, too short",
                    "", 0},
        SilentReset{"FloatInAnIntegerKey",
                    [](const auto& d) { rawRow(d, "INSERT INTO prefs VALUES('Cash', 'float', NULL, 400.5)"); },
                    "\"Cash\" holds a float", "Cash", 0},
        SilentReset{"TextInAnIntegerKey",
                    [](const auto& d) { rawRow(d, "INSERT INTO prefs VALUES('Cash', 'int', 'lots', NULL)"); },
                    "unreadable value of \"Cash\"", "Cash", 0},
        SilentReset{"StaleJournal",
                    [](const auto& d) {
                      // A game that died inside a group of writes: its journal stays behind.
                      int status = prefs_test::runInChild([&] {
                        Log quiet;
                        quiet.setEcho(false);
                        SqlitePrefs p(d, quiet);
                        if (!p.setInt("Cash", 500)) return 1;
                        p.transaction([&] {
                          for (int i = 0; i < 300; ++i) p.setInt("filler key number " + std::to_string(i), i);
                          p.setInt("Cash", 900);
                          _exit(std::filesystem::exists(d / "prefs.db-journal") ? 0 : 2);
                        });
                        return 3;
                      });
                      ASSERT_EQ(status, 0);
                    },
                    "journal of an interrupted write", "Cash", 500}),
    [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace

// The commit listener (the browser build carries the file to IndexedDB from it) hears each write
// or group that reached the file, once, after the file has it; never a write that failed, a
// group's single writes, or a group rolled back.
TEST_F(SqlitePrefsTest, TheCommitListenerHearsEachCommitOnceAfterTheFileHasIt) {
  SqlitePrefs p(dir.path(), log);
  int commits = 0;
  std::optional<Row> seen;
  p.setCommitListener([&] {
    ++commits;
    seen = fileRow(p.file(), "Cash");
  });

  ASSERT_TRUE(p.setInt("Cash", 400));
  EXPECT_EQ(commits, 1);
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->value, 400);  // another connection already reads it from the file

  ASSERT_TRUE(p.transaction([&] {
    p.setInt("Cash", 0);
    p.setInt("T0", 1);
    EXPECT_EQ(commits, 1) << "a write inside a group is not a commit";
  }));
  EXPECT_EQ(commits, 2);
  EXPECT_EQ(seen->value, 0);

  // A group that fails (NaN is refused) and one whose body throws are rolled back: no commit.
  EXPECT_FALSE(p.transaction([&] {
    p.setInt("Cash", 999);
    p.setFloat("distance", std::nanf(""));
  }));
  EXPECT_THROW(p.transaction([&] {
    p.setInt("Cash", 777);
    throw std::runtime_error("body fails");
  }),
               std::runtime_error);
  EXPECT_FALSE(p.setFloat("distance", std::nanf("")));
  EXPECT_EQ(commits, 2);
  EXPECT_EQ(p.getInt("Cash"), 0);
}

TEST_F(SqlitePrefsTest, AStoreInMemoryOnlyTellsTheCommitListenerNothing) {
  prefs_test::writeFile(dir / "plain-file", "x");
  SqlitePrefs p(dir / "plain-file" / "carpark", log);
  ASSERT_TRUE(p.memoryOnly());
  int commits = 0;
  p.setCommitListener([&] { ++commits; });
  EXPECT_FALSE(p.setInt("Cash", 400));
  EXPECT_FALSE(p.transaction([&] { p.setInt("T0", 1); }));
  EXPECT_EQ(commits, 0);
}

// Clearing removes every row from the file (the next launch finds none), keeps the store usable,
// and is refused inside a group of writes, which then fails as a whole.
TEST_F(SqlitePrefsTest, ClearEmptiesTheFileAndIsRefusedInsideAGroup) {
  {
    SqlitePrefs p(dir.path(), log);
    for (const Stored& s : sampleValues()) ASSERT_TRUE(s.isFloat ? p.setFloat(s.key, s.f) : p.setInt(s.key, s.i));
    EXPECT_FALSE(p.transaction([&] {
      p.setInt("Cash", 1);
      EXPECT_FALSE(p.clear());
    }));
    EXPECT_EQ(p.getInt("Cash"), 123456);
    ASSERT_TRUE(p.clear());
    for (const Stored& s : sampleValues()) {
      EXPECT_FALSE(p.hasKey(s.key)) << s.key;
      EXPECT_FALSE(fileRow(p.file(), s.key)) << s.key;
    }
    ASSERT_TRUE(p.setInt("Cash", 7));
  }
  SqlitePrefs again(dir.path(), log);
  EXPECT_EQ(again.getInt("Cash"), 7);
  for (const Stored& s : sampleValues()) {
    if (std::string(s.key) != "Cash") {
      EXPECT_FALSE(again.hasKey(s.key)) << s.key;
    }
  }
}
