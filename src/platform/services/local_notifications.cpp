/*
 * Keeps notification channels, notifications and the last opening intent in memory during a run
 * and in an SQLite file between runs. LocalNotifications checks requests and passes them to
 * NotificationSchedule, which changes its memory first and then the file, so a failed write does
 * not lose the change for this run. Nothing here shows a notification: whether one is scheduled or
 * delivered is worked out from its fire time and the clock whenever someone asks. A channel must
 * be registered before a notification can be sent through it.
 */
#include "platform/services/local_notifications.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <charconv>
#include <cstdio>
#include <sstream>
#include <system_error>

#include "platform/engine/log.h"
#include "platform/engine/sqlite_file.h"

// Sections: schedule file (layout, checks, opening) · schedule operations · the service · listing.

namespace bb {
namespace {

namespace fs = std::filesystem;

// Must equal the user_version set at the end of kCreateSchema, or files made here would not match
// the version handed to the layout check.
constexpr int kSchemaVersion = 1;
// How long SQLite waits for a lock held by another connection before the call fails.
constexpr int kBusyTimeoutMs = 200;
// A longer repeat is damage, and moving a fire time on by it would run past the calendar.
constexpr int64_t kMostRepeatSeconds = int64_t{36525} * 86400;  // a century

// Zero is in range and means the notification does not repeat. SendNotification and Load share
// this test, so an interval accepted for sending is also accepted on the next start.
bool RepeatInRange(int64_t seconds) { return seconds >= 0 && seconds <= kMostRepeatSeconds; }

// Runs as one transaction, version number included, so an interrupted start leaves no half-made
// set of tables. The check on slot limits the intent table to a single row. A column added here
// also needs a place in Load and in the matching insert.
constexpr const char* kCreateSchema =
    "BEGIN;"
    "CREATE TABLE channels ("
    "  id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL, description TEXT NOT NULL,"
    "  importance INTEGER NOT NULL, bypass_dnd INTEGER NOT NULL, show_badge INTEGER NOT NULL,"
    "  lights INTEGER NOT NULL, vibration INTEGER NOT NULL, vibration_pattern TEXT NOT NULL,"
    "  lock_screen_visibility INTEGER NOT NULL"
    ") WITHOUT ROWID;"
    "CREATE TABLE notifications ("
    "  id INTEGER PRIMARY KEY NOT NULL, channel TEXT NOT NULL, title TEXT NOT NULL, body TEXT NOT NULL,"
    "  small_icon TEXT NOT NULL, auto_cancel INTEGER NOT NULL, colour TEXT NOT NULL,"
    "  fire_time TEXT NOT NULL, repeat_seconds INTEGER NOT NULL"
    ");"
    "CREATE TABLE intent ("
    "  slot INTEGER PRIMARY KEY NOT NULL CHECK (slot = 0), id INTEGER NOT NULL, title TEXT NOT NULL,"
    "  body TEXT NOT NULL"
    ");"
    "PRAGMA user_version = 1;"
    "COMMIT;";

// Has to list the tables that kCreateSchema makes, because the layout check is given these names.
const char* const kTables[] = {"channels", "notifications", "intent"};

using sqlite::CheckHeader;
using sqlite::CloseQuietly;
using sqlite::ColumnText;
using sqlite::Exec;
using sqlite::Failure;
using sqlite::Outcome;
using sqlite::Query;
using sqlite::Verdict;

// Binds this file's tables and version, giving the check the form that sqlite::Open takes. `empty`
// tells the caller that the schema has still to be created.
Outcome CheckLayout(sqlite3* db, bool& empty) { return sqlite::CheckLayout(db, kTables, kSchemaVersion, empty); }

// Writes four comma-separated numbers, such as "1,0.5,0,1", the form ParseColour reads. The
// stream's default precision keeps six significant digits.
std::string ColourText(const Color& c) {
  std::ostringstream out;
  out << c.r << ',' << c.g << ',' << c.b << ',' << c.a;
  return out.str();
}

bool ParseColour(const std::string& text, Color& c) {
  float v[4];
  char tail = 0;
  // The extra %c catches trailing text: "1,0.5,0,1" converts four items, "1,0.5,0,1x" five and
  // "1,0.5,0" three, so only the first is taken. The colour is left untouched on failure.
  if (std::sscanf(text.c_str(), "%f,%f,%f,%f%c", &v[0], &v[1], &v[2], &v[3], &tail) != 4) return false;
  c = {v[0], v[1], v[2], v[3]};
  return true;
}

// Gives "0,250,500" for three values and an empty string for an empty pattern, which ParsePattern
// turns back into an empty one.
std::string PatternText(const std::vector<int64_t>& pattern) {
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) out += (i ? "," : "") + std::to_string(pattern[i]);
  return out;
}

bool ParsePattern(const std::string& text, std::vector<int64_t>& pattern) {
  pattern.clear();
  if (text.empty()) return true;
  size_t start = 0;
  // With "0,250" the first piece ends at the comma at 1 and the second at the text's end, 5; start
  // then becomes 6 and the loop stops. The <= matters for "0,": start equals the size there, so
  // the empty last piece is still looked at and refused.
  while (start <= text.size()) {
    const size_t comma = std::min(text.find(',', start), text.size());
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data() + start, text.data() + comma, value);
    // Values parsed before the bad piece stay in the pattern, so the caller has to clear it after
    // a failure, as Load does.
    if (ec != std::errc() || end != text.data() + comma) return false;
    pattern.push_back(value);
    start = comma + 1;
  }
  return true;
}

int BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
  // SQLITE_TRANSIENT makes SQLite take its own copy. Callers pass temporaries such as
  // PatternText's result, which are gone before the statement runs.
  return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// Prepares `sql`, lets `bind` fill it and runs it once.
bool Run(sqlite3* db, const char* sql, const std::function<int(sqlite3_stmt*)>& bind) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  // An empty `bind` is allowed for statements without parameters. A failed prepare or bind skips
  // the step, so no statement runs with missing values.
  if (rc == SQLITE_OK && bind) rc = bind(stmt);
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
  // Reached on success and failure alike, so the statement does not leak; finalizing null does
  // nothing.
  sqlite3_finalize(stmt);
  // Only a statement that ran to its end counts as success, so this helper does not suit queries
  // that return rows.
  return rc == SQLITE_DONE;
}

}  // namespace

// ---- schedule file ----------------------------------------------------------------------------

std::unique_ptr<NotificationSchedule> NotificationSchedule::InMemory() {
  return std::unique_ptr<NotificationSchedule>(new NotificationSchedule());
}

// Returns a usable schedule in every case, never null: when the file cannot be used, the reason is
// logged and the schedule works in memory for this run.
std::unique_ptr<NotificationSchedule> NotificationSchedule::Open(const fs::path& file) {
  std::unique_ptr<NotificationSchedule> schedule(new NotificationSchedule());
  schedule->file_ = file;
  std::error_code ec;
  // A bare file name has no parent folder to create.
  if (!file.parent_path().empty()) fs::create_directories(file.parent_path(), ec);
  if (ec) {
    Log::Error("Notifications: cannot create the folder {0} ({1}); the schedule is kept in memory only",
               file.parent_path().string(), ec.message());
    return schedule;
  }

  // Shared by the first attempt and the one after a damaged file was moved away. Each step needs
  // the one before to have succeeded, and the schema is created only in a file that is still
  // empty.
  auto open = [&](sqlite3*& db) -> Outcome {
    bool empty = false;
    Outcome outcome = sqlite::Open(file, db, kBusyTimeoutMs, CheckLayout, empty);
    if (outcome.verdict == Verdict::Ok) outcome = Exec(db, "PRAGMA journal_mode = WAL");
    // With write-ahead logging, FULL syncs the log at each commit, so a committed change should
    // outlast a power cut.
    if (outcome.verdict == Verdict::Ok) outcome = Exec(db, "PRAGMA synchronous = FULL");
    if (outcome.verdict == Verdict::Ok && empty) outcome = Exec(db, kCreateSchema);
    return outcome;
  };

  sqlite3* db = nullptr;
  Outcome outcome = open(db);
  // Only damage leads to moving the file. Other failures, such as a lock held too long, leave it
  // in place, because its contents may be good.
  if (outcome.verdict == Verdict::Damaged) {
    // Closes the handle first, so the file is not moved while this connection still has it open.
    CloseQuietly(db);
    fs::path movedTo;
    std::string error;
    if (!sqlite::MoveAside(file, movedTo, error)) {
      Log::Error("Notifications: {0} is damaged ({1}) and could not be moved aside ({2}); the schedule is kept in memory only",
                 file.string(), outcome.reason, error);
      return schedule;
    }
    Log::Error("Notifications: {0} is damaged ({1}); moved it to {2} and started with an empty schedule",
               file.string(), outcome.reason, movedTo.string());
    // With the old file out of the way this starts a new one. There is no third attempt; another
    // failure falls through to memory only.
    outcome = open(db);
  }
  if (outcome.verdict != Verdict::Ok) {
    CloseQuietly(db);
    Log::Error("Notifications: cannot use {0} ({1}); the schedule is kept in memory only", file.string(), outcome.reason);
    return schedule;
  }
  // Load reads through db_, so it has to be set before the call.
  schedule->db_ = db;
  if (!schedule->Load()) {
    Log::Error("Notifications: cannot read {0} ({1}); the schedule is kept in memory only", file.string(),
               std::string(sqlite3_errmsg(db)));
    // Load may have failed halfway. Clearing what it read starts the run with an empty schedule
    // instead of an arbitrary part of the old one.
    schedule->channels_.clear();
    schedule->entries_.clear();
    schedule->intent_.reset();
    CloseQuietly(schedule->db_);
  }
  return schedule;
}

// Null together with `error` means the file could not be read. A missing file is no error: it
// gives an empty schedule, as nothing has been scheduled yet. Unlike Open, this does not move a
// damaged file aside or create tables.
std::unique_ptr<NotificationSchedule> NotificationSchedule::ReadOnly(const fs::path& file, std::string& error) {
  std::unique_ptr<NotificationSchedule> schedule(new NotificationSchedule());
  schedule->file_ = file;
  schedule->readOnly_ = true;
  std::error_code ec;
  if (!fs::exists(file, ec)) return schedule;
  if (Outcome header = CheckHeader(file); header.verdict != Verdict::Ok) {
    error = file.string() + ": " + header.reason;
    return nullptr;
  }
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  bool empty = false;
  Outcome outcome = rc == SQLITE_OK ? CheckLayout(db, empty) : Failure(db, rc);
  // A failed open can still leave a handle, so it is closed on this path too, after its message
  // has been taken.
  if (outcome.verdict != Verdict::Ok) {
    error = file.string() + ": " + outcome.reason;
    CloseQuietly(db);
    return nullptr;
  }
  bool loaded = true;
  // An empty database has no tables, so the queries in Load would fail on it.
  if (!empty) {
    // The handle is lent to the schedule just for Load. Taking it back before the close below
    // keeps the destructor from closing it a second time.
    schedule->db_ = db;
    loaded = schedule->Load();
    if (!loaded) error = file.string() + ": " + sqlite3_errmsg(db);
    schedule->db_ = nullptr;
  }
  CloseQuietly(db);
  return loaded ? std::move(schedule) : nullptr;
}

NotificationSchedule::~NotificationSchedule() { CloseQuietly(db_); }

// Rows that cannot be read are left in the file and reported; only a new entry under the same id
// replaces them.
bool NotificationSchedule::Load() {
  const std::string where = file_.string();
  Outcome outcome = Query(db_,
                          "SELECT id, name, description, importance, bypass_dnd, show_badge, lights, vibration,"
                          " vibration_pattern, lock_screen_visibility FROM channels",
                          [&](sqlite3_stmt* s) {
                            // The column numbers follow the SELECT above and count from 0, while
                            // the parameters in PutChannel count from 1.
                            NotificationChannel c;
                            c.id = ColumnText(s, 0);
                            c.name = ColumnText(s, 1);
                            c.description = ColumnText(s, 2);
                            c.importance = sqlite3_column_int(s, 3);
                            c.canBypassDnd = sqlite3_column_int(s, 4) != 0;
                            c.canShowBadge = sqlite3_column_int(s, 5) != 0;
                            c.enableLights = sqlite3_column_int(s, 6) != 0;
                            c.enableVibration = sqlite3_column_int(s, 7) != 0;
                            c.lockScreenVisibility = sqlite3_column_int(s, 9);
                            // A bad pattern costs the channel only its pattern. Dropping the whole
                            // channel would make SendNotification refuse everything sent through
                            // it.
                            if (!ParsePattern(ColumnText(s, 8), c.vibrationPattern)) {
                              Log::Warning("Notifications: ignored the vibration pattern of channel \"{0}\" in {1}", c.id, where);
                              c.vibrationPattern.clear();
                            }
                            channels_[c.id] = c;
                          });
  if (outcome.verdict != Verdict::Ok) return false;
  outcome = Query(db_,
                  "SELECT id, channel, title, body, small_icon, auto_cancel, colour, fire_time, repeat_seconds"
                  " FROM notifications",
                  [&](sqlite3_stmt* s) {
                    ScheduledNotification e;
                    // The column can hold 64 bits. The full value is kept for the range check and
                    // the log message, since the int stored in e.id may have lost its upper part.
                    const sqlite3_int64 id = sqlite3_column_int64(s, 0);
                    e.id = static_cast<int>(id);
                    e.channelId = ColumnText(s, 1);
                    e.notification.title = ColumnText(s, 2);
                    e.notification.text = ColumnText(s, 3);
                    e.notification.smallIcon = ColumnText(s, 4);
                    e.notification.autoCancel = sqlite3_column_int(s, 5) != 0;
                    e.notification.repeatIntervalSeconds = sqlite3_column_int64(s, 8);
                    const auto fire = DateTime::Parse(ColumnText(s, 7));
                    std::string problem;
                    // The first problem found is the one reported. ParseColour also fills in the
                    // colour while it checks, so it must stay in this chain for good rows to get
                    // theirs.
                    if (id < INT32_MIN || id > INT32_MAX) {
                      problem = "the id is out of range";
                    } else if (!fire) {
                      problem = "the fire time \"" + ColumnText(s, 7) + "\" is no date and time";
                    } else if (!ParseColour(ColumnText(s, 6), e.notification.color)) {
                      problem = "the colour \"" + ColumnText(s, 6) + "\" is not four numbers";
                    } else if (!RepeatInRange(e.notification.repeatIntervalSeconds)) {
                      problem = "the repeat interval is negative or longer than a century";
                    }
                    if (!problem.empty()) {
                      Log::Warning("Notifications: ignored notification {0} in {1}: {2}", static_cast<int64_t>(id), where, problem);
                      return;
                    }
                    // Safe to dereference here, because a row without a readable fire time has
                    // already returned.
                    e.notification.fireTime = *fire;
                    entries_[e.id] = e;
                  });
  if (outcome.verdict != Verdict::Ok) return false;
  // With no row the callback does not run and intent_ stays as it was, which is empty in a new
  // schedule.
  outcome = Query(db_, "SELECT id, title, body FROM intent WHERE slot = 0", [&](sqlite3_stmt* s) {
    intent_ = NotificationIntent{sqlite3_column_int(s, 0), ColumnText(s, 1), ColumnText(s, 2)};
  });
  return outcome.verdict == Verdict::Ok;
}

// Memory is the truth for this run; a failed write is logged and the next change of the same
// record writes it again.
bool NotificationSchedule::Write(const char* what, const std::function<bool()>& body) {
  // Having no file to write to counts as success, which lets the operations below run unchanged
  // for in-memory and read-only schedules.
  if (!db_ || readOnly_) return true;
  if (body()) return true;
  Log::Error("Notifications: could not write {0} to {1} ({2}); it is kept in memory only", what, file_.string(),
             std::string(sqlite3_errmsg(db_)));
  return false;
}

// ---- schedule operations ----------------------------------------------------------------------

void NotificationSchedule::PutChannel(const NotificationChannel& c) {
  // Replaces an earlier channel with the same id, as INSERT OR REPLACE does in the file.
  channels_[c.id] = c;
  Write("a channel", [&] {
    return Run(db_,
               "INSERT OR REPLACE INTO channels (id, name, description, importance, bypass_dnd, show_badge,"
               " lights, vibration, vibration_pattern, lock_screen_visibility) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10)",
               [&](sqlite3_stmt* s) {
                 // Once a bind fails the rest are skipped and the code goes back to Run, which
                 // then does not execute the insert.
                 int rc = BindText(s, 1, c.id);
                 if (rc == SQLITE_OK) rc = BindText(s, 2, c.name);
                 if (rc == SQLITE_OK) rc = BindText(s, 3, c.description);
                 if (rc == SQLITE_OK) rc = sqlite3_bind_int(s, 4, c.importance);
                 if (rc == SQLITE_OK) rc = sqlite3_bind_int(s, 5, c.canBypassDnd);
                 if (rc == SQLITE_OK) rc = sqlite3_bind_int(s, 6, c.canShowBadge);
                 if (rc == SQLITE_OK) rc = sqlite3_bind_int(s, 7, c.enableLights);
                 if (rc == SQLITE_OK) rc = sqlite3_bind_int(s, 8, c.enableVibration);
                 if (rc == SQLITE_OK) rc = BindText(s, 9, PatternText(c.vibrationPattern));
                 if (rc == SQLITE_OK) rc = sqlite3_bind_int(s, 10, c.lockScreenVisibility);
                 return rc;
               });
  });
}

const NotificationChannel* NotificationSchedule::FindChannel(const std::string& id) const {
  auto it = channels_.find(id);
  // The pointer leads into the schedule's own container, so use it at once and do not keep it
  // across later changes.
  return it == channels_.end() ? nullptr : &it->second;
}

void NotificationSchedule::Put(const ScheduledNotification& e) {
  // A notification sent again under the same id takes the place of the old one, fire time and
  // repeat included.
  entries_[e.id] = e;
  Write("a notification", [&] {
    return Run(db_,
               "INSERT OR REPLACE INTO notifications (id, channel, title, body, small_icon, auto_cancel, colour,"
               " fire_time, repeat_seconds) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9)",
               [&](sqlite3_stmt* s) {
                 const LocalNotification& n = e.notification;
                 int rc = sqlite3_bind_int(s, 1, e.id);
                 if (rc == SQLITE_OK) rc = BindText(s, 2, e.channelId);
                 if (rc == SQLITE_OK) rc = BindText(s, 3, n.title);
                 if (rc == SQLITE_OK) rc = BindText(s, 4, n.text);
                 if (rc == SQLITE_OK) rc = BindText(s, 5, n.smallIcon);
                 if (rc == SQLITE_OK) rc = sqlite3_bind_int(s, 6, n.autoCancel);
                 if (rc == SQLITE_OK) rc = BindText(s, 7, ColourText(n.color));
                 // Stored as text that Load hands to DateTime::Parse, so the two formats have to
                 // stay compatible.
                 if (rc == SQLITE_OK) rc = BindText(s, 8, n.fireTime.ToString());
                 if (rc == SQLITE_OK) rc = sqlite3_bind_int64(s, 9, n.repeatIntervalSeconds);
                 return rc;
               });
  });
}

const ScheduledNotification* NotificationSchedule::Find(int id) const {
  auto it = entries_.find(id);
  return it == entries_.end() ? nullptr : &it->second;
}

void NotificationSchedule::Remove(int id) {
  // An unknown id is harmless: erase finds nothing, and a DELETE that matches no rows still
  // succeeds.
  entries_.erase(id);
  Write("a cancellation", [&] {
    return Run(db_, "DELETE FROM notifications WHERE id = ?1", [&](sqlite3_stmt* s) { return sqlite3_bind_int(s, 1, id); });
  });
}

void NotificationSchedule::SetIntent(const std::optional<NotificationIntent>& intent) {
  intent_ = intent;
  Write("the opening intent", [&] {
    // Clearing needs no id, as the table holds one row at most.
    if (!intent) return Run(db_, "DELETE FROM intent", nullptr);
    // The fixed slot 0 makes each new intent replace the one before.
    return Run(db_, "INSERT OR REPLACE INTO intent (slot, id, title, body) VALUES (0, ?1, ?2, ?3)",
               [&](sqlite3_stmt* s) {
                 int rc = sqlite3_bind_int(s, 1, intent->id);
                 if (rc == SQLITE_OK) rc = BindText(s, 2, intent->title);
                 if (rc == SQLITE_OK) rc = BindText(s, 3, intent->text);
                 return rc;
               });
  });
}

// ---- the service ------------------------------------------------------------------------------

std::string ToString(NotificationStatus status) {
  switch (status) {
    case NotificationStatus::Unavailable: return "unavailable";
    case NotificationStatus::Unknown: return "unknown";
    case NotificationStatus::Scheduled: return "scheduled";
    case NotificationStatus::Delivered: return "delivered";
  }
  // Reached only for a value outside the enum. The switch has no default, so compilers can warn
  // when a new status lacks a name.
  return "unknown";
}

DateTime NextFireTime(const ScheduledNotification& entry, const DateTime& now) {
  const LocalNotification& n = entry.notification;
  // A notification that does not repeat keeps its fire time even when that has passed. The test
  // also keeps zero out of the division below.
  if (n.fireTime > now || n.repeatIntervalSeconds <= 0) return n.fireTime;
  const int64_t passed = now.ToSeconds() - n.fireTime.ToSeconds();
  // Steps on from the first fire time, not from now, so the rhythm is kept. First fired at 08:00,
  // hourly, asked at 10:30: 9000 / 3600 = 2, plus 1 makes 3 hours, so 11:00. At exactly 10:00 the
  // answer is 11:00 too, since the result must lie after now.
  return n.fireTime.AddSeconds((passed / n.repeatIntervalSeconds + 1) * n.repeatIntervalSeconds);
}

// The comparison is strict, so a single notification counts as delivered from the very second of
// its fire time.
NotificationStatus StatusAt(const ScheduledNotification& entry, const DateTime& now) {
  // A repeating notification stays scheduled for its next turn, as a device's repeating alarm does.
  return NextFireTime(entry, now) > now ? NotificationStatus::Scheduled : NotificationStatus::Delivered;
}

// Finds the engine's service or creates it on first use, so callers need no setup step.
LocalNotifications& LocalNotifications::Of(Engine& engine) {
  if (auto* existing = engine.FindService<LocalNotifications>()) {
    // A service placed in the engine by hand may not be attached yet, and Now would then use the
    // system clock instead of the engine's.
    if (!existing->engine_) existing->Attach(engine);
    return *existing;
  }
  const fs::path& data = engine.folders().persistentData;
  // Without a folder for persistent data the schedule lasts for this run only.
  auto schedule = data.empty() ? NotificationSchedule::InMemory() : NotificationSchedule::Open(data / kScheduleFileName);
  auto& service = engine.SetService(std::make_unique<LocalNotifications>(std::move(schedule)));
  service.Attach(engine);
  return service;
}

LocalNotifications::LocalNotifications(std::unique_ptr<NotificationSchedule> schedule)
    : schedule_(schedule ? std::move(schedule) : NotificationSchedule::InMemory()) {}

DateTime LocalNotifications::Now() const {
  // Following the engine's clock keeps statuses in step with the rest of the engine, even where
  // that clock differs from the system's.
  if (engine_) return engine_->clock().Now();
  return SystemClock().Now();
}

void LocalNotifications::RegisterNotificationChannel(const NotificationChannel& channel) {
  if (channel.id.empty()) {
    Log::Error("Notifications: a channel needs an id; not registered");
    return;
  }
  schedule_->PutChannel(channel);
}

bool LocalNotifications::SendNotification(const LocalNotification& notification, int id, const std::string& channelId) {
  // Registration has to come first. The refusal changes nothing, so an existing notification under
  // this id stays.
  if (!schedule_->FindChannel(channelId)) {
    Log::Error("Notifications: notification {0} not sent, channel \"{1}\" is not registered", id, channelId);
    return false;
  }
  // Turns away values that Load would ignore on the next start.
  if (!notification.fireTime.IsValid() || !RepeatInRange(notification.repeatIntervalSeconds)) {
    Log::Error("Notifications: notification {0} not sent, its fire time or repeat interval is out of range", id);
    return false;
  }
  schedule_->Put({id, channelId, notification});
  // True means the schedule has taken it. A failed file write is logged by Write and does not
  // change this result.
  return true;
}

NotificationStatus LocalNotifications::CheckScheduleStatus(int id) const {
  const ScheduledNotification* entry = schedule_->Find(id);
  // Unknown covers ids that were never sent as well as cancelled ones, because Remove keeps no
  // trace.
  return entry ? StatusAt(*entry, Now()) : NotificationStatus::Unknown;
}

void LocalNotifications::CancelAllScheduledNotifications() {
  // Read once, so a notification falling due during the loop cannot make entries be judged at
  // different moments.
  const DateTime now = Now();
  std::vector<int> ids;
  for (const auto& [id, entry] : schedule_->entries())
    if (StatusAt(entry, now) == NotificationStatus::Scheduled) ids.push_back(id);
  // Ids are collected first, because Remove erases from the container the loop above walks
  // through. Repeating notifications go too, since their next turn lies ahead.
  for (int id : ids) schedule_->Remove(id);
}

void LocalNotifications::CancelAllDisplayedNotifications() {
  const DateTime now = Now();
  std::vector<int> ids;
  for (const auto& [id, entry] : schedule_->entries())
    if (StatusAt(entry, now) == NotificationStatus::Delivered) ids.push_back(id);
  for (int id : ids) schedule_->Remove(id);
}

// Reading does not clear the intent; it stays, across restarts too if it was written, until it is
// replaced.
std::optional<NotificationIntent> LocalNotifications::GetLastNotificationIntent() const { return schedule_->intent(); }

void LocalNotifications::OpenThrough(const NotificationIntent& intent) { schedule_->SetIntent(intent); }

// ---- listing ----------------------------------------------------------------------------------

std::string DescribeRepeat(int64_t seconds) {
  if (seconds <= 0) return "once";
  auto unit = [](int64_t n, const char* one, const char* many) {
    return "every " + std::to_string(n) + " " + (n == 1 ? one : many);
  };
  // Picks the largest unit that divides evenly, so nothing is rounded: 604800 gives "every 7
  // days", while 5400 is no whole number of hours and gives "every 90 minutes".
  if (seconds % 86400 == 0) return unit(seconds / 86400, "day", "days");
  if (seconds % 3600 == 0) return unit(seconds / 3600, "hour", "hours");
  if (seconds % 60 == 0) return unit(seconds / 60, "minute", "minutes");
  return unit(seconds, "second", "seconds");
}

std::vector<std::string> DescribeSchedule(const NotificationSchedule& schedule, const DateTime& now) {
  std::vector<std::string> lines;
  // Speaks of notifications only; a line about the opening intent can still follow it.
  if (schedule.entries().empty()) lines.push_back("No notifications scheduled");
  for (const auto& [id, e] : schedule.entries()) {
    const DateTime next = NextFireTime(e, now);
    std::string line = "notification " + std::to_string(id) + ": " + ToString(StatusAt(e, now)) + ", fires " +
                       next.ToString() + ", repeats " + DescribeRepeat(e.notification.repeatIntervalSeconds);
    // The two times differ only when a repeat has moved past its first turn, so this part is left
    // out for single and still pending notifications.
    if (next != e.notification.fireTime) line += ", first fired " + e.notification.fireTime.ToString();
    lines.push_back(line + ", channel " + e.channelId + ", \"" + e.notification.title + "\" \"" +
                    e.notification.text + "\"");
  }
  if (const auto& intent = schedule.intent()) {
    lines.push_back("opened through notification " + std::to_string(intent->id) + ": \"" + intent->title + "\" \"" +
                    intent->text + "\"");
  }
  return lines;
}

bool ListNotificationSchedule(const fs::path& dataFolder, const DateTime& now, std::vector<std::string>& lines) {
  std::string error;
  // Opened read-only, so listing does not create a schedule where there is none; a missing file is
  // listed as an empty schedule and counts as success.
  auto schedule = NotificationSchedule::ReadOnly(dataFolder / LocalNotifications::kScheduleFileName, error);
  if (!schedule) {
    // Replaces whatever the caller had in `lines`, as the successful path does, so the result can
    // be printed either way.
    lines = {"Cannot read the notification schedule " + error};
    return false;
  }
  lines = DescribeSchedule(*schedule, now);
  return true;
}

}  // namespace bb
