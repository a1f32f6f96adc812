#include "engine/prefs/SqlitePrefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <system_error>

namespace engine {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK (type IN ('int', 'float')),"
    " int_value INTEGER,"
    " float_value REAL)";

constexpr const char* kUpsertInt =
    "INSERT INTO prefs(key, type, int_value, float_value) VALUES (?1, 'int', ?2, NULL)"
    " ON CONFLICT(key) DO UPDATE SET type = excluded.type, int_value = excluded.int_value,"
    " float_value = excluded.float_value";

constexpr const char* kUpsertFloat =
    "INSERT INTO prefs(key, type, int_value, float_value) VALUES (?1, 'float', NULL, ?2)"
    " ON CONFLICT(key) DO UPDATE SET type = excluded.type, int_value = excluded.int_value,"
    " float_value = excluded.float_value";

std::string quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

// Local time as 20240131-235959, for the name of a set-aside file.
std::string timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Smallest file that can hold a store: SQLite's header alone is 100 bytes.
constexpr std::uintmax_t kHeaderSize = 100;

// The file's content is at fault (rather than the folder, permissions, a lock or the disk), so a
// fresh file in its place has a chance to work. inTheWay: something that is not a regular file
// stands at the store's path.
bool isDamage(int rc, bool inTheWay) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_ERROR:  // a table that is not ours: wrong columns, wrong types
    case SQLITE_SCHEMA:
    case SQLITE_MISMATCH:
    case SQLITE_CONSTRAINT:
      return true;
    case SQLITE_CANTOPEN:
      // A regular file that cannot be opened is kept out by permissions or the disk, which a
      // fresh file would not mend; a directory or a device in its place is never a store.
      return inTheWay;
    default:
      return false;
  }
}

// A path as an SQLite URI file name: the characters URIs give a meaning of their own are escaped.
std::string uriPath(const std::string& path) {
  std::string out = "file:";
  for (unsigned char c : path) {
    if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

void SqlitePrefs::DbCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void SqlitePrefs::StmtFinalizer::operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }

SqlitePrefs::SqlitePrefs(const std::filesystem::path& dataFolder, Log& log) : file_(dataFolder / kFileName), log_(log) {
  open();
}

SqlitePrefs::~SqlitePrefs() { closeDb(); }

void SqlitePrefs::closeDb() {
  upsertInt_.reset();
  upsertFloat_.reset();
  begin_.reset();
  commit_.reset();
  rollback_.reset();
  db_.reset();
}

void SqlitePrefs::open() {
  std::string reason;
  OpenResult r = tryOpen(reason);
  if (r == OpenResult::Ok) return;
  closeDb();
  values_.clear();

  if (r == OpenResult::Damaged) {
    std::string asideName;
    if (setAside(asideName)) {
      // What still reads back from the damaged file goes into the fresh one; only the rest falls
      // back to defaults.
      const Salvage saved = salvage(file_.parent_path() / asideName);
      log_.error("prefs: " + file_.string() + " is damaged (" + reason + "); set aside as " + asideName +
                 (saved.values.empty() ? "; starting with defaults" : "; starting with what could be read from it"));
      r = tryOpen(reason);
      if (r == OpenResult::Ok) {
        if (saved.values.empty() && saved.lost == 0) return;
        bool stored = transaction([&] {
          for (const auto& [k, v] : saved.values) write(k, v);
        });
        std::string line = "prefs: kept " + std::to_string(saved.values.size()) +
                           " values of the damaged store, lost " + std::to_string(saved.lost);
        if (saved.unreadableRest) line += " and whatever was beyond the damage";
        if (stored) {
          log_.warning(line);
        } else {
          values_ = saved.values;  // the run goes on with them, though they could not be saved
          log_.error(line + "; they could not be written to the fresh store");
        }
        return;
      }
      closeDb();
      values_.clear();
    } else {
      reason += "; could not set it aside: " + asideName;
    }
  }
  memoryOnlyReason_ = reason;
  log_.error("prefs: cannot use " + file_.string() + " (" + reason +
             "); keeping preferences in memory only, nothing will be saved");
}

SqlitePrefs::OpenResult SqlitePrefs::tryOpen(std::string& reason) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(file_, ec);
  const bool existed = fs::exists(status);
  const bool inTheWay = existed && !fs::is_regular_file(status);
  if (existed && !inTheWay) {
    // SQLite takes a file too short for its header as a new, empty store and writes over it.
    const std::uintmax_t size = fs::file_size(file_, ec);
    if (!ec && size == 0) {
      log_.warning("prefs: " + file_.string() + " is empty (0 bytes); starting with defaults");
    } else if (!ec && size < kHeaderSize) {
      reason = std::to_string(size) + (size == 1 ? " byte" : " bytes") + ", too short to be a store";
      return OpenResult::Damaged;
    }
    // Only a write cut short leaves a journal behind (each commit deletes its own): opening the
    // store plays it back, undoing that unfinished write.
    const fs::path journal = file_.string() + "-journal";
    if (fs::is_regular_file(journal, ec) && fs::file_size(journal, ec) > 0 && !ec)
      log_.warning("prefs: found the journal of an interrupted write beside " + file_.string() +
                   "; rolling that write back");
  }

  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(file_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  db_.reset(raw);  // a handle comes back even when opening failed, and must be closed
  auto fail = [&](int code) {
    reason = db_ ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(code);
    if ((code & 0xff) == SQLITE_CANTOPEN && existed && !inTheWay) {
      // Name what kept the file (or its journal) out, as the system tells it.
      int fd = ::open(file_.c_str(), O_RDWR | O_CLOEXEC);
      if (fd < 0)
        reason += std::string(": ") + std::strerror(errno);
      else
        ::close(fd);
    }
    return isDamage(code, inTheWay) ? OpenResult::Damaged : OpenResult::Unavailable;
  };
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_extended_result_codes(db_.get(), 1);
  // A second copy of the game holding the file briefly should not cost this one its saves.
  sqlite3_busy_timeout(db_.get(), 2000);

  // integrity_check reads every page, which also rolls back a journal left by a killed process.
  sqlite3_stmt* check = nullptr;
  rc = sqlite3_prepare_v2(db_.get(), "PRAGMA integrity_check", -1, &check, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  Stmt checkStmt(check);
  rc = sqlite3_step(check);
  if (rc != SQLITE_ROW) return fail(rc);
  const char* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
  if (verdict == nullptr || std::string_view(verdict) != "ok") {
    reason = std::string("integrity check: ") + (verdict ? verdict : "no answer");
    return OpenResult::Damaged;
  }
  checkStmt.reset();

  // No WAL: the packaged SQLite has a WAL-reset bug with two writers. EXTRA also syncs the folder
  // after the journal is deleted, so a commit survives power loss once it has returned.
  rc = sqlite3_exec(db_.get(), "PRAGMA journal_mode=DELETE; PRAGMA synchronous=EXTRA;", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  rc = sqlite3_exec(db_.get(), kSchema, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc);

  struct {
    Stmt& stmt;
    const char* sql;
  } statements[] = {{upsertInt_, kUpsertInt},
                    {upsertFloat_, kUpsertFloat},
                    {begin_, "BEGIN IMMEDIATE"},
                    {commit_, "COMMIT"},
                    {rollback_, "ROLLBACK"}};
  for (auto& s : statements) {
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v3(db_.get(), s.sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    s.stmt.reset(st);
  }

  if (!loadValues(reason)) return OpenResult::Damaged;
  return OpenResult::Ok;
}

// A row of the prefs table as the store wrote it, or nothing when it holds something else: a
// value of another type than its row declares, an integer beyond int, an unknown type.
std::optional<std::pair<std::string, SqlitePrefs::Value>> SqlitePrefs::readRow(sqlite3_stmt* row) {
  const char* k = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
  std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(row, 0)));
  const char* t = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
  const std::string_view type = t ? t : "";
  if (k != nullptr && type == "int" && sqlite3_column_type(row, 2) == SQLITE_INTEGER) {
    sqlite3_int64 v = sqlite3_column_int64(row, 2);
    if (v >= INT_MIN && v <= INT_MAX) return std::pair{std::move(key), Value{false, static_cast<int>(v), 0}};
  } else if (k != nullptr && type == "float" && sqlite3_column_type(row, 3) == SQLITE_FLOAT) {
    return std::pair{std::move(key), Value{true, 0, static_cast<float>(sqlite3_column_double(row, 3))}};
  }
  return std::nullopt;
}

constexpr const char* kSelectAll = "SELECT key, type, int_value, float_value FROM prefs";

bool SqlitePrefs::loadValues(std::string& reason) {
  values_.clear();
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db_.get(), kSelectAll, -1, &raw, nullptr);
  if (rc != SQLITE_OK) {
    reason = sqlite3_errmsg(db_.get());
    return false;
  }
  Stmt select(raw);
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    if (auto row = readRow(raw)) {
      values_.emplace(std::move(row->first), row->second);
      continue;
    }
    // Not something this store writes; the key reads as absent rather than as a made-up value.
    const char* k = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
    log_.warning("prefs: ignoring unreadable value of " + quoted(k ? k : "") + " in " + file_.string() +
                 "; it reads as its default");
  }
  if (rc != SQLITE_DONE) {
    reason = sqlite3_errmsg(db_.get());
    return false;
  }
  return true;
}

SqlitePrefs::Salvage SqlitePrefs::salvage(const std::filesystem::path& damaged) {
  Salvage out;
  // Immutable and read-only: the damaged file is kept exactly as it was found.
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2((uriPath(damaged.string()) + "?mode=ro&immutable=1").c_str(), &raw,
                           SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  Db db(raw);
  if (rc != SQLITE_OK) return out;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db.get(), kSelectAll, -1, &st, nullptr) != SQLITE_OK) return out;
  Stmt select(st);
  // A plain scan walks the table's own pages, so damage confined to the key index costs nothing.
  size_t seen = 0;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    ++seen;
    if (auto row = readRow(st))
      out.values.insert_or_assign(std::move(row->first), row->second);
    else
      ++out.lost;
  }
  out.unreadableRest = rc != SQLITE_DONE;
  select.reset();
  // The key index counts the rows too; where it knows of more than the scan reached, those are lost.
  if (sqlite3_prepare_v2(db.get(), "SELECT count(*) FROM prefs", -1, &st, nullptr) == SQLITE_OK) {
    Stmt count(st);
    if (sqlite3_step(st) == SQLITE_ROW) {
      const sqlite3_int64 n = sqlite3_column_int64(st, 0);
      if (n > static_cast<sqlite3_int64>(seen)) out.lost += static_cast<size_t>(n) - seen;
    }
  }
  return out;
}

bool SqlitePrefs::setAside(std::string& newName) {
  namespace fs = std::filesystem;
  const fs::path folder = file_.parent_path();
  const std::string base = file_.filename().string() + ".broken-" + timestamp();
  fs::path target = folder / base;
  std::error_code ec;
  for (int n = 2;
       fs::exists(fs::symlink_status(target, ec)) || fs::exists(fs::symlink_status(target.string() + "-journal", ec));
       ++n)
    target = folder / (base + "-" + std::to_string(n));
  newName = target.filename().string();

  fs::rename(file_, target, ec);
  if (ec) {
    newName = target.string() + ": " + ec.message();
    return false;
  }
  // The journal follows under the name SQLite looks for next to the renamed file, so that the file
  // set aside can still be opened and rolled back by hand.
  const fs::path journal = file_.string() + "-journal";
  if (fs::exists(fs::symlink_status(journal, ec))) {
    fs::rename(journal, target.string() + "-journal", ec);
    if (ec) {
      // A stale journal next to a fresh file would be played back into it.
      newName = journal.string() + ": " + ec.message();
      return false;
    }
  }
  return true;
}

bool SqlitePrefs::exec(sqlite3_stmt* s) {
  int rc = sqlite3_step(s);
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

void SqlitePrefs::rollback() {
  if (!db_ || sqlite3_get_autocommit(db_.get())) return;  // SQLite may already have rolled back
  if (!exec(rollback_.get()))
    log_.error(std::string("prefs: could not roll back a group of writes: ") + sqlite3_errmsg(db_.get()));
}

const SqlitePrefs::Value* SqlitePrefs::find(std::string_view key) const {
  if (depth_ > 0) {
    auto it = pending_.find(key);
    if (it != pending_.end()) return &it->second;
  }
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

void SqlitePrefs::put(ValueMap& map, std::string_view key, const Value& v) {
  auto it = map.find(key);
  if (it != map.end())
    it->second = v;
  else
    map.emplace(std::string(key), v);
}

void SqlitePrefs::reportMistyped(std::string_view key, bool heldFloat) const {
  // Once a key a run: a reader may ask every frame.
  if (mistyped_.find(key) != mistyped_.end()) return;
  mistyped_.emplace(key);
  log_.warning("prefs: " + quoted(key) +
               (heldFloat ? " holds a float where an integer is read; it reads as 0"
                          : " holds an integer where a float is read; it reads as the default"));
}

int SqlitePrefs::getInt(std::string_view key) const {
  const Value* v = find(key);
  if (v == nullptr) return 0;
  if (v->isFloat) {
    reportMistyped(key, true);
    return 0;
  }
  return v->i;
}

float SqlitePrefs::getFloat(std::string_view key, float defaultValue) const {
  const Value* v = find(key);
  if (v == nullptr) return defaultValue;
  if (!v->isFloat) {
    reportMistyped(key, false);
    return defaultValue;
  }
  return v->f;
}

bool SqlitePrefs::hasKey(std::string_view key) const { return find(key) != nullptr; }

bool SqlitePrefs::setInt(std::string_view key, int value) {
  changes_ = freshChange();
  return write(key, Value{false, value, 0});
}

bool SqlitePrefs::setFloat(std::string_view key, float value) {
  changes_ = freshChange();
  if (std::isnan(value)) {
    log_.error("prefs: refusing to store NaN as " + quoted(key));
    if (depth_ > 0) groupFailed_ = true;
    return false;
  }
  return write(key, Value{true, 0, value});
}

bool SqlitePrefs::write(std::string_view key, const Value& v) {
  ValueMap& target = depth_ > 0 ? pending_ : values_;
  if (!db_) {
    // Memory only: the value lasts for this run so that play stays consistent, but it is not saved.
    put(target, key, v);
    log_.error("prefs: " + quoted(key) + " not saved (no preferences file)");
    if (depth_ > 0) groupFailed_ = true;
    return false;
  }
  if (depth_ > 0 && groupFailed_) {
    log_.error("prefs: " + quoted(key) + " not saved (its group of writes already failed)");
    return false;
  }
  sqlite3_stmt* s = v.isFloat ? upsertFloat_.get() : upsertInt_.get();
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (v.isFloat)
    sqlite3_bind_double(s, 2, v.f);
  else
    sqlite3_bind_int(s, 2, v.i);
  int rc = sqlite3_step(s);
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  if (rc != SQLITE_DONE) {
    log_.error("prefs: could not save " + quoted(key) + ": " + sqlite3_errstr(rc) + " (" + sqlite3_errmsg(db_.get()) +
               ")");
    if (depth_ > 0) groupFailed_ = true;
    return false;
  }
  put(target, key, v);
  if (depth_ == 0) committed();
  return true;
}

bool SqlitePrefs::transaction(const std::function<void()>& body) {
  // However the group ends (kept, failed, rolled back by a throw), what reads see may have changed.
  struct Ended {
    SqlitePrefs& store;
    ~Ended() { store.changes_ = freshChange(); }
  } ended{*this};
  if (depth_ > 0) {
    // Joins the group already open: its writes land or fail with the outer ones.
    ++depth_;
    try {
      body();
    } catch (...) {
      --depth_;
      groupFailed_ = true;
      throw;
    }
    --depth_;
    return !groupFailed_;
  }

  pending_.clear();
  groupFailed_ = false;
  if (db_ && !exec(begin_.get())) {
    // The body still runs, as the game expects, but none of its writes is accepted.
    log_.error(std::string("prefs: could not start a group of writes: ") + sqlite3_errmsg(db_.get()));
    groupFailed_ = true;
  }
  depth_ = 1;
  try {
    body();
  } catch (...) {
    depth_ = 0;
    rollback();
    pending_.clear();
    throw;
  }
  depth_ = 0;

  auto accept = [this] {
    for (auto& [k, v] : pending_) put(values_, k, v);
    pending_.clear();
  };
  if (!db_) {
    // A group that cannot be saved is not kept either, as a failed group never is: its caller
    // reports "nothing changed" and must be right (a purchase would otherwise take the cash for
    // the run while the shop still shows the item locked).
    pending_.clear();
    log_.error("prefs: a group of writes could not be saved (the store runs in memory only); none of it was kept");
    return false;
  }
  if (groupFailed_) {
    rollback();
    pending_.clear();
    log_.error("prefs: a group of writes failed; none of it was saved");
    return false;
  }
  if (!exec(commit_.get())) {
    log_.error(std::string("prefs: could not commit a group of writes: ") + sqlite3_errmsg(db_.get()) +
               "; none of it was saved");
    rollback();
    pending_.clear();
    return false;
  }
  accept();
  committed();
  return true;
}

bool SqlitePrefs::clear() {
  changes_ = freshChange();
  if (depth_ > 0) {
    log_.error("prefs: cannot clear the store inside a group of writes");
    groupFailed_ = true;
    return false;
  }
  mistyped_.clear();
  if (!db_) {
    // Memory only: the run starts over as well, though nothing could be saved either way.
    values_.clear();
    log_.error("prefs: store cleared for this run only (no preferences file)");
    return false;
  }
  char* err = nullptr;
  if (sqlite3_exec(db_.get(), "DELETE FROM prefs", nullptr, nullptr, &err) != SQLITE_OK) {
    log_.error(std::string("prefs: could not clear the store: ") + (err ? err : "unknown error"));
    sqlite3_free(err);
    return false;
  }
  values_.clear();
  log_.info("prefs: every key removed");
  return true;
}

}  // namespace engine
