/*
 * Checks a key-value store that holds integers and strings in memory and writes them to an SQLite
 * file on Save. The basic tests use the memory-only form, while the fixture gives each file test a
 * fresh temporary folder and a log capture. Durability is tested by closing and reopening, by
 * killing a child process after a save, and by altering the file through a second connection. A
 * parameterized suite damages the file in several ways and expects it to be moved aside intact
 * while a new, working file takes its place.
 */
#include "platform/engine/settings_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <regex>
#include <variant>

#include "platform/engine/log.h"

namespace bb {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The fixed seed gives the same bytes for the same size on each run, so a damage case fails or
// passes repeatably.
std::string RandomBytes(size_t size) {
  std::mt19937 random(7);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// Another connection to a store's file, as a second process or an outside tool would have it.
class RawDb {
 public:
  // SQLite creates a missing database file, which the damage cases that build a foreign database
  // depend on.
  explicit RawDb(const fs::path& file) { EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK); }
  ~RawDb() { sqlite3_close(db_); }
  void Exec(const std::string& sql) {
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "") << " in " << sql;
    sqlite3_free(error);
  }
  int Count(const std::string& where) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db_, ("SELECT count(*) FROM settings WHERE " + where).c_str(), -1, &stmt, nullptr);
    // A query that fails to prepare leaves stmt null, and stepping it is no row either, so both
    // failures give -1 rather than a believable count of 0.
    const int count = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    return count;
  }

 private:
  sqlite3* db_ = nullptr;
};

// Runs `body` in a child process that then dies by SIGKILL, closing nothing.
void RunThenKill(const std::function<bool()>& body) {
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // Expectations that fail in the child are recorded only in its own memory, so the body reports
    // through its return value. _exit skips exit handlers and the test framework's teardown, which
    // belong to the parent.
    if (!body()) _exit(1);
    raise(SIGKILL);
    _exit(2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A normal exit with code 1 means the body failed. Only death by SIGKILL proves that it finished
  // its work and then died abruptly.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child failed with status " << status;
}

class SettingsStoreFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the generated name over the X characters, so the pattern has to be a writable
    // array and not a pointer to a literal.
    char pattern[] = "/tmp/brombelki-settings-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    // The data folder does not exist yet: Open() creates it.
    file_ = root_ / "data" / "settings.db";
  }
  void TearDown() override { fs::remove_all(root_); }

  std::vector<std::string> FilesInFolder() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(file_.parent_path())) names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path root_;
  fs::path file_;
  ScopedLogCapture log_;
};

// Values chosen for their edges: limits, the empty string, a separator list, non-ASCII, an embedded
// NUL and a long text.
struct Sample {
  std::string key;
  std::variant<int, std::string> value;
};

std::vector<Sample> Samples() {
  // The split literal ends the hex escape before "e", which is itself a hex digit and would be
  // swallowed. The "nul" entry passes its length of 3, because construction from a plain C string
  // would stop after "a".
  return {{"Achievement_FoxScanCount", 3},
          {"min", INT_MIN},
          {"max", INT_MAX},
          {"zero", 0},
          {"empty", std::string()},
          {"AniamtionSave_Fox", std::string("Fox;Bear;Lion")},
          {"unicode \xc3\xbc", std::string("Gr\xc3\xbc\xc3\x9f" "e")},
          {"nul", std::string("a\0b", 3)},
          {"long", std::string(100000, 'x')}};
}

void Store(SettingsStore& store, const Sample& sample) {
  if (const int* value = std::get_if<int>(&sample.value)) {
    store.SetInt(sample.key, *value);
  } else {
    store.SetString(sample.key, std::get<std::string>(sample.value));
  }
}

// Reads each sample through both getters: the matching one must return the value and the other
// must fall back to its default. The defaults -1 and "default" work as markers because no sample
// uses them as its value.
void ExpectHolds(const SettingsStore& store, const Sample& sample) {
  SCOPED_TRACE(sample.key);
  ASSERT_TRUE(store.HasKey(sample.key));
  if (const int* value = std::get_if<int>(&sample.value)) {
    EXPECT_TRUE(store.IsInt(sample.key));
    EXPECT_EQ(store.GetInt(sample.key, -1), *value);
    EXPECT_EQ(store.GetString(sample.key, "default"), "default");
    EXPECT_EQ(store.Describe(sample.key), std::to_string(*value));
  } else {
    const std::string& text = std::get<std::string>(sample.value);
    EXPECT_FALSE(store.IsInt(sample.key));
    EXPECT_EQ(store.GetString(sample.key, "default"), text);
    EXPECT_EQ(store.GetInt(sample.key, -1), -1);
    EXPECT_EQ(store.Describe(sample.key), text);
  }
}

TEST(SettingsStore, ReadsWithDefaultsAndKeepsOneKindPerKey) {
  auto store = SettingsStore::InMemory();
  EXPECT_EQ(store->GetInt("missing", -1), -1);
  EXPECT_EQ(store->GetInt("missing"), 0);
  EXPECT_EQ(store->GetString("missing", "none"), "none");
  EXPECT_FALSE(store->HasKey("missing"));
  EXPECT_FALSE(store->IsInt("missing"));
  EXPECT_EQ(store->Describe("missing"), std::nullopt);

  for (const Sample& sample : Samples()) Store(*store, sample);
  for (const Sample& sample : Samples()) ExpectHolds(*store, sample);

  // A set replaces the kind as well as the value, both ways.
  store->SetString("zero", "0");
  ExpectHolds(*store, {"zero", std::string("0")});
  store->SetInt("zero", 0);
  ExpectHolds(*store, {"zero", 0});

  store->DeleteKey("max");
  store->DeleteKey("never there");
  EXPECT_FALSE(store->HasKey("max"));
  EXPECT_EQ(store->GetInt("max", -1), -1);

  store->SetInt("B", 1);
  const auto keys = store->Keys();
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  // Nine samples, less "max", plus "B", is nine again. Deleting a key that was never there changes
  // nothing.
  EXPECT_EQ(keys.size(), Samples().size());  // one deleted, "B" added

  store->DeleteAll();
  EXPECT_TRUE(store->Keys().empty());
  // Saving succeeds on a store that was requested as memory-only. A store that fell back to memory
  // because its file was unusable returns false instead.
  EXPECT_TRUE(store->Save());
}

TEST(SettingsStore, InMemoryStoreTouchesNoFile) {
  char pattern[] = "/tmp/brombelki-memory-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path folder = pattern;
  const fs::path previous = fs::current_path();
  // A file created by a relative path would land in this empty folder, where the check below finds
  // it. The previous directory is restored before the folder is removed.
  fs::current_path(folder);
  {
    auto store = SettingsStore::InMemory();
    store->SetInt("a", 1);
    store->SetString("b", "two");
    EXPECT_TRUE(store->Save());
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_FALSE(store->HasUnsavedChanges());
  }
  fs::current_path(previous);
  EXPECT_TRUE(fs::is_empty(folder));
  fs::remove_all(folder);
}

TEST_F(SettingsStoreFileTest, SavedValuesComeBackAfterReopening) {
  {
    auto store = SettingsStore::Open(file_);
    ASSERT_TRUE(store->IsPersistent());
    for (const Sample& sample : Samples()) Store(*store, sample);
    store->SetInt("deleted later", 5);
    store->SetInt("kind changes", 5);
    ASSERT_TRUE(store->Save());
    store->DeleteKey("deleted later");
    store->SetString("kind changes", "five");
    ASSERT_TRUE(store->Save());
    // Set after the last Save, so its absence after reopening shows that closing the store does
    // not save pending changes.
    store->SetInt("never saved", 1);
  }
  auto store = SettingsStore::Open(file_);
  for (const Sample& sample : Samples()) ExpectHolds(*store, sample);
  ExpectHolds(*store, {"kind changes", std::string("five")});
  EXPECT_FALSE(store->HasKey("deleted later"));
  EXPECT_FALSE(store->HasKey("never saved"));
  // The nine samples plus "kind changes" make ten; the deleted and the unsaved key must not count.
  EXPECT_EQ(store->Keys().size(), Samples().size() + 1);

  // DeleteAll reaches the file too, and a key set after it survives it.
  store->DeleteAll();
  store->SetInt("after clearing", 1);
  ASSERT_TRUE(store->Save());
  store.reset();
  store = SettingsStore::Open(file_);
  EXPECT_EQ(store->Keys(), std::vector<std::string>{"after clearing"});
  // The streamed message is evaluated only when the expectation fails, so element 0 is not read
  // from an empty list.
  EXPECT_TRUE(log_.sink().entries.empty()) << log_.sink().Lines()[0];
}

TEST_F(SettingsStoreFileTest, SaveWritesOnlyTheKeysThatChanged) {
  auto store = SettingsStore::Open(file_);
  store->SetInt("untouched", 1);
  store->SetInt("changed", 1);
  ASSERT_TRUE(store->Save());
  // Changed behind the store's back: a save that rewrote every key would put 1 back.
  RawDb(file_).Exec("UPDATE settings SET int_value = 2 WHERE key = 'untouched'");
  // The temporary connection closed at the end of its own statement, so it holds no lock when this
  // store saves.
  store->SetInt("changed", 3);
  ASSERT_TRUE(store->Save());
  store.reset();
  store = SettingsStore::Open(file_);
  EXPECT_EQ(store->GetInt("untouched"), 2);
  EXPECT_EQ(store->GetInt("changed"), 3);
}

TEST_F(SettingsStoreFileTest, SaveSurvivesTheProcessBeingKilledRightAfterIt) {
  {
    auto store = SettingsStore::Open(file_);
    store->SetInt("earlier", 1);
    store->SetInt("to delete", 1);
    ASSERT_TRUE(store->Save());
  }
  // The block above closes the parent's store first, because an open SQLite connection must not be
  // carried across a fork.
  RunThenKill([this] {
    auto store = SettingsStore::Open(file_);
    store->SetInt("Achievement_FoxScanCount", 3);
    store->SetString("AniamtionSave_Fox", "Fox;Bear");
    store->DeleteKey("to delete");
    // Save runs before the release, since the pointer is empty afterwards. A clean close of the
    // last connection would fold the log into the main file and delete it, and the check for
    // "-wal" below would fail.
    const bool saved = store->Save();
    store.release();  // no destructor: the connection is never closed
    return saved;
  });
  // The commit lives in the log the dead process left behind.
  EXPECT_TRUE(fs::exists(file_.string() + "-wal"));
  auto store = SettingsStore::Open(file_);
  EXPECT_EQ(store->GetInt("Achievement_FoxScanCount"), 3);
  EXPECT_EQ(store->GetString("AniamtionSave_Fox"), "Fox;Bear");
  EXPECT_EQ(store->GetInt("earlier"), 1);
  EXPECT_FALSE(store->HasKey("to delete"));
}

TEST_F(SettingsStoreFileTest, TornSaveLeavesTheEarlierSaveWhole) {
  auto saveAndDie = [this](std::vector<Sample> samples) {
    RunThenKill([&] {
      auto store = SettingsStore::Open(file_);
      for (const Sample& sample : samples) Store(*store, sample);
      const bool saved = store->Save();
      store.release();
      return saved;
    });
  };
  saveAndDie({{"a", 1}});
  saveAndDie({{"a", 2}, {"b", 2}});
  // The second save's last bytes never reached the disk.
  const fs::path wal = file_.string() + "-wal";
  ASSERT_TRUE(fs::exists(wal));
  // Sixteen bytes is less than one log frame, so only the final frame becomes incomplete. SQLite
  // replays the log up to the last whole commit, which leaves "a" at 1 and drops "b" together with
  // the second value of "a".
  fs::resize_file(wal, fs::file_size(wal) - 16);

  auto store = SettingsStore::Open(file_);
  EXPECT_EQ(store->GetInt("a"), 1);
  EXPECT_FALSE(store->HasKey("b"));
  // An incomplete log tail is an ordinary result of a crash, so it must not send the file down the
  // path for damaged files.
  EXPECT_FALSE(log_.sink().Contains("damaged"));
}

TEST_F(SettingsStoreFileTest, FailedSaveKeepsItsChangesForTheNextSave) {
  auto store = SettingsStore::Open(file_);
  store->SetInt("saved", 1);
  ASSERT_TRUE(store->Save());
  store->SetInt("saved", 2);
  store->SetInt("pending", 2);
  {
    RawDb other(file_);
    // BEGIN IMMEDIATE takes the write lock at once without changing anything, so the save fails
    // purely because of the lock.
    other.Exec("BEGIN IMMEDIATE");  // another writer holds the file
    EXPECT_FALSE(store->Save());
    EXPECT_TRUE(log_.sink().Contains("could not save"));
    EXPECT_TRUE(store->HasUnsavedChanges());
    other.Exec("ROLLBACK");
  }
  EXPECT_TRUE(store->Save());
  store.reset();
  store = SettingsStore::Open(file_);
  // One pending change replaces a value that was already saved and the other adds a key. Both have
  // to survive the failed attempt.
  EXPECT_EQ(store->GetInt("saved"), 2);
  EXPECT_EQ(store->GetInt("pending"), 2);
}

TEST_F(SettingsStoreFileTest, BadStoredValueIsSkippedAndKeptInTheFile) {
  {
    auto store = SettingsStore::Open(file_);
    store->SetInt("good", 1);
    ASSERT_TRUE(store->Save());
  }
  // 5000000000 fits SQLite's 64-bit integers but not an int, whose maximum is 2147483647. Cut to
  // 32 bits it would turn into 705032704, a plausible but wrong value.
  RawDb(file_).Exec("INSERT INTO settings VALUES ('too big', 5000000000, NULL)");
  auto store = SettingsStore::Open(file_);
  EXPECT_TRUE(log_.sink().Contains("ignored the value of \"too big\""));
  EXPECT_EQ(store->Keys(), std::vector<std::string>{"good"});
  // This change makes the next save write something. The row that was skipped on loading must
  // still be in the file afterwards.
  store->SetInt("good", 2);
  ASSERT_TRUE(store->Save());
  store.reset();
  EXPECT_EQ(RawDb(file_).Count("key = 'too big' AND int_value = 5000000000"), 1);
}

// A store with enough keys to span several pages, closed cleanly so that it is all in the main file.
std::string RealStoreBytes(const fs::path& file) {
  {
    auto store = SettingsStore::Open(file);
    for (int i = 0; i < 2000; ++i) store->SetString("Achievement_Key" + std::to_string(i), "value " + std::to_string(i));
    store->Save();
  }
  // The block has closed the store, so no commit is left in a separate log and these bytes are the
  // complete database.
  std::string bytes = ReadBytes(file);
  // Callers get the path back unoccupied and write their altered copy there.
  fs::remove(file);
  return bytes;
}

struct DamageCase {
  // Also becomes the suffix of the test's name, so it must be unique and made of letters, digits
  // or underscores.
  const char* name;
  std::function<void(const fs::path& file)> damage;  // writes the file and any journal files beside it
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const DamageCase& damage, std::ostream* out) { *out << damage.name; }

void WriteGarbage(const fs::path& file) { WriteBytes(file, RandomBytes(8192)); }

class DamagedFileTest : public SettingsStoreFileTest, public ::testing::WithParamInterface<DamageCase> {};

// Records the damaged file and its journal files, opens the store on them, and compares what was
// moved aside with the record. Then it saves a key and reopens to show that the replacement file
// is usable.
TEST_P(DamagedFileTest, IsMovedAsideWholeAndTheStoreStartsEmpty) {
  // Damage is written before the store is opened, so the folder the store would otherwise create
  // must exist already.
  fs::create_directories(file_.parent_path());
  GetParam().damage(file_);
  std::map<std::string, std::string> original;
  // The snapshot has to precede Open, which may itself create or remove journal files. Only
  // suffixes present now are expected beside the moved file.
  for (const char* suffix : {"", "-wal", "-shm"}) {
    if (fs::exists(file_.string() + suffix)) original[suffix] = ReadBytes(file_.string() + suffix);
  }

  auto store = SettingsStore::Open(file_);
  ASSERT_TRUE(store->IsPersistent());
  EXPECT_TRUE(store->Keys().empty());
  EXPECT_TRUE(log_.sink().Contains("is damaged")) << testing::PrintToString(log_.sink().Lines());

  // regex_match needs the whole name to fit, so a moved file ending in "-wal" or "-shm" is not
  // mistaken for the main one.
  const std::regex aside(R"(settings\.db\.corrupt-\d{8}-\d{6})");
  std::string movedName;
  for (const std::string& name : FilesInFolder()) {
    if (std::regex_match(name, aside)) movedName = name;
  }
  ASSERT_FALSE(movedName.empty()) << testing::PrintToString(FilesInFolder());
  EXPECT_TRUE(log_.sink().Contains(movedName));
  for (const auto& [suffix, bytes] : original) {
    // SQLite pairs a log with its database by name, so the suffix must follow the new name for the
    // moved set to stay together.
    const fs::path movedFile = file_.parent_path() / (movedName + suffix);
    ASSERT_TRUE(fs::exists(movedFile)) << movedFile;
    // The shared-memory index is SQLite's own cache of the log and may be rebuilt by reading it.
    if (std::string_view(suffix) == "-shm") continue;
    const std::string moved = ReadBytes(movedFile);
    // Comparing inside EXPECT_TRUE keeps a mismatch from dumping kilobytes of binary, and the
    // message gives both sizes instead.
    EXPECT_TRUE(moved == bytes) << "file" << suffix << ": " << moved.size() << " bytes, were " << bytes.size();
  }

  // A fresh file took its place and works.
  store->SetInt("new", 1);
  ASSERT_TRUE(store->Save());
  store.reset();
  // Without this, the first opening's damage message would still be in the log and fail the last
  // check.
  log_.sink().Clear();
  store = SettingsStore::Open(file_);
  EXPECT_EQ(store->GetInt("new"), 1);
  EXPECT_FALSE(log_.sink().Contains("damaged"));
}

INSTANTIATE_TEST_SUITE_P(
    SettingsStore, DamagedFileTest,
    ::testing::Values(
        DamageCase{"Garbage", WriteGarbage},
        DamageCase{"GarbageWithJournalFiles",
                   [](const fs::path& file) {
                     WriteGarbage(file);
                     WriteGarbage(file.string() + "-wal");
                     WriteGarbage(file.string() + "-shm");
                   }},
        DamageCase{"Truncated",
                   [](const fs::path& file) {
                     const std::string bytes = RealStoreBytes(file);
                     // The first page survives, so the file still looks like a database, but its
                     // header promises more pages than remain.
                     WriteBytes(file, bytes.substr(0, bytes.size() / 2));
                   }},
        DamageCase{"OverwrittenPage",
                   [](const fs::path& file) {
                     std::string bytes = RealStoreBytes(file);
                     // Length and header stay valid and only 512 bytes in the middle change, so
                     // looking at the start of the file cannot reveal this damage.
                     bytes.replace(bytes.size() / 2, 512, RandomBytes(512));
                     WriteBytes(file, bytes);
                   }},
        // Closing the damaged file must not fold the log's commits into it.
        DamageCase{"OverwrittenPageWithCommitsInTheLog",
                   [](const fs::path& file) {
                     std::string bytes = RealStoreBytes(file);
                     WriteBytes(file, bytes);
                     // The child's commit goes to the log and leaves the main file as it was, so
                     // the bytes read earlier still match it when they are altered and written
                     // back below.
                     RunThenKill([&] {
                       auto store = SettingsStore::Open(file);
                       store->SetInt("in the log", 1);
                       const bool saved = store->Save();
                       store.release();
                       return saved;
                     });
                     bytes.replace(bytes.size() / 2, 512, RandomBytes(512));
                     WriteBytes(file, bytes);
                   }},
        DamageCase{"ForeignDatabase",
                   [](const fs::path& file) { RawDb(file).Exec("CREATE TABLE prefs (name TEXT, value TEXT)"); }},
        DamageCase{"WrongColumns",
                   [](const fs::path& file) {
                     // The table has the right name but no int_value column, so finding a table
                     // called settings is not enough to accept the file.
                     RawDb db(file);
                     db.Exec("CREATE TABLE settings (key TEXT PRIMARY KEY, value)");
                     db.Exec("PRAGMA user_version = 1");
                   }}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreFileTest, UnusableLocationFallsBackToMemory) {
  fs::create_directories(root_);
  // A regular file in the folder's place makes creating the folder impossible.
  WriteBytes(root_ / "data", "a file where the folder should be");
  const fs::path folderAsFile = root_ / "data" / "settings.db";
  // Here the last path component is itself a directory, which SQLite cannot open as a database.
  fs::create_directories(root_ / "folder" / "settings.db");
  const fs::path fileAsFolder = root_ / "folder" / "settings.db";

  for (const fs::path& path : {folderAsFile, fileAsFolder}) {
    SCOPED_TRACE(path);
    log_.sink().Clear();
    auto store = SettingsStore::Open(path);
    EXPECT_TRUE(log_.sink().Contains("kept in memory only"));
    EXPECT_FALSE(store->IsPersistent());
    store->SetInt("a", 1);
    EXPECT_EQ(store->GetInt("a"), 1);
    // Clears the message from opening, so the next check sees only what Save logs.
    log_.sink().Clear();
    EXPECT_FALSE(store->Save());
    EXPECT_TRUE(log_.sink().Contains("changes not saved"));
  }
  // Falling back must leave the obstacles as they were: the file keeps its text and the directory
  // stays empty, neither of them treated as a damaged store.
  EXPECT_EQ(ReadBytes(root_ / "data"), "a file where the folder should be");
  EXPECT_TRUE(fs::is_empty(fileAsFolder));
}

}  // namespace
}  // namespace bb
