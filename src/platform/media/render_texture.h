#pragma once
// Render textures: textures a camera draws into (the model preview, the AR camera picture). A
// render texture is a Texture, so anything that shows a texture (UI images, material parameters)
// shows it as it is, without copying. Its pixels are what the drawing back end last drew.
//
// Graphics buffers: typed blocks of bytes bound to materials and compute kernels by name; the
// headless back end keeps them in memory, so a read-back returns what was uploaded or written.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/media/texture.h"

namespace bb {

// The colour layout asked for; pixels are always held as RGBA8 (see texture.h), the format only
// tells a GPU back end what to allocate.
enum class RenderTextureFormat { ARGB32, Default };

class RenderTexture : public Texture {
 public:
  // `depthBits` is 0, 16, 24 or 32 (other values are rounded up to the next of these).
  RenderTexture(int width, int height, int depthBits = 24,
                RenderTextureFormat format = RenderTextureFormat::ARGB32, std::string name = {});
  static std::shared_ptr<RenderTexture> Make(int width, int height, int depthBits = 24,
                                             RenderTextureFormat format = RenderTextureFormat::ARGB32,
                                             std::string name = {});

  int depthBits() const { return depthBits_; }
  RenderTextureFormat format() const { return format_; }
  // Compute kernels may write into it (asked for before first use, as on a device).
  bool enableRandomWrite = false;

 private:
  int depthBits_;
  RenderTextureFormat format_;
};

// A buffer of `count` elements of `stride` bytes each, zeroed when made.
class GraphicsBuffer {
 public:
  GraphicsBuffer(int count, int stride);
  static std::shared_ptr<GraphicsBuffer> Make(int count, int stride) {
    return std::make_shared<GraphicsBuffer>(count, stride);
  }

  int count() const { return count_; }
  int stride() const { return stride_; }
  bool released() const { return released_; }
  std::span<std::uint8_t> bytes() { return bytes_; }
  std::span<const std::uint8_t> bytes() const { return bytes_; }

  // Uploads elements from the first one on; more elements than the buffer holds are cut off.
  // T must be trivially copyable and sizeof(T) should equal the stride (a mismatch copies bytes).
  template <typename T>
    requires std::is_trivially_copyable_v<T>
  void SetData(std::span<const T> data) {
    SetBytes(std::as_bytes(data));
  }
  template <typename T>
    requires std::is_trivially_copyable_v<T>
  void SetData(const std::vector<T>& data) {
    SetData(std::span<const T>(data));
  }
  // Reads back into `out` (as many elements as fit in both).
  template <typename T>
    requires std::is_trivially_copyable_v<T>
  void GetData(std::span<T> out) const {
    GetBytes(std::as_writable_bytes(out));
  }
  template <typename T>
    requires std::is_trivially_copyable_v<T>
  std::vector<T> GetData() const {
    std::vector<T> out(bytes_.size() / sizeof(T));
    GetData(std::span<T>(out));
    return out;
  }
  // Frees the storage; later uploads and read-backs do nothing.
  void Release();

 private:
  void SetBytes(std::span<const std::byte> data);
  void GetBytes(std::span<std::byte> out) const;

  int count_;
  int stride_;
  bool released_ = false;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace bb
