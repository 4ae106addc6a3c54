#pragma once
// Builds the announcement popup of an earned achievement and queues it in the popup pool. Lives
// from its first creation until the app ends; it also keeps the screen awake.

#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/media/texture.h"

namespace bb {

class AchievementManager : public Component {
 public:
  static AchievementManager* Instance();

  void OnAchievementEvent(const std::string& popupName, const std::string& achieventText,
                          const std::shared_ptr<Sprite>& ahcievementSprite);

  // The current language's text for `key`; the key itself (logged) when there is none.
  static std::string Translate(Engine& engine, const std::string& key);

 protected:
  void OnCreated() override;
  void OnDestroyed() override;
};

}  // namespace bb
