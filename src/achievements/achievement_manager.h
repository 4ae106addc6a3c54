#pragma once
// Builds the announcement popup of an earned achievement and queues it in the popup pool. Lives
// from its first creation until the app ends; it also keeps the screen awake.

#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/media/texture.h"

namespace bb {

class UIPopup;

class AchievementManager : public Component {
 public:
  // One announcement: a popup fetched by template name, its first image showing the sticker and
  // its first label the text.
  class PopupObject {
   public:
    PopupObject(Engine& engine, const std::string& name, const std::string& text, const std::shared_ptr<Sprite>& sprite);
    // The popup it fills (property UIPopup); absent when the template does not exist.
    ::bb::UIPopup* GetUIPopup() const;
    // Shows it at once (animated); the announcement path queues it instead.
    void ShowPopup();

   private:
    Ref<::bb::UIPopup> popup_;
  };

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
