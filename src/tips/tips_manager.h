#pragma once
// The tip of the day per toy: once per calendar day and container a tip is drawn and remembered;
// when the toy is recognised its tip is queued in a popup titled for the toy, and once the popup is
// fully visible an event reports the toy and the tip's number.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/clock.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "tips/tip_data.h"

namespace bb {

class TipsManager : public Component {
 public:
  // Container (scan target) name, tip number.
  using TipManagerEvent = Event<std::string, int>;

  static constexpr const char* SaveKey = "DayTrackerSave_";
  static constexpr const char* TipIdSaveKey = "TipOfTheDayIDSave_";

  std::vector<AssetRef<TipDataContainer>> tipDataContainers;
  std::string popupName = "Tip_of_day";
  TipManagerEvent OnTipShowCall;
  std::map<std::string, int> tipSaves;
  bool isPopupActive = false;
  std::string currentReceivedName;

  void OnTrackingOn(const std::string& name);

  // The calendar-day helpers, public for their tests.
  static std::string DateTimeToString(const DateTime& date);
  // nullopt when the line does not hold three decimal numbers naming a real day.
  static std::optional<DateTime> StringToDateTime(const std::string& line);
  // -1 exactly when d1 is a later day than d2; 0 on the same day; 1 when earlier.
  static int Compare(const DateTime& d1, const DateTime& d2);

  int ChooseNextTip(const TipDataContainer& container, int excludeId);
  const TipData* GetData(const TipDataContainer& container, int id) const;
  void OnVisibilityChange(float alpha);

 protected:
  void OnStart() override;

 private:
  void GetIds();
  // The tip popup handed to the pool last; once it is gone the manager is free again even if it
  // never reported being hidden.
  Ref<SceneObject> requestedPopup_;
};

}  // namespace bb
