/*
 * Reads the headers of a WAV file and works out where its sample frames are, without decoding
 * them. Both entry points wrap their source in a ReadAt function and pass it to Parse, which
 * checks the RIFF/WAVE head, walks the chunks until it has the format and the sound data, and
 * fills an AudioClip. A failure comes back as a null clip with a text that starts with the
 * caller's label.
 */
#include "platform/media/audio_clip.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>

namespace bb {
namespace {

// Reads exactly n bytes at an offset; false when the file ends first.
using ReadAt = std::function<bool(std::uint64_t offset, std::uint8_t* out, std::size_t n)>;

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMaxChannels = 64;
constexpr std::uint32_t kMaxFrequency = 1'000'000;

std::uint16_t Little16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t Little32(const std::uint8_t* p) {
  // Each byte is widened to unsigned before its shift; as a plain int, the top byte could run into
  // the sign bit.
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

AudioClipResult Failure(std::string_view label, const std::string& what) {
  return {nullptr, std::string(label) + ": " + what};
}

// Only words the error, since the caller has already refused the file. A short file gives fewer
// than 12 bytes, so each comparison checks `have` before it looks at `head`.
std::string KindOfNonWav(const std::uint8_t* head, std::size_t have) {
  const auto startsWith = [&](const char* magic) {
    const std::size_t n = std::strlen(magic);
    return have >= n && std::memcmp(head, magic, n) == 0;
  };
  if (startsWith("OggS")) return "Ogg files are not supported, only WAV";
  if (startsWith("fLaC")) return "FLAC files are not supported, only WAV";
  // An MP3 without an ID3 tag starts with a frame sync of eleven set bits: the whole first byte
  // and the top three bits of the second. FF FB matches, for example.
  if (startsWith("ID3") || (have >= 2 && head[0] == 0xFF && (head[1] & 0xE0) == 0xE0))
    return "MP3 files are not supported, only WAV";
  if (startsWith("RF64") || startsWith("RIFX")) return "this kind of WAV file is not supported";
  return "not a WAV file";
}

struct Format {
  std::uint16_t tag = 0;
  int channels = 0;
  std::uint32_t frequency = 0;
  int blockAlign = 0;
  int bits = 0;
};

// "fmt " chunk: tag, channels, rate, byte rate, block align, bits; the extensible form carries
// the real tag in the first two bytes of its sub-format GUID.
std::string ParseFormat(const std::uint8_t* p, std::uint32_t size, Format& format) {
  // `size` is what the chunk header claims, while the caller's buffer holds at most 40 bytes. The
  // checks for 16 and 40 keep the fields read below within bytes that came from the file.
  if (size < 16) return "damaged WAV file (format chunk too short)";
  format.tag = Little16(p);
  format.channels = Little16(p + 2);
  format.frequency = Little32(p + 4);
  format.blockAlign = Little16(p + 12);
  format.bits = Little16(p + 14);
  if (format.tag == kFormatExtensible) {
    if (size < 40) return "damaged WAV file (extensible format chunk too short)";
    format.tag = Little16(p + 24);
  }
  if (format.tag != kFormatPcm && format.tag != kFormatFloat)
    return "WAV sample format " + std::to_string(format.tag) + " is not supported (PCM or float only)";
  const bool bitsOk = format.tag == kFormatPcm
                          ? (format.bits == 8 || format.bits == 16 || format.bits == 24 || format.bits == 32)
                          : (format.bits == 32 || format.bits == 64);
  if (!bitsOk) return "WAV with " + std::to_string(format.bits) + " bits a sample is not supported";
  if (format.channels < 1 || format.channels > kMaxChannels)
    return "damaged WAV file (" + std::to_string(format.channels) + " channels)";
  if (format.frequency < 1 || format.frequency > kMaxFrequency)
    return "damaged WAV file (sample rate " + std::to_string(format.frequency) + ")";
  // 16-bit stereo needs 2 * 16 / 8 = 4 bytes a frame. After the checks above the product is at
  // least 1, so Parse can divide by blockAlign.
  if (format.blockAlign != format.channels * format.bits / 8)
    return "damaged WAV file (block size " + std::to_string(format.blockAlign) + " does not match the format)";
  return {};
}

AudioClipResult Parse(const ReadAt& read, std::uint64_t fileSize, std::string_view label, std::string clipName) {
  std::uint8_t head[12] = {};
  // A file shorter than 12 bytes is read as far as it goes, so that KindOfNonWav can still
  // recognise its first bytes.
  const std::size_t have = static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, sizeof head));
  if (have == 0) return Failure(label, "file is empty");
  if (!read(0, head, have)) return Failure(label, "cannot read the file");
  if (have < 12 || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
    return Failure(label, KindOfNonWav(head, have));

  // The RIFF size is often wrong in files written by streaming tools; the file's size bounds the
  // walk instead. Chunks are padded to an even length.
  Format format;
  bool haveFormat = false;
  bool haveData = false;
  std::uint64_t dataOffset = 0;
  std::uint64_t dataBytes = 0;
  std::uint64_t offset = 12;
  // The two chunks may come in either order, and nothing after the second one is looked at.
  // Unknown chunks and repeats of one already found are skipped. A tail of fewer than 8 bytes
  // cannot hold a chunk header and ends the walk.
  while (!(haveFormat && haveData) && offset + 8 <= fileSize) {
    std::uint8_t chunk[8];
    if (!read(offset, chunk, 8)) return Failure(label, "cannot read the file");
    const std::uint32_t size = Little32(chunk + 4);
    const std::uint64_t body = offset + 8;
    // Cannot wrap below zero, because the loop condition ensures that body is at most fileSize.
    const std::uint64_t present = fileSize - body;
    if (std::memcmp(chunk, "fmt ", 4) == 0 && !haveFormat) {
      if (size > present) return Failure(label, "truncated WAV file (format chunk cut short)");
      std::uint8_t bytes[40] = {};
      // Bytes beyond the 40 of the extensible form are not needed. The full `size` still goes to
      // ParseFormat and into the step to the next chunk.
      const std::uint32_t take = std::min<std::uint32_t>(size, sizeof bytes);
      if (!read(body, bytes, take)) return Failure(label, "cannot read the file");
      if (std::string error = ParseFormat(bytes, size, format); !error.empty()) return Failure(label, error);
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0 && !haveData) {
      // Refused rather than shortened, so the data range of a finished clip lies within the file.
      if (size > present)
        return Failure(label, "truncated WAV file (sound data of " + std::to_string(size) + " bytes, " +
                                  std::to_string(present) + " present)");
      dataOffset = body;
      dataBytes = size;
      haveData = true;
    } else if (size > present) {
      break;  // a chunk cut short before the ones we need: reported below as missing
    }
    // An odd size is followed by a pad byte: a body of 7 bytes at offset 20 puts the next header
    // at 28. The sum is done in 64 bits, so a size near the 32-bit limit does not wrap and send
    // the walk backwards.
    offset = body + size + (size & 1u);
  }
  // An offset still inside the file means the walk stopped at a chunk cut short or at a tail too
  // small for a header. Otherwise the chunks were whole and the wanted one was not among them.
  if (!haveFormat) return Failure(label, offset < fileSize ? "truncated WAV file" : "damaged WAV file (no format chunk)");
  if (!haveData) return Failure(label, offset < fileSize ? "truncated WAV file" : "damaged WAV file (no sound data)");

  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(clipName);
  clip->frequency = static_cast<int>(format.frequency);
  clip->channels = format.channels;
  // A partial frame at the end is not a sample frame.
  clip->samples = static_cast<std::int64_t>(dataBytes / static_cast<std::uint64_t>(format.blockAlign));
  // Divided as double and narrowed last, because a float cannot hold every frame count above 2^24
  // exactly.
  clip->length = static_cast<float>(static_cast<double>(clip->samples) / format.frequency);
  clip->sampleFormat = format.tag == kFormatFloat ? AudioSampleFormat::Float : AudioSampleFormat::Pcm;
  clip->bitsPerSample = format.bits;
  clip->dataOffset = dataOffset;
  // Counted back from whole frames so that leftover bytes drop out: 10 bytes at 4 a frame give 2
  // frames and 8 bytes.
  clip->dataBytes = static_cast<std::uint64_t>(clip->samples) * static_cast<std::uint64_t>(format.blockAlign);
  return {std::move(clip), {}};
}

}  // namespace

AudioClipResult LoadAudioClip(const std::filesystem::path& path) {
  const std::string label = path.string();
  std::error_code error;
  // The error_code overload does not throw, which keeps failures in the result. A directory leaves
  // `error` unset and is reported as "not a file".
  if (!std::filesystem::is_regular_file(path, error))
    return Failure(label, error ? "cannot open (" + error.message() + ")" : "not a file");
  const std::uintmax_t fileSize = std::filesystem::file_size(path, error);
  if (error) return Failure(label, "cannot read (" + error.message() + ")");
  std::ifstream file(path, std::ios::binary);
  if (!file) return Failure(label, "cannot open");
  const ReadAt read = [&file](std::uint64_t offset, std::uint8_t* out, std::size_t n) {
    // A read that hits the end leaves the fail bit set, and later reads would then do nothing.
    // Clearing it first makes each call independent of the one before.
    file.clear();
    file.seekg(static_cast<std::streamoff>(offset));
    file.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
    return static_cast<std::size_t>(file.gcount()) == n;
  };
  return Parse(read, fileSize, label, path.stem().string());
}

AudioClipResult DecodeAudioClip(std::span<const std::uint8_t> bytes, std::string_view name) {
  // The lambda holds only a view of the bytes. That is enough, since Parse is done with it on
  // return and the clip stores offsets, not samples.
  const ReadAt read = [bytes](std::uint64_t offset, std::uint8_t* out, std::size_t n) {
    // Compares by subtraction because offset + n could wrap; the first test keeps the subtraction
    // from going below zero.
    if (offset > bytes.size() || n > bytes.size() - offset) return false;
    std::memcpy(out, bytes.data() + offset, n);
    return true;
  };
  return Parse(read, bytes.size(), name, std::string(name));
}

}  // namespace bb
