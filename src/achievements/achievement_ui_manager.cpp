#include "achievements/achievement_ui_manager.h"

#include "platform/engine/engine.h"
#include "platform/engine/single_instance.h"

namespace bb {

AchievementUIManager* AchievementUIManager::Instance() { return SingleInstance<AchievementUIManager>::Get(); }

void AchievementUIManager::OnCreated() {
  SingleInstance<AchievementUIManager>::Register(this, InstancePolicy::FirstWinsRemoveLater);
}

void AchievementUIManager::OnDestroyed() { SingleInstance<AchievementUIManager>::Unregister(this); }

void AchievementUIManager::UpdateUI(const std::string& name) { OnAchievementUpdate.Invoke(name); }

void AchievementUIManager::OnOverlayClick() { OnOverlayClickEvent.Invoke(); }

}  // namespace bb
