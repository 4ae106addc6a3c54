#pragma once
// The app-wide popup queue: prepared popups are shown one at a time, first in first out, each
// taken at the first physics step after the previous one has been hidden and discarded. Lives for
// the whole run, so queued popups outlast a scene change.

#include <deque>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace bb {

class UIPopup;

class PopupPool : public Component {
 public:
  static PopupPool* Instance();

  std::deque<Ref<UIPopup>> popopQuene;
  Ref<UIPopup> activePopup;

  // An absent popup is ignored.
  void AddToPool(UIPopup* newPopup);

 protected:
  void OnCreated() override;
  void OnFixedStep() override;
  void OnDestroyed() override;

 private:
  void OnVisibilityChange(float alpha);
};

}  // namespace bb
