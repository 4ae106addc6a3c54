/*
 * Finds the rectangle for an area id on behalf of the info hints, through the one registered
 * instance; a later instance loses to the first.
 */
#include "shell/popup_position_manager.h"

#include "platform/engine/engine.h"
#include "platform/engine/single_instance.h"
#include "platform/ui/rect_transform.h"

namespace bb {

RectTransform* PopupPositionManager::PopupParentData::AreaRect() const { return areaRect.get(); }

PopupPositionManager* PopupPositionManager::Instance() { return SingleInstance<PopupPositionManager>::Get(); }

void PopupPositionManager::OnCreated() {
  SingleInstance<PopupPositionManager>::Register(this, InstancePolicy::FirstWinsRemoveLater);
}

void PopupPositionManager::OnDestroyed() { SingleInstance<PopupPositionManager>::Unregister(this); }

RectTransform* PopupPositionManager::GetTransform(int id) const {
  // The first matching id ends the search, even if its rectangle is gone.
  for (const auto& data : popupParentDatas)
    if (data.id == id) return data.areaRect.get();
  return nullptr;
}

}  // namespace bb
