// The picture loader on arbitrary bytes: it must decode or refuse with a message, never crash,
// leak or touch memory it does not own. What it decodes must agree with the header reader, and
// survive a PNG round trip unchanged.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "platform/media/picture_file.h"

namespace {

// Round trips cost an encode and a decode; keep them to pictures small enough to stay fast.
constexpr int kRoundTripMaxPixels = 64 * 64;

[[noreturn]] void Fail() { __builtin_trap(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const bb::PictureResult picture = bb::DecodePicture(bytes, "fuzz");
  const bb::PictureSize header = bb::ReadPictureSize(bytes, "fuzz");
  if (!picture.ok()) {
    if (picture.error.empty()) Fail();
    return 0;
  }
  const bb::Texture& texture = *picture.texture;
  if (!picture.error.empty() || !header.ok() || header.width != texture.width() ||
      header.height != texture.height() || texture.data().size() != texture.byteSize())
    Fail();
  if (texture.width() * texture.height() <= kRoundTripMaxPixels) {
    const bb::EncodedPicture png = bb::EncodePng(texture);
    if (!png.ok()) Fail();
    const bb::PictureResult again = bb::DecodePicture(png.bytes, "again");
    if (!again.ok() || again.texture->width() != texture.width() || again.texture->height() != texture.height() ||
        std::memcmp(again.texture->data().data(), texture.data().data(), texture.byteSize()) != 0)
      Fail();
  }
  return 0;
}
