/*
 * Checks reading and writing of PNG and JPEG pictures, in memory and on disk. Good input is
 * encoded or built byte by byte, decoded and compared pixel by pixel, exactly for PNG and within a
 * tolerance for JPEG. Bad input is made by cutting, altering or forging such files, and must come
 * back as a result whose error holds the given name and the reason. Sizes can be read from the
 * header alone, and the two ways in must agree on which headers they refuse.
 */
#include "platform/media/picture_file.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/media/picture_samples.h"

namespace bb {
namespace {

using testing::Bytes;

// Every channel varies on its own, alpha included, so a swapped or dropped channel shows.
std::shared_ptr<Texture> Pattern(int width, int height, const std::string& name = "pattern") {
  auto texture = Texture::Create(width, height, name);
  // The casts keep the low eight bits, so large products wrap. Pixel (1, 0) is (37, 7, 29, 51) and
  // pixel (0, 1) is (1, 60, 29, 85), so swapped axes show as well.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      texture->SetPixel(x, y, {static_cast<std::uint8_t>(x * 37 + y), static_cast<std::uint8_t>(y * 53 + 7),
                               static_cast<std::uint8_t>((x ^ y) * 29), static_cast<std::uint8_t>((x * 3 + y * 5) * 17)});
  return texture;
}

// A failed ASSERT leaves this helper but not the test that called it. It also stops at the first
// differing pixel instead of reporting thousands.
void ExpectSamePixels(const Texture& expected, const Texture& actual) {
  ASSERT_EQ(expected.width(), actual.width());
  ASSERT_EQ(expected.height(), actual.height());
  for (int y = 0; y < expected.height(); ++y)
    for (int x = 0; x < expected.width(); ++x)
      ASSERT_EQ(expected.GetPixel(x, y), actual.GetPixel(x, y)) << "at (" << x << ", " << y << ")";
}

Bytes SmallJpeg() { return testing::MakeJpeg(testing::GradientRgb(32, 24), 32, 24, TJPF_RGB, TJSAMP_420, 90); }

// ------------------------------------------------------------------------------------------------
// PNG round trip

TEST(PictureFileTest, PngRoundTripKeepsEveryPixelAndAlpha) {
  const auto original = Pattern(23, 17);
  original->SetPixel(0, 0, {255, 255, 255, 0});  // fully transparent must not lose its colour
  const EncodedPicture encoded = EncodePng(*original);
  ASSERT_TRUE(encoded.ok()) << encoded.error;
  EXPECT_EQ(DetectPictureFormat(encoded.bytes), PictureFormat::Png);

  // The second argument serves twice: it names the texture, and it starts the error text when
  // decoding fails.
  const PictureResult decoded = DecodePicture(encoded.bytes, "memory");
  ASSERT_TRUE(decoded.ok()) << decoded.error;
  EXPECT_TRUE(decoded.error.empty());
  EXPECT_EQ(decoded.texture->name(), "memory");
  ExpectSamePixels(*original, *decoded.texture);
}

TEST(PictureFileTest, SavedPngLoadsBackNamedAfterTheFileAndLeavesNoTemporaryFiles) {
  testing::TemporaryFolder folder;
  const auto path = folder / "Screenshot_01.png";
  const auto original = Pattern(40, 30);
  ASSERT_TRUE(SavePng(*Pattern(5, 5), path).ok());  // an older picture that the next save replaces
  const PictureWriteResult saved = SavePng(*original, path);
  ASSERT_TRUE(saved.ok()) << saved.error;

  const PictureResult loaded = LoadPicture(path);
  ASSERT_TRUE(loaded.ok()) << loaded.error;
  EXPECT_EQ(loaded.texture->name(), "Screenshot_01");
  ExpectSamePixels(*original, *loaded.texture);
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) ++files;
  // One file means that the second save replaced the first and that no working file was left
  // beside it.
  EXPECT_EQ(files, 1);
}

TEST(PictureFileTest, SaveIntoMissingFolderFailsWithTheFileName) {
  testing::TemporaryFolder folder;
  const auto path = folder / "missing" / "picture.png";
  const PictureWriteResult saved = SavePng(*Pattern(4, 4), path);
  EXPECT_FALSE(saved.ok());
  EXPECT_NE(saved.error.find(path.string()), std::string::npos) << saved.error;
  // Saving does not create folders; a failed save must leave the disk as it was.
  EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

TEST(PictureFileTest, EmptyTextureIsNotEncoded) {
  // One side of zero is enough to make a texture without pixels.
  Texture empty(0, 3, "nothing");
  const EncodedPicture encoded = EncodePng(empty);
  EXPECT_FALSE(encoded.ok());
  EXPECT_TRUE(encoded.bytes.empty());
  EXPECT_NE(encoded.error.find("nothing"), std::string::npos);
}

// ------------------------------------------------------------------------------------------------
// PNG pixel layouts: every kind the format allows comes out as 8-bit RGBA.

struct PngLayoutCase {
  const char* label;
  // Filled in the order width, height, bits per sample, PNG colour type, interlaced, bytes per
  // pixel (at least 1), raw rows, extra chunks.
  testing::PngLayout layout;
  std::vector<Color32> expected;  // row by row
};

std::vector<PngLayoutCase> PngLayouts() {
  using testing::PngChunk;
  std::vector<PngLayoutCase> cases;
  cases.push_back({"grey 8", {2, 1, 8, 0, false, 1, {0, 200}, {}}, {{0, 0, 0, 255}, {200, 200, 200, 255}}});
  // Pixels are packed from the top bit down: 1, 0, 1, then five bits of padding. A single bit has
  // to be stretched to the full range, so 1 becomes 255.
  cases.push_back({"grey 1 bit", {3, 1, 1, 0, false, 1, {0b10100000}, {}},
                   {{255, 255, 255, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}}});
  // For grey pictures tRNS holds one two-byte sample, here 9. Pixels equal to it turn transparent
  // but keep their grey value.
  cases.push_back({"grey with transparency key", {2, 1, 8, 0, false, 1, {9, 10}, {PngChunk("tRNS", {0, 9})}},
                   {{9, 9, 9, 0}, {10, 10, 10, 255}}});
  cases.push_back({"grey and alpha", {1, 1, 8, 4, false, 2, {70, 33}, {}}, {{70, 70, 70, 33}}});
  cases.push_back({"RGB", {1, 2, 8, 2, false, 3, {1, 2, 3, 4, 5, 6}, {}}, {{1, 2, 3, 255}, {4, 5, 6, 255}}});
  // Both bytes of each sample are equal, so the result is the same whether a decoder drops the low
  // byte or rescales: 0x1212 is 0x12 * 257.
  cases.push_back({"RGBA 16 bit", {1, 1, 16, 6, false, 8, {0x12, 0x12, 0x34, 0x34, 0xFF, 0xFF, 0x80, 0x80}, {}},
                   {{0x12, 0x34, 0xFF, 0x80}}});
  // The indices 2, 0, 1 select palette entries out of order. tRNS covers just the first two
  // entries, so entry 2 has no alpha of its own and is opaque.
  cases.push_back({"palette with transparency",
                   {3, 1, 8, 3, false, 1, {2, 0, 1},
                    {PngChunk("PLTE", {10, 20, 30, 40, 50, 60, 70, 80, 90}), PngChunk("tRNS", {0, 128})}},
                   {{70, 80, 90, 255}, {10, 20, 30, 0}, {40, 50, 60, 128}}});
  // Interlaced: a 9 x 9 picture touches all seven passes.
  PngLayoutCase interlaced{"RGB interlaced", {9, 9, 8, 2, true, 3, {}, {}}, {}};
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) {
      const std::uint8_t r = static_cast<std::uint8_t>(x * 20), g = static_cast<std::uint8_t>(y * 20), b = 7;
      // Pixels are added in plain row order, as in the other cases; the interlaced flag in the
      // layout asks for the pass order.
      interlaced.layout.rows.insert(interlaced.layout.rows.end(), {r, g, b});
      interlaced.expected.push_back({r, g, b, 255});
    }
  cases.push_back(interlaced);
  return cases;
}

TEST(PictureFileTest, EveryPngLayoutDecodesToRgba8) {
  for (const PngLayoutCase& c : PngLayouts()) {
    SCOPED_TRACE(c.label);
    const PictureResult decoded = DecodePicture(testing::MakePng(c.layout), c.label);
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    ASSERT_EQ(decoded.texture->width(), static_cast<int>(c.layout.width));
    ASSERT_EQ(decoded.texture->height(), static_cast<int>(c.layout.height));
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      // The list is flat: with a width of 9, index 10 is pixel (1, 1).
      const int x = static_cast<int>(i % c.layout.width), y = static_cast<int>(i / c.layout.width);
      EXPECT_EQ(decoded.texture->GetPixel(x, y), c.expected[i]) << "at (" << x << ", " << y << ")";
    }
  }
}

// ------------------------------------------------------------------------------------------------
// JPEG

struct JpegCase {
  const char* label;
  // This and the next two are TurboJPEG constants, passed on to MakeJpeg unchanged.
  int pixelFormat;
  int subsampling;
  int flags;
};

TEST(PictureFileTest, JpegDecodesCloseToWhatWasEncoded) {
  const int width = 48, height = 32;
  const Bytes rgb = testing::GradientRgb(width, height);
  const JpegCase cases[] = {
      {"4:4:4", TJPF_RGB, TJSAMP_444, 0},
      {"4:2:0", TJPF_RGB, TJSAMP_420, 0},
      {"progressive", TJPF_RGB, TJSAMP_420, TJFLAG_PROGRESSIVE},
  };
  for (const JpegCase& c : cases) {
    SCOPED_TRACE(c.label);
    const Bytes jpeg = testing::MakeJpeg(rgb, width, height, c.pixelFormat, c.subsampling, 95, c.flags);
    ASSERT_EQ(DetectPictureFormat(jpeg), PictureFormat::Jpeg);
    const PictureResult decoded = DecodePicture(jpeg, "photo");
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    ASSERT_EQ(decoded.texture->width(), width);
    ASSERT_EQ(decoded.texture->height(), height);
    // JPEG loses detail, so the largest error over all channels is gathered and judged once. The
    // subtraction is done in int, so it can go below zero before abs.
    int worst = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const Color32 p = decoded.texture->GetPixel(x, y);
        const std::uint8_t* q = &rgb[(y * width + x) * 3];
        worst = std::max({worst, std::abs(p.r - q[0]), std::abs(p.g - q[1]), std::abs(p.b - q[2])});
        // JPEG stores no alpha, so the decoder has to fill in opaque.
        ASSERT_EQ(p.a, 255);
      }
    EXPECT_LE(worst, 12);
  }
}

TEST(PictureFileTest, GreyAndCmykJpegsComeOutAsRgb) {
  // A flat picture at quality 100 leaves little to lose, hence the narrow tolerance of 2.
  const Bytes grey = testing::MakeJpeg(Bytes(16 * 16, 90), 16, 16, TJPF_GRAY, TJSAMP_GRAY, 100);
  const PictureResult fromGrey = DecodePicture(grey, "grey");
  ASSERT_TRUE(fromGrey.ok()) << fromGrey.error;
  const Color32 g = fromGrey.texture->GetPixel(5, 5);
  EXPECT_EQ(g.r, g.g);
  EXPECT_EQ(g.g, g.b);
  EXPECT_NEAR(g.r, 90, 2);

  // Inverted CMYK (255 = no ink): full cyan makes red 0, some black darkens the rest.
  Bytes cmyk;
  // Each colour is scaled by the black channel: red is 0 * 200 / 255 = 0, green and blue are 255 *
  // 200 / 255 = 200.
  for (int i = 0; i < 16 * 16; ++i) cmyk.insert(cmyk.end(), {0, 255, 255, 200});
  const PictureResult fromCmyk = DecodePicture(testing::MakeJpeg(cmyk, 16, 16, TJPF_CMYK, TJSAMP_444, 100), "cmyk");
  ASSERT_TRUE(fromCmyk.ok()) << fromCmyk.error;
  const Color32 c = fromCmyk.texture->GetPixel(8, 8);
  EXPECT_NEAR(c.r, 0, 3);
  EXPECT_NEAR(c.g, 200, 3);
  EXPECT_NEAR(c.b, 200, 3);
  EXPECT_EQ(c.a, 255);
}

// ------------------------------------------------------------------------------------------------
// Damaged, truncated and hostile files: refused with the name and the reason, never a crash.

TEST(PictureFileTest, TruncatedFilesAreRefusedWithTheirName) {
  const Bytes png = EncodePng(*Pattern(64, 64)).bytes;
  const Bytes jpeg = SmallJpeg();
  struct Cut {
    const char* label;
    const Bytes* file;
    // How many bytes to keep from the start of the file.
    std::size_t keep;
  };
  // A PNG starts with 8 signature bytes, 4 of length and 4 of chunk type, so 20 bytes end after
  // the width. The end chunk takes 12 bytes: length, type and checksum, with no data. The JPEG end
  // marker takes 2.
  const Cut cuts[] = {
      {"PNG inside its header", &png, 20},        {"PNG inside its pixel data", &png, png.size() / 2},
      {"PNG without its end chunk", &png, png.size() - 12}, {"JPEG inside its header", &jpeg, 40},
      {"JPEG inside its scan", &jpeg, jpeg.size() / 2},      {"JPEG without its end marker", &jpeg, jpeg.size() - 2},
  };
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(cut.label);
    const Bytes part(cut.file->begin(), cut.file->begin() + static_cast<std::ptrdiff_t>(cut.keep));
    const PictureResult decoded = DecodePicture(part, "cut.pic");
    EXPECT_FALSE(decoded.ok());
    // rfind with position 0 can match at the very start and nowhere else, so this tests for a
    // prefix.
    EXPECT_EQ(decoded.error.rfind("cut.pic: ", 0), 0u) << decoded.error;
  }
}

TEST(PictureFileTest, TruncatedPngSaysSo) {
  const Bytes png = EncodePng(*Pattern(64, 64)).bytes;
  // 200 bytes are well past the 33 of signature and header, so the cut falls in later chunks; the
  // encoded picture must be longer than that.
  const PictureResult decoded = DecodePicture(Bytes(png.begin(), png.begin() + 200), "half.png");
  EXPECT_EQ(decoded.error, "half.png: truncated PNG file");
}

// A valid header (correct CRC) that claims far more pixels than the cap; the file is tiny.
Bytes PngClaiming(std::uint32_t width, std::uint32_t height) {
  Bytes out = testing::PngSignature();
  // 8 bits per sample and colour type 6, RGBA. The five bytes deflated below are far too few for a
  // claimed size such as 100000 x 100000, so a refusal has to come from the header.
  testing::Append(out, testing::PngChunk("IHDR", testing::PngHeaderData(width, height, 8, 6, false)));
  testing::Append(out, testing::PngChunk("IDAT", testing::Deflate({0, 1, 2, 3, 4})));
  testing::Append(out, testing::PngChunk("IEND", {}));
  return out;
}

// SOI, then a baseline frame header with three components, then EOI.
Bytes JpegClaiming(std::uint16_t width, std::uint16_t height) {
  Bytes out{0xFF, 0xD8, 0xFF, 0xC0};
  // The segment length counts itself: 2 for the length, 1 for precision, 2 for height, 2 for
  // width, 1 for the component count and 3 * 3 for the components make 17.
  testing::PutBig16(out, 17);
  out.push_back(8);
  // JPEG stores the height before the width, the reverse of PNG.
  testing::PutBig16(out, height);
  testing::PutBig16(out, width);
  out.insert(out.end(), {3, 1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0, 0xFF, 0xD9});
  return out;
}

TEST(PictureFileTest, HeaderClaimingHugeSizeIsRefusedBeforeDecoding) {
  struct Claim {
    const char* label;
    Bytes file;
    const char* reason;
  };
  // Each claim reaches a different check. 8193 * 8193 is 67,125,249, just above 8192 * 8192 =
  // 67,108,864, with sides short enough to pass the side limit. 65535 is the largest side a JPEG
  // header can hold, and its square does not fit a signed 32-bit integer.
  const Claim claims[] = {
      {"PNG 100000 x 100000", PngClaiming(100000, 100000), "100000 x 100000 pixels, a side longer than"},
      {"PNG 8193 x 8193", PngClaiming(8193, 8193), "8193 x 8193 pixels, more than the limit of 64 megapixels"},
      {"PNG 0 x 10", PngClaiming(0, 10), "no pixels"},
      {"JPEG 65535 x 65535", JpegClaiming(65535, 65535), "more than the limit of 64 megapixels"},
  };
  for (const Claim& claim : claims) {
    SCOPED_TRACE(claim.label);
    const PictureResult decoded = DecodePicture(claim.file, "big");
    EXPECT_FALSE(decoded.ok());
    EXPECT_NE(decoded.error.find(claim.reason), std::string::npos) << decoded.error;
    const PictureSize size = ReadPictureSize(claim.file, "big");
    EXPECT_FALSE(size.ok());
    // Equal texts keep the size query and the decoder in step: a picture refused by one is refused
    // by the other for the same reason.
    EXPECT_EQ(size.error, decoded.error);
  }
}

// Every scan of a progressive file refines the whole picture; hundreds of them make a small file
// take minutes. The decoder gives up past its scan limit.
TEST(PictureFileTest, ProgressiveJpegWithEndlessScansIsRefused) {
  const Bytes jpeg = testing::MakeJpeg(testing::GradientRgb(16, 16), 16, 16, TJPF_RGB, TJSAMP_444, 90,
                                       TJFLAG_PROGRESSIVE);
  // Starts at the end marker, so lastScan + 1 stays inside the file, and walks back to the last
  // start-of-scan marker, FF DA. Compressed data cannot imitate it, because JPEG follows a data
  // byte FF with 00.
  std::size_t lastScan = jpeg.size() - 2;
  while (lastScan > 0 && !(jpeg[lastScan] == 0xFF && jpeg[lastScan + 1] == 0xDA)) --lastScan;
  ASSERT_GT(lastScan, 0u);
  Bytes hostile(jpeg.begin(), jpeg.end() - 2);
  // Repeats the last scan without the end marker, which is added once after the loop. The bytes
  // come from jpeg, not from the vector being grown, so the iterators stay valid.
  for (int i = 0; i < 600; ++i) hostile.insert(hostile.end(), jpeg.begin() + lastScan, jpeg.end() - 2);
  hostile.insert(hostile.end(), {0xFF, 0xD9});
  // The untouched file decodes, so the refusal below is due to the added scans.
  ASSERT_TRUE(DecodePicture(jpeg, "few scans").ok());
  const PictureResult decoded = DecodePicture(hostile, "many scans");
  EXPECT_FALSE(decoded.ok());
  EXPECT_NE(decoded.error.find("scans"), std::string::npos) << decoded.error;
}

TEST(PictureFileTest, DamagedPngChecksumIsRefused) {
  Bytes png = EncodePng(*Pattern(8, 8)).bytes;
  // Counting from the end, the end chunk takes 12 bytes and the data chunk's checksum 4, so 20
  // back falls on one of the last four data bytes. XOR with a non-zero value is sure to change it.
  png[png.size() - 20] ^= 0x5A;  // inside the pixel data chunk
  const PictureResult decoded = DecodePicture(png, "flipped.png");
  EXPECT_FALSE(decoded.ok());
  EXPECT_NE(decoded.error.find("flipped.png: damaged PNG file"), std::string::npos) << decoded.error;
}

TEST(PictureFileTest, FilesThatAreNotPicturesAreRefused) {
  testing::TemporaryFolder folder;
  testing::WriteFileBytes(folder / "notes.png", {'h', 'e', 'l', 'l', 'o'});
  testing::WriteFileBytes(folder / "empty.jpg", {});
  testing::WriteFileBytes(folder / "anim.png", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0});
  struct Case {
    std::filesystem::path path;
    const char* reason;
  };
  // The last two paths fail before any content is read: absent.png is never written, and the
  // folder itself is not a regular file.
  const Case cases[] = {
      {folder / "notes.png", "not a PNG or JPEG picture"},
      {folder / "empty.jpg", "file is empty"},
      {folder / "anim.png", "not a PNG or JPEG picture"},
      {folder / "absent.png", "cannot open"},
      {folder.path(), "not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    const PictureResult loaded = LoadPicture(c.path);
    EXPECT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error.rfind(c.path.string() + ": ", 0), 0u) << loaded.error;
    EXPECT_NE(loaded.error.find(c.reason), std::string::npos) << loaded.error;
  }
}

TEST(PictureFileTest, FormatComesFromTheContentNotTheExtension) {
  testing::TemporaryFolder folder;
  testing::WriteFileBytes(folder / "really-a-jpeg.png", SmallJpeg());
  const PictureResult loaded = LoadPicture(folder / "really-a-jpeg.png");
  ASSERT_TRUE(loaded.ok()) << loaded.error;
  EXPECT_EQ(loaded.texture->width(), 32);
}

// ------------------------------------------------------------------------------------------------
// Sizes from headers

// A JPEG whose frame header sits behind a large metadata segment, past the first block the file
// reader caches.
Bytes JpegWithLargeMetadata() {
  const Bytes plain = SmallJpeg();
  // Copies the two-byte start marker, which has to stay first; the rest of the picture follows the
  // inserted segment.
  Bytes out(plain.begin(), plain.begin() + 2);
  const std::size_t payload = 9000;
  out.insert(out.end(), {0xFF, 0xE1});
  // The stored length includes its own two bytes but not the marker, so 9000 bytes of payload are
  // written as 9002.
  testing::PutBig16(out, static_cast<std::uint16_t>(payload + 2));
  // The filler holds no FF, so a reader that searched for markers instead of skipping by length
  // would find none in here.
  out.insert(out.end(), payload, 0xAB);
  out.insert(out.end(), {0xFF, 0xFF});  // fill bytes before the next marker are allowed
  out.insert(out.end(), plain.begin() + 2, plain.end());
  return out;
}

TEST(PictureFileTest, SizeIsReadFromTheHeaderAlone) {
  testing::TemporaryFolder folder;
  const Bytes png = EncodePng(*Pattern(30, 20)).bytes;
  // Signature and header chunk take 8 + 25 = 33 bytes, so 40 keep the header whole and end inside
  // the next chunk.
  testing::WriteFileBytes(folder / "a.png", Bytes(png.begin(), png.begin() + 40));  // pixels cut off
  testing::WriteFileBytes(folder / "b.jpg", JpegWithLargeMetadata());

  const PictureSize pngSize = ReadPictureSize(folder / "a.png");
  ASSERT_TRUE(pngSize.ok()) << pngSize.error;
  EXPECT_EQ(pngSize.format, PictureFormat::Png);
  EXPECT_EQ(pngSize.width, 30);
  EXPECT_EQ(pngSize.height, 20);
  EXPECT_FLOAT_EQ(pngSize.aspect(), 1.5f);

  const PictureSize jpegSize = ReadPictureSize(folder / "b.jpg");
  ASSERT_TRUE(jpegSize.ok()) << jpegSize.error;
  EXPECT_EQ(jpegSize.format, PictureFormat::Jpeg);
  EXPECT_EQ(jpegSize.width, 32);
  EXPECT_EQ(jpegSize.height, 24);
  // The decoder must get past the large segment and the fill bytes too, not just the size reader.
  const PictureResult decoded = LoadPicture(folder / "b.jpg");
  ASSERT_TRUE(decoded.ok()) << decoded.error;
  EXPECT_EQ(decoded.texture->width(), 32);
}

TEST(PictureFileTest, SizeOfBrokenHeadersIsAnError) {
  Bytes badCrc = PngClaiming(10, 10);
  // The byte lies in the header data that the checksum covers. The altered size would break the
  // size limits too, so the expected reason shows that the checksum is compared first.
  badCrc[20] ^= 1;  // width changed, CRC not
  // A stray byte after the first segment, where the next marker should start.
  Bytes strayByte = SmallJpeg();
  // Two bytes of start marker and two of segment marker come before the length, which counts
  // itself. A length of 16, for example, would put the next marker at byte 4 + 16 = 20.
  const std::size_t afterFirstSegment = 4 + ((strayByte[4] << 8) | strayByte[5]);
  strayByte.insert(strayByte.begin() + static_cast<std::ptrdiff_t>(afterFirstSegment), 0x42);
  const std::string strayReason = "expected a marker at byte " + std::to_string(afterFirstSegment);
  // The reasons belong to the size reader; the decoder must refuse the same files, but its wording
  // is left open. Three bytes, FF D8 FF, are enough to be taken for a JPEG, so that case is
  // reported as truncated and not as an unknown format.
  const struct {
    const char* label;
    Bytes file;
    std::string reason;
  } cases[] = {
      {"PNG header checksum", badCrc, "IHDR checksum mismatch"},
      {"PNG signature only", testing::PngSignature(), "truncated PNG file"},
      {"JPEG with stray byte", strayByte, strayReason},
      {"JPEG start only", {0xFF, 0xD8, 0xFF}, "truncated JPEG file"},
      {"JPEG scan before frame", {0xFF, 0xD8, 0xFF, 0xDA, 0, 2}, "no frame header before marker 0xDA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const PictureSize size = ReadPictureSize(c.file, "x");
    EXPECT_FALSE(size.ok());
    EXPECT_NE(size.error.find(c.reason), std::string::npos) << size.error;
    EXPECT_FALSE(DecodePicture(c.file, "x").ok());
  }
}

}  // namespace
}  // namespace bb
