/*
 * Keeps integer and string settings in memory and writes the changes to an SQLite file on request.
 * Open loads the whole table into values_, and reads are answered from there without touching the
 * file. Setters and deletes change values_ at once and note the key in dirty_, while DeleteAll
 * raises clearAll_; Save has Commit replay both in one transaction and forgets them once it
 * succeeds. Destroying the store does not save, so Save must be called first. When the file cannot
 * be used, the store goes on in memory and Save reports failure.
 */
#include "platform/engine/settings_store.h"

#include <sqlite3.h>

#include <climits>
#include <system_error>

#include "platform/engine/log.h"
#include "platform/engine/sqlite_file.h"

namespace bb {
namespace {

namespace fs = std::filesystem;

// user_version of the layout below; a file with another version is not ours to read.
constexpr int kSchemaVersion = 1;
// The store runs on the frame thread: wait only briefly for another process holding the file.
constexpr int kBusyTimeoutMs = 200;

// The table and its version appear together or not at all, thanks to the transaction. The last
// part of the CHECK demands exactly one value: an integer with a NULL text compares 0 <> 1 and
// passes, two NULLs compare 1 <> 1 and fail. The typeof tests are needed because SQLite column
// types alone do not keep other kinds of value out.
constexpr const char* kCreateSchema =
    "BEGIN;"
    "CREATE TABLE settings ("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  int_value INTEGER,"
    "  text_value TEXT,"
    "  CHECK (typeof(int_value) IN ('integer', 'null') AND typeof(text_value) IN ('text', 'null')"
    "         AND (int_value IS NULL) <> (text_value IS NULL))"
    ") WITHOUT ROWID;"
    "PRAGMA user_version = 1;"  // kSchemaVersion
    "COMMIT;";

// Both value columns are overwritten, so a key that turns from string to integer loses its old
// text and still meets the CHECK. The column not in use is left unbound, which SQLite takes as
// NULL.
constexpr const char* kUpsert =
    "INSERT INTO settings (key, int_value, text_value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET int_value = excluded.int_value, text_value = excluded.text_value";
constexpr const char* kDelete = "DELETE FROM settings WHERE key = ?1";

using sqlite::CloseQuietly;
using sqlite::ColumnText;
using sqlite::Exec;
using sqlite::Outcome;
using sqlite::Query;
using sqlite::Verdict;

constexpr const char* kTables[] = {"settings"};

// Is this file a settings store we can read? `empty` tells that it holds nothing yet.
Outcome CheckLayout(sqlite3* db, bool& empty) {
  Outcome outcome = sqlite::CheckLayout(db, kTables, kSchemaVersion, empty);
  if (outcome.verdict != Verdict::Ok || empty) return outcome;

  std::vector<std::string> columns;
  outcome = Query(db, "PRAGMA table_info(settings)", [&](sqlite3_stmt* stmt) {
    // In table_info, field 1 is the name, 2 the declared type and 5 is non-zero for a primary key
    // column, so the first column reads "key TEXT key".
    columns.push_back(ColumnText(stmt, 1) + " " + ColumnText(stmt, 2) + (sqlite3_column_int(stmt, 5) ? " key" : ""));
  });
  if (outcome.verdict != Verdict::Ok) return outcome;
  const std::vector<std::string> expected = {"key TEXT key", "int_value INTEGER", "text_value TEXT"};
  // The comparison covers order and count as well: one extra column is enough for Damaged, which
  // makes Open move the file aside.
  if (columns != expected) return {Verdict::Damaged, "its settings table has unexpected columns"};
  return {};
}

// Checks the file, switches it to its journal settings and loads every value.
template <typename Values>
Outcome OpenAndLoad(const fs::path& file, sqlite3*& db, Values& values) {
  // On failure db may be open and values partly filled; the caller closes the one and clears the
  // other.
  bool empty = false;
  Outcome outcome = sqlite::Open(file, db, kBusyTimeoutMs, CheckLayout, empty);
  if (outcome.verdict != Verdict::Ok) return outcome;

  std::string journal;
  outcome = Query(db, "PRAGMA journal_mode = WAL", [&](sqlite3_stmt* stmt) { journal = ColumnText(stmt, 0); });
  if (outcome.verdict != Verdict::Ok) return outcome;
  if (journal != "wal") {
    Log::Warning("Settings store: {0} cannot use a write-ahead log, journal mode is {1}", file.string(), journal);
  }
  // FULL: every commit syncs the log before Save() returns, so it survives a power loss as well.
  outcome = Exec(db, "PRAGMA synchronous = FULL");
  if (outcome.verdict != Verdict::Ok) return outcome;
  // A new file gets its table here and has no rows to load.
  if (empty) return Exec(db, kCreateSchema);

  return Query(db, "SELECT key, int_value, text_value FROM settings", [&](sqlite3_stmt* stmt) {
    std::string key = ColumnText(stmt, 0);
    const int intType = sqlite3_column_type(stmt, 1);
    const int textType = sqlite3_column_type(stmt, 2);
    std::string problem;
    if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) {
      problem = "the key is not text";
    } else if (intType == SQLITE_INTEGER && textType == SQLITE_NULL) {
      // SQLite integers have 64 bits, so the value is read at full width and then tested:
      // 3000000000 is above INT_MAX and is ignored instead of being cut to a wrong number.
      const sqlite3_int64 value = sqlite3_column_int64(stmt, 1);
      if (value >= INT_MIN && value <= INT_MAX) {
        values.insert_or_assign(std::move(key), static_cast<int>(value));
        return;
      }
      problem = "the integer " + std::to_string(value) + " is out of range";
    } else if (intType == SQLITE_NULL && textType == SQLITE_TEXT) {
      values.insert_or_assign(std::move(key), ColumnText(stmt, 2));
      return;
    } else {
      problem = "it is neither one integer nor one string";
    }
    // Left in the file untouched: only a set or delete of this key replaces it.
    Log::Warning("Settings store: ignored the value of \"{0}\" in {1}: {2}", key, file.string(), problem);
  });
}

}  // namespace

// Leaves memoryFallback_ unset, which tells Save that having no database is intended and not a
// failure.
std::unique_ptr<SettingsStore> SettingsStore::InMemory() {
  return std::unique_ptr<SettingsStore>(new SettingsStore());
}

// Gives back a usable store in each of its outcomes; failures are logged and end in fallBack.
std::unique_ptr<SettingsStore> SettingsStore::Open(const std::filesystem::path& file) {
  std::unique_ptr<SettingsStore> store(new SettingsStore());
  store->file_ = file;
  auto fallBack = [&store] {
    // A load that failed midway may have left some values, and a partial set must not pass for the
    // real settings.
    store->values_.clear();
    store->memoryFallback_ = true;
    return std::move(store);
  };

  std::error_code ec;
  const fs::path folder = file.parent_path();
  // The error_code form reports failure without throwing. With a bare file name there is no folder
  // to create and ec stays clear.
  if (!folder.empty()) fs::create_directories(folder, ec);
  if (ec) {
    Log::Error("Settings store: cannot create the folder {0} ({1}); settings are kept in memory only",
               folder.string(), ec.message());
    return fallBack();
  }

  sqlite3* db = nullptr;
  Outcome outcome = OpenAndLoad(file, db, store->values_);
  if (outcome.verdict == Verdict::Damaged) {
    // The connection is closed before the file is moved, as its handle would otherwise still be on
    // the file.
    CloseQuietly(db);
    store->values_.clear();
    fs::path movedTo;
    std::string error;
    if (!sqlite::MoveAside(file, movedTo, error)) {
      Log::Error("Settings store: {0} is damaged ({1}) and could not be moved aside ({2}); settings are kept in memory only",
                 file.string(), outcome.reason, error);
      return fallBack();
    }
    Log::Error("Settings store: {0} is damaged ({1}); moved it to {2} and started with empty settings",
               file.string(), outcome.reason, movedTo.string());
    // One more try, now that the damaged file is out of the way. A second failure of whatever kind
    // goes to the memory fallback below.
    outcome = OpenAndLoad(file, db, store->values_);
  }
  if (outcome.verdict != Verdict::Ok) {
    CloseQuietly(db);
    Log::Error("Settings store: cannot use {0} ({1}); settings are kept in memory only", file.string(), outcome.reason);
    return fallBack();
  }

  // Both statements live as long as the store and are reused for each key written, which is what
  // the persistent flag tells SQLite to expect.
  if (sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &store->upsert_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v3(db, kDelete, -1, SQLITE_PREPARE_PERSISTENT, &store->remove_, nullptr) != SQLITE_OK) {
    Log::Error("Settings store: cannot use {0} ({1}); settings are kept in memory only", file.string(),
               std::string(sqlite3_errmsg(db)));
    // If the first prepare failed, the second was not tried; finalizing a null statement does
    // nothing. Nulling the pointers afterwards keeps the destructor from finalizing them again.
    sqlite3_finalize(store->upsert_);
    sqlite3_finalize(store->remove_);
    store->upsert_ = store->remove_ = nullptr;
    CloseQuietly(db);
    return fallBack();
  }
  store->db_ = db;
  return store;
}

SettingsStore::~SettingsStore() { CloseDatabase(); }

void SettingsStore::CloseDatabase() {
  // Statements go before the connection, since SQLite does not fully close one that still has
  // statements.
  sqlite3_finalize(upsert_);
  sqlite3_finalize(remove_);
  upsert_ = remove_ = nullptr;
  CloseQuietly(db_);
}

// A string stored under the key counts as absent: it is not converted, and the default comes back.
int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
  const auto found = values_.find(key);
  if (found == values_.end()) return defaultValue;
  const int* value = std::get_if<int>(&found->second);
  return value ? *value : defaultValue;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const auto found = values_.find(key);
  if (found != values_.end()) {
    if (const auto* value = std::get_if<std::string>(&found->second)) return *value;
  }
  return std::string(defaultValue);
}

void SettingsStore::SetInt(std::string_view key, int value) {
  const auto found = values_.find(key);
  if (found != values_.end()) {
    // Writing the same value again leaves nothing to save. When the key held a string, old is null
    // and the integer replaces it.
    if (const int* old = std::get_if<int>(&found->second); old && *old == value) return;
    found->second = value;
  } else {
    values_.emplace(std::string(key), value);
  }
  MarkChanged(key);
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
  const auto found = values_.find(key);
  if (found != values_.end()) {
    if (const auto* old = std::get_if<std::string>(&found->second); old && *old == value) return;
    found->second = std::string(value);
  } else {
    values_.emplace(std::string(key), std::string(value));
  }
  MarkChanged(key);
}

bool SettingsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

bool SettingsStore::IsInt(std::string_view key) const {
  const auto found = values_.find(key);
  return found != values_.end() && std::holds_alternative<int>(found->second);
}

void SettingsStore::DeleteKey(std::string_view key) {
  const auto found = values_.find(key);
  if (found == values_.end()) return;
  values_.erase(found);
  // The key is now in dirty_ but not in values_, which Commit reads as a row to delete.
  MarkChanged(key);
}

void SettingsStore::DeleteAll() {
  values_.clear();
  // Earlier single changes are covered by emptying the table. Keys set after this are noted anew
  // and written after the wipe.
  dirty_.clear();
  clearAll_ = true;
}

void SettingsStore::MarkChanged(std::string_view key) {
  if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

bool SettingsStore::Save() {
  if (!HasUnsavedChanges()) return true;
  if (!db_) {
    if (!memoryFallback_) {
      // A store meant for memory has nowhere to write, so its pending marks are dropped and the
      // save counts as done.
      dirty_.clear();
      clearAll_ = false;
      return true;
    }
    // Warns once per store, though each further Save with changes still returns false.
    if (!fallbackReported_) {
      Log::Warning("Settings store: changes not saved, {0} cannot be used; they are kept in memory only",
                   file_.string());
      fallbackReported_ = true;
    }
    return false;
  }
  if (!Commit()) return false;
  // Reached after a successful commit only; after a failed one the marks stay, so the next Save
  // tries the same changes again.
  dirty_.clear();
  clearAll_ = false;
  return true;
}

bool SettingsStore::Commit() {
  std::string failure;
  auto fail = [&](const std::string& step) {
    // The message is copied at once, because the later ROLLBACK would replace it.
    failure = step + ": " + sqlite3_errmsg(db_);
    return false;
  };
  auto bindText = [](sqlite3_stmt* stmt, int index, std::string_view text) {
    // SQLITE_STATIC makes no copy, so the text must outlive the step. It does: keys sit in dirty_
    // and strings in values_, and neither changes during the loop.
    return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
  };
  auto write = [&]() -> bool {
    // IMMEDIATE takes the write lock at the start, so another writer shows up here and not after
    // part of the work.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("begin");
    // Must precede the loop, or it would erase the rows just written.
    if (clearAll_ && sqlite3_exec(db_, "DELETE FROM settings", nullptr, nullptr, nullptr) != SQLITE_OK) {
      return fail("delete all");
    }
    for (const std::string& key : dirty_) {
      const auto found = values_.find(key);
      // A key set and deleted again before any save has no row; deleting it matches nothing and
      // still ends in SQLITE_DONE.
      sqlite3_stmt* stmt = found == values_.end() ? remove_ : upsert_;
      sqlite3_reset(stmt);
      // A reset keeps old bindings. Without this, an integer written after a string would carry
      // that string in ?3 and break the CHECK.
      sqlite3_clear_bindings(stmt);
      int rc = bindText(stmt, 1, key);
      if (rc == SQLITE_OK && found != values_.end()) {
        if (const int* value = std::get_if<int>(&found->second)) {
          rc = sqlite3_bind_int(stmt, 2, *value);
        } else {
          rc = bindText(stmt, 3, std::get<std::string>(found->second));
        }
      }
      if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
      // Ends the statement before COMMIT and lets go of the bound text; rc already holds the
      // result of the step.
      sqlite3_reset(stmt);
      if (rc != SQLITE_DONE) return fail("write \"" + key + "\"");
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("commit");
    return true;
  };
  if (write()) return true;
  // The transaction either committed whole or not at all; roll back whatever is still open.
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  Log::Error("Settings store: could not save {0} ({1}); the changes stay pending", file_.string(), failure);
  return false;
}

std::vector<std::string> SettingsStore::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(values_.size());
  for (const auto& [key, value] : values_) keys.push_back(key);
  return keys;
}

// The integer 5 and the string "5" read the same here; IsInt tells them apart.
std::optional<std::string> SettingsStore::Describe(std::string_view key) const {
  const auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  if (const int* value = std::get_if<int>(&found->second)) return std::to_string(*value);
  return std::get<std::string>(found->second);
}

}  // namespace bb
