#include "platform/engine/settings_store.h"

#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>

#include "platform/engine/log.h"

namespace bb {
namespace {

namespace fs = std::filesystem;

// user_version of the layout below; a file with another version is not ours to read.
constexpr int kSchemaVersion = 1;
// The store runs on the frame thread: wait only briefly for another process holding the file.
constexpr int kBusyTimeoutMs = 200;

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

constexpr const char* kUpsert =
    "INSERT INTO settings (key, int_value, text_value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET int_value = excluded.int_value, text_value = excluded.text_value";
constexpr const char* kDelete = "DELETE FROM settings WHERE key = ?1";

enum class Verdict { Ok, Damaged, Unusable };

struct Outcome {
  Verdict verdict = Verdict::Ok;
  std::string reason;
};

// Codes that say the bytes are wrong rather than that the file cannot be reached.
bool IsDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

Outcome Failure(sqlite3* db, int rc) {
  std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return {IsDamage(rc) ? Verdict::Damaged : Verdict::Unusable, std::move(reason)};
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

// Runs a query and hands each row to `row`; returns the outcome of the first failing step.
template <typename RowFn>
Outcome Query(sqlite3* db, const char* sql, RowFn row) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) {
    Outcome failure = Failure(db, rc);
    sqlite3_finalize(stmt);
    return failure;
  }
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) row(stmt);
  Outcome outcome = rc == SQLITE_DONE ? Outcome{} : Failure(db, rc);
  sqlite3_finalize(stmt);
  return outcome;
}

Outcome Exec(sqlite3* db, const char* sql) {
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  return rc == SQLITE_OK ? Outcome{} : Failure(db, rc);
}

// Is this file a settings store we can read? `empty` tells that it holds nothing yet.
Outcome CheckLayout(sqlite3* db, bool& empty) {
  std::vector<std::string> problems;
  Outcome outcome = Query(db, "PRAGMA integrity_check", [&](sqlite3_stmt* stmt) {
    problems.push_back(ColumnText(stmt, 0));
  });
  if (outcome.verdict != Verdict::Ok) return outcome;
  if (problems.size() != 1 || problems[0] != "ok") {
    return {Verdict::Damaged, "failed the integrity check: " + (problems.empty() ? "" : problems[0])};
  }

  int objects = 0;
  bool hasTable = false;
  outcome = Query(db, "SELECT type, name FROM sqlite_master", [&](sqlite3_stmt* stmt) {
    ++objects;
    if (ColumnText(stmt, 0) == "table" && ColumnText(stmt, 1) == "settings") hasTable = true;
  });
  if (outcome.verdict != Verdict::Ok) return outcome;
  empty = objects == 0;
  if (empty) return {};
  if (!hasTable) return {Verdict::Damaged, "it holds no settings table"};

  int version = -1;
  outcome = Query(db, "PRAGMA user_version", [&](sqlite3_stmt* stmt) { version = sqlite3_column_int(stmt, 0); });
  if (outcome.verdict != Verdict::Ok) return outcome;
  if (version != kSchemaVersion) {
    return {Verdict::Damaged, "unknown layout version " + std::to_string(version)};
  }

  std::vector<std::string> columns;
  outcome = Query(db, "PRAGMA table_info(settings)", [&](sqlite3_stmt* stmt) {
    columns.push_back(ColumnText(stmt, 1) + " " + ColumnText(stmt, 2) + (sqlite3_column_int(stmt, 5) ? " key" : ""));
  });
  if (outcome.verdict != Verdict::Ok) return outcome;
  const std::vector<std::string> expected = {"key TEXT key", "int_value INTEGER", "text_value TEXT"};
  if (columns != expected) return {Verdict::Damaged, "its settings table has unexpected columns"};
  return {};
}

// Rejects a file that is plainly no database before SQLite opens it, so that not even its journal
// files are touched (SQLite would rebuild the shared-memory index of a log lying beside it).
Outcome CheckHeader(const fs::path& file) {
  static constexpr char kMagic[] = "SQLite format 3";  // 16 bytes with its terminating NUL
  std::error_code ec;
  if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) == 0 || ec) return {};
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) return {};  // SQLite reports why
  char header[sizeof kMagic] = {};
  const size_t read = std::fread(header, 1, sizeof header, in);
  std::fclose(in);
  if (read == sizeof header && std::memcmp(header, kMagic, sizeof header) == 0) return {};
  return {Verdict::Damaged, "file is not a database"};
}

// Checks the file, switches it to its journal settings and loads every value.
template <typename Values>
Outcome OpenAndLoad(const fs::path& file, sqlite3*& db, Values& values) {
  if (Outcome header = CheckHeader(file); header.verdict != Verdict::Ok) return header;
  const int rc = sqlite3_open_v2(file.c_str(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX |
                                     SQLITE_OPEN_EXRESCODE,
                                 nullptr);
  if (rc != SQLITE_OK) return Failure(db, rc);
  // Until the file has passed its checks, closing must not fold its log into it.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);

  bool empty = false;
  Outcome outcome = CheckLayout(db, empty);
  if (outcome.verdict != Verdict::Ok) return outcome;
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

  std::string journal;
  outcome = Query(db, "PRAGMA journal_mode = WAL", [&](sqlite3_stmt* stmt) { journal = ColumnText(stmt, 0); });
  if (outcome.verdict != Verdict::Ok) return outcome;
  if (journal != "wal") {
    Log::Warning("Settings store: {0} cannot use a write-ahead log, journal mode is {1}", file.string(), journal);
  }
  // FULL: every commit syncs the log before Save() returns, so it survives a power loss as well.
  outcome = Exec(db, "PRAGMA synchronous = FULL");
  if (outcome.verdict != Verdict::Ok) return outcome;
  if (empty) return Exec(db, kCreateSchema);

  return Query(db, "SELECT key, int_value, text_value FROM settings", [&](sqlite3_stmt* stmt) {
    std::string key = ColumnText(stmt, 0);
    const int intType = sqlite3_column_type(stmt, 1);
    const int textType = sqlite3_column_type(stmt, 2);
    std::string problem;
    if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) {
      problem = "the key is not text";
    } else if (intType == SQLITE_INTEGER && textType == SQLITE_NULL) {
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

std::string Timestamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
  return fs::path(file.string() + std::string(suffix));
}

// Renames a damaged file and its journal files to "<file>.corrupt-<time>" (plus "-1", "-2"… when
// taken); the companions keep their suffixes so the pair can still be opened together.
bool MoveAside(const fs::path& file, fs::path& movedTo, std::string& error) {
  const std::string base = file.string() + ".corrupt-" + Timestamp();
  std::error_code ec;
  for (int attempt = 0;; ++attempt) {
    movedTo = attempt == 0 ? fs::path(base) : fs::path(base + "-" + std::to_string(attempt));
    bool taken = fs::exists(fs::symlink_status(movedTo, ec));
    for (const char* suffix : kCompanions) taken = taken || fs::exists(fs::symlink_status(WithSuffix(movedTo, suffix), ec));
    if (!taken) break;
  }
  fs::rename(file, movedTo, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  for (const char* suffix : kCompanions) {
    const fs::path companion = WithSuffix(file, suffix);
    if (!fs::exists(fs::symlink_status(companion, ec))) continue;
    fs::rename(companion, WithSuffix(movedTo, suffix), ec);
    if (ec) {
      // A stale log left next to a fresh file would be replayed into it.
      error = "could not move " + companion.string() + ": " + ec.message();
      return false;
    }
  }
  return true;
}

void CloseQuietly(sqlite3*& db) {
  if (db) sqlite3_close_v2(db);
  db = nullptr;
}

}  // namespace

std::unique_ptr<SettingsStore> SettingsStore::InMemory() {
  return std::unique_ptr<SettingsStore>(new SettingsStore());
}

std::unique_ptr<SettingsStore> SettingsStore::Open(const std::filesystem::path& file) {
  std::unique_ptr<SettingsStore> store(new SettingsStore());
  store->file_ = file;
  auto fallBack = [&store] {
    store->values_.clear();
    store->memoryFallback_ = true;
    return std::move(store);
  };

  std::error_code ec;
  const fs::path folder = file.parent_path();
  if (!folder.empty()) fs::create_directories(folder, ec);
  if (ec) {
    Log::Error("Settings store: cannot create the folder {0} ({1}); settings are kept in memory only",
               folder.string(), ec.message());
    return fallBack();
  }

  sqlite3* db = nullptr;
  Outcome outcome = OpenAndLoad(file, db, store->values_);
  if (outcome.verdict == Verdict::Damaged) {
    CloseQuietly(db);
    store->values_.clear();
    fs::path movedTo;
    std::string error;
    if (!MoveAside(file, movedTo, error)) {
      Log::Error("Settings store: {0} is damaged ({1}) and could not be moved aside ({2}); settings are kept in memory only",
                 file.string(), outcome.reason, error);
      return fallBack();
    }
    Log::Error("Settings store: {0} is damaged ({1}); moved it to {2} and started with empty settings",
               file.string(), outcome.reason, movedTo.string());
    outcome = OpenAndLoad(file, db, store->values_);
  }
  if (outcome.verdict != Verdict::Ok) {
    CloseQuietly(db);
    Log::Error("Settings store: cannot use {0} ({1}); settings are kept in memory only", file.string(), outcome.reason);
    return fallBack();
  }

  if (sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &store->upsert_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v3(db, kDelete, -1, SQLITE_PREPARE_PERSISTENT, &store->remove_, nullptr) != SQLITE_OK) {
    Log::Error("Settings store: cannot use {0} ({1}); settings are kept in memory only", file.string(),
               std::string(sqlite3_errmsg(db)));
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
  sqlite3_finalize(upsert_);
  sqlite3_finalize(remove_);
  upsert_ = remove_ = nullptr;
  CloseQuietly(db_);
}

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
  MarkChanged(key);
}

void SettingsStore::DeleteAll() {
  values_.clear();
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
      dirty_.clear();
      clearAll_ = false;
      return true;
    }
    if (!fallbackReported_) {
      Log::Warning("Settings store: changes not saved, {0} cannot be used; they are kept in memory only",
                   file_.string());
      fallbackReported_ = true;
    }
    return false;
  }
  if (!Commit()) return false;
  dirty_.clear();
  clearAll_ = false;
  return true;
}

bool SettingsStore::Commit() {
  std::string failure;
  auto fail = [&](const std::string& step) {
    failure = step + ": " + sqlite3_errmsg(db_);
    return false;
  };
  auto bindText = [](sqlite3_stmt* stmt, int index, std::string_view text) {
    return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
  };
  auto write = [&]() -> bool {
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("begin");
    if (clearAll_ && sqlite3_exec(db_, "DELETE FROM settings", nullptr, nullptr, nullptr) != SQLITE_OK) {
      return fail("delete all");
    }
    for (const std::string& key : dirty_) {
      const auto found = values_.find(key);
      sqlite3_stmt* stmt = found == values_.end() ? remove_ : upsert_;
      sqlite3_reset(stmt);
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

std::optional<std::string> SettingsStore::Describe(std::string_view key) const {
  const auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  if (const int* value = std::get_if<int>(&found->second)) return std::to_string(*value);
  return std::get<std::string>(found->second);
}

}  // namespace bb
