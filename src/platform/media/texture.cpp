/*
 * Holds RGBA pixels in one heap block per texture, and lets sprites view a rectangle of it through
 * a shared pointer. Sizes are clamped and checked on construction, so the pixel methods can
 * compute offsets without checking them again. Reads outside the bounds clamp to the edge, while
 * writes outside are dropped.
 */
#include "platform/media/texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace bb {
namespace {

std::uint8_t ToByte(float v) {
  // Written as a negation because NaN fails both comparisons and would otherwise reach lround.
  if (!(v > 0.f)) return 0;  // also NaN
  if (v >= 1.f) return 255;
  return static_cast<std::uint8_t>(std::lround(v * 255.f));
}

// Zero-filled storage for width * height pixels; a size that cannot be addressed throws bad_alloc
// rather than wrapping round to a small buffer.
std::unique_ptr<std::uint8_t[]> AllocatePixels(int width, int height) {
  const auto w = static_cast<std::size_t>(width);
  const auto h = static_cast<std::size_t>(height);
  constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
  // Dividing keeps the test itself from overflowing, and the check on w avoids dividing by zero.
  // Callers must clamp negative sizes first, since a negative int would become a huge size_t here.
  if (w != 0 && h > kMax / Texture::kBytesPerPixel / w) throw std::bad_alloc();
  return std::make_unique<std::uint8_t[]>(w * h * Texture::kBytesPerPixel);
}

}  // namespace

Color32 Color32::FromVector(const glm::vec4& rgba) {
  return {ToByte(rgba.x), ToByte(rgba.y), ToByte(rgba.z), ToByte(rgba.w)};
}

glm::vec4 Color32::ToVector() const {
  return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
}

// Members are initialised in the order they are declared, so width_ and height_ must stay above
// pixels_ in the class for the allocation to see the clamped sizes.
Texture::Texture(int width, int height, std::string name)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(AllocatePixels(width_, height_)),
      name_(std::move(name)) {}

Texture::Texture(int width, int height, std::unique_ptr<std::uint8_t[]> pixels, std::string name)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), pixels_(std::move(pixels)),
      name_(std::move(name)) {
  if (!pixels_) pixels_ = AllocatePixels(width_, height_);
}

std::shared_ptr<Texture> Texture::Create(int width, int height, std::string name) {
  return std::make_shared<Texture>(width, height, std::move(name));
}

std::shared_ptr<Texture> Texture::Clone() const {
  auto copy = std::make_shared<Texture>(width_, height_, name_);
  // The copy owns its own pixels, so later writes to one texture do not show in the other.
  if (byteSize() != 0) std::memcpy(copy->pixels_.get(), pixels_.get(), byteSize());
  return copy;
}

Color32 Texture::GetPixel(int x, int y) const {
  // Must come before the clamps, whose upper bound would be -1 for an empty texture.
  if (empty()) return {};
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  // The cast makes the sum run in size_t, so large textures do not overflow int. In a texture 100
  // wide, pixel (3, 2) starts at byte (2 * 100 + 3) * 4 = 812.
  const std::uint8_t* p = pixels_.get() + (static_cast<std::size_t>(y) * width_ + x) * kBytesPerPixel;
  return {p[0], p[1], p[2], p[3]};
}

void Texture::SetPixel(int x, int y, Color32 color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::uint8_t* p = pixels_.get() + (static_cast<std::size_t>(y) * width_ + x) * kBytesPerPixel;
  p[0] = color.r;
  p[1] = color.g;
  p[2] = color.b;
  p[3] = color.a;
}

void Texture::Fill(Color32 color) {
  std::uint8_t* p = pixels_.get();
  const std::size_t count = static_cast<std::size_t>(width_) * height_;
  for (std::size_t i = 0; i < count; ++i, p += kBytesPerPixel) {
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    p[3] = color.a;
  }
}

Sprite::Sprite(std::shared_ptr<Texture> texture, PixelRect rect, std::string name)
    : texture_(std::move(texture)), name_(std::move(name)) {
  if (!texture_) return;
  // Clip in 64 bits so that a rectangle reaching past INT_MAX cannot wrap.
  const long long left = std::clamp<long long>(rect.x, 0, texture_->width());
  const long long top = std::clamp<long long>(rect.y, 0, texture_->height());
  // Using left as the lower bound keeps the width from going negative. In a texture 100 wide, x
  // -10 with width 50 gives 0 to 40, and x 150 with width 20 gives 100 to 100, an empty sprite.
  const long long right =
      std::clamp<long long>(static_cast<long long>(rect.x) + std::max(rect.width, 0), left, texture_->width());
  const long long bottom =
      std::clamp<long long>(static_cast<long long>(rect.y) + std::max(rect.height, 0), top, texture_->height());
  rect_ = {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
           static_cast<int>(bottom - top)};
}

Sprite Sprite::FromTexture(std::shared_ptr<Texture> texture) {
  if (!texture) return {};
  const PixelRect whole{0, 0, texture->width(), texture->height()};
  // The name is copied before the pointer is moved away on the next line.
  std::string name = texture->name();
  return Sprite(std::move(texture), whole, std::move(name));
}

Color32 Sprite::GetPixel(int x, int y) const {
  if (!texture_ || empty()) return {};
  // Clamps to the sprite's rectangle, not the texture, so sampling past its border does not pick
  // up a neighbouring picture.
  return texture_->GetPixel(rect_.x + std::clamp(x, 0, rect_.width - 1),
                            rect_.y + std::clamp(y, 0, rect_.height - 1));
}

glm::vec4 Sprite::NormalizedRect() const {
  if (!texture_ || texture_->empty()) return {0.f, 0.f, 0.f, 0.f};
  const float w = static_cast<float>(texture_->width());
  const float h = static_cast<float>(texture_->height());
  // A 32 x 32 rectangle at (64, 0) in a 128 x 64 texture gives (0.5, 0, 0.25, 0.5).
  return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
}

}  // namespace bb
