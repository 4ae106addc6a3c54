/*
 * Opens SQLite files through a series of gates and sorts failures into damage and plain inability
 * to use the file. Open() looks at the raw header bytes, then connects, then runs the caller's
 * layout check, for which CheckLayout() supplies the common part. A failed Open() can leave the
 * connection set, so the caller closes it with CloseQuietly(), and does so before MoveAside()
 * renames a damaged file and its companions.
 */
#include "platform/engine/sqlite_file.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>
#include <system_error>
#include <vector>

namespace bb::sqlite {
namespace {

namespace fs = std::filesystem;

std::string Timestamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// Appends to the whole name and keeps the extension, as SQLite does: "a.db" gives "a.db-wal".
fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
  return fs::path(file.string() + std::string(suffix));
}

}  // namespace

// Extended result codes carry the primary code in their low byte: 779 (SQLITE_CORRUPT_INDEX) masks
// to 11, SQLITE_CORRUPT, and so counts as damage.
bool IsDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

Outcome Failure(sqlite3* db, int rc) {
  // The connection holds the message of its latest call, so this must run before anything else is
  // called on it.
  std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return {IsDamage(rc) ? Verdict::Damaged : Verdict::Unusable, std::move(reason)};
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
  // The text call comes first because it may convert the value, and the byte count must describe
  // the converted text. A SQL NULL gives an empty string.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

Outcome Exec(sqlite3* db, const char* sql) {
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  return rc == SQLITE_OK ? Outcome{} : Failure(db, rc);
}

Outcome CheckHeader(const fs::path& file) {
  static constexpr char kMagic[] = "SQLite format 3";  // 16 bytes with its terminating NUL
  std::error_code ec;
  // A missing or empty file passes, since SQLite makes a new database of it.
  if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) == 0 || ec) return {};
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) return {};  // SQLite reports why
  char header[sizeof kMagic] = {};
  const size_t read = std::fread(header, 1, sizeof header, in);
  std::fclose(in);
  // A file of 1 to 15 bytes reads short and is damaged too.
  if (read == sizeof header && std::memcmp(header, kMagic, sizeof header) == 0) return {};
  return {Verdict::Damaged, "file is not a database"};
}

Outcome CheckLayout(sqlite3* db, std::span<const char* const> tables, int version, bool& empty) {
  std::vector<std::string> problems;
  Outcome outcome = Query(db, "PRAGMA integrity_check", [&](sqlite3_stmt* stmt) {
    problems.push_back(ColumnText(stmt, 0));
  });
  if (outcome.verdict != Verdict::Ok) return outcome;
  // A sound file yields exactly one row, "ok". Otherwise the rows describe problems, and the first
  // one becomes the reason.
  if (problems.size() != 1 || problems[0] != "ok") {
    return {Verdict::Damaged, "failed the integrity check: " + (problems.empty() ? "" : problems[0])};
  }

  int objects = 0;
  std::vector<std::string> found;
  outcome = Query(db, "SELECT type, name FROM sqlite_master", [&](sqlite3_stmt* stmt) {
    ++objects;
    if (ColumnText(stmt, 0) == "table") found.push_back(ColumnText(stmt, 1));
  });
  if (outcome.verdict != Verdict::Ok) return outcome;
  // A new file has no tables or version yet, so it must leave before the checks below could call
  // it damaged.
  empty = objects == 0;
  if (empty) return {};
  for (const char* table : tables) {
    if (std::find(found.begin(), found.end(), table) == found.end()) {
      return {Verdict::Damaged, std::string("it holds no ") + table + " table"};
    }
  }

  int fileVersion = -1;
  outcome = Query(db, "PRAGMA user_version", [&](sqlite3_stmt* stmt) { fileVersion = sqlite3_column_int(stmt, 0); });
  if (outcome.verdict != Verdict::Ok) return outcome;
  if (fileVersion != version) {
    return {Verdict::Damaged, "unknown layout version " + std::to_string(fileVersion)};
  }
  return {};
}

Outcome Open(const fs::path& file, sqlite3*& db, int busyTimeoutMs, LayoutCheck check, bool& empty) {
  if (Outcome header = CheckHeader(file); header.verdict != Verdict::Ok) return header;
  const int rc = sqlite3_open_v2(file.c_str(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX |
                                     SQLITE_OPEN_EXRESCODE,
                                 nullptr);
  if (rc != SQLITE_OK) return Failure(db, rc);
  // Until the file has passed its checks, closing must not fold its log into it.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // Set before the check runs, so that its queries also wait for another connection's lock.
  sqlite3_busy_timeout(db, busyTimeoutMs);

  Outcome outcome = check(db, empty);
  if (outcome.verdict != Verdict::Ok) return outcome;
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return {};
}

bool MoveAside(const fs::path& file, fs::path& movedTo, std::string& error) {
  const std::string base = file.string() + ".corrupt-" + Timestamp();
  std::error_code ec;
  // The time is exact only to the second, so a further move within it needs a number. The name
  // must be free for the companions too, and symlink_status() makes even a dangling link count as
  // taken.
  for (int attempt = 0;; ++attempt) {
    movedTo = attempt == 0 ? fs::path(base) : fs::path(base + "-" + std::to_string(attempt));
    bool taken = fs::exists(fs::symlink_status(movedTo, ec));
    for (const char* suffix : kCompanions) taken = taken || fs::exists(fs::symlink_status(WithSuffix(movedTo, suffix), ec));
    if (!taken) break;
  }
  // The main file goes first: if this fails, nothing has moved. A failure in the loop below
  // returns false with the main file already at `movedTo`.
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
  // With statements still unfinalized, sqlite3_close_v2() puts off the real close until they are
  // gone. Clearing the pointer makes a second call harmless.
  if (db) sqlite3_close_v2(db);
  db = nullptr;
}

}  // namespace bb::sqlite
