#pragma once
// Schedules the rotating reminders on the device's notification service once they are unlocked
// (by the first toy scan) and switched on (the settings screen), and reports once each new
// notification through which the app was opened.

#include <string>

#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/services/local_notifications.h"
#include "tips/local_notification_data.h"

namespace bb {

class LocalNotificationManager : public Component {
 public:
  // Title, text.
  using NotificationEvent = Event<std::string, std::string>;

  static constexpr const char* LocalNotificationSaveKey = "LocalNotifications_Active";
  static constexpr const char* LocalEnabledNotificationSaveKey = "LocalNotifications_Enabled";
  static constexpr const char* LasNotificationIdSaveKey = "LocalNotifications_LastProccesedId";
  static constexpr const char* androidChanelId = "android_channel";

  static LocalNotificationManager* Instance();
  // App-wide, made on first use; listeners tie their life to their owners.
  static NotificationEvent& OnReceiveNotification();

  AssetRef<LocalNotificationData> notificationData;
  int notificationAppearHour = -1;
  int repeatAfterDay = 1;
  bool isNotificationsEnabled = false;
  bool isNotificationsActive = false;
  bool hasInitilized = false;
  int lastProccessedId = -1;
  NotificationChannel notificationChannel;

  bool IsNotificationsEnabled() const { return isNotificationsEnabled; }
  bool IsNotificationsActive() const { return isNotificationsActive; }

  void Init();
  void EnableNotifications();
  void SetNotificationState(bool state);
  void UpdateNotifications();
  void SendNotification(const LocalNotificationShowInfo& info, const LocalNotificationContainer& container, float days);
  void SendAndroidNotification(const std::string& title, const std::string& text, float repeatAfterDays,
                               float targetSendTime, int id);

 protected:
  void OnCreated() override;
  void OnStart() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  bool IsInstance() const { return Instance() == this; }
  // The hour and day step the scene set; false (logged) when they cannot place a notification.
  bool HasValidTiming() const;
  void AndroindCheckNotification(const LocalNotificationShowInfo& info, const LocalNotificationContainer& container);
  LocalNotifications& Service() { return LocalNotifications::Of(engine()); }
};

}  // namespace bb
