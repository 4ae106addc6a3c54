#pragma once
// What the SQLite-backed stores have in common: opening a file only after it has passed its checks,
// telling damage from a file that cannot be reached, and moving a damaged file aside with its
// journal files. Each store keeps its own schema and table checks.

#include <sqlite3.h>

#include <filesystem>
#include <span>
#include <string>

namespace bb::sqlite {

// Damaged: the bytes are wrong, the file is moved aside. Unusable: it cannot be reached or opened.
enum class Verdict { Ok, Damaged, Unusable };

struct Outcome {
  Verdict verdict = Verdict::Ok;
  std::string reason;
};

// Codes that say the bytes are wrong rather than that the file cannot be reached.
bool IsDamage(int rc);
// The outcome of a failed call: the connection's message when there is one, else the code's.
Outcome Failure(sqlite3* db, int rc);

std::string ColumnText(sqlite3_stmt* stmt, int column);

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

Outcome Exec(sqlite3* db, const char* sql);

// Rejects a file that is plainly no database before SQLite opens it, so that not even its journal
// files are touched (SQLite would rebuild the shared-memory index of a log lying beside it).
Outcome CheckHeader(const std::filesystem::path& file);

// The checks every store makes: the integrity check, each of `tables` present and the user_version
// equal to `version`. `empty` tells that the file holds nothing yet (the other checks are then skipped).
Outcome CheckLayout(sqlite3* db, std::span<const char* const> tables, int version, bool& empty);

// A store's own layout check, run by Open() before anything is written.
using LayoutCheck = Outcome (*)(sqlite3* db, bool& empty);

// Opens `file` for reading and writing (created when missing) once CheckHeader() and `check` pass.
// The journal mode and schema are left to the caller. On failure `db` may still be open.
Outcome Open(const std::filesystem::path& file, sqlite3*& db, int busyTimeoutMs, LayoutCheck check, bool& empty);

// Renames a damaged file and its journal files to "<file>.corrupt-<time>" (plus "-1", "-2"… when
// taken); the companions keep their suffixes so the pair can still be opened together.
bool MoveAside(const std::filesystem::path& file, std::filesystem::path& movedTo, std::string& error);

void CloseQuietly(sqlite3*& db);

}  // namespace bb::sqlite
