#include "shell/simple_popup.h"

#include "platform/engine/engine.h"
#include "platform/ui/ui_view.h"

namespace bb {

void SimplePopup::Show() {
  if (popupName.empty() || activePopup) return;
  // A missing template is reported by the popup store, once per name.
  UIPopup* popup = Popups::GetPopup(engine(), popupName);
  if (!popup) return;
  activePopup = popup;
  popup->Show();
}

}  // namespace bb
