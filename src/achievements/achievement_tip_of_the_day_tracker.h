#pragma once
// Counts tips of the day: one step each time a tracked source shows a tip other than the last one
// counted for it.

#include <map>
#include <string>

#include "achievements/achievement_tracker.h"
#include "achievements/achievement_tracker_scan_data.h"
#include "platform/engine/asset.h"

namespace bb {

class AchievementTipOfTheDayTracker : public AchievementTracker {
 public:
  // The count shares the notification tracker's suffix.
  static constexpr const char* CountSaveKey = "NotificationCount";
  static constexpr const char* IdCountSaveKey = "_IdCountSave_";

  int receiveTargetCount = 5;
  bool isTrackingAll = true;
  std::string individualTrackName;
  int currentCount = 0;
  AssetRef<AchievementTrackerScanData> trackerData;
  std::map<std::string, int> activeIdSaves;

  void OnTipOfTheDayManagerEvent(const std::string& name, int id) override;

 protected:
  void OnStart() override;
};

}  // namespace bb
