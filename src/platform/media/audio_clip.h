#pragma once
// Audio clips: a sound file's name, length and layout, read from a RIFF/WAVE file (PCM of 8, 16,
// 24 or 32 bits, or IEEE float of 32 or 64 bits, plain or in the extensible format). Other kinds
// of file are refused with a clear error. Like picture files, loading never logs or throws: the
// result carries an error text naming the file, and callers report it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace bb {

enum class AudioSampleFormat { Pcm, Float };

struct AudioClip {
  std::string name;
  float length = 0.f;        // seconds: samples / frequency
  int frequency = 0;         // sample frames a second
  int channels = 0;
  std::int64_t samples = 0;  // sample frames, one sample per channel each

  // Where the frames are, for whoever plays them.
  AudioSampleFormat sampleFormat = AudioSampleFormat::Pcm;
  int bitsPerSample = 0;
  std::uint64_t dataOffset = 0;  // from the start of the file
  std::uint64_t dataBytes = 0;   // samples * channels * bitsPerSample / 8
};

struct AudioClipResult {
  std::shared_ptr<AudioClip> clip;  // null when the file could not be read
  std::string error;                // empty on success
  bool ok() const { return clip != nullptr; }
};

// The clip is named after the file's stem; only the header chunks are read.
AudioClipResult LoadAudioClip(const std::filesystem::path& path);
// The same from bytes in memory; `name` names the clip and the errors.
AudioClipResult DecodeAudioClip(std::span<const std::uint8_t> bytes, std::string_view name);

}  // namespace bb
