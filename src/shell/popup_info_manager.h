#pragma once
// Walks the user through a sequence of info hints: one popup whose text, anchoring and pointer
// arrow change at each click of its next button, placed inside one of the screen areas of the
// position manager.

#include <optional>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "shell/popup_info_data.h"

namespace bb {

class RectTransform;
class Text;
class UIPopup;

class PopupInfoManager : public Component {
 public:
  struct DirectionArrow {
    Ref<SceneObject> arrow;
    ::bb::AchorPositionType achorPositionType = ::bb::AchorPositionType::Center;
    SceneObject* Arrow() const { return arrow.get(); }
    ::bb::AchorPositionType AchorPositionType() const { return achorPositionType; }
  };

  Ref<UIPopup> popup;
  Ref<Text> textField;
  AssetRef<PopupInfoData> PopupDirectionData;
  Ref<RectTransform> popupTransform;
  std::vector<DirectionArrow> directionArrows;
  int currentId = 0;
  std::optional<InfoData> parentData;
  std::optional<InfoData> currentData;

  void OnNextButtonClick();
  void OnExit();

  std::optional<InfoData> GetData(int id) const;
  void UpdateUI();

 protected:
  void OnStart() override;

 private:
  void HidePopup();
};

}  // namespace bb
