#pragma once
// Counts the clicks of the button the scene binds to `OnClickEvent`.

#include "achievements/achievement_tracker.h"

namespace bb {

class Achievement_ButtonClickTracker : public AchievementTracker {
 public:
  static constexpr const char* CountSaveKey = "ClickCount";

  int clickTargetCount = 1;
  int currentCount = 0;

  void OnClickEvent();

 protected:
  void OnStart() override;
};

}  // namespace bb
