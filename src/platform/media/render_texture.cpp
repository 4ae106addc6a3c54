/*
 * Fixes the depth a render texture reports and keeps a graphics buffer's storage as plain bytes.
 * The typed uploads and read-backs in the header end in two clamped byte copies here, so the size
 * of the storage alone limits what is transferred.
 */
#include "platform/media/render_texture.h"

#include <algorithm>

namespace bb {
namespace {
// Rounds up to the next step: 17 gives 24, anything above 24 gives 32, and negative values give 0.
int RoundDepth(int bits) {
  if (bits <= 0) return 0;
  if (bits <= 16) return 16;
  if (bits <= 24) return 24;
  return 32;
}
}  // namespace

RenderTexture::RenderTexture(int width, int height, int depthBits, RenderTextureFormat format,
                             std::string name)
    : Texture(width, height, std::move(name)), depthBits_(RoundDepth(depthBits)), format_(format) {}

std::shared_ptr<RenderTexture> RenderTexture::Make(int width, int height, int depthBits,
                                                   RenderTextureFormat format, std::string name) {
  return std::make_shared<RenderTexture>(width, height, depthBits, format, std::move(name));
}

// Negative arguments become 0, and widening before the multiplication keeps a large count times
// stride from overflowing int.
GraphicsBuffer::GraphicsBuffer(int count, int stride)
    : count_(std::max(count, 0)), stride_(std::max(stride, 0)),
      bytes_(static_cast<std::size_t>(count_) * static_cast<std::size_t>(stride_), 0) {}

void GraphicsBuffer::Release() {
  released_ = true;
  // With the size at 0 later copies move nothing, though count() and stride() keep their old
  // values.
  bytes_.clear();
  bytes_.shrink_to_fit();
}

void GraphicsBuffer::SetBytes(std::span<const std::byte> data) {
  const std::size_t n = std::min(data.size(), bytes_.size());
  if (n) std::memcpy(bytes_.data(), data.data(), n);
}

void GraphicsBuffer::GetBytes(std::span<std::byte> out) const {
  const std::size_t n = std::min(out.size(), bytes_.size());
  if (n) std::memcpy(out.data(), bytes_.data(), n);
}

}  // namespace bb
