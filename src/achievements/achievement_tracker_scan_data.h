#pragma once
// A list of names: the scan targets a scan tracker counts, or the tip sources a tip tracker follows.

#include <string>
#include <vector>

#include "platform/engine/asset.h"

namespace bb {

class AchievementTrackerScanData : public Asset {
 public:
  std::vector<std::string> scanObjectNames;
  const std::vector<std::string>& ScanObjectNames() const { return scanObjectNames; }
};

}  // namespace bb
