#pragma once
// Moves the preview camera (or its holder) along local z by the screen's aspect, once at start-up,
// so that the mascot fits both narrow and wide screens.

#include "platform/engine/component.h"

namespace bb {

class PreviewCameraSizeAdjust : public Component {
 public:
  float minOffset = 0;
  float minAspect = 0;
  float maxOffset = 0;
  float maxAspect = 0;

 protected:
  void OnStart() override;
};

}  // namespace bb
