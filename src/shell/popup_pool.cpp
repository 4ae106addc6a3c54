#include "shell/popup_pool.h"

#include "platform/engine/engine.h"
#include "platform/engine/single_instance.h"
#include "platform/ui/ui_view.h"

namespace bb {

PopupPool* PopupPool::Instance() { return SingleInstance<PopupPool>::Get(); }

void PopupPool::OnCreated() {
  if (SingleInstance<PopupPool>::Register(this, InstancePolicy::FirstWinsRemoveLater)) object().MarkSurvivesSceneChange();
}

void PopupPool::OnDestroyed() { SingleInstance<PopupPool>::Unregister(this); }

void PopupPool::AddToPool(UIPopup* newPopup) {
  if (!newPopup) return;
  popopQuene.emplace_back(newPopup);
}

void PopupPool::OnFixedStep() {
  if (popopQuene.empty() || activePopup) return;
  // A popup that went away while it waited (its owner discarded it) is passed over.
  while (!popopQuene.empty() && !popopQuene.front()) popopQuene.pop_front();
  if (popopQuene.empty()) return;
  activePopup = popopQuene.front();
  popopQuene.pop_front();
  activePopup->OnVisibilityChanged.AddListener(this, &PopupPool::OnVisibilityChange);
  activePopup->Show();
}

// The slot frees itself: the framework discards the hidden popup, and `activePopup` reads as
// absent from then on.
void PopupPool::OnVisibilityChange(float alpha) {
  if (alpha != 0) return;
  if (UIPopup* popup = activePopup.get()) popup->OnVisibilityChanged.RemoveListener(this, &PopupPool::OnVisibilityChange);
}

}  // namespace bb
