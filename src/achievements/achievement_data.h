#pragma once
// The description of one achievement as an asset. Nothing reads it: trackers and stickers carry
// these values in their own fields.

#include <memory>
#include <string>

#include "platform/engine/asset.h"
#include "platform/media/texture.h"

namespace bb {

class AchievementData : public Asset {
 public:
  enum class PopupDirectionType { Up = 0, Down = 1, Left = 2, Right = 3 };

  std::string achievementName;
  std::shared_ptr<Sprite> sprite;
  PopupDirectionType popupDirection = PopupDirectionType::Up;
  float popupAnimationDuration = 1;
  std::string achievementTextKey;
};

}  // namespace bb
