#pragma once
// The preferences store kept in one SQLite file, prefs.db, in the data folder.
//
// Every write is committed (journal mode DELETE, synchronous EXTRA) before the call returns, so a
// crash or a killed process never loses a write that was reported done. Reads are served from an
// in-memory copy that changes only after the file did. A damaged file is set aside with its journal
// and the game starts over with every value that could still be read from it (the rest at their
// defaults). A folder where no file can be kept, or a healthy file this process may not open,
// leaves the store running from memory only (the file untouched), and every write then reports
// false.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqlitePrefs : public Prefs {
 public:
  SqlitePrefs(const std::filesystem::path& dataFolder, Log& log);
  ~SqlitePrefs() override;
  SqlitePrefs(const SqlitePrefs&) = delete;
  SqlitePrefs& operator=(const SqlitePrefs&) = delete;

  int getInt(std::string_view key) const override;
  float getFloat(std::string_view key, float defaultValue) const override;
  bool hasKey(std::string_view key) const override;
  bool setInt(std::string_view key, int value) override;
  bool setFloat(std::string_view key, float value) override;
  // A body that throws rolls the group back and the exception propagates. A failed write inside
  // fails the whole group, nested groups included; later writes in the group are refused.
  bool transaction(const std::function<void()>& body) override;
  // Not inside a group of writes (refused there, false).
  bool clear() override;
  uint64_t changes() const override { return changes_; }

  // The file behind the store (prefs.db in the data folder).
  const std::filesystem::path& file() const { return file_; }
  // True when no file could be opened: values last for this run only and writes report false.
  bool memoryOnly() const { return db_ == nullptr; }
  // Why the file could not be used, when memoryOnly().
  const std::string& memoryOnlyReason() const { return memoryOnlyReason_; }

  static constexpr const char* kFileName = "prefs.db";

  // Called after every write or group of writes that reached the file, before the call that
  // made it returns: where the file lives on storage of its own (a browser's IndexedDB) the
  // listener carries it there.
  void setCommitListener(std::function<void()> listener) { commitListener_ = std::move(listener); }

 private:
  uint64_t changes_ = freshChange();
  struct Value {
    bool isFloat = false;
    int i = 0;
    float f = 0;
  };
  using ValueMap = std::map<std::string, Value, std::less<>>;

  struct DbCloser {
    void operator()(sqlite3* db) const;
  };
  struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const;
  };
  using Db = std::unique_ptr<sqlite3, DbCloser>;
  using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

  // Outcome of trying to open the file.
  enum class OpenResult { Ok, Damaged, Unavailable };

  // What could be read back from a damaged file.
  struct Salvage {
    ValueMap values;
    size_t lost = 0;              // rows found that hold no readable value
    bool unreadableRest = false;  // the scan stopped at damage, so more may have been lost
  };

  void open();
  OpenResult tryOpen(std::string& reason);
  bool loadValues(std::string& reason);
  Salvage salvage(const std::filesystem::path& damaged);
  static std::optional<std::pair<std::string, Value>> readRow(sqlite3_stmt* row);
  bool setAside(std::string& newName);
  void closeDb();
  bool exec(sqlite3_stmt* s);
  bool write(std::string_view key, const Value& v);
  void rollback();
  const Value* find(std::string_view key) const;
  // Logs, once a key, a read that finds a value of the other type than it asks for.
  void reportMistyped(std::string_view key, bool heldFloat) const;
  static void put(ValueMap& map, std::string_view key, const Value& v);

  std::filesystem::path file_;
  Log& log_;
  ValueMap values_;   // what the file holds
  ValueMap pending_;  // writes of the open transaction, not yet committed
  int depth_ = 0;     // nesting depth of transaction()
  bool groupFailed_ = false;
  std::string memoryOnlyReason_;
  mutable std::set<std::string, std::less<>> mistyped_;  // keys whose wrong-type read was logged
  std::function<void()> commitListener_;
  void committed() {
    if (commitListener_) commitListener_();
  }

  // The statements come after the connection so that they are finalized before it closes.
  Db db_;
  Stmt upsertInt_;
  Stmt upsertFloat_;
  Stmt begin_;
  Stmt commit_;
  Stmt rollback_;
};

}  // namespace engine
