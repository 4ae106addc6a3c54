#pragma once
// The screen areas info hints are placed in, by id.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace bb {

class RectTransform;

class PopupPositionManager : public Component {
 public:
  struct PopupParentData {
    int id = 0;
    Ref<RectTransform> areaRect;
    int Id() const { return id; }
    RectTransform* AreaRect() const;
  };

  static PopupPositionManager* Instance();

  std::vector<PopupParentData> popupParentDatas;

  // The first registered area with that id; nullptr when there is none (or it is gone).
  RectTransform* GetTransform(int id) const;

 protected:
  void OnCreated() override;
  void OnDestroyed() override;
};

}  // namespace bb
