#pragma once
// Groups the image and object targets of one toy (or page group) under the toy's name; every
// tracking event raised for them carries that name.

#include <string>
#include <vector>

#include "platform/ar/target.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace bb {

class ToyScanTarget : public Component {
 public:
  std::string toyName;
  std::vector<Ref<ImageTarget>> imageTargets;    // components of child objects; not owned
  std::vector<Ref<ObjectTarget>> objectTargets;

  void AddImageTargetController(ImageTarget* itc) { imageTargets.emplace_back(itc); }
  void AddObjectTargetController(ObjectTarget* otc) { objectTargets.emplace_back(otc); }
  void Init(const std::string& name) { toyName = name; }
};

}  // namespace bb
