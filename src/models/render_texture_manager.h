#pragma once
// Routes the preview camera's picture to the UI: a screen-sized render texture as the camera's
// target, shown in a raw image; other images take it over once it exists.

#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/media/camera.h"
#include "platform/media/render_texture.h"
#include "platform/ui/graphic.h"

namespace bb {

class RenderTextureManager : public Component {
 public:
  Ref<Camera> camera;  // the main camera when not set
  Ref<RawImage> image;
  std::shared_ptr<RenderTexture> cameraRenderTexture;

  // Empty until its start-up has run.
  const std::shared_ptr<RenderTexture>& CameraRenderTexture() const { return cameraRenderTexture; }

 protected:
  void OnStart() override;
};

class AssignRenderTexture : public Component {
 public:
  Ref<RenderTextureManager> assignFrom;
  Ref<RawImage> image;

 protected:
  void OnStart() override;

 private:
  Routine HandOver();
};

}  // namespace bb
