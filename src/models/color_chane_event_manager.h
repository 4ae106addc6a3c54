#pragma once
// Colour entries meant to follow an animation's events (a trail, a material, a texture). What it
// should do with them is not settled yet: it keeps its configuration and does nothing.

#include <memory>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/media/material.h"
#include "platform/media/renderer.h"
#include "platform/media/texture.h"

namespace bb {

class ColorChaneEventManager : public Component {
 public:
  struct ColorData {
    int nr = 0;
    bb::Color color;
    bool isActive = true;
    int Nr() const { return nr; }
    const bb::Color& Color() const { return color; }
    bool IsActive() const { return isActive; }
  };

  std::vector<ColorData> colorsDatas;
  Ref<TrailRenderer> trail;
  AssetRef<Material> material;
  std::shared_ptr<Texture> texture;

  // Hook for animation events; no action yet.
  void OnAnimationEvent(int nr) { (void)nr; }

 protected:
  void OnCreated() override {}
};

}  // namespace bb
