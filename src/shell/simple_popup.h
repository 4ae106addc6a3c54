#pragma once
// Shows one named popup on request, at most one at a time.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace bb {

class UIPopup;

class SimplePopup : public Component {
 public:
  std::string popupName;
  Ref<UIPopup> activePopup;

  void Show();
  // Bound to buttons in the scene.
  void OnClick() { Show(); }
};

}  // namespace bb
