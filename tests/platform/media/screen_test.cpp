/*
 * Checks the screen service and the helpers that read orientations and sizes from text. Each test
 * that needs the service builds its own world and takes Screen from that engine, so nothing set in
 * one test reaches another. Accepted changes are followed through the getters and the changed
 * event, refused ones through the log and the values that stay as they were.
 */
#include "platform/media/screen.h"

#include <gtest/gtest.h>

#include "support/world.h"

namespace bb {
namespace {

TEST(Screen, SizeSetsOrientationAndMakesTheWholeScreenSafe) {
  testing::World world;
  Screen& screen = world.engine().Service<Screen>();
  int changes = 0;
  screen.changed.AddListener([&] { ++changes; });
  screen.SetSafeArea({0, 100, 1080, 1700});
  // With no orientation given the shape decides: 2400 is wider than 1080, so this is
  // LandscapeLeft. Size, orientation and safe area all change here, yet the listener hears one
  // event, which is why one safe area and three sizes add up to 4.
  screen.SetSize(2400, 1080);
  EXPECT_EQ(screen.orientation(), ScreenOrientation::LandscapeLeft);
  EXPECT_EQ(screen.safeArea(), (Rect{0, 0, 2400, 1080}));
  EXPECT_FLOAT_EQ(screen.aspect(), 2400.f / 1080.f);
  // A square is not wider than it is tall, so it counts as portrait.
  screen.SetSize(1080, 1080);
  EXPECT_EQ(screen.orientation(), ScreenOrientation::Portrait);
  screen.SetSize(1080, 2400, ScreenOrientation::PortraitUpsideDown);
  EXPECT_EQ(screen.orientation(), ScreenOrientation::PortraitUpsideDown);
  EXPECT_EQ(changes, 4);
  screen.SetSafeArea(screen.safeArea());  // unchanged: no event
  screen.SetOrientation(ScreenOrientation::PortraitUpsideDown);
  EXPECT_EQ(changes, 4);

  // One zero side is enough for a refusal; the width stays at the 1080 of the last accepted size.
  screen.SetSize(0, 100);
  EXPECT_EQ(screen.width(), 1080);
  EXPECT_TRUE(world.Logged("Screen size 0x100 refused"));
  // The headless screen picture is allocated at this size: a huge one is refused, not attempted.
  screen.SetSize(100000, 100000);
  EXPECT_EQ(screen.width(), 1080);
  EXPECT_TRUE(world.Logged("Screen size 100000x100000 refused"));
  EXPECT_EQ(changes, 4);
}

TEST(Screen, SleepTimeout) {
  testing::World world;
  Screen& screen = world.engine().Service<Screen>();
  EXPECT_EQ(screen.sleepTimeout(), SleepTimeout::SystemSetting);
  screen.SetSleepTimeout(SleepTimeout::NeverSleep);
  EXPECT_EQ(screen.sleepTimeout(), -1);
}

TEST(Screen, OrientationNames) {
  for (auto o : {ScreenOrientation::Portrait, ScreenOrientation::PortraitUpsideDown,
                 ScreenOrientation::LandscapeLeft, ScreenOrientation::LandscapeRight})
    EXPECT_EQ(ParseScreenOrientation(ToString(o)), o);
  EXPECT_EQ(ParseScreenOrientation("landscape"), ScreenOrientation::LandscapeLeft);
  EXPECT_EQ(ParseScreenOrientation("sideways"), std::nullopt);
  EXPECT_FALSE(IsPortrait(ScreenOrientation::LandscapeRight));
  EXPECT_TRUE(IsPortrait(ScreenOrientation::PortraitUpsideDown));
}

TEST(ScreenOption, ParsesWidthByHeight) {
  struct Case {
    const char* text;
    bool ok;
    int w, h;
  };
  // The limit is inclusive: a side of 8192 passes and 8193 does not. Leftover text, a capital X
  // and a leading space fail as well.
  const Case cases[] = {
      {"1080x1920", true, 1080, 1920}, {"1x1", true, 1, 1},   {"1080", false, 0, 0},
      {"x1920", false, 0, 0},          {"10x", false, 0, 0},  {"0x10", false, 0, 0},
      {"-5x10", false, 0, 0},          {"10x10x", false, 0, 0}, {"10X10", false, 0, 0},
      {" 10x10", false, 0, 0},         {"8192x8192", true, 8192, 8192}, {"8193x10", false, 0, 0},
      {"100000x100000", false, 0, 0},
  };
  for (const Case& c : cases) {
    int w = 0, h = 0;
    std::string error;
    EXPECT_EQ(ParseScreenSize(c.text, w, h, error), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(w, c.w);
      EXPECT_EQ(h, c.h);
    } else {
      EXPECT_NE(error.find(c.text), std::string::npos) << error;
    }
  }
  testing::World world;
  std::string error;
  EXPECT_TRUE(ApplyScreenOption(world.engine(), "800x600", error));
  EXPECT_EQ(world.engine().Service<Screen>().width(), 800);
  EXPECT_EQ(world.engine().Service<Screen>().orientation(), ScreenOrientation::LandscapeLeft);
}

}  // namespace
}  // namespace bb
