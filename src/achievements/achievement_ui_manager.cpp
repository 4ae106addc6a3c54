/*
 * Gives the sticker board one shared access point and passes its updates and overlay clicks on to
 * listeners as events. It also owns the rule that one explanation popup is open at a time, tracked
 * through activePopup.
 */
#include "achievements/achievement_ui_manager.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/single_instance.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_view.h"

namespace bb {

AchievementUIManager* AchievementUIManager::Instance() { return SingleInstance<AchievementUIManager>::Get(); }

void AchievementUIManager::OnCreated() {
  SingleInstance<AchievementUIManager>::Register(this, InstancePolicy::FirstWinsRemoveLater);
}

void AchievementUIManager::OnDestroyed() { SingleInstance<AchievementUIManager>::Unregister(this); }

RectTransform* AchievementUIManager::ExpandedAchievementRect() const { return expandedAchievement.get(); }

void AchievementUIManager::UpdateUI(const std::string& name) { OnAchievementUpdate.Invoke(name); }

void AchievementUIManager::OnOverlayClick() { OnOverlayClickEvent.Invoke(); }

void AchievementUIManager::ShowExplanationPopup(const std::string& text) {
  // An empty template name turns explanations off. While a popup is held, a further request is
  // dropped, not queued.
  if (achievementExplanationPopupName.empty() || activePopup) return;
  // A missing template is reported by the popup store, once per name.
  UIPopup* popup = Popups::GetPopup(engine(), achievementExplanationPopupName);
  if (!popup) return;
  activePopup = popup;
  popup->Show();
  if (!popup->SetLabelText(0, text)) {
    Log::Warning("Explanation popup template \"{0}\" has no label for its text", achievementExplanationPopupName);
  }
}

void AchievementUIManager::HideExplanationPopup() {
  if (UIPopup* popup = activePopup.get()) popup->Hide();
  // Without the reset, a reference that is still live would make the next ShowExplanationPopup
  // return early.
  activePopup.reset();
}

}  // namespace bb
