// Picture files. Sections:
//   1. Byte sources: memory and files read at an offset
//   2. Size checks and header reading (PNG IHDR, JPEG frame header)
//   3. PNG decoding (libpng, each failing call behind its own setjmp)
//   4. JPEG decoding (TurboJPEG)
//   5. PNG encoding and saving
//   6. Public entry points
//
// FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION (set only by the fuzz build) turns the PNG checksums
// off, so that the fuzzer's mutations reach the decoder instead of dying at a CRC.

#include "platform/media/picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <png.h>
#include <turbojpeg.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <system_error>
#include <utility>

namespace bb {
namespace {

// -------------------------------------------------------------------------------------------------
// 1. Byte sources

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Exactly `n` bytes at `offset`; false when the source ends first.
  virtual bool Read(std::uint64_t offset, std::uint8_t* out, std::size_t n) = 0;
};

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool Read(std::uint64_t offset, std::uint8_t* out, std::size_t n) override {
    if (offset > bytes_.size() || n > bytes_.size() - offset) return false;
    std::memcpy(out, bytes_.data() + offset, n);
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

// Reads through a small block cache: a JPEG header walk reads a few bytes at a time.
class FileSource final : public ByteSource {
 public:
  explicit FileSource(int fd) : fd_(fd) {}
  bool Read(std::uint64_t offset, std::uint8_t* out, std::size_t n) override {
    while (n > 0) {
      if (offset < blockStart_ || offset >= blockStart_ + blockSize_) {
        if (!Fill(offset - offset % kBlock)) return false;
        if (offset >= blockStart_ + blockSize_) return false;
      }
      const std::size_t at = static_cast<std::size_t>(offset - blockStart_);
      const std::size_t take = std::min(n, blockSize_ - at);
      std::memcpy(out, block_ + at, take);
      out += take;
      offset += take;
      n -= take;
    }
    return true;
  }

 private:
  static constexpr std::size_t kBlock = 4096;
  bool Fill(std::uint64_t start) {
    blockStart_ = start;
    blockSize_ = 0;
    while (blockSize_ < kBlock) {
      const ssize_t got = ::pread(fd_, block_ + blockSize_, kBlock - blockSize_,
                                  static_cast<off_t>(start + blockSize_));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      blockSize_ += static_cast<std::size_t>(got);
    }
    return blockSize_ > 0;
  }

  int fd_;
  std::uint64_t blockStart_ = 0;
  std::size_t blockSize_ = 0;
  std::uint8_t block_[kBlock];
};

class FileHandle {
 public:
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

std::string Hex(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value);
  return text;
}

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

std::uint32_t BigEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
std::uint16_t BigEndian16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

// -------------------------------------------------------------------------------------------------
// 2. Size checks and header reading

constexpr std::uint32_t kMaxPictureSide = 65535;  // JPEG's own limit, applied to PNG as well

// Empty when a picture of width x height may be allocated. Sides are at most 2^32 - 1, so their
// product fits in 64 bits; the cap keeps width * height * 4 far from overflowing size_t.
std::string CheckPictureSize(std::uint64_t width, std::uint64_t height, std::string_view name) {
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  if (width == 0 || height == 0) return std::string(name) + ": picture has no pixels (" + size + ")";
  if (width > kMaxPictureSide || height > kMaxPictureSide)
    return std::string(name) + ": picture is " + size + " pixels, a side longer than " +
           std::to_string(kMaxPictureSide) + " is not supported";
  if (width * height > kMaxPicturePixels)
    return std::string(name) + ": picture is " + size + " pixels, more than the limit of " +
           std::to_string(kMaxPicturePixels / (1024 * 1024)) + " megapixels";
  return {};
}

PictureSize SizeError(PictureFormat format, std::string error) {
  PictureSize result;
  result.format = format;
  result.error = std::move(error);
  return result;
}

PictureSize CheckedSize(PictureFormat format, std::uint64_t width, std::uint64_t height,
                        std::string_view name) {
  PictureSize result;
  result.format = format;
  result.error = CheckPictureSize(width, height, name);
  if (result.ok()) {
    result.width = static_cast<int>(width);
    result.height = static_cast<int>(height);
  }
  return result;
}

// The signature, then IHDR: length 13, type, width, height, five one-byte fields, CRC.
PictureSize MeasurePng(ByteSource& source, std::string_view name) {
  std::uint8_t head[33];
  if (!source.Read(0, head, sizeof head))
    return SizeError(PictureFormat::Png, std::string(name) + ": truncated PNG file (header incomplete)");
  if (BigEndian32(head + 8) != 13 || std::memcmp(head + 12, "IHDR", 4) != 0)
    return SizeError(PictureFormat::Png, std::string(name) + ": damaged PNG file (no IHDR header first)");
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
  const auto crc = static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), head + 12, 17));
  if (crc != BigEndian32(head + 29))
    return SizeError(PictureFormat::Png, std::string(name) + ": damaged PNG file (IHDR checksum mismatch)");
#endif
  const std::uint32_t width = BigEndian32(head + 16);
  const std::uint32_t height = BigEndian32(head + 20);
  // PNG sides are at most 2^31 - 1; a larger value is damage, not a big picture.
  if (width > 0x7FFFFFFFu || height > 0x7FFFFFFFu)
    return SizeError(PictureFormat::Png, std::string(name) + ": damaged PNG file (invalid size in IHDR)");
  return CheckedSize(PictureFormat::Png, width, height, name);
}

bool IsJpegFrameMarker(std::uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks the marker segments after SOI up to the first frame header (SOFn) and reads its size.
// Follows the decoder's own rules: fill bytes 0xFF may precede a marker, anything else between
// segments is damage; RSTn and TEM stand alone, every other marker carries a length.
PictureSize MeasureJpeg(ByteSource& source, std::string_view name) {
  const auto damaged = [&](const std::string& what) {
    return SizeError(PictureFormat::Jpeg, std::string(name) + ": damaged JPEG file (" + what + ")");
  };
  const auto truncated = [&] {
    return SizeError(PictureFormat::Jpeg, std::string(name) + ": truncated JPEG file (ends before its frame header)");
  };
  std::uint64_t offset = 2;
  for (;;) {
    std::uint8_t byte = 0;
    if (!source.Read(offset, &byte, 1)) return truncated();
    if (byte != 0xFF) return damaged("expected a marker at byte " + std::to_string(offset));
    do {
      ++offset;
      if (!source.Read(offset, &byte, 1)) return truncated();
    } while (byte == 0xFF);
    const std::uint8_t marker = byte;
    ++offset;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    if (marker == 0x00 || marker == 0xD8 || marker == 0xD9 || marker == 0xDA)
      return damaged("no frame header before marker " + Hex(marker));
    std::uint8_t lengthBytes[2];
    if (!source.Read(offset, lengthBytes, 2)) return truncated();
    const std::uint16_t length = BigEndian16(lengthBytes);
    if (length < 2) return damaged("bad segment length at byte " + std::to_string(offset));
    if (IsJpegFrameMarker(marker)) {
      // Length, precision, height, width, component count.
      std::uint8_t frame[8];
      if (length < sizeof frame) return damaged("frame header too short");
      if (!source.Read(offset, frame, sizeof frame)) return truncated();
      const std::uint16_t height = BigEndian16(frame + 3);
      const std::uint16_t width = BigEndian16(frame + 5);
      if (height == 0) return damaged("height given only after the first scan, which is not supported");
      return CheckedSize(PictureFormat::Jpeg, width, height, name);
    }
    offset += length;
  }
}

PictureSize Measure(ByteSource& source, std::string_view name) {
  std::uint8_t head[8] = {};
  std::size_t have = 0;
  while (have < sizeof head && source.Read(have, head + have, 1)) ++have;
  switch (DetectPictureFormat({head, have})) {
    case PictureFormat::Png: return MeasurePng(source, name);
    case PictureFormat::Jpeg: return MeasureJpeg(source, name);
    case PictureFormat::Unknown: break;
  }
  if (have == 0) return SizeError(PictureFormat::Unknown, std::string(name) + ": file is empty");
  return SizeError(PictureFormat::Unknown, std::string(name) + ": not a PNG or JPEG picture");
}

// Pixel storage for a checked size; not zeroed, the decoder writes every byte.
std::unique_ptr<std::uint8_t[]> AllocateChecked(int width, int height) {
  return std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(width) *
                                                        static_cast<std::size_t>(height) *
                                                        Texture::kBytesPerPixel);
}

PictureResult Failure(std::string error) { return {nullptr, std::move(error)}; }

// -------------------------------------------------------------------------------------------------
// 3. PNG decoding
//
// libpng reports errors by longjmp. Each call that can fail runs in a small function of its own
// that does the setjmp and holds no C++ objects, so the jump never skips a destructor; all
// allocation happens in the caller, between those calls.

struct PngReadContext {
  std::span<const std::uint8_t> bytes;
  std::size_t offset = 0;
  bool truncated = false;
  char message[200] = {};
};

void PngError(png_structp png, png_const_charp message) {
  auto* context = static_cast<PngReadContext*>(png_get_error_ptr(png));
  std::snprintf(context->message, sizeof context->message, "%s", message ? message : "unknown error");
  png_longjmp(png, 1);
}

void PngIgnoreWarning(png_structp, png_const_charp) {}

void PngReadFromMemory(png_structp png, png_bytep out, size_t n) {
  auto* context = static_cast<PngReadContext*>(png_get_io_ptr(png));
  if (n > context->bytes.size() - context->offset) {
    context->truncated = true;
    png_error(png, "file ends early");
  }
  std::memcpy(out, context->bytes.data() + context->offset, n);
  context->offset += n;
}

bool PngReadInfo(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  return true;
}

// Whatever the file holds (palette, grey, 16 bits, transparency key, interlacing), rows come out as
// 8-bit RGBA. No gamma or colour-profile conversion: pixels are used as stored.
bool PngSetUpRgba8(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) return false;
  const int colorType = png_get_color_type(png, info);
  const int bitDepth = png_get_bit_depth(png, info);
  const bool hasTransparencyKey = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (hasTransparencyKey) png_set_tRNS_to_alpha(png);
  if (bitDepth == 16) png_set_scale_16(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if ((colorType & PNG_COLOR_MASK_ALPHA) == 0 && !hasTransparencyKey)
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return true;
}

bool PngReadRows(png_structp png, png_infop info, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_read_end(png, info);
  return true;
}

struct PngReadGuard {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngReadGuard() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }
};

// libpng allocates an ancillary chunk's declared length before reading it, so a few bytes
// claiming a 2 GB text chunk would cost 2 GB. Walking the chunk lengths first bounds every chunk
// by the bytes actually present.
std::string CheckPngChunks(std::span<const std::uint8_t> bytes, std::string_view label) {
  std::size_t offset = sizeof kPngSignature;
  while (bytes.size() - offset >= 12) {
    const std::uint32_t length = BigEndian32(bytes.data() + offset);
    if (length > 0x7FFFFFFFu) return std::string(label) + ": damaged PNG file (invalid chunk length)";
    if (length > bytes.size() - offset - 12) break;
    if (std::memcmp(bytes.data() + offset + 4, "IEND", 4) == 0) return {};
    offset += 12 + static_cast<std::size_t>(length);
  }
  return std::string(label) + ": truncated PNG file";
}

PictureResult DecodePng(std::span<const std::uint8_t> bytes, std::string_view label,
                        const PictureSize& size, std::string textureName) {
  if (std::string error = CheckPngChunks(bytes, label); !error.empty()) return Failure(std::move(error));
  PngReadContext context;
  context.bytes = bytes;
  const auto failure = [&](const char* fallback) {
    if (context.truncated) return Failure(std::string(label) + ": truncated PNG file");
    return Failure(std::string(label) + ": damaged PNG file (" +
                   (context.message[0] ? context.message : fallback) + ")");
  };

  PngReadGuard guard;
  guard.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &context, PngError, PngIgnoreWarning);
  if (!guard.png) return Failure(std::string(label) + ": cannot start the PNG decoder");
  guard.info = png_create_info_struct(guard.png);
  if (!guard.info) return Failure(std::string(label) + ": cannot start the PNG decoder");
  png_set_read_fn(guard.png, &context, PngReadFromMemory);
  // libpng's own guards, behind ours: sides, and memory for ancillary chunks (text, profiles).
  png_set_user_limits(guard.png, kMaxPictureSide, kMaxPictureSide);
  png_set_chunk_cache_max(guard.png, 256);
  png_set_chunk_malloc_max(guard.png, 8 * 1024 * 1024);
  png_set_option(guard.png, PNG_SKIP_sRGB_CHECK_PROFILE, PNG_OPTION_ON);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
  png_set_crc_action(guard.png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
  png_set_option(guard.png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif

  if (!PngReadInfo(guard.png, guard.info)) return failure("bad header");
  if (png_get_image_width(guard.png, guard.info) != static_cast<png_uint_32>(size.width) ||
      png_get_image_height(guard.png, guard.info) != static_cast<png_uint_32>(size.height))
    return Failure(std::string(label) + ": damaged PNG file (inconsistent header)");
  if (!PngSetUpRgba8(guard.png, guard.info)) return failure("unsupported pixel format");
  if (png_get_rowbytes(guard.png, guard.info) != static_cast<std::size_t>(size.width) * Texture::kBytesPerPixel)
    return Failure(std::string(label) + ": PNG pixel format could not be converted to RGBA");

  auto pixels = AllocateChecked(size.width, size.height);
  std::vector<png_bytep> rows(static_cast<std::size_t>(size.height));
  const std::size_t rowBytes = static_cast<std::size_t>(size.width) * Texture::kBytesPerPixel;
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = pixels.get() + y * rowBytes;
  if (!PngReadRows(guard.png, guard.info, rows.data())) return failure("bad pixel data");
  return {std::make_shared<Texture>(size.width, size.height, std::move(pixels), std::move(textureName)), {}};
}

// -------------------------------------------------------------------------------------------------
// 4. JPEG decoding

struct TurboJpegHandle {
  tjhandle handle = nullptr;
  ~TurboJpegHandle() {
    if (handle) tjDestroy(handle);
  }
};

// Adobe CMYK as libjpeg-turbo's own tools read it: stored inverted, so 255 is no ink.
void CmykToRgbaInPlace(std::uint8_t* pixels, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i, pixels += 4) {
    const unsigned k = pixels[3];
    pixels[0] = static_cast<std::uint8_t>((pixels[0] * k + 127) / 255);
    pixels[1] = static_cast<std::uint8_t>((pixels[1] * k + 127) / 255);
    pixels[2] = static_cast<std::uint8_t>((pixels[2] * k + 127) / 255);
    pixels[3] = 255;
  }
}

PictureResult DecodeJpeg(std::span<const std::uint8_t> bytes, std::string_view label,
                         const PictureSize& size, std::string textureName) {
  TurboJpegHandle tj;
  tj.handle = tjInitDecompress();
  if (!tj.handle) return Failure(std::string(label) + ": cannot start the JPEG decoder");
  const auto failure = [&] {
    return Failure(std::string(label) + ": damaged JPEG file (" + tjGetErrorStr2(tj.handle) + ")");
  };
  int width = 0, height = 0, subsampling = 0, colorspace = 0;
  if (tjDecompressHeader3(tj.handle, bytes.data(), static_cast<unsigned long>(bytes.size()), &width,
                          &height, &subsampling, &colorspace) != 0)
    return failure();
  if (width != size.width || height != size.height)
    return Failure(std::string(label) + ": damaged JPEG file (inconsistent frame header)");

  auto pixels = AllocateChecked(width, height);
  const bool cmyk = colorspace == TJCS_CMYK || colorspace == TJCS_YCCK;
  // A warning means the picture is damaged (most often truncated): refuse it rather than show
  // grey blocks. The scan limit stops progressive files built to take minutes to decode.
  const int flags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;
  if (tjDecompress2(tj.handle, bytes.data(), static_cast<unsigned long>(bytes.size()), pixels.get(),
                    width, 0, height, cmyk ? TJPF_CMYK : TJPF_RGBA, flags) != 0)
    return failure();
  if (cmyk) CmykToRgbaInPlace(pixels.get(), static_cast<std::size_t>(width) * height);
  return {std::make_shared<Texture>(width, height, std::move(pixels), std::move(textureName)), {}};
}

// -------------------------------------------------------------------------------------------------
// 5. PNG encoding and saving

struct PngWriteContext {
  std::vector<std::uint8_t>* out = nullptr;
  char message[200] = {};
};

void PngWriteError(png_structp png, png_const_charp message) {
  auto* context = static_cast<PngWriteContext*>(png_get_error_ptr(png));
  std::snprintf(context->message, sizeof context->message, "%s", message ? message : "unknown error");
  png_longjmp(png, 1);
}

void PngWriteToMemory(png_structp png, png_bytep data, size_t n) {
  auto* context = static_cast<PngWriteContext*>(png_get_io_ptr(png));
  bool stored = true;
  try {
    context->out->insert(context->out->end(), data, data + n);
  } catch (...) {
    stored = false;
  }
  // Outside the handler: a longjmp must not leave a catch block.
  if (!stored) png_error(png, "not enough memory");
}

void PngFlushNothing(png_structp) {}

bool PngWriteRgba8(png_structp png, png_infop info, png_uint_32 width, png_uint_32 height, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Screenshots are saved on the frame thread: level 3 encodes about three times faster than
  // zlib's default for some 10% more bytes.
  png_set_compression_level(png, 3);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

struct PngWriteGuard {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngWriteGuard() {
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
  }
};

bool WriteAll(int fd, const std::uint8_t* data, std::size_t n) {
  while (n > 0) {
    const ssize_t written = ::write(fd, data, n);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return false;
    if (written == 0) {
      errno = EIO;
      return false;
    }
    data += written;
    n -= static_cast<std::size_t>(written);
  }
  return true;
}

std::atomic<unsigned> temporaryCounter{0};

}  // namespace

// -------------------------------------------------------------------------------------------------
// 6. Public entry points

PictureFormat DetectPictureFormat(std::span<const std::uint8_t> bytes) {
  if (bytes.size() >= sizeof kPngSignature && std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) == 0)
    return PictureFormat::Png;
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return PictureFormat::Jpeg;
  return PictureFormat::Unknown;
}

namespace {

PictureResult Decode(std::span<const std::uint8_t> bytes, std::string_view label, std::string textureName) {
  MemorySource source(bytes);
  const PictureSize size = Measure(source, label);
  if (!size.ok()) return Failure(size.error);
  try {
    if (size.format == PictureFormat::Png) return DecodePng(bytes, label, size, std::move(textureName));
    return DecodeJpeg(bytes, label, size, std::move(textureName));
  } catch (const std::bad_alloc&) {
    return Failure(std::string(label) + ": not enough memory for a picture of " + std::to_string(size.width) +
                   " x " + std::to_string(size.height) + " pixels");
  }
}

}  // namespace

PictureResult DecodePicture(std::span<const std::uint8_t> bytes, std::string_view name) {
  return Decode(bytes, name, std::string(name));
}

PictureResult LoadPicture(const std::filesystem::path& path) {
  const std::string label = path.string();
  FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return Failure(label + ": cannot open (" + ErrnoText(errno) + ")");
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return Failure(label + ": cannot read (" + ErrnoText(errno) + ")");
  if (!S_ISREG(info.st_mode)) return Failure(label + ": not a file");
  const auto fileSize = static_cast<std::uint64_t>(info.st_size);
  if (fileSize > kMaxPictureFileBytes)
    return Failure(label + ": file of " + std::to_string(fileSize) + " bytes is too large for a picture");
  std::vector<std::uint8_t> bytes;
  try {
    bytes.resize(static_cast<std::size_t>(fileSize));
  } catch (const std::bad_alloc&) {
    return Failure(label + ": not enough memory to read the file");
  }
  std::size_t have = 0;
  while (have < bytes.size()) {
    const ssize_t got = ::read(file.get(), bytes.data() + have, bytes.size() - have);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Failure(label + ": cannot read (" + ErrnoText(errno) + ")");
    if (got == 0) break;  // shrank while we read: decode what is there
    have += static_cast<std::size_t>(got);
  }
  bytes.resize(have);
  return Decode(bytes, label, path.stem().string());
}

PictureSize ReadPictureSize(const std::filesystem::path& path) {
  const std::string label = path.string();
  FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return SizeError(PictureFormat::Unknown, label + ": cannot open (" + ErrnoText(errno) + ")");
  FileSource source(file.get());
  return Measure(source, label);
}

PictureSize ReadPictureSize(std::span<const std::uint8_t> bytes, std::string_view name) {
  MemorySource source(bytes);
  return Measure(source, name);
}

EncodedPicture EncodePng(const Texture& texture) {
  EncodedPicture result;
  if (texture.empty()) {
    result.error = texture.name() + ": cannot encode a picture without pixels";
    return result;
  }
  try {
    PngWriteContext context;
    context.out = &result.bytes;
    std::vector<png_bytep> rows(static_cast<std::size_t>(texture.height()));
    // libpng wants non-const rows but only reads them when no transform is set.
    auto* pixels = const_cast<std::uint8_t*>(texture.data().data());
    for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = pixels + y * texture.rowBytes();
    result.bytes.reserve(texture.byteSize() / 4 + 1024);

    PngWriteGuard guard;
    guard.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &context, PngWriteError, PngIgnoreWarning);
    if (guard.png) guard.info = png_create_info_struct(guard.png);
    if (!guard.png || !guard.info) {
      result.error = texture.name() + ": cannot start the PNG encoder";
      return result;
    }
    png_set_write_fn(guard.png, &context, PngWriteToMemory, PngFlushNothing);
    if (!PngWriteRgba8(guard.png, guard.info, static_cast<png_uint_32>(texture.width()),
                       static_cast<png_uint_32>(texture.height()), rows.data())) {
      result.bytes.clear();
      result.error = texture.name() + ": cannot encode PNG (" + context.message + ")";
    }
  } catch (const std::bad_alloc&) {
    result.bytes.clear();
    result.error = texture.name() + ": not enough memory to encode PNG";
  }
  return result;
}

PictureWriteResult SavePng(const Texture& texture, const std::filesystem::path& path) {
  const std::string label = path.string();
  const EncodedPicture encoded = EncodePng(texture);
  if (!encoded.ok()) return {label + ": " + encoded.error};

  // Same folder as the target, so the rename cannot cross file systems.
  std::filesystem::path temporary = path;
  temporary += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(temporaryCounter++);
  FileHandle file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (file.get() < 0) return {label + ": cannot write picture (" + ErrnoText(errno) + ")"};
  const auto abandon = [&](int error) {
    ::close(file.release());
    ::unlink(temporary.c_str());
    return PictureWriteResult{label + ": cannot write picture (" + ErrnoText(error) + ")"};
  };
  if (!WriteAll(file.get(), encoded.bytes.data(), encoded.bytes.size())) return abandon(errno);
  if (::fsync(file.get()) != 0) return abandon(errno);
  if (::close(file.release()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return {label + ": cannot write picture (" + ErrnoText(error) + ")"};
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return {label + ": cannot write picture (" + ErrnoText(error) + ")"};
  }
  // Make the rename itself durable; a folder that cannot be synced still holds the file.
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  FileHandle directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() >= 0) ::fsync(directory.get());
  return {};
}

}  // namespace bb
