#pragma once
// The persistent key-value settings store: integer and string values under string keys, read with a
// default and written explicitly. Values live in memory, so reads never touch the disk; Save() writes
// the keys changed since the previous save to a SQLite file in one durable transaction.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace bb {

class SettingsStore {
 public:
  // Nothing touches the disk; Save() only forgets which keys changed.
  static std::unique_ptr<SettingsStore> InMemory();
  // Loads `file` (created with its folder when missing). A damaged file is moved aside to
  // "<name>.corrupt-YYYYMMDD-HHMMSS" and the store starts empty; a file or folder that cannot be used
  // at all leaves a store that works in memory only. Either way it is reported in the log.
  static std::unique_ptr<SettingsStore> Open(const std::filesystem::path& file);

  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // A key holds an integer or a string; reading it as the other kind gives the default.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
  // A set replaces both the value and its kind.
  void SetInt(std::string_view key, int value);
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  bool IsInt(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Commits every change since the last successful save, durably, in one transaction. On failure
  // returns false, logs why, and keeps the changes pending so that the next Save() retries them;
  // what earlier saves stored is left as it was.
  bool Save();

  // Sorted, for printing and sessions.
  std::vector<std::string> Keys() const;
  // A value as a session prints it: integers in decimal, strings as they are; nullopt when absent.
  std::optional<std::string> Describe(std::string_view key) const;

  // True when the store writes to a file (false for InMemory() and for a file that could not be used).
  bool IsPersistent() const { return db_ != nullptr; }
  // The file given to Open(); empty for InMemory().
  const std::filesystem::path& File() const { return file_; }
  // Changes not yet saved.
  bool HasUnsavedChanges() const { return clearAll_ || !dirty_.empty(); }

 private:
  using Value = std::variant<int, std::string>;

  SettingsStore() = default;
  void MarkChanged(std::string_view key);
  bool Commit();
  void CloseDatabase();

  std::map<std::string, Value, std::less<>> values_;
  // Keys set or deleted since the last successful save; clearAll_ when DeleteAll() came first.
  std::set<std::string, std::less<>> dirty_;
  bool clearAll_ = false;

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* remove_ = nullptr;
  // Set when Open() fell back to memory; Save() then fails, logging it once.
  bool memoryFallback_ = false;
  bool fallbackReported_ = false;
};

}  // namespace bb
