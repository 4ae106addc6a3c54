#pragma once
// Unlocks the reminders when a toy is recognised for the first time; bound in the scene to the
// scan controller's object tracking event.

#include "platform/engine/component.h"

namespace bb {

class NotificationScanTracker : public Component {
 public:
  bool destroyAfterAchieve = true;

  // The toy's name is not needed: any recognised toy unlocks.
  void OnObjectTrack();
};

}  // namespace bb
