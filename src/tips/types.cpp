/*
 * Binds members of the tips and local notification classes to string names in a TypeRegistry, so
 * that content naming a type and its fields can be turned into C++ objects. A single function does
 * it in one pass and keeps no state: everything goes into the registry that the caller passes.
 * Records and assets are entered ahead of the components that refer to them. A member left out
 * here cannot be reached by name through these entries.
 */
#include "tips/types.h"

#include <string>

#include "platform/content/type_registry.h"
#include "platform/ui/ui_view.h"
#include "tips/local_notification_data.h"
#include "tips/local_notification_manager.h"
#include "tips/notification_scan_tracker.h"
#include "tips/strings.h"
#include "tips/tip_data.h"
#include "tips/tips_manager.h"

namespace bb {

void RegisterTipsTypes(TypeRegistry& r) {
  // The string is the key and the member pointer is the target. The C++ member can be renamed
  // freely, but changing the string cuts off content that uses the old key.
  r.Record<TipData>("TipData").Field("tipText", &TipData::tipText);
  // Converting the prefix to std::string gives + a string object to append to. The result is a
  // temporary that lives until the end of this whole chain of calls.
  r.Asset<TipDataContainer>("TipDataContainer", "TipDataHolder",
                            std::string(Strings::Internal::Prefixes::TipsDataHolderMenuPrefix) + "Tips")
      .Field("containerName", &TipDataContainer::containerName)
      .Field("titleName", &TipDataContainer::titleName)
      .Field("tipDatas", &TipDataContainer::tipDatas);
  r.Component<TipsManager>("TipsManager")
      .Field("tipDataContainers", &TipsManager::tipDataContainers)
      .Field("popupName", &TipsManager::popupName)
      .Field("OnTipShowCall", &TipsManager::OnTipShowCall)
      .Field("tipSaves", &TipsManager::tipSaves)
      .Field("isPopupActive", &TipsManager::isPopupActive)
      .Field("currentReceivedName", &TipsManager::currentReceivedName)
      .Method("OnTrackingOn", &TipsManager::OnTrackingOn);

  r.Record<LocalNotificationShowInfo>("LocalNotificationShowInfo")
      .Field("text", &LocalNotificationShowInfo::text)
      .Field("id", &LocalNotificationShowInfo::id);
  r.Record<LocalNotificationContainer>("LocalNotificationContainer")
      .Field("notificationTitle", &LocalNotificationContainer::notificationTitle)
      .Field("localNotificationShowInfos", &LocalNotificationContainer::localNotificationShowInfos);
  r.Asset<LocalNotificationData>("LocalNotificationData", "Notification Data", "Notification/NotificationData")
      .Field("localNotificationContainers", &LocalNotificationData::localNotificationContainers);
  // Keys such as hasInitilized and lastProccessedId have to be kept letter for letter, since a
  // lookup by name matches the spelling given here.
  r.Component<LocalNotificationManager>("LocalNotificationManager")
      .Field("notificationData", &LocalNotificationManager::notificationData)
      .Field("notificationAppearHour", &LocalNotificationManager::notificationAppearHour)
      .Field("repeatAfterDay", &LocalNotificationManager::repeatAfterDay)
      .Field("isNotificationsEnabled", &LocalNotificationManager::isNotificationsEnabled)
      .Field("isNotificationsActive", &LocalNotificationManager::isNotificationsActive)
      .Field("hasInitilized", &LocalNotificationManager::hasInitilized)
      .Field("lastProccessedId", &LocalNotificationManager::lastProccessedId)
      .Method("Init", &LocalNotificationManager::Init)
      .Method("EnableNotifications", &LocalNotificationManager::EnableNotifications)
      .Method("SetNotificationState", &LocalNotificationManager::SetNotificationState)
      .Method("UpdateNotifications", &LocalNotificationManager::UpdateNotifications);
  r.Component<NotificationScanTracker>("NotificationScanTracker")
      .Field("destroyAfterAchieve", &NotificationScanTracker::destroyAfterAchieve)
      .Method("OnObjectTrack", &NotificationScanTracker::OnObjectTrack);
}

}  // namespace bb
