/*
 * Restores a saved count and raises it for notification events of the tracked kind, calling
 * Achieve when it exactly equals receiveTargetCount. trackType picks the handler that counts,
 * while the other one removes its own listener. Counting goes through UpdateTracking, which
 * filters by title and saves.
 */
#include "achievements/achievement_notification_tracker.h"

#include "platform/engine/engine.h"
#include "platform/engine/text.h"
#include "tips/local_notification_manager.h"

namespace bb {

void Achievement_NotificationTracker::OnStart() { currentCount = engine().store().GetInt(Key(CountSaveKey), 0); }

// Both handlers hang on the same event: the one of the other kind drops out at the first event.
void Achievement_NotificationTracker::OnPushNotificationOpen(const std::string& title, const std::string& text) {
  if (trackType == TrackType::Opened) {
    UpdateTracking(title, text);
  } else {
    LocalNotificationManager::OnReceiveNotification().RemoveListener(static_cast<AchievementTracker*>(this),
                                                                     &AchievementTracker::OnPushNotificationOpen);
  }
}

void Achievement_NotificationTracker::OnPushNotificationReceive(const std::string& title, const std::string& text) {
  if (trackType == TrackType::Received) {
    UpdateTracking(title, text);
  } else {
    LocalNotificationManager::OnReceiveNotification().RemoveListener(static_cast<AchievementTracker*>(this),
                                                                     &AchievementTracker::OnPushNotificationReceive);
  }
}

void Achievement_NotificationTracker::UpdateTracking(const std::string& title, const std::string&) {
  // A notification whose title lacks the name leaves both count and store alone; case does not
  // matter and the text is not looked at.
  if (!isTrackingAll && !ContainsIgnoringCase(title, individualTrackName)) return;
  ++currentCount;
  if (currentCount == receiveTargetCount) Achieve();
  engine().store().SetInt(Key(CountSaveKey), currentCount);
  engine().store().Save();
}

}  // namespace bb
