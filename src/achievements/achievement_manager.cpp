#include "achievements/achievement_manager.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/single_instance.h"
#include "platform/media/screen.h"

namespace bb {

AchievementManager* AchievementManager::Instance() { return SingleInstance<AchievementManager>::Get(); }

void AchievementManager::OnCreated() {
  if (SingleInstance<AchievementManager>::Register(this, InstancePolicy::FirstWinsRemoveLater)) {
    object().MarkSurvivesSceneChange();
  }
  engine().Service<Screen>().SetSleepTimeout(SleepTimeout::NeverSleep);
}

void AchievementManager::OnDestroyed() { SingleInstance<AchievementManager>::Unregister(this); }

void AchievementManager::OnAchievementEvent(const std::string& popupName, const std::string& text,
                                            const std::shared_ptr<Sprite>& sprite) {
  if (popupName.empty()) return;
  (void)text;
  (void)sprite;
}

std::string AchievementManager::Translate(Engine&, const std::string& key) { return key; }

}  // namespace bb
