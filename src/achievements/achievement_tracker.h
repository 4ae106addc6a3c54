#pragma once
// The root of the trackers that count what the child does and award a sticker. Achieving
// announces the sticker (through the achievement manager's popup queue), records it as earned,
// tells the sticker board and, if so configured, removes the tracker.

#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/media/texture.h"

namespace bb {

class AchievementTracker : public Component {
 public:
  // Lists the achievement kinds; trackers and stickers go by `achievementName` instead.
  enum class AchievementType { FirstARColoringTry = 0, FirstScan = 1, BookHalfWay = 2, BookFinished = 3, AllAnimalsScanned = 4 };

  // "Achievement_": the prefix of every key (shared with the sticker).
  static constexpr const char* SaveKey = "Achievement_";

  std::string popupName = "Achievement";
  std::string achievementTextKey;
  std::shared_ptr<Sprite> achievementSprite;
  std::string achievementName;
  bool destroyAfterAchieve = true;
  // Loaded when the tracker is created; the kinds read it and Achieve sets it.
  bool IsAchieved = false;

  virtual void OnImageScanTrackingEvent(const std::string& name);
  virtual void OnObjectScanTrackingEvent(const std::string& name);
  virtual void OnPushNotificationOpen(const std::string& notificationTitle, const std::string& notificationText);
  virtual void OnPushNotificationReceive(const std::string& notificationTitle, const std::string& notificationText);
  virtual void OnTipOfTheDayManagerEvent(const std::string& name, int id);

  void Achieve();

  // "Achievement_" + achievementName + suffix.
  std::string Key(const std::string& suffix = "") const { return SaveKey + achievementName + suffix; }

 protected:
  void OnCreated() override;
  void OnDestroyed() override;
};

}  // namespace bb
