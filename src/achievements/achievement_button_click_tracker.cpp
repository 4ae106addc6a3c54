/*
 * Restores the saved click count at start, raises and saves it on each click, and calls Achieve
 * only when it exactly equals clickTargetCount.
 */
#include "achievements/achievement_button_click_tracker.h"

#include "platform/engine/engine.h"

namespace bb {

void Achievement_ButtonClickTracker::OnStart() { currentCount = engine().store().GetInt(Key(CountSaveKey), 0); }

void Achievement_ButtonClickTracker::OnClickEvent() {
  ++currentCount;
  if (currentCount == clickTargetCount) Achieve();
  engine().store().SetInt(Key(CountSaveKey), currentCount);
  engine().store().Save();
}

}  // namespace bb
