/*
 * Pins down the memory layout of Texture, the rounding of its colours and the way a Sprite looks
 * at part of it. No engine or world is needed. A sprite holds the same texture object, not a copy,
 * so pixels written through the texture later show up in the sprite.
 */
#include "platform/media/texture.h"

#include <gtest/gtest.h>

namespace bb {
namespace {

TEST(TextureTest, PixelsAreStoredTopRowFirstAsRgba) {
  Texture texture(3, 2, "t");
  EXPECT_EQ(texture.GetPixel(2, 1), (Color32{0, 0, 0, 0}));
  texture.SetPixel(2, 1, {10, 20, 30, 40});
  texture.SetPixel(0, 0, {1, 2, 3, 4});
  const auto data = texture.data();
  ASSERT_EQ(data.size(), 3u * 2u * 4u);
  EXPECT_EQ(texture.rowBytes(), 12u);
  EXPECT_EQ(data[0], 1);
  EXPECT_EQ(data[3], 4);
  // Row 1 of 3 pixels plus column 2 is pixel 5, and at 4 bytes each that is offset 20: the last of
  // the 24 bytes' pixels, with no padding between rows.
  const std::size_t last = (1 * 3 + 2) * 4;
  EXPECT_EQ(data[last + 0], 10);
  EXPECT_EQ(data[last + 1], 20);
  EXPECT_EQ(data[last + 2], 30);
  EXPECT_EQ(data[last + 3], 40);
}

TEST(TextureTest, ReadsOutsideClampToTheEdgeAndWritesOutsideAreIgnored) {
  Texture texture(2, 2);
  texture.SetPixel(0, 0, {1, 0, 0, 255});
  texture.SetPixel(1, 1, {2, 0, 0, 255});
  EXPECT_EQ(texture.GetPixel(-5, -5).r, 1);
  EXPECT_EQ(texture.GetPixel(9, 9).r, 2);
  // In a buffer 2 pixels wide, an unchecked write to (2, 0) would land on pixel (0, 1), so the
  // loop below looks for 99 in the whole buffer.
  texture.SetPixel(2, 0, {99, 99, 99, 99});
  texture.SetPixel(0, -1, {99, 99, 99, 99});
  for (std::uint8_t byte : texture.data()) EXPECT_NE(byte, 99);
  Texture empty(0, 0);
  EXPECT_EQ(empty.GetPixel(0, 0), Color32{});
  EXPECT_EQ(Texture(-3, 4).width(), 0);
}

TEST(TextureTest, ColoursConvertToAndFromVectorsWithRoundingAndClamping) {
  // 0.5 * 255 is 127.5 and becomes 128. Below, 0.002 gives 0.51 and becomes 1, where cutting off
  // the fraction would give 0.
  EXPECT_EQ(Color32::FromVector({0.5f, 1.5f, -1.f, 1.f}), (Color32{128, 255, 0, 255}));
  EXPECT_EQ(Color32::FromVector({0.002f, 0.998f, 0.f, 0.f}), (Color32{1, 254, 0, 0}));
  Texture texture(1, 1);
  texture.SetPixelColor(0, 0, {0.2f, 0.4f, 0.6f, 0.8f});
  const glm::vec4 back = texture.GetPixelColor(0, 0);
  EXPECT_NEAR(back.x, 0.2f, 0.5f / 255);
  EXPECT_NEAR(back.w, 0.8f, 0.5f / 255);
}

TEST(TextureTest, CloneCopiesPixelsAndFillSetsThemAll) {
  auto texture = Texture::Create(4, 3, "orig");
  texture->Fill({5, 6, 7, 8});
  auto copy = texture->Clone();
  texture->SetPixel(1, 1, {0, 0, 0, 0});
  EXPECT_EQ(copy->name(), "orig");
  EXPECT_EQ(copy->GetPixel(1, 1), (Color32{5, 6, 7, 8}));
  EXPECT_EQ(copy->GetPixel(3, 2), (Color32{5, 6, 7, 8}));
}

TEST(SpriteTest, SharesThePixelsOfItsTexture) {
  auto texture = Texture::Create(8, 8, "atlas");
  Sprite sprite(texture, {2, 3, 4, 2}, "icon");
  EXPECT_EQ(sprite.texture().get(), texture.get());
  texture->SetPixel(2, 3, {9, 9, 9, 9});
  texture->SetPixel(5, 4, {7, 7, 7, 7});
  // Sprite coordinates count from the corner of its rectangle: (0, 0) is texture pixel (2, 3) and
  // (3, 1) is (5, 4).
  EXPECT_EQ(sprite.GetPixel(0, 0), (Color32{9, 9, 9, 9}));
  EXPECT_EQ(sprite.GetPixel(3, 1), (Color32{7, 7, 7, 7}));
  EXPECT_EQ(sprite.GetPixel(10, 10), (Color32{7, 7, 7, 7}));  // clamped to its own rectangle
  const glm::vec4 uv = sprite.NormalizedRect();
  EXPECT_FLOAT_EQ(uv.x, 0.25f);
  EXPECT_FLOAT_EQ(uv.y, 0.375f);
  EXPECT_FLOAT_EQ(uv.z, 0.5f);
  EXPECT_FLOAT_EQ(uv.w, 0.25f);
}

TEST(SpriteTest, RectangleIsClippedToTheTexture) {
  auto texture = Texture::Create(10, 6);
  // A start before the texture moves to 0 and the size loses what was cut off: x -3 with width 5
  // leaves 2. A start past the end stops at the edge with width 0. In the last case 1 + 0x7FFFFFFF
  // is more than a signed 32-bit int holds, and the result must still be 9 by 5.
  const struct {
    PixelRect asked;
    PixelRect kept;
  } cases[] = {
      {{0, 0, 10, 6}, {0, 0, 10, 6}},
      {{8, 4, 5, 5}, {8, 4, 2, 2}},
      {{-3, -2, 5, 4}, {0, 0, 2, 2}},
      {{4, 1, -2, 3}, {4, 1, 0, 3}},
      {{20, 1, 2, 2}, {10, 1, 0, 2}},
      {{1, 1, 0x7FFFFFFF, 0x7FFFFFFF}, {1, 1, 9, 5}},
  };
  for (const auto& c : cases) {
    const Sprite sprite(texture, c.asked);
    EXPECT_EQ(sprite.rect(), c.kept) << c.asked.x << "," << c.asked.y << " " << c.asked.width << "x" << c.asked.height;
  }
  EXPECT_TRUE(Sprite(nullptr, {0, 0, 4, 4}).empty());
  const Sprite whole = Sprite::FromTexture(Texture::Create(3, 5, "card"));
  EXPECT_EQ(whole.rect(), (PixelRect{0, 0, 3, 5}));
  EXPECT_EQ(whole.name(), "card");
}

}  // namespace
}  // namespace bb
