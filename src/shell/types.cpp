/*
 * Describes the shell's components, records, enum and asset to the type registry, pairing each
 * name string with a C++ member. The strings are independent of the identifiers, so renaming a
 * member in C++ leaves its string unchanged. Enum and records are registered ahead of the asset
 * and components whose fields hold them.
 */
#include "shell/types.h"

#include "platform/content/type_registry.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_view.h"
#include "shell/popup_info_data.h"
#include "shell/popup_info_manager.h"
#include "shell/popup_pool.h"
#include "shell/popup_position_manager.h"
#include "shell/simple_popup.h"

namespace bb {

void RegisterShellTypes(TypeRegistry& r) {
  // The waiting queue is not registered, only the popup in the active slot.
  r.Component<PopupPool>("PopupPool").Field("activePopup", &PopupPool::activePopup);

  r.Component<SimplePopup>("SimplePopup")
      .Field("popupName", &SimplePopup::popupName)
      .Field("activePopup", &SimplePopup::activePopup)
      .Method("Show", &SimplePopup::Show)
      .Method("OnClick", &SimplePopup::OnClick);

  r.Enum<AchorPositionType>("AchorPositionType", {{"Leff", 0}, {"Midle", 1}, {"Right", 2}, {"Center", 3}});
  // The hint's parentId is matched against the id of a PopupParentData; its achorPositionType
  // selects both the AnchorPosition and the arrow to show.
  r.Record<InfoData>("InfoData")
      .Field("id", &InfoData::id)
      .Field("text", &InfoData::text)
      .Field("parentId", &InfoData::parentId)
      .Field("achorPositionType", &InfoData::achorPositionType);
  r.Record<AnchorPosition>("AnchorPosition")
      .Field("positionRelativeToAnchor", &AnchorPosition::positionRelativeToAnchor)
      .Field("minAchor", &AnchorPosition::minAchor)
      .Field("maxAnchor", &AnchorPosition::maxAnchor)
      .Field("achorPositionType", &AnchorPosition::achorPositionType);
  r.Asset<PopupInfoData>("PopupInfoData", "PopupDirectionData", "Popup layout/Popup direction data")
      .Field("popupPositionDatas", &PopupInfoData::popupPositionDatas)
      .Field("anchorPositions", &PopupInfoData::anchorPositions);

  r.Record<PopupInfoManager::DirectionArrow>("PopupInfoManager.DirectionArrow")
      .Field("arrow", &PopupInfoManager::DirectionArrow::arrow)
      .Field("achorPositionType", &PopupInfoManager::DirectionArrow::achorPositionType);
  // parentData and currentData are left out because OnStart fills them from currentId, which
  // therefore sets the hint the sequence starts with.
  r.Component<PopupInfoManager>("PopupInfoManager")
      .Field("popup", &PopupInfoManager::popup)
      .Field("textField", &PopupInfoManager::textField)
      .Field("PopupDirectionData", &PopupInfoManager::PopupDirectionData)
      .Field("popupTransform", &PopupInfoManager::popupTransform)
      .Field("directionArrows", &PopupInfoManager::directionArrows)
      .Field("currentId", &PopupInfoManager::currentId)
      .Method("OnNextButtonClick", &PopupInfoManager::OnNextButtonClick)
      .Method("OnExit", &PopupInfoManager::OnExit);

  // Ids should be unique within the list: GetTransform stops at the first match, so a second area
  // with the same id is not reached.
  r.Record<PopupPositionManager::PopupParentData>("PopupPositionManager.PopupParentData")
      .Field("id", &PopupPositionManager::PopupParentData::id)
      .Field("areaRect", &PopupPositionManager::PopupParentData::areaRect);
  r.Component<PopupPositionManager>("PopupPositionManager")
      .Field("popupParentDatas", &PopupPositionManager::popupParentDatas);
}

}  // namespace bb
