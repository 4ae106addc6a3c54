#pragma once
// The device's local-notification service, as the app uses it: channels, notifications sent with an
// explicit id on a channel, the scheduled status of an id, cancelling everything, and the intent of
// the notification through which the app was last opened.
//
// On this machine the "device" is a schedule kept durably in the data folder (SQLite), so that it
// survives a restart of the app as a device's would. A notification whose fire time has passed
// counts as delivered (shown on the device); the opening intent is set by the player
// (`--notification`, the session command `notification-open`) and stays until the next one.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/math.h"

struct sqlite3;

namespace bb {

enum class NotificationStatus { Unavailable = 0, Unknown = 1, Scheduled = 2, Delivered = 3 };
std::string ToString(NotificationStatus status);

// Android's importance and lock-screen visibility numbers, kept as the device knows them.
struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  int importance = 3;  // default importance
  bool canBypassDnd = false;
  bool canShowBadge = false;
  bool enableLights = false;
  bool enableVibration = false;
  std::vector<int64_t> vibrationPattern;  // empty: none
  int lockScreenVisibility = 0;           // private
  bool operator==(const NotificationChannel&) const = default;
};

struct LocalNotification {
  std::string title;
  std::string text;
  std::string smallIcon;
  bool autoCancel = false;  // removed when tapped
  Color color = Color::Black();
  DateTime fireTime;
  int64_t repeatIntervalSeconds = 0;  // 0: shown once
  bool operator==(const LocalNotification&) const = default;
};

// One entry of the device's schedule.
struct ScheduledNotification {
  int id = 0;
  std::string channelId;
  LocalNotification notification;
  bool operator==(const ScheduledNotification&) const = default;
};

// What the app was opened through.
struct NotificationIntent {
  int id = 0;
  std::string title;
  std::string text;
  bool operator==(const NotificationIntent&) const = default;
};

// The schedule itself: channels, notifications and the opening intent, held in memory and written
// through to a SQLite file when one is open. A damaged file is moved aside and the schedule starts
// empty; a file that cannot be used at all leaves a schedule in memory only (both logged).
class NotificationSchedule {
 public:
  static std::unique_ptr<NotificationSchedule> InMemory();
  static std::unique_ptr<NotificationSchedule> Open(const std::filesystem::path& file);
  // For listing: reads a schedule file without creating or repairing it; nullopt with `error` set
  // when it cannot be read. A missing file reads as an empty schedule.
  static std::unique_ptr<NotificationSchedule> ReadOnly(const std::filesystem::path& file,
                                                        std::string& error);
  ~NotificationSchedule();
  NotificationSchedule(const NotificationSchedule&) = delete;
  NotificationSchedule& operator=(const NotificationSchedule&) = delete;

  void PutChannel(const NotificationChannel& channel);
  const NotificationChannel* FindChannel(const std::string& id) const;
  const std::map<std::string, NotificationChannel>& channels() const { return channels_; }

  // The same id replaces the earlier entry.
  void Put(const ScheduledNotification& entry);
  const ScheduledNotification* Find(int id) const;
  void Remove(int id);
  const std::map<int, ScheduledNotification>& entries() const { return entries_; }

  void SetIntent(const std::optional<NotificationIntent>& intent);
  const std::optional<NotificationIntent>& intent() const { return intent_; }

  bool IsPersistent() const { return db_ != nullptr; }
  const std::filesystem::path& File() const { return file_; }

 private:
  NotificationSchedule() = default;
  bool Load();
  bool Write(const char* what, const std::function<bool()>& body);

  std::map<std::string, NotificationChannel> channels_;
  std::map<int, ScheduledNotification> entries_;
  std::optional<NotificationIntent> intent_;
  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  bool readOnly_ = false;
};

// The service as the app calls it; the engine's instance opens its schedule in the data folder on
// first use (in memory when the engine has no data folder).
class LocalNotifications : public EngineService {
 public:
  static constexpr const char* kScheduleFileName = "notifications.db";

  static LocalNotifications& Of(Engine& engine);
  // A service over a given schedule (tests, the player's listing).
  explicit LocalNotifications(std::unique_ptr<NotificationSchedule> schedule = nullptr);

  void RegisterNotificationChannel(const NotificationChannel& channel);
  // Schedules `notification` under `id` on `channelId`; refused (logged) when the channel is not
  // registered, as the device would drop it.
  bool SendNotification(const LocalNotification& notification, int id, const std::string& channelId);
  NotificationStatus CheckScheduleStatus(int id) const;
  // Scheduled: a fire time still to come (every repeating entry); displayed: delivered and still on
  // the device.
  void CancelAllScheduledNotifications();
  void CancelAllDisplayedNotifications();
  std::optional<NotificationIntent> GetLastNotificationIntent() const;

  // The simulated device: the user taps notification `intent.id` and the app opens through it.
  void OpenThrough(const NotificationIntent& intent);

  NotificationSchedule& schedule() { return *schedule_; }
  // The time against which fire times are judged: the engine's clock once attached.
  DateTime Now() const;
  void Attach(Engine& engine) { engine_ = &engine; }

 private:
  std::unique_ptr<NotificationSchedule> schedule_;
  Engine* engine_ = nullptr;
};

// When an entry fires next, seen at `now`: its fire time, moved on by whole repeat intervals once
// it has passed.
DateTime NextFireTime(const ScheduledNotification& entry, const DateTime& now);
// Status of an entry at `now`: a next fire time still to come is scheduled (so a repeating entry
// stays scheduled), a single notification whose fire time has passed is delivered.
NotificationStatus StatusAt(const ScheduledNotification& entry, const DateTime& now);

// One line per entry: id, status, fire time, repeat interval, channel, title and text; then the
// opening intent. For `brombelki notifications`.
std::vector<std::string> DescribeSchedule(const NotificationSchedule& schedule, const DateTime& now);
// The listing of the schedule kept in `dataFolder`; false with a message in `lines` when the file
// cannot be read.
bool ListNotificationSchedule(const std::filesystem::path& dataFolder, const DateTime& now,
                              std::vector<std::string>& lines);

// "every 3 days", "every 90 minutes", "once".
std::string DescribeRepeat(int64_t seconds);

}  // namespace bb
