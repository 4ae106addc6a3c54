/*
 * Declares a tracker that overrides the base's image and object scan events and keeps its settings
 * and its progress side by side in one component. Achieving, the earned flag and the key format
 * come from AchievementTracker.
 */
#pragma once
// Counts found scan targets (book pages, toys) by one of five rules.

#include <string>
#include <vector>

#include "achievements/achievement_tracker.h"
#include "achievements/achievement_tracker_scan_data.h"
#include "platform/engine/asset.h"

namespace bb {

class Achievement_ScanTracker : public AchievementTracker {
 public:
  enum class ScanType { All = 0, Image = 1, Object = 2 };
  // RegisterAchievementsTypes repeats these names and numbers by hand, down to the spelling
  // "AllIndividualy", so a change here needs the same change there.
  enum class TrackType { All = 0, AllIndividualy = 1, SingleObject = 2, AllIndividualyByList = 3, OnlyFromList = 4 };

  static constexpr const char* CountSaveKey = "ScanCount";
  static constexpr const char* ScanSaveKey = "IndividualScans";

  ScanType scanType = ScanType::All;
  TrackType trackType = TrackType::All;
  std::string singleTargetName;
  int scanTargetCount = 1;
  int totalScanCount = 0;
  std::vector<std::string> scanedNames;
  AssetRef<AchievementTrackerScanData> scanData;

  void OnImageScanTrackingEvent(const std::string& name) override;
  void OnObjectScanTrackingEvent(const std::string& name) override;
  void UpdateTrack(const std::string& name);

 protected:
  void OnStart() override;

 private:
  void CountScan();
  void SetData();
  bool ListHas(const std::string& name) const;
};

}  // namespace bb
