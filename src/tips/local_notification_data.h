#pragma once
// The texts of the rotating reminders: containers of entries, each entry's id being both its id at
// the notification service and its place in the rotation (0, 1, 2, … over all containers).

#include <string>
#include <vector>

#include "platform/engine/asset.h"

namespace bb {

struct LocalNotificationShowInfo {
  std::string text;
  int id = -1;
  const std::string& Text() const { return text; }
  int Id() const { return id; }
};

struct LocalNotificationContainer {
  std::string notificationTitle;
  std::vector<LocalNotificationShowInfo> localNotificationShowInfos;

  LocalNotificationContainer() = default;
  explicit LocalNotificationContainer(std::string title) : notificationTitle(std::move(title)) {}
  const std::string& NotificationTitle() const { return notificationTitle; }
  const std::vector<LocalNotificationShowInfo>& LocalNotificationShowInfos() const { return localNotificationShowInfos; }
};

class LocalNotificationData : public Asset {
 public:
  std::vector<LocalNotificationContainer> localNotificationContainers;

  const std::vector<LocalNotificationContainer>& LocalNotificationContainers() const { return localNotificationContainers; }
  int TotalDataCount() const {
    int total = 0;
    for (const auto& c : localNotificationContainers) total += static_cast<int>(c.localNotificationShowInfos.size());
    return total;
  }
};

}  // namespace bb
