/*
 * Describes the achievement enums, components and assets to the type registry, pairing a text name
 * with each listed member. Content and session scripts work with those texts, while the code uses
 * the C++ members, so the two sides meet only here. The shared tracker base is registered first,
 * and the tracker kinds then refer to it through Base. After the trackers come the data assets,
 * the two managers and the sticker itself.
 */
#include "achievements/types.h"

#include "achievements/achievement.h"
#include "achievements/achievement_button_click_tracker.h"
#include "achievements/achievement_data.h"
#include "achievements/achievement_manager.h"
#include "achievements/achievement_notification_tracker.h"
#include "achievements/achievement_scan_tracker.h"
#include "achievements/achievement_tip_of_the_day_tracker.h"
#include "achievements/achievement_tracker.h"
#include "achievements/achievement_tracker_scan_data.h"
#include "achievements/achievement_ui_manager.h"
#include "platform/content/type_registry.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_view.h"
#include "platform/media/texture.h"

namespace bb {

void RegisterAchievementsTypes(TypeRegistry& r) {
  // The pairs are written out by hand: a value added to the C++ enum has no text name until it is
  // added here too.
  r.Enum<AchievementTracker::AchievementType>(
      "AchievementTracker.AchievementType",
      {{"FirstARColoringTry", 0}, {"FirstScan", 1}, {"BookHalfWay", 2}, {"BookFinished", 3}, {"AllAnimalsScanned", 4}});
  // The event handlers are virtual, so a call through these base-class member pointers reaches the
  // override of the actual kind. That is why the scan and tip trackers below register no handlers
  // of their own.
  r.Component<AchievementTracker>("AchievementTracker")
      .Field("popupName", &AchievementTracker::popupName)
      .Field("achievementTextKey", &AchievementTracker::achievementTextKey)
      .Field("achievementSprite", &AchievementTracker::achievementSprite)
      .Field("achievementName", &AchievementTracker::achievementName)
      .Field("destroyAfterAchieve", &AchievementTracker::destroyAfterAchieve)
      .Field("IsAchieved", &AchievementTracker::IsAchieved)
      .Method("OnImageScanTrackingEvent", &AchievementTracker::OnImageScanTrackingEvent)
      .Method("OnObjectScanTrackingEvent", &AchievementTracker::OnObjectScanTrackingEvent)
      .Method("OnPushNotificationOpen", &AchievementTracker::OnPushNotificationOpen)
      .Method("OnPushNotificationReceive", &AchievementTracker::OnPushNotificationReceive)
      .Method("OnTipOfTheDayManagerEvent", &AchievementTracker::OnTipOfTheDayManagerEvent)
      .Method("Achieve", &AchievementTracker::Achieve);

  r.Enum<Achievement_ScanTracker::ScanType>("Achievement_ScanTracker.ScanType", {{"All", 0}, {"Image", 1}, {"Object", 2}});
  // The texts must keep the enum's exact spelling and numbers. "AllIndividualyByList" is 3 on both
  // sides; correcting the spelling on one side alone would separate the name from data that uses
  // it.
  r.Enum<Achievement_ScanTracker::TrackType>(
      "Achievement_ScanTracker.TrackType",
      {{"All", 0}, {"AllIndividualy", 1}, {"SingleObject", 2}, {"AllIndividualyByList", 3}, {"OnlyFromList", 4}});
  // Base ties this kind to the members registered for AchievementTracker, so only its own fields
  // are listed. Progress such as totalScanCount and scanedNames is registered next to the
  // settings, which puts it within reach of a session's field checks.
  r.Component<Achievement_ScanTracker>("Achievement_ScanTracker")
      .Base<AchievementTracker>()
      .Field("scanType", &Achievement_ScanTracker::scanType)
      .Field("trackType", &Achievement_ScanTracker::trackType)
      .Field("singleTargetName", &Achievement_ScanTracker::singleTargetName)
      .Field("scanTargetCount", &Achievement_ScanTracker::scanTargetCount)
      .Field("totalScanCount", &Achievement_ScanTracker::totalScanCount)
      .Field("scanedNames", &Achievement_ScanTracker::scanedNames)
      .Field("scanData", &Achievement_ScanTracker::scanData);

  // OnClickEvent is listed here because the base tracker has no click handler to register.
  r.Component<Achievement_ButtonClickTracker>("Achievement_ButtonClickTracker")
      .Base<AchievementTracker>()
      .Field("clickTargetCount", &Achievement_ButtonClickTracker::clickTargetCount)
      .Field("currentCount", &Achievement_ButtonClickTracker::currentCount)
      .Method("OnClickEvent", &Achievement_ButtonClickTracker::OnClickEvent);

  // This enum and the scan tracker's are both called TrackType; the component name in front keeps
  // the two registered names apart.
  r.Enum<Achievement_NotificationTracker::TrackType>("Achievement_NotificationTracker.TrackType",
                                                      {{"Received", 0}, {"Opened", 1}});
  r.Component<Achievement_NotificationTracker>("Achievement_NotificationTracker")
      .Base<AchievementTracker>()
      .Field("trackType", &Achievement_NotificationTracker::trackType)
      .Field("isTrackingAll", &Achievement_NotificationTracker::isTrackingAll)
      .Field("individualTrackName", &Achievement_NotificationTracker::individualTrackName)
      .Field("receiveTargetCount", &Achievement_NotificationTracker::receiveTargetCount)
      .Field("currentCount", &Achievement_NotificationTracker::currentCount);

  // The target and count fields carry the same names as in the notification tracker, yet they
  // point to this class's own members. A rename in one class does not reach the other.
  r.Component<AchievementTipOfTheDayTracker>("AchievementTipOfTheDayTracker")
      .Base<AchievementTracker>()
      .Field("receiveTargetCount", &AchievementTipOfTheDayTracker::receiveTargetCount)
      .Field("isTrackingAll", &AchievementTipOfTheDayTracker::isTrackingAll)
      .Field("individualTrackName", &AchievementTipOfTheDayTracker::individualTrackName)
      .Field("currentCount", &AchievementTipOfTheDayTracker::currentCount)
      .Field("trackerData", &AchievementTipOfTheDayTracker::trackerData)
      .Field("activeIdSaves", &AchievementTipOfTheDayTracker::activeIdSaves);

  // The three texts are the type name, the default file name and the menu entry. "brombelki
  // new-asset Achievement/TrackerScanData" therefore writes AchievementScanData.json, with the
  // type name stored inside it.
  r.Asset<AchievementTrackerScanData>("AchievementTrackerScanData", "AchievementScanData", "Achievement/TrackerScanData")
      .Field("scanObjectNames", &AchievementTrackerScanData::scanObjectNames);
  r.Enum<AchievementData::PopupDirectionType>("AchievementData.PopupDirectionType",
                                              {{"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3}});
  // The default file name "Achievement" is also the type name of the sticker component below. The
  // two do not clash, since the file's "type" entry holds "AchievementData".
  r.Asset<AchievementData>("AchievementData", "Achievement", "Achievement/AchievementData")
      .Field("achievementName", &AchievementData::achievementName)
      .Field("sprite", &AchievementData::sprite)
      .Field("popupDirection", &AchievementData::popupDirection)
      .Field("popupAnimationDuration", &AchievementData::popupAnimationDuration)
      .Field("achievementTextKey", &AchievementData::achievementTextKey);

  // Registered by name alone, with no fields or methods exposed.
  r.Component<AchievementManager>("AchievementManager");

  // Events are registered as fields like plain values, and the methods make the board's actions
  // callable by name. ExpandedAchievementRect is left out, as it only reads expandedAchievement.
  r.Component<AchievementUIManager>("AchievementUIManager")
      .Field("OnOverlayClickEvent", &AchievementUIManager::OnOverlayClickEvent)
      .Field("OnAchievementUpdate", &AchievementUIManager::OnAchievementUpdate)
      .Field("OnAchievementClickEvent", &AchievementUIManager::OnAchievementClickEvent)
      .Field("expandedAchievement", &AchievementUIManager::expandedAchievement)
      .Field("achievementExplanationPopupName", &AchievementUIManager::achievementExplanationPopupName)
      .Field("activePopup", &AchievementUIManager::activePopup)
      .Method("UpdateUI", &AchievementUIManager::UpdateUI)
      .Method("OnOverlayClick", &AchievementUIManager::OnOverlayClick)
      .Method("ShowExplanationPopup", &AchievementUIManager::ShowExplanationPopup)
      .Method("HideExplanationPopup", &AchievementUIManager::HideExplanationPopup);

  // Settings and running state, such as isExpanded, isAnimating and the origin position and size,
  // are listed together. Renaming a member in C++ is harmless as long as its text stays; changing
  // the text breaks files and scripts that use the old one.
  r.Component<Achievement>("Achievement")
      .Field("achievementName", &Achievement::achievementName)
      .Field("image", &Achievement::image)
      .Field("sprite", &Achievement::sprite)
      .Field("questionMark", &Achievement::questionMark)
      .Field("clearConditionTextKey", &Achievement::clearConditionTextKey)
      .Field("achievementExpandTime", &Achievement::achievementExpandTime)
      .Field("isAchieved", &Achievement::isAchieved)
      .Field("isExpanded", &Achievement::isExpanded)
      .Field("isAnimating", &Achievement::isAnimating)
      .Field("originAchievementPosition", &Achievement::originAchievementPosition)
      .Field("originAchievementSize", &Achievement::originAchievementSize)
      .Method("OnImageClick", &Achievement::OnImageClick)
      .Method("OnAchievementClick", &Achievement::OnAchievementClick)
      .Method("OnOverlayClick", &Achievement::OnOverlayClick)
      .Method("UpdateUI", &Achievement::UpdateUI);
}

}  // namespace bb
