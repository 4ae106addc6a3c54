#pragma once
// The sticker board's manager: the board's events, the spot an expanded sticker goes to and the
// explanation popup. One per board scene.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"

namespace bb {

class RectTransform;
class UIPopup;

class AchievementUIManager : public Component {
 public:
  using AchievementUpdateEvent = Event<std::string>;
  using AchievementClickEvent = Event<Ref<SceneObject>>;

  static AchievementUIManager* Instance();

  Event<> OnOverlayClickEvent;
  AchievementUpdateEvent OnAchievementUpdate;
  AchievementClickEvent OnAchievementClickEvent;
  Ref<RectTransform> expandedAchievement;
  std::string achievementExplanationPopupName;
  Ref<UIPopup> activePopup;

  RectTransform* ExpandedAchievementRect() const;

  void UpdateUI(const std::string& name);
  void OnOverlayClick();
  void ShowExplanationPopup(const std::string& text);
  void HideExplanationPopup();

 protected:
  void OnCreated() override;
  void OnDestroyed() override;
};

}  // namespace bb
