/*
 * The call that unlocks the reminders keeps the tracker; a later call finds them enabled and, with
 * destroyAfterAchieve set, destroys it.
 */
#include "tips/notification_scan_tracker.h"

#include "platform/engine/engine.h"
#include "tips/local_notification_manager.h"

namespace bb {

void NotificationScanTracker::OnObjectTrack() {
  LocalNotificationManager* manager = LocalNotificationManager::Instance();
  if (!manager) return;
  if (!manager->IsNotificationsEnabled()) {
    manager->EnableNotifications();
    return;
  }
  if (destroyAfterAchieve) engine().Destroy(this);
}

}  // namespace bb
