#pragma once
// Small pictures and sound files built byte by byte for the media tests, so each test shows
// exactly what the file holds.

#include <turbojpeg.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace bb::testing {

using Bytes = std::vector<std::uint8_t>;

inline void PutBig32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}
inline void PutBig16(Bytes& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}
inline void PutLittle32(Bytes& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}
inline void PutLittle16(Bytes& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }
inline void AppendText(Bytes& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }

// One PNG chunk with its CRC.
inline Bytes PngChunk(const std::string& type, const Bytes& data) {
  Bytes out;
  PutBig32(out, static_cast<std::uint32_t>(data.size()));
  Bytes typed(type.begin(), type.end());
  Append(typed, data);
  Append(out, typed);
  PutBig32(out, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
  return out;
}

inline Bytes PngSignature() { return {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}; }

inline Bytes PngHeaderData(std::uint32_t width, std::uint32_t height, int bitDepth, int colorType, bool interlaced) {
  Bytes ihdr;
  PutBig32(ihdr, width);
  PutBig32(ihdr, height);
  ihdr.push_back(static_cast<std::uint8_t>(bitDepth));
  ihdr.push_back(static_cast<std::uint8_t>(colorType));
  ihdr.push_back(0);  // deflate
  ihdr.push_back(0);  // adaptive filtering
  ihdr.push_back(interlaced ? 1 : 0);
  return ihdr;
}

inline Bytes Deflate(const Bytes& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes out(size);
  if (compress(out.data(), &size, raw.data(), static_cast<uLong>(raw.size())) != Z_OK)
    throw std::runtime_error("compress failed");
  out.resize(size);
  return out;
}

// A PNG from packed rows (no filter bytes yet): each row is bytesPerRow long. Interlaced files
// need whole bytes per pixel (bitDepth 8 or 16).
struct PngLayout {
  std::uint32_t width = 0, height = 0;
  int bitDepth = 8;
  int colorType = 6;
  bool interlaced = false;
  int bytesPerPixel = 4;  // for interlacing only
  Bytes rows;             // height rows, top first, tightly packed
  std::vector<Bytes> chunksBeforeData;  // e.g. PLTE, tRNS, each already made with PngChunk
};

inline Bytes MakePng(const PngLayout& layout) {
  const std::size_t rowBytes = layout.rows.size() / layout.height;
  Bytes raw;
  if (!layout.interlaced) {
    for (std::uint32_t y = 0; y < layout.height; ++y) {
      raw.push_back(0);
      raw.insert(raw.end(), layout.rows.begin() + y * rowBytes, layout.rows.begin() + (y + 1) * rowBytes);
    }
  } else {
    // Adam7: seven passes over sub-grids, each row with its own filter byte.
    const int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                              {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    for (const auto& p : passes) {
      for (std::uint32_t y = p[1]; y < layout.height; y += p[3]) {
        if (static_cast<std::uint32_t>(p[0]) >= layout.width) break;
        raw.push_back(0);
        for (std::uint32_t x = p[0]; x < layout.width; x += p[2])
          for (int b = 0; b < layout.bytesPerPixel; ++b)
            raw.push_back(layout.rows[y * rowBytes + x * layout.bytesPerPixel + b]);
      }
    }
  }
  Bytes out = PngSignature();
  Append(out, PngChunk("IHDR", PngHeaderData(layout.width, layout.height, layout.bitDepth, layout.colorType, layout.interlaced)));
  for (const Bytes& chunk : layout.chunksBeforeData) Append(out, chunk);
  Append(out, PngChunk("IDAT", Deflate(raw)));
  Append(out, PngChunk("IEND", {}));
  return out;
}

// A JPEG from packed pixels of `pixelFormat` (TJPF_RGB, TJPF_GRAY, TJPF_CMYK...).
inline Bytes MakeJpeg(const Bytes& pixels, int width, int height, int pixelFormat, int subsampling,
                      int quality, int flags = 0) {
  tjhandle tj = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  const int failed = tjCompress2(tj, pixels.data(), width, 0, height, pixelFormat, &jpeg, &size, subsampling,
                                 quality, flags);
  Bytes out;
  if (!failed) out.assign(jpeg, jpeg + size);
  tjFree(jpeg);
  tjDestroy(tj);
  if (failed) throw std::runtime_error("tjCompress2 failed");
  return out;
}

// A smooth colour pattern: JPEG keeps it within a few steps.
inline Bytes GradientRgb(int width, int height) {
  Bytes rgb;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      rgb.push_back(static_cast<std::uint8_t>(x * 255 / (width - 1)));
      rgb.push_back(static_cast<std::uint8_t>(y * 255 / (height - 1)));
      rgb.push_back(static_cast<std::uint8_t>(128));
    }
  return rgb;
}

inline Bytes ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFileBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A fresh folder for one test, removed afterwards.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brombelki-media-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace bb::testing
