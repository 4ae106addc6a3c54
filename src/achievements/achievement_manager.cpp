#include "achievements/achievement_manager.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/single_instance.h"
#include "platform/media/screen.h"
#include "platform/ui/localization.h"
#include "platform/ui/ui_view.h"
#include "shell/popup_pool.h"

namespace bb {

AchievementManager* AchievementManager::Instance() { return SingleInstance<AchievementManager>::Get(); }

void AchievementManager::OnCreated() {
  if (SingleInstance<AchievementManager>::Register(this, InstancePolicy::FirstWinsRemoveLater)) {
    object().MarkSurvivesSceneChange();
  }
  engine().Service<Screen>().SetSleepTimeout(SleepTimeout::NeverSleep);
}

void AchievementManager::OnDestroyed() { SingleInstance<AchievementManager>::Unregister(this); }

AchievementManager::PopupObject::PopupObject(Engine& engine, const std::string& name, const std::string& text,
                                             const std::shared_ptr<Sprite>& sprite) {
  // A missing template is reported by the popup store, once per name.
  ::bb::UIPopup* popup = Popups::GetPopup(engine, name);
  if (!popup) return;
  popup_ = popup;
  // Both are filled even when one is missing, so that a template without a picture still says why.
  const bool hasImage = popup->SetImageSprite(0, sprite);
  const bool hasLabel = popup->SetLabelText(0, text);
  if (!hasImage || !hasLabel) Log::Warning("Achievement popup template \"{0}\" needs an image and a label", name);
}

UIPopup* AchievementManager::PopupObject::GetUIPopup() const { return popup_.get(); }

void AchievementManager::PopupObject::ShowPopup() {
  if (::bb::UIPopup* popup = popup_.get()) popup->Show();
}

void AchievementManager::OnAchievementEvent(const std::string& popupName, const std::string& text,
                                            const std::shared_ptr<Sprite>& sprite) {
  if (popupName.empty()) return;
  PopupPool* pool = PopupPool::Instance();
  if (!pool) {
    Log::Error("AchievementManager: there is no PopupPool; the announcement \"{0}\" is not shown", popupName);
    return;
  }
  PopupObject announcement(engine(), popupName, text, sprite);
  pool->AddToPool(announcement.GetUIPopup());
}

std::string AchievementManager::Translate(Engine& engine, const std::string& key) {
  // The table falls back to the key itself and reports a missing text once.
  return key.empty() ? std::string() : Localization::Of(engine).Translate(key);
}

}  // namespace bb
