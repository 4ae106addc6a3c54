#pragma once
// The sticker board's manager: its events, the expanded spot and the explanation popup.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"

namespace bb {

class AchievementUIManager : public Component {
 public:
  using AchievementUpdateEvent = Event<std::string>;
  using AchievementClickEvent = Event<Ref<SceneObject>>;

  static AchievementUIManager* Instance();

  Event<> OnOverlayClickEvent;
  AchievementUpdateEvent OnAchievementUpdate;
  AchievementClickEvent OnAchievementClickEvent;
  std::string achievementExplanationPopupName;

  void UpdateUI(const std::string& name);
  void OnOverlayClick();

 protected:
  void OnCreated() override;
  void OnDestroyed() override;
};

}  // namespace bb
