/*
 * Creates a texture the size of the screen, makes it a camera's target and hands the same shared
 * texture to raw images. The manager fills its own image at start-up; an assigner waits in a
 * routine until the manager's texture exists, so the two may start in either order.
 */
#include "models/render_texture_manager.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/media/screen.h"

namespace bb {

void RenderTextureManager::OnStart() {
  if (!camera) camera = Ref<Camera>(Camera::main(engine()));
  const Screen& screen = engine().Service<Screen>();
  cameraRenderTexture = RenderTexture::Make(screen.width(), screen.height(), 24, RenderTextureFormat::ARGB32,
                                            object().name() + " render texture");
  if (Camera* target = camera.get()) {
    target->targetTexture = cameraRenderTexture;
  } else {
    Log::Warning("RenderTextureManager '{0}': no camera is set and there is no main camera; the picture stays empty",
                 object().Path());
  }
  if (RawImage* shown = image.get()) shown->SetTexture(cameraRenderTexture);
}

void AssignRenderTexture::OnStart() {
  if (!assignFrom) {
    Log::Warning("AssignRenderTexture '{0}': no render texture manager (assignFrom) is set", object().Path());
    return;
  }
  StartRoutine(HandOver());
}

Routine AssignRenderTexture::HandOver() {
  // A manager that goes away while we wait ends the wait too.
  co_await WaitWhile([this] { return assignFrom && !assignFrom->CameraRenderTexture(); });
  // The wait also ends when the manager is gone, so it is checked again before its texture is
  // read.
  if (!assignFrom) co_return;
  if (RawImage* shown = image.get()) shown->SetTexture(assignFrom->CameraRenderTexture());
}

}  // namespace bb
