/*
 * Holds the part that all tracker kinds share: loading the earned flag, listening for
 * notifications while the component exists, and awarding the sticker once. A kind overrides the
 * events it counts and calls Achieve when its goal is met.
 */
#include "achievements/achievement_tracker.h"

#include "achievements/achievement_manager.h"
#include "achievements/achievement_ui_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "tips/local_notification_manager.h"

namespace bb {

// Empty defaults, so a kind overrides just the events it needs and the rest do nothing.
void AchievementTracker::OnImageScanTrackingEvent(const std::string&) {}
void AchievementTracker::OnObjectScanTrackingEvent(const std::string&) {}
void AchievementTracker::OnPushNotificationOpen(const std::string&, const std::string&) {}
void AchievementTracker::OnPushNotificationReceive(const std::string&, const std::string&) {}
void AchievementTracker::OnTipOfTheDayManagerEvent(const std::string&, int) {}

void AchievementTracker::OnCreated() {
  IsAchieved = engine().store().GetInt(Key(), 0) != 0;
  auto& event = LocalNotificationManager::OnReceiveNotification();
  event.AddListener(this, &AchievementTracker::OnPushNotificationReceive);
  event.AddListener(this, &AchievementTracker::OnPushNotificationOpen);
}

void AchievementTracker::OnDestroyed() {
  // The event outlives every scene; leave no dead entries behind in it.
  auto& event = LocalNotificationManager::OnReceiveNotification();
  // Each removal mirrors an AddListener in OnCreated; a listener added there needs its counterpart
  // here.
  event.RemoveListener(this, &AchievementTracker::OnPushNotificationReceive);
  event.RemoveListener(this, &AchievementTracker::OnPushNotificationOpen);
}

void AchievementTracker::Achieve() {
  // A tracker that stays after achieving can get here again; the flag, restored from the store in
  // OnCreated, keeps the sticker from being announced twice.
  if (IsAchieved) return;
  // A missing manager or template costs the announcement only: the sticker is still earned.
  if (AchievementManager* manager = AchievementManager::Instance()) {
    manager->OnAchievementEvent(popupName, AchievementManager::Translate(engine(), achievementTextKey), achievementSprite);
  } else {
    Log::Warning("Achievement \"{0}\" earned without an announcement: there is no AchievementManager", achievementName);
  }
  IsAchieved = true;
  engine().store().SetInt(Key(), 1);
  engine().store().Save();
  // The board is told after the key is written, so a listener that reads the store already finds
  // the 1.
  if (AchievementUIManager* board = AchievementUIManager::Instance()) board->UpdateUI(achievementName);
  if (destroyAfterAchieve) engine().Destroy(this);
}

}  // namespace bb
