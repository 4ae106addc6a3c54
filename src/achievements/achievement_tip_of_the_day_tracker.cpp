/*
 * Counts tip changes per source. OnStart loads the count and the last counted id of each listed
 * source; the event handler compares a new id with that record, then stores both again. Sources
 * absent from activeIdSaves are ignored.
 */
#include "achievements/achievement_tip_of_the_day_tracker.h"

#include "achievements/achievement_notification_tracker.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/text.h"

namespace bb {

void AchievementTipOfTheDayTracker::OnStart() {
  SettingsStore& store = engine().store();
  currentCount = store.GetInt(Key(CountSaveKey), 0);
  if (!trackerData) {
    Log::Error("AchievementTipOfTheDayTracker \"{0}\" on {1}: no trackerData, no tip source is counted", achievementName,
               object().Path());
    return;
  }
  // A source already in the map keeps its id. The default -1 stands for nothing counted yet, so a
  // first tip with id 0 still counts.
  for (const std::string& source : trackerData->scanObjectNames)
    if (!activeIdSaves.count(source)) activeIdSaves[source] = store.GetInt(Key(IdCountSaveKey + source), -1);
}

void AchievementTipOfTheDayTracker::OnTipOfTheDayManagerEvent(const std::string& name, int id) {
  if (!isTrackingAll && !ContainsIgnoringCase(name, individualTrackName)) return;
  auto it = activeIdSaves.find(name);
  if (it == activeIdSaves.end() || it->second == id) return;
  it->second = id;
  SettingsStore& store = engine().store();
  store.SetInt(Key(IdCountSaveKey + name), id);  // saved with the count below
  ++currentCount;
  if (currentCount == receiveTargetCount) Achieve();
  store.SetInt(Key(CountSaveKey), currentCount);
  store.Save();
}

}  // namespace bb
