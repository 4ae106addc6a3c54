#pragma once
// Counts the notifications through which the app was opened, optionally only those whose title
// holds a given name.

#include <string>

#include "achievements/achievement_tracker.h"

namespace bb {

class Achievement_NotificationTracker : public AchievementTracker {
 public:
  enum class TrackType { Received = 0, Opened = 1 };

  static constexpr const char* CountSaveKey = "NotificationCount";

  TrackType trackType = TrackType::Opened;
  bool isTrackingAll = true;
  std::string individualTrackName;
  int receiveTargetCount = 5;
  int currentCount = 0;

  void OnPushNotificationOpen(const std::string& notificationTitle, const std::string& notificationText) override;
  void OnPushNotificationReceive(const std::string& notificationTitle, const std::string& notificationText) override;
  void UpdateTracking(const std::string& title, const std::string& message);

 protected:
  void OnStart() override;
};

}  // namespace bb
