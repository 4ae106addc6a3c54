#pragma once
// The trackers the targets attach to. A tracker is a scene object with a name; the targets loaded
// into it are counted so that a destroyed or swapped tracker can be told apart from a busy one.

#include <string>

#include "platform/engine/component.h"

namespace bb {

class Tracker : public Component {
 public:
  const std::string& name() const { return object().name(); }
  // Targets loaded into this tracker at the moment.
  int loadedCount() const { return loaded_; }

 private:
  friend class TrackingTarget;
  int loaded_ = 0;
};

class ImageTracker : public Tracker {};
class ObjectTracker : public Tracker {};

}  // namespace bb
