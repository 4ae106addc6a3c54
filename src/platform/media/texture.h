#pragma once
// Textures: RGBA pixels, 8 bits a channel, kept in memory for reading, writing and drawing.
// Row 0 is the top row, as picture files store it, and x grows to the right; pixel (x, y) sits at
// byte (y * width + x) * 4 in the order red, green, blue, alpha (not premultiplied).
// Sprites name a rectangle of a texture and share its pixels.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include <glm/vec4.hpp>

namespace bb {

// One RGBA pixel as it is stored.
struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Color32&) const = default;

  // Channels in [0, 1]; values outside are clamped, and rounded to the nearest step.
  static Color32 FromVector(const glm::vec4& rgba);
  glm::vec4 ToVector() const;
};

class Texture {
 public:
  static constexpr int kBytesPerPixel = 4;

  // A texture of transparent black pixels; a negative size counts as 0.
  Texture(int width, int height, std::string name = {});
  // Adopts `pixels`, which must hold width * height * 4 bytes in the layout above.
  Texture(int width, int height, std::unique_ptr<std::uint8_t[]> pixels, std::string name);

  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // Shared through shared_ptr so that sprites and widgets can hold on to the same pixels.
  static std::shared_ptr<Texture> Create(int width, int height, std::string name = {});
  std::shared_ptr<Texture> Clone() const;

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ == 0 || height_ == 0; }
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Coordinates outside the texture are clamped to its edge, so sampling at a border is safe;
  // an empty texture reads as transparent black.
  Color32 GetPixel(int x, int y) const;
  glm::vec4 GetPixelColor(int x, int y) const { return GetPixel(x, y).ToVector(); }
  // Writes outside the texture are ignored.
  void SetPixel(int x, int y, Color32 color);
  void SetPixelColor(int x, int y, const glm::vec4& rgba) { SetPixel(x, y, Color32::FromVector(rgba)); }
  void Fill(Color32 color);

  // Raw pixels, rowBytes() apart, top row first.
  std::span<std::uint8_t> data() { return {pixels_.get(), byteSize()}; }
  std::span<const std::uint8_t> data() const { return {pixels_.get(), byteSize()}; }
  std::size_t rowBytes() const { return static_cast<std::size_t>(width_) * kBytesPerPixel; }
  std::size_t byteSize() const { return rowBytes() * static_cast<std::size_t>(height_); }

 private:
  int width_ = 0;
  int height_ = 0;
  std::unique_ptr<std::uint8_t[]> pixels_;
  std::string name_;
};

// A rectangle in pixels, y measured down from the top row like texture rows.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PixelRect&) const = default;
};

// A rectangle of a texture; the pixels stay in the texture, shared with every other sprite of it.
class Sprite {
 public:
  Sprite() = default;
  // The rectangle is clipped to the texture; a null texture gives an empty sprite.
  Sprite(std::shared_ptr<Texture> texture, PixelRect rect, std::string name = {});
  // The whole texture, named after it.
  static Sprite FromTexture(std::shared_ptr<Texture> texture);

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  const PixelRect& rect() const { return rect_; }
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int width() const { return rect_.width; }
  int height() const { return rect_.height; }
  bool empty() const { return rect_.width == 0 || rect_.height == 0; }

  // (x, y) relative to the rectangle's top-left corner, clamped to the rectangle.
  Color32 GetPixel(int x, int y) const;
  // The rectangle as fractions of the texture: (x, y, width, height), top-left origin.
  glm::vec4 NormalizedRect() const;

 private:
  std::shared_ptr<Texture> texture_;
  PixelRect rect_;
  std::string name_;
};

}  // namespace bb
