// Headless drawing: camera targets, the screen picture and reading it back.
#include <gtest/gtest.h>

#include "platform/media/camera.h"
#include "platform/media/graphics.h"
#include "platform/media/screen.h"
#include "platform/media/screen_capture.h"
#include "support/world.h"

namespace bb {
namespace {

constexpr Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255};

// The screen is 8 by 4 so that single pixels can be addressed by hand. Cameras and painters take
// effect during world.Step(), so each test steps before it captures, and captures again after a
// later step to see the new picture.
class DrawingTest : public ::testing::Test {
 protected:
  DrawingTest() { world.engine().Service<Screen>().SetSize(8, 4); }
  Camera* MakeCamera(const char* name, Color colour, float depth = 0) {
    Camera* c = world.Make<Camera>(name);
    c->backgroundColor = colour;
    c->depth = depth;
    return c;
  }
  testing::World world;
};

TEST_F(DrawingTest, CameraClearsItsTargetTextureNotTheScreen) {
  Camera* preview = MakeCamera("Preview", {1, 0, 0, 1});
  preview->targetTexture = RenderTexture::Make(3, 2);
  world.Step();
  EXPECT_EQ(preview->targetTexture->GetPixel(2, 1), kRed);
  // The only camera draws into its texture, so nothing has coloured the screen.
  EXPECT_EQ(CaptureScreen(world.engine())->GetPixel(0, 0), kBlack);

  // A new colour reaches the target in the next frame.
  preview->backgroundColor = {0, 1, 0, 1};
  world.Step();
  EXPECT_EQ(preview->targetTexture->GetPixel(0, 0), kGreen);
}

TEST_F(DrawingTest, ScreenCamerasDrawInDepthOrderAndOnlySolidColourClears) {
  // Front is made before Back, so drawing in creation order would leave the screen red. Drawing by
  // rising depth puts -1 first and 5 after it, which leaves blue.
  Camera* front = MakeCamera("Front", {0, 0, 1, 1}, 5);
  MakeCamera("Back", {1, 0, 0, 1}, -1);
  Camera* overlay = MakeCamera("Overlay", {0, 1, 0, 1}, 10);
  // Overlay comes last at depth 10; if it cleared colour too, the captured pixel would be green.
  overlay->clearFlags = CameraClearFlags::Depth;
  world.Step();
  auto shot = CaptureScreen(world.engine());
  ASSERT_EQ(shot->width(), 8);
  ASSERT_EQ(shot->height(), 4);
  EXPECT_EQ(shot->GetPixel(7, 3), kBlue);

  // Disabled cameras do not draw.
  front->SetEnabled(false);
  world.Step();
  EXPECT_EQ(CaptureScreen(world.engine())->GetPixel(0, 0), kRed);
}

TEST_F(DrawingTest, PaintersDrawOverTheClearedScreenEveryFrame) {
  MakeCamera("Main", {1, 0, 0, 1});
  auto& graphics = world.engine().Service<Graphics>();
  // The counter is captured by reference and moves the blue pixel: x = 0 in the first frame, x = 1
  // in the second, x = 0 again in the third. That lets the second frame show whether the first
  // one's pixel was cleared.
  int frames = 0;
  const auto second =
      graphics.AddScreenPainter([&](Engine&, Texture& screen) { screen.SetPixel(frames++ % 2, 0, kBlue); }, 1);
  const auto first = graphics.AddScreenPainter([](Engine&, Texture& screen) { screen.SetPixel(5, 0, kGreen); }, 0);
  world.Step();
  auto shot = CaptureScreen(world.engine());
  EXPECT_EQ(shot->GetPixel(0, 0), kBlue);
  EXPECT_EQ(shot->GetPixel(5, 0), kGreen);
  world.Step();
  shot = CaptureScreen(world.engine());
  EXPECT_EQ(shot->GetPixel(0, 0), kRed) << "last frame's painting must be cleared";
  EXPECT_EQ(shot->GetPixel(1, 0), kBlue);
  graphics.RemoveScreenPainter(first);
  world.Step();
  EXPECT_EQ(CaptureScreen(world.engine())->GetPixel(5, 0), kRed);
  graphics.RemoveScreenPainter(second);
  // The third frame painted (0, 0) blue, so red here proves that the screen is still cleared once
  // no painter is left.
  world.Step();
  shot = CaptureScreen(world.engine());
  EXPECT_EQ(shot->GetPixel(0, 0), kRed) << "the last painting goes with the last painter";
  EXPECT_EQ(shot->GetPixel(1, 0), kRed);
}

TEST_F(DrawingTest, ScreenPictureFollowsTheScreenSize) {
  MakeCamera("Main", {0, 1, 0, 1});
  world.Step();
  world.engine().Service<Screen>().SetSize(5, 6);
  world.Step();
  auto shot = CaptureScreen(world.engine());
  EXPECT_EQ(shot->width(), 5);
  EXPECT_EQ(shot->height(), 6);
  // (4, 5) is the last pixel of the 5 by 6 picture and lies outside the old 8 by 4 one.
  EXPECT_EQ(shot->GetPixel(4, 5), kGreen);
}

TEST_F(DrawingTest, ReadScreenPixelsCountsRowsFromTheBottom) {
  MakeCamera("Main", {1, 0, 0, 1});
  // The top-left screen pixel is row 0 of the picture, row 3 from the bottom.
  world.engine().Service<Graphics>().AddScreenPainter([](Engine&, Texture& s) { s.SetPixel(0, 0, kBlue); });
  world.Step();
  Texture into(2, 2);
  // The target position counts from the bottom as well: x = 1, y = 0 in a texture 2 high is row 2
  // - 1 - 0 = 1.
  EXPECT_TRUE(ReadScreenPixels(world.engine(), into, {0, 3, 1, 1}, 1, 0));
  EXPECT_EQ(into.GetPixel(1, 1), kBlue);  // bottom-right of `into`
  EXPECT_EQ(into.GetPixel(0, 0), Color32{});

  // Partly outside: the inside part is read, with a warning.
  Texture wide(4, 4);
  // Columns 6 to 9 are asked for and the screen ends at 7, so two pixels are copied to columns 0
  // and 1 of the bottom row, row 3. Column 2 keeps its initial value.
  EXPECT_TRUE(ReadScreenPixels(world.engine(), wide, {6, 0, 4, 1}, 0, 0));
  EXPECT_EQ(wide.GetPixel(1, 3), kRed);
  EXPECT_EQ(wide.GetPixel(2, 3), Color32{});
  EXPECT_TRUE(world.Logged("outside"));
  // With no overlap at all nothing can be read, and the call reports failure.
  EXPECT_FALSE(ReadScreenPixels(world.engine(), wide, {20, 20, 2, 2}, 0, 0));
}

TEST(ScreenCapture, BeforeAnyDrawingTheScreenIsBlack) {
  testing::World world;
  auto shot = CaptureScreen(world.engine());
  EXPECT_EQ(shot->width(), 1080);
  EXPECT_EQ(shot->height(), 1920);
  EXPECT_EQ(shot->GetPixel(500, 500), kBlack);
}

}  // namespace
}  // namespace bb
