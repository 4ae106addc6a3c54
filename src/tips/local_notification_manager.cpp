/*
 * Turns the entries of notificationData into repeating notifications and polls for the one that
 * opened the app. Two stored flags gate the scheduling: enabled, set by EnableNotifications, and
 * active, set by SetNotificationState. Both methods write their flag and leave the decision to
 * Init, which reads the store again and calls UpdateNotifications when both are set. From there
 * each entry not yet pending passes through SendNotification, which works out its days, to
 * SendAndroidNotification, which works out the date.
 */
#include "tips/local_notification_manager.h"

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/single_instance.h"

namespace bb {

LocalNotificationManager* LocalNotificationManager::Instance() {
  return SingleInstance<LocalNotificationManager>::Get();
}

LocalNotificationManager::NotificationEvent& LocalNotificationManager::OnReceiveNotification() {
  static NotificationEvent event;
  return event;
}

void LocalNotificationManager::OnCreated() {
  SingleInstance<LocalNotificationManager>::Register(this, InstancePolicy::FirstWinsRemoveLater);
}

void LocalNotificationManager::OnDestroyed() { SingleInstance<LocalNotificationManager>::Unregister(this); }

void LocalNotificationManager::OnStart() {
  // A second manager is on its way out; it must not touch the schedule meanwhile.
  if (!IsInstance()) return;
  // Restored so that OnFrame recognises a notification already reported in an earlier run.
  lastProccessedId = engine().store().GetInt(LasNotificationIdSaveKey, -1);

  // Registered at every start: the device keeps channels, but the app may have been reinstalled.
  notificationChannel = NotificationChannel{};
  // The same constant goes along with each notification sent, which ties it to this channel.
  notificationChannel.id = androidChanelId;
  notificationChannel.name = "Local";
  notificationChannel.description = "Generic notifications";
  notificationChannel.importance = 3;
  notificationChannel.canBypassDnd = false;
  notificationChannel.canShowBadge = false;
  notificationChannel.enableLights = false;
  notificationChannel.enableVibration = false;
  notificationChannel.vibrationPattern.clear();
  notificationChannel.lockScreenVisibility = 0;
  // Has to come before Init, which may send at once: Android 8 and later do not show a
  // notification whose channel does not exist.
  Service().RegisterNotificationChannel(notificationChannel);

  Init();
}

// Enabled defaults to 0 and active to 1, so unlocking alone is enough to start the reminders. If
// active is 0 the early return leaves hasInitilized false, and a later switch-on can still
// schedule.
void LocalNotificationManager::Init() {
  SettingsStore& store = engine().store();
  const int enabled = store.GetInt(LocalEnabledNotificationSaveKey, 0);
  isNotificationsEnabled = enabled != 0;
  if (enabled != 0 && !hasInitilized) {
    const int active = store.GetInt(LocalNotificationSaveKey, 1);
    isNotificationsActive = active != 0;
    if (active == 0) return;
    UpdateNotifications();
  }
  hasInitilized = isNotificationsActive && isNotificationsEnabled;
}

void LocalNotificationManager::EnableNotifications() {
  isNotificationsEnabled = true;
  // Stored before Init is called, because Init takes the flag from the store and not from the
  // member.
  engine().store().SetInt(LocalEnabledNotificationSaveKey, 1);
  engine().store().Save();
  Init();
}

void LocalNotificationManager::SetNotificationState(bool state) {
  engine().store().SetInt(LocalNotificationSaveKey, state ? 1 : 0);
  engine().store().Save();
  // Switching on before the unlock only stores the choice: Init finds enabled at 0 and schedules
  // nothing until EnableNotifications runs.
  if (state && !hasInitilized) {
    Init();
    return;
  }
  if (!state) {
    // Cleared so that the next switch-on goes through Init again and schedules anew what is
    // cancelled here.
    hasInitilized = false;
    Service().CancelAllScheduledNotifications();
    Service().CancelAllDisplayedNotifications();
  }
}

bool LocalNotificationManager::HasValidTiming() const {
  // The default hour of -1 fails this test, so the scene has to set one.
  if (notificationAppearHour < 0 || notificationAppearHour > 23) {
    Log::Error("LocalNotificationManager on {0}: notificationAppearHour {1} is not an hour from 0 to 23; nothing is scheduled",
               object().Path(), notificationAppearHour);
    return false;
  }
  if (repeatAfterDay < 1) {
    Log::Error("LocalNotificationManager on {0}: repeatAfterDay {1} is less than one day; nothing is scheduled",
               object().Path(), repeatAfterDay);
    return false;
  }
  return true;
}

void LocalNotificationManager::UpdateNotifications() {
  if (!notificationData) {
    Log::Error("LocalNotificationManager on {0}: no notificationData; nothing is scheduled", object().Path());
    return;
  }
  // Checked once here rather than per entry, so that a bad scene gives one line, not one per text.
  if (!HasValidTiming()) return;
  // The order of containers and entries does not affect the dates, which depend on the entry's id
  // and the total count.
  for (const auto& container : notificationData->localNotificationContainers)
    for (const auto& info : container.localNotificationShowInfos) AndroindCheckNotification(info, container);
}

void LocalNotificationManager::AndroindCheckNotification(const LocalNotificationShowInfo& info,
                                                         const LocalNotificationContainer& container) {
  if (info.id < 0) {
    Log::Error("LocalNotificationManager on {0}: the entry \"{1}\" has no id (it is {2}); not scheduled",
               object().Path(), info.text, info.id);
    return;
  }
  // Pending entries keep their timing; everything else (delivered, unknown, unavailable) is sent.
  if (Service().CheckScheduleStatus(info.id) == NotificationStatus::Scheduled) return;
  SendNotification(info, container, static_cast<float>(repeatAfterDay));
}

void LocalNotificationManager::SendNotification(const LocalNotificationShowInfo& info,
                                                const LocalNotificationContainer& container, float days) {
  // The whole rotation is the repeat interval. With 5 entries and a step of 2 days, entry 3 comes
  // 6 days after entry 0 and repeats every 10 days; entry 0 returns on day 10, one step after
  // entry 4 on day 8.
  const int total = notificationData ? notificationData->TotalDataCount() : 0;
  SendAndroidNotification(container.notificationTitle, info.text, static_cast<float>(total) * days,
                          static_cast<float>(info.id) * days, info.id);
}

void LocalNotificationManager::SendAndroidNotification(const std::string& title, const std::string& text,
                                                       float repeatAfterDays, float targetSendTime, int id) {
  // Checked again because this method is public and can be called without passing HasValidTiming.
  if (notificationAppearHour < 0 || notificationAppearHour > 23) {
    Log::Error("LocalNotificationManager on {0}: notificationAppearHour {1} is not an hour from 0 to 23; notification {2} not sent",
               object().Path(), notificationAppearHour, id);
    return;
  }
  // An id or day step far too large (damaged data) would run past any calendar date.
  constexpr double kMostDaysAhead = 36525;  // a century
  // Part days round up, so 1.5 becomes 2, and zero or negative values become 0. The limit is
  // tested while the values are still doubles, so the later casts to int64_t cannot overflow.
  const double daysAhead = targetSendTime > 0 ? std::ceil(static_cast<double>(targetSendTime)) : 0;
  const double repeatDays = repeatAfterDays > 0 ? std::ceil(static_cast<double>(repeatAfterDays)) : 0;
  if (daysAhead > kMostDaysAhead || repeatDays > kMostDaysAhead) {
    Log::Error("LocalNotificationManager on {0}: notification {1} would come or repeat more than a century ahead; not sent",
               object().Path(), id);
    return;
  }
  LocalNotification notification;
  notification.title = title;
  notification.text = text;
  notification.smallIcon = "notification";
  notification.autoCancel = true;
  notification.color = Color::Black();

  const DateTime now = engine().clock().Now();
  DateTime base = now.Date();
  // Only hours are compared below: with 18 set, 17:59 still leads to today and 18:00 already to
  // tomorrow.
  base.hour = notificationAppearHour;
  // Every entry counts from the next occurrence of the hour, so that entry k always comes k steps
  // after entry 0; counting later entries from today made ids 0 and 1 fire together after the hour.
  const DateTime next = now.hour < notificationAppearHour ? base : base.AddDays(1);
  notification.fireTime = next.AddDays(static_cast<int64_t>(daysAhead));
  // Widened before multiplying, since a century of seconds, 36525 * 86400 = 3155760000, does not
  // fit a signed 32-bit int.
  notification.repeatIntervalSeconds = static_cast<int64_t>(repeatDays) * 86400;

  // The entry's id is used at the service too, so that AndroindCheckNotification can later ask
  // whether this entry is pending.
  Service().SendNotification(notification, id, androidChanelId);
}

void LocalNotificationManager::OnFrame() {
  if (!IsInstance()) return;
  const auto intent = Service().GetLastNotificationIntent();
  if (!intent || intent->id == lastProccessedId) return;
  // Remembered and saved before the listeners run, so the following frames, which may see the same
  // intent, do not report it again. Only the last id is kept: 3, 5, 3 gives three reports.
  lastProccessedId = intent->id;
  engine().store().SetInt(LasNotificationIdSaveKey, lastProccessedId);
  engine().store().Save();
  OnReceiveNotification().Invoke(intent->title, intent->text);
}

}  // namespace bb
