/*
 * Steps through the entries of PopupDirectionData by id. OnStart looks up the entry for currentId
 * and UpdateUI applies it: the popup moves into the entry's area, its body takes the anchors
 * stored for the entry's direction, and arrow and text follow. Each next click adds one to
 * currentId, so the ids of a sequence have to be consecutive; the first id without an entry hides
 * the popup. OnExit pins the body inside the start entry's area before hiding.
 */
#include "shell/popup_info_manager.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_view.h"
#include "shell/popup_position_manager.h"

namespace bb {

namespace {
RectTransform* Area(int parentId) {
  PopupPositionManager* positions = PopupPositionManager::Instance();
  return positions ? positions->GetTransform(parentId) : nullptr;
}
}  // namespace

void PopupInfoManager::OnStart() {
  if (!PopupDirectionData) Log::Error("PopupInfoManager on {0}: no PopupDirectionData; the hint popup hides", object().Path());
  parentData = currentData = GetData(currentId);
  UpdateUI();
}

std::optional<InfoData> PopupInfoManager::GetData(int id) const {
  if (!PopupDirectionData) return std::nullopt;
  for (const InfoData& data : PopupDirectionData->popupPositionDatas)
    if (data.id == id) return data;
  return std::nullopt;
}

void PopupInfoManager::HidePopup() {
  if (UIPopup* p = popup.get()) p->Hide();
}

void PopupInfoManager::UpdateUI() {
  const std::optional<InfoData> entry = GetData(currentId);
  if (!entry) {
    HidePopup();
    return;
  }
  // Reached only with an entry found, so currentData keeps the last hint shown after the sequence
  // has run out. It also means PopupDirectionData is present for the loop below.
  currentData = entry;

  // Without an area the popup stays where it is; only its inside changes.
  RectTransform* area = Area(entry->parentId);
  RectTransform* popupRect = popup ? RectOf(&popup->object()) : nullptr;
  if (area && popupRect) {
    popupRect->SetParent(area, true);
    popupRect->SetOffsetMin({0, 0});
    popupRect->SetOffsetMax({0, 0});
  }

  const AnchorPosition* placement = nullptr;
  for (const AnchorPosition& a : PopupDirectionData->anchorPositions) {
    if (a.achorPositionType == entry->achorPositionType) {
      placement = &a;
      break;
    }
  }
  if (placement) {
    if (RectTransform* body = popupTransform.get()) {
      body->SetAnchorMin(placement->minAchor);
      body->SetAnchorMax(placement->maxAnchor);
      body->SetAnchoredPosition(placement->positionRelativeToAnchor);
    }
    // Without a placement for this direction, both the body and the arrows keep the state of the
    // previous hint.
    for (const DirectionArrow& d : directionArrows)
      if (SceneObject* arrow = d.arrow.get()) arrow->SetActive(d.achorPositionType == entry->achorPositionType);
  }

  if (Text* text = textField.get()) text->SetText(entry->text);
}

void PopupInfoManager::OnNextButtonClick() {
  currentId += 1;
  UpdateUI();
}

void PopupInfoManager::OnExit() {
  if (!parentData || !currentData) return;
  RectTransform* area = Area(parentData->parentId);
  RectTransform* popupRect = popup ? RectOf(&popup->object()) : nullptr;
  RectTransform* body = popupTransform.get();
  // Pinning needs all three rectangles; without them the popup only hides.
  if (area && popupRect && body) {
    // The body leaves the popup while that is resized and moved, so these changes do not carry it
    // along; afterwards it goes back under the popup.
    popupRect->SetParent(area, true);
    body->SetParent(area, true);
    popupRect->SetSizeDelta({0, 0});
    popupRect->SetLocalPosition({0, 0, 0});
    body->SetParent(popupRect, true);

    // Taken before the anchors change and written back after, so that x and y survive the change.
    const Vector3 p = body->Position();
    body->SetAnchorMin({0, 0});
    body->SetAnchorMax({0, 0});
    body->SetPosition({p.x, p.y, 0});

    const Vector2 at = body->AnchoredPosition();
    const float w = area->Width(), h = area->Height();
    // Guards the division. At (200, 300) in an area of 800 by 600 the anchors become (0.25, 0.5).
    if (w != 0 && h != 0) {
      const Vector2 fraction{at.x / w, at.y / h};
      body->SetAnchorMin(fraction);
      body->SetAnchorMax(fraction);
      body->SetAnchoredPosition({0, 0});
    } else {
      Log::Warning("PopupInfoManager on {0}: hint area {1} has no size; the hint body stays as it is", object().Path(),
                   parentData->parentId);
    }
  }
  HidePopup();
}

}  // namespace bb
