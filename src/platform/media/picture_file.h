#pragma once
// Picture files: PNG read and write, JPEG read. The format is told by the file's signature, never
// by its extension. A damaged, truncated or hostile file gives a result with an error text naming
// the file and what is wrong; nothing here logs or throws, callers decide what to report.
//
// The size a header claims is checked before anything is allocated for the pixels: width and
// height must be positive and their product (computed without overflow) at most
// kMaxPicturePixels, so a small file cannot make us reserve gigabytes.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/media/texture.h"

namespace bb {

// 64 megapixels (256 MiB of RGBA): well above any camera picture or screen the app meets.
inline constexpr std::uint64_t kMaxPicturePixels = 64ull * 1024 * 1024;
// A file larger than this is refused unread; no picture within the pixel cap needs more.
inline constexpr std::uint64_t kMaxPictureFileBytes = 512ull * 1024 * 1024;

enum class PictureFormat { Unknown, Png, Jpeg };

struct PictureResult {
  std::shared_ptr<Texture> texture;  // null when the picture could not be read
  std::string error;                 // empty on success
  bool ok() const { return texture != nullptr; }
};

struct PictureSize {
  PictureFormat format = PictureFormat::Unknown;
  int width = 0;
  int height = 0;
  std::string error;  // empty on success
  bool ok() const { return error.empty(); }
  float aspect() const { return height > 0 ? static_cast<float>(width) / height : 0.f; }
};

struct EncodedPicture {
  std::vector<std::uint8_t> bytes;
  std::string error;  // empty on success
  bool ok() const { return error.empty(); }
};

struct PictureWriteResult {
  std::string error;  // empty on success
  bool ok() const { return error.empty(); }
};

// Tells the format from the first bytes.
PictureFormat DetectPictureFormat(std::span<const std::uint8_t> bytes);

// Reads and decodes a PNG or JPEG file; the texture is named after the file's stem.
PictureResult LoadPicture(const std::filesystem::path& path);
// Decodes a PNG or JPEG held in memory; `name` names the texture and the errors.
PictureResult DecodePicture(std::span<const std::uint8_t> bytes, std::string_view name);

// The dimensions a PNG or JPEG declares, from its header alone (for aspect ratios before
// loading). A size the loader would refuse is reported as an error here too.
PictureSize ReadPictureSize(const std::filesystem::path& path);
PictureSize ReadPictureSize(std::span<const std::uint8_t> bytes, std::string_view name);

// 8-bit RGBA PNG with the texture's pixels exactly.
EncodedPicture EncodePng(const Texture& texture);
// Writes a temporary file beside `path` and renames it over `path`, so a reader sees either the
// old file or the whole new one, never a torn one.
PictureWriteResult SavePng(const Texture& texture, const std::filesystem::path& path);

}  // namespace bb
