#include "platform/media/graphics.h"

#include <algorithm>
#include <cstring>

#include "platform/engine/log.h"
#include "platform/media/camera.h"
#include "platform/media/screen.h"

namespace bb {

Matrix4 GpuProjection(const Matrix4& projection, bool renderIntoTexture, const DeviceConvention& convention) {
  Matrix4 m = projection;
  // glm is column-major: m[c][r]. Rows are rewritten as combinations of rows.
  auto row = [&m](int r) { return Vector4(m[0][r], m[1][r], m[2][r], m[3][r]); };
  auto setRow = [&m](int r, const Vector4& v) {
    for (int c = 0; c < 4; ++c) m[c][r] = v[c];
  };
  if (convention.depthZeroToOne) {
    // z' = (z + w) / 2 maps [-w, w] to [0, w].
    Vector4 z = (row(2) + row(3)) * 0.5f;
    if (convention.reversedDepth) z = row(3) - z;  // z'' = w - z'
    setRow(2, z);
  }
  if (renderIntoTexture && convention.textureOriginTop) setRow(1, -row(1));
  return m;
}

void HeadlessRenderBackEnd::EnsureScreen(int width, int height) {
  if (screen_->width() == width && screen_->height() == height) return;
  screen_ = std::make_shared<Texture>(width, height, "Screen");
  screen_->Fill(Color32{0, 0, 0, 255});
}

void HeadlessRenderBackEnd::Fill(const std::shared_ptr<Texture>& target, Color32 colour, bool force) {
  std::erase_if(filled_, [](const Filled& f) { return f.target.expired(); });
  for (auto& f : filled_) {
    if (f.target.lock() != target) continue;
    if (!force && f.colour == colour) return;
    f.colour = colour;
    target->Fill(colour);
    return;
  }
  filled_.push_back({target, colour});
  target->Fill(colour);
}

void HeadlessRenderBackEnd::DrawFrame(Engine& engine, const FrameDrawing& frame) {
  EnsureScreen(frame.screenWidth, frame.screenHeight);
  const bool painting = !frame.painters.empty();
  Color32 screenColour{0, 0, 0, 255};
  // The last camera that clears a target decides its colour; meshes are not drawn headless, so
  // the clear is all there is to draw.
  std::vector<std::pair<std::shared_ptr<Texture>, Color32>> targets;
  for (Camera* camera : frame.cameras) {
    if (camera->clearFlags != CameraClearFlags::SolidColor) continue;
    const Color32 colour = Color32::FromVector(camera->backgroundColor.ToVector());
    if (!camera->targetTexture) {
      screenColour = colour;
      continue;
    }
    auto it = std::find_if(targets.begin(), targets.end(),
                           [&](const auto& t) { return t.first == camera->targetTexture; });
    if (it == targets.end()) {
      targets.emplace_back(camera->targetTexture, colour);
    } else {
      it->second = colour;
    }
  }
  for (auto& [target, colour] : targets) Fill(target, colour, false);
  // Painters draw over the picture, so while they (or last frame's) are there the screen is
  // cleared every frame.
  Fill(screen_, screenColour, painting || paintedLastFrame_);
  paintedLastFrame_ = painting;
  for (const ScreenPainter* paint : frame.painters) (*paint)(engine, *screen_);
}

bool HeadlessRenderBackEnd::ReadScreen(Engine& engine, Texture& into, PixelRect source, int destX, int destY) {
  const Screen& screen = engine.Service<Screen>();
  EnsureScreen(screen.width(), screen.height());
  const Texture& from = *screen_;
  // Clip the rectangle to both textures (all in rows counted from the bottom), then copy rows.
  int x0 = 0, y0 = 0, x1 = source.width, y1 = source.height;  // offsets inside `source`
  x0 = std::max({x0, -source.x, -destX});
  y0 = std::max({y0, -source.y, -destY});
  x1 = std::min({x1, from.width() - source.x, into.width() - destX});
  y1 = std::min({y1, from.height() - source.y, into.height() - destY});
  if (x0 >= x1 || y0 >= y1) return false;
  const size_t bytes = static_cast<size_t>(x1 - x0) * Texture::kBytesPerPixel;
  auto fromBytes = from.data();
  auto intoBytes = into.data();
  for (int j = y0; j < y1; ++j) {
    const int fromRow = from.height() - 1 - (source.y + j), intoRow = into.height() - 1 - (destY + j);
    std::memcpy(intoBytes.data() + intoRow * into.rowBytes() + static_cast<size_t>(destX + x0) * Texture::kBytesPerPixel,
                fromBytes.data() + fromRow * from.rowBytes() + static_cast<size_t>(source.x + x0) * Texture::kBytesPerPixel,
                bytes);
  }
  return true;
}

Graphics::Graphics() : backEnd_(std::make_unique<HeadlessRenderBackEnd>()) {}

void Graphics::SetBackEnd(std::unique_ptr<RenderBackEnd> backEnd) {
  if (backEnd) backEnd_ = std::move(backEnd);
}

Graphics::PainterId Graphics::AddScreenPainter(ScreenPainter painter, int order) {
  const PainterId id = nextPainter_++;
  painters_.push_back({id, order, std::move(painter)});
  std::stable_sort(painters_.begin(), painters_.end(),
                   [](const Painter& a, const Painter& b) { return a.order < b.order; });
  return id;
}

void Graphics::RemoveScreenPainter(PainterId id) {
  std::erase_if(painters_, [id](const Painter& p) { return p.id == id; });
}

void Graphics::Draw(Engine& engine) {
  FrameDrawing frame;
  frame.cameras = engine.FindComponents<Camera>();
  std::erase_if(frame.cameras, [](Camera* c) { return !c->isActiveAndEnabled(); });
  std::stable_sort(frame.cameras.begin(), frame.cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  const Screen& screen = engine.Service<Screen>();
  frame.screenWidth = screen.width();
  frame.screenHeight = screen.height();
  // A painter may remove painters; the frame keeps copies of the ones it started with.
  std::vector<ScreenPainter> painters;
  painters.reserve(painters_.size());
  for (const auto& p : painters_) painters.push_back(p.paint);
  for (const auto& p : painters) frame.painters.push_back(&p);
  backEnd_->DrawFrame(engine, frame);
  ++framesDrawn_;
}

}  // namespace bb
