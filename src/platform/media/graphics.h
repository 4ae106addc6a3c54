#pragma once
// Drawing. The engine's Draw phase calls the Graphics service, which hands the frame to a render
// back end: the headless one here (drawing on the CPU into textures), or a window back end that
// plugs in with SetBackEnd.
//
// Headless drawing: each enabled camera, in ascending depth, clears its target texture (or the
// screen picture) to its background colour when its clear flags say so; then the screen painters
// (the UI layer's, registered with AddScreenPainter) draw onto the screen picture in their order.
// With no camera drawing to it the screen picture is black. Meshes are not drawn headless.
//
// Device convention: how a device's clip space differs from OpenGL's, for projection matrices
// handed to shaders (Camera::GpuProjectionMatrix). OpenGL and OpenGL ES: depth in [-1, 1], render
// targets with the origin at the bottom, nothing to convert. Devices with depth in [0, 1] (and
// possibly reversed) and top-left render targets get depth remapped, and y flipped when drawing
// into a texture.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/math.h"
#include "platform/media/texture.h"

namespace bb {

class Camera;

struct DeviceConvention {
  bool depthZeroToOne = false;    // clip-space depth in [0, 1] rather than [-1, 1]
  bool reversedDepth = false;     // near at 1, far at 0 (only with depthZeroToOne)
  bool textureOriginTop = false;  // render targets' row 0 is the top: y flips when drawing into one
  static DeviceConvention OpenGL() { return {}; }
  static DeviceConvention TopLeftZeroToOne() { return {true, true, true}; }
};

// A GL-style projection converted to `convention`. Drawing to the screen needs no y flip on any
// device; drawing into a texture does where render targets start at the top.
Matrix4 GpuProjection(const Matrix4& projection, bool renderIntoTexture, const DeviceConvention& convention);

// Draws onto the screen picture after the cameras (CPU back ends only).
using ScreenPainter = std::function<void(Engine&, Texture& screen)>;

struct FrameDrawing {
  std::vector<Camera*> cameras;  // enabled ones, in drawing order
  int screenWidth = 0;
  int screenHeight = 0;
  std::vector<const ScreenPainter*> painters;  // in drawing order
};

class RenderBackEnd {
 public:
  virtual ~RenderBackEnd() = default;
  virtual DeviceConvention convention() const = 0;
  virtual void DrawFrame(Engine& engine, const FrameDrawing& frame) = 0;
  // Copies the screen rectangle `source` (screen pixels, origin lower-left) into `into` with its
  // lower-left corner at (destX, destY), also counted from the bottom row of `into`. The parts
  // outside the screen or `into` are skipped; false when nothing at all was inside.
  virtual bool ReadScreen(Engine& engine, Texture& into, PixelRect source, int destX, int destY) = 0;
};

class HeadlessRenderBackEnd : public RenderBackEnd {
 public:
  DeviceConvention convention() const override { return DeviceConvention::OpenGL(); }
  void DrawFrame(Engine& engine, const FrameDrawing& frame) override;
  bool ReadScreen(Engine& engine, Texture& into, PixelRect source, int destX, int destY) override;
  // The screen picture as last drawn (screen size; black before the first frame).
  const Texture& screen() const { return *screen_; }

 private:
  void EnsureScreen(int width, int height);
  // Filling a large texture every frame is wasted when its colour has not changed, so each
  // target remembers the colour it was last filled with.
  void Fill(const std::shared_ptr<Texture>& target, Color32 colour, bool force);
  struct Filled {
    std::weak_ptr<Texture> target;
    Color32 colour;
  };
  std::shared_ptr<Texture> screen_ = std::make_shared<Texture>(0, 0, "Screen");
  std::vector<Filled> filled_;
  bool paintedLastFrame_ = false;
};

class Graphics : public EngineService {
 public:
  Graphics();
  RenderBackEnd& backEnd() { return *backEnd_; }
  void SetBackEnd(std::unique_ptr<RenderBackEnd> backEnd);
  DeviceConvention convention() const { return backEnd_->convention(); }

  using PainterId = std::uint64_t;
  // Painters run in ascending `order`, then in the order they were added.
  PainterId AddScreenPainter(ScreenPainter painter, int order = 0);
  void RemoveScreenPainter(PainterId id);

  std::uint64_t framesDrawn() const { return framesDrawn_; }
  void Draw(Engine& engine) override;

 private:
  struct Painter {
    PainterId id;
    int order;
    ScreenPainter paint;
  };
  std::unique_ptr<RenderBackEnd> backEnd_;
  std::vector<Painter> painters_;
  PainterId nextPainter_ = 1;
  std::uint64_t framesDrawn_ = 0;
};

}  // namespace bb
