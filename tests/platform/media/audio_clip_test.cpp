/*
 * Builds WAV files in memory, byte by byte, and checks what the audio clip loader reports about
 * them. Small helpers write the format chunk and wrap chunks in a RIFF container, so a test can
 * vary a single field. Accepted files are checked for frame count, length and sample format, and
 * refused ones for the reason in the error text. Some tests go through a file on disk and others
 * hand the bytes directly to the decoder.
 */
#include "platform/media/audio_clip.h"

#include <gtest/gtest.h>

#include "platform/media/picture_samples.h"

namespace bb {
namespace {

using testing::Bytes;

// A RIFF/WAVE file from its chunks; chunk bodies of odd length get their pad byte.
Bytes Riff(const std::vector<std::pair<std::string, Bytes>>& chunks) {
  Bytes body;
  testing::AppendText(body, "WAVE");
  for (const auto& [id, data] : chunks) {
    testing::AppendText(body, id);
    // The chunk size leaves out the pad byte, although the outer RIFF size below counts it. A
    // reader has to skip the pad itself to find the next chunk.
    testing::PutLittle32(body, static_cast<std::uint32_t>(data.size()));
    testing::Append(body, data);
    if (data.size() % 2) body.push_back(0);
  }
  Bytes out;
  testing::AppendText(out, "RIFF");
  // Covers "WAVE" and the chunks but not the eight bytes of "RIFF" and this size field.
  testing::PutLittle32(out, static_cast<std::uint32_t>(body.size()));
  testing::Append(out, body);
  return out;
}

Bytes Fmt(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
  Bytes fmt;
  // Bytes per frame over all channels: 16-bit stereo gives 2 * 16 / 8 = 4. The division drops
  // fractions, so 12-bit mono gives 1.
  const std::uint16_t block = static_cast<std::uint16_t>(channels * bits / 8);
  testing::PutLittle16(fmt, tag);
  testing::PutLittle16(fmt, channels);
  testing::PutLittle32(fmt, rate);
  testing::PutLittle32(fmt, rate * block);
  testing::PutLittle16(fmt, block);
  testing::PutLittle16(fmt, bits);
  return fmt;
}

// WAVE_FORMAT_EXTENSIBLE carrying `subFormat` in its GUID.
Bytes FmtExtensible(std::uint16_t subFormat, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
  Bytes fmt = Fmt(0xFFFE, channels, rate, bits);
  // Counts the extension bytes that follow: 2 for the bits, 4 for the next field, then 2 and 14
  // for the GUID, 22 in total.
  testing::PutLittle16(fmt, 22);
  testing::PutLittle16(fmt, bits);
  testing::PutLittle32(fmt, 3);
  testing::PutLittle16(fmt, subFormat);
  fmt.insert(fmt.end(), {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71});
  return fmt;
}

// Half a second of 16-bit stereo at 44100 Hz, with a metadata chunk of odd size before the data.
Bytes StereoHalfSecond() {
  // One frame is 4 bytes, so 22050 frames are 88200 bytes, half a second at 44100 Hz. The 7-byte
  // chunk is stored as 8.
  return Riff({{"fmt ", Fmt(1, 2, 44100, 16)}, {"LIST", Bytes(7, 'x')}, {"data", Bytes(22050 * 4, 0)}});
}

TEST(AudioClipTest, LengthComesFromFramesAndRate) {
  testing::TemporaryFolder folder;
  testing::WriteFileBytes(folder / "pop.wav", StereoHalfSecond());
  const AudioClipResult loaded = LoadAudioClip(folder / "pop.wav");
  ASSERT_TRUE(loaded.ok()) << loaded.error;
  const AudioClip& clip = *loaded.clip;
  EXPECT_EQ(clip.name, "pop");
  EXPECT_EQ(clip.frequency, 44100);
  EXPECT_EQ(clip.channels, 2);
  EXPECT_EQ(clip.samples, 22050);
  EXPECT_FLOAT_EQ(clip.length, 0.5f);
  EXPECT_EQ(clip.sampleFormat, AudioSampleFormat::Pcm);
  EXPECT_EQ(clip.bitsPerSample, 16);
  // The sum is 60. A reader that ignored the pad byte would look for the data chunk one byte
  // early.
  EXPECT_EQ(clip.dataOffset, 12u + 8u + 16u + 8u + 8u + 8u);  // header, fmt, padded LIST, data header
  EXPECT_EQ(clip.dataBytes, 22050u * 4u);
}

TEST(AudioClipTest, EverySupportedSampleFormatIsRead) {
  // Each case holds one second of sound, so the expected frame count equals the rate and one
  // length check serves them all. In the last case the 3 extra bytes are less than a 4-byte frame
  // and do not count.
  const struct {
    const char* label;
    Bytes fmt;
    std::size_t dataBytes;
    std::int64_t samples;
    AudioSampleFormat format;
  } cases[] = {
      {"8-bit mono", Fmt(1, 1, 8000, 8), 8000, 8000, AudioSampleFormat::Pcm},
      {"24-bit stereo", Fmt(1, 2, 48000, 24), 48000 * 6, 48000, AudioSampleFormat::Pcm},
      {"32-bit PCM", Fmt(1, 1, 22050, 32), 22050 * 4, 22050, AudioSampleFormat::Pcm},
      {"float", Fmt(3, 2, 44100, 32), 44100 * 8, 44100, AudioSampleFormat::Float},
      {"double", Fmt(3, 1, 44100, 64), 44100 * 8, 44100, AudioSampleFormat::Float},
      {"extensible float", FmtExtensible(3, 2, 48000, 32), 48000 * 8, 48000, AudioSampleFormat::Float},
      {"partial last frame", Fmt(1, 2, 44100, 16), 44100 * 4 + 3, 44100, AudioSampleFormat::Pcm},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const AudioClipResult decoded = DecodeAudioClip(Riff({{"fmt ", c.fmt}, {"data", Bytes(c.dataBytes, 0)}}), "x");
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    EXPECT_EQ(decoded.clip->samples, c.samples);
    EXPECT_FLOAT_EQ(decoded.clip->length, 1.f);
    EXPECT_EQ(decoded.clip->sampleFormat, c.format);
  }
}

TEST(AudioClipTest, DamagedTruncatedAndOtherFilesAreRefused) {
  const Bytes whole = StereoHalfSecond();
  Bytes badBlock = Riff({{"fmt ", Fmt(1, 2, 44100, 16)}, {"data", Bytes(8, 0)}});
  // The index adds the 12-byte file header, the 8-byte chunk header and 12 bytes of earlier format
  // fields. It changes the low byte of the block size from 4 to 3, which contradicts the other
  // fields.
  badBlock[12 + 8 + 12] = 3;  // block align 3 for 16-bit stereo
  // The complete file is 88260 bytes. Cutting 1000 off the end leaves a data header that promises
  // more than remains, 40 bytes end inside the LIST chunk's header, and 6 bytes end inside the
  // RIFF header.
  const struct {
    const char* label;
    Bytes file;
    const char* reason;
  } cases[] = {
      {"cut inside the data", Bytes(whole.begin(), whole.end() - 1000), "truncated WAV file (sound data of 88200 bytes"},
      {"cut inside the metadata", Bytes(whole.begin(), whole.begin() + 40), "truncated WAV file"},
      {"cut inside the header", Bytes(whole.begin(), whole.begin() + 6), "not a WAV file"},
      {"empty", {}, "file is empty"},
      {"no data chunk", Riff({{"fmt ", Fmt(1, 2, 44100, 16)}}), "no sound data"},
      {"no format chunk", Riff({{"data", Bytes(8, 0)}}), "no format chunk"},
      {"compressed samples", Riff({{"fmt ", Fmt(2, 1, 8000, 4)}, {"data", Bytes(8, 0)}}), "sample format 2"},
      {"12-bit PCM", Riff({{"fmt ", Fmt(1, 1, 8000, 12)}, {"data", Bytes(8, 0)}}), "12 bits"},
      {"zero rate", Riff({{"fmt ", Fmt(1, 1, 0, 16)}, {"data", Bytes(8, 0)}}), "sample rate 0"},
      {"block size", badBlock, "block size 3"},
      {"Ogg", {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0}, "Ogg files are not supported, only WAV"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const AudioClipResult decoded = DecodeAudioClip(c.file, "clip.wav");
    EXPECT_FALSE(decoded.ok());
    // Searching backwards from position 0 can match only at the start, so this requires the
    // message to begin with the given name.
    EXPECT_EQ(decoded.error.rfind("clip.wav: ", 0), 0u) << decoded.error;
    EXPECT_NE(decoded.error.find(c.reason), std::string::npos) << decoded.error;
  }
}

TEST(AudioClipTest, TruncatedFileOnDiskIsRefused) {
  testing::TemporaryFolder folder;
  const Bytes whole = StereoHalfSecond();
  // Half of the file is 44130 bytes, well past the data start at 60, so the headers are whole and
  // only the sound is cut short.
  testing::WriteFileBytes(folder / "cut.wav", Bytes(whole.begin(), whole.begin() + whole.size() / 2));
  const AudioClipResult loaded = LoadAudioClip(folder / "cut.wav");
  EXPECT_FALSE(loaded.ok());
  EXPECT_NE(loaded.error.find("truncated WAV file"), std::string::npos) << loaded.error;
  // A missing file comes back as a failed result, like a damaged one.
  EXPECT_FALSE(LoadAudioClip(folder / "absent.wav").ok());
}

}  // namespace
}  // namespace bb
