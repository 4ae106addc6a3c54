#pragma once
// One toy's tips: a container named after the toy's scan target, with the popup's title line.

#include <string>
#include <vector>

#include "platform/engine/asset.h"

namespace bb {

struct TipData {
  std::string tipText;
  const std::string& TipText() const { return tipText; }
};

class TipDataContainer : public Asset {
 public:
  std::string containerName;
  std::string titleName;
  std::vector<TipData> tipDatas;

  const std::string& ContainerName() const { return containerName; }
  const std::string& TitleName() const { return titleName; }
  const std::vector<TipData>& TipDatas() const { return tipDatas; }
};

}  // namespace bb
