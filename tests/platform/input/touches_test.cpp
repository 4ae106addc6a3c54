/*
 * Feeds raw finger reports into the touch state and checks what each frame then shows. Reports
 * queue up between frames, and a world step turns them into phases, positions and deltas. The
 * gesture layer is read after the same step and derives pinch scale, screen movement and
 * per-finger events from those touches. The last test sends the same reports as text commands and
 * checks that bad arguments are refused with an error.
 */
#include "platform/input/touches.h"

#include <gtest/gtest.h>

#include "platform/content/type_registry.h"
#include "platform/input/gestures.h"
#include "platform/input/types.h"
#include "support/world.h"

namespace bb {
namespace {

// Returns the phases in the order of the touch list, so a comparison also checks that order.
std::vector<TouchPhase> Phases(const Touches& t) {
  std::vector<TouchPhase> out;
  for (const Touch& touch : t.touches()) out.push_back(touch.phase);
  return out;
}

TEST(Touches, PhasesFollowTheReportsOnceAFrame) {
  testing::World world;
  Touches& t = Touches::Of(world.engine());
  t.Down(7, {100, 200});
  EXPECT_EQ(t.touchCount(), 0);  // reports take effect at the next frame
  world.Step();
  ASSERT_EQ(t.touchCount(), 1);
  EXPECT_EQ(t.touches()[0].fingerId, 7);
  EXPECT_EQ(Phases(t), std::vector<TouchPhase>{TouchPhase::Began});

  world.Step();
  EXPECT_EQ(Phases(t), std::vector<TouchPhase>{TouchPhase::Stationary});

  t.Move(7, {110, 200});
  t.Move(7, {130, 190});  // merged into one move
  t.Down(8, {500, 500});
  world.Step();
  EXPECT_EQ(Phases(t), (std::vector<TouchPhase>{TouchPhase::Moved, TouchPhase::Began}));
  EXPECT_EQ(t.touches()[0].position, Vector2(130, 190));
  // The delta spans the whole frame, from (100, 200) to (130, 190). The intermediate point at 110
  // leaves no trace.
  EXPECT_EQ(t.touches()[0].deltaPosition, Vector2(30, -10));

  t.Up(7);
  // A lifted finger stays listed for one frame as Ended at its last position, and is gone on the
  // next step.
  world.Step();
  EXPECT_EQ(Phases(t), (std::vector<TouchPhase>{TouchPhase::Ended, TouchPhase::Stationary}));
  EXPECT_EQ(t.touches()[0].position, Vector2(130, 190));
  world.Step();
  ASSERT_EQ(t.touchCount(), 1);
  EXPECT_EQ(t.touches()[0].fingerId, 8);
}

TEST(Touches, APressAndReleaseBetweenTwoFramesIsStillSeen) {
  testing::World world;
  Touches& t = Touches::Of(world.engine());
  t.Down(1, {10, 10});
  t.Up(1, {12, 10});
  world.Step();
  EXPECT_EQ(Phases(t), std::vector<TouchPhase>{TouchPhase::Began});
  // The release waits a frame so that Began and Ended are both seen. Its own position, (12, 10),
  // arrives with the Ended phase.
  world.Step();
  EXPECT_EQ(Phases(t), std::vector<TouchPhase>{TouchPhase::Ended});
  EXPECT_EQ(t.touches()[0].position, Vector2(12, 10));
  world.Step();
  EXPECT_EQ(t.touchCount(), 0);

  t.Move(5, {1, 1});  // never went down
  world.Step();
  EXPECT_EQ(t.touchCount(), 0);
  EXPECT_TRUE(world.Logged("Touch move for finger 5, which is not down"));
}

class GesturesTest : public ::testing::Test {
 protected:
  // Members initialize in declaration order and the two references are taken from the world's
  // engine, so the world must come first.
  testing::World world;
  Touches& touches = Touches::Of(world.engine());
  Gestures& gestures = Gestures::Of(world.engine());
};

TEST_F(GesturesTest, PinchScaleOfTwoFingersClosingAndOpening) {
  touches.Down(0, {100, 500});
  touches.Down(1, {300, 500});
  world.Step();
  ASSERT_EQ(gestures.FingerCount(), 2);
  EXPECT_FLOAT_EQ(gestures.GetPinchScale(), 1);  // just down: no previous spread

  touches.Move(0, {150, 500});
  touches.Move(1, {250, 500});
  world.Step();
  EXPECT_FLOAT_EQ(gestures.GetPinchScale(2), 0.5f);  // 200 apart, now 100
  EXPECT_EQ(gestures.Fingers()[0]->ScreenDelta(), Vector2(50, 0));
  EXPECT_EQ(gestures.Fingers()[1]->ScreenDelta(), Vector2(-50, 0));

  world.Step();
  EXPECT_FLOAT_EQ(gestures.GetPinchScale(), 1);  // held still

  touches.Move(0, {50, 500});  // one finger opens to 200 apart again
  world.Step();
  // Finger 0 is now at 50 and finger 1 still at 250, so the spread grew from 100 to 200 and the
  // scale is 2.
  EXPECT_FLOAT_EQ(gestures.GetPinchScale(), 2);
}

TEST_F(GesturesTest, WheelAndSingleFinger) {
  touches.Down(0, {100, 100});
  world.Step();
  touches.Move(0, {200, 100});
  world.Step();
  EXPECT_FLOAT_EQ(gestures.GetPinchScale(), 1);  // one finger has no spread
  EXPECT_EQ(gestures.GetScreenDelta(gestures.Fingers()), Vector2(100, 0));
  touches.Scroll(1);
  world.Step();
  // The argument sets how strongly the wheel counts: with 2, one scroll step gives 1.2, and with 0
  // the wheel has no effect. The finger that is still down does not interfere.
  EXPECT_FLOAT_EQ(gestures.GetPinchScale(2), 1.2f);
  EXPECT_FLOAT_EQ(gestures.GetPinchScale(0), 1);
  touches.Scroll(-1);
  world.Step();
  // Scrolling back gives the reciprocal, so one step each way multiplies to 1. The earlier step is
  // not carried over into this frame.
  EXPECT_FLOAT_EQ(gestures.GetPinchScale(2), 1 / 1.2f);
}

TEST_F(GesturesTest, FingerUpdateIsRaisedEveryFrameOncePerTouchingFinger) {
  std::vector<int> updates;
  gestures.OnFingerUpdate.AddListener([&](Finger* f) { updates.push_back(f->index); });
  world.Step();
  EXPECT_TRUE(updates.empty());
  touches.Down(4, {1, 1});
  touches.Down(9, {2, 2});
  world.Step(3);  // held still: still one update each, every frame
  // Three steps with two held fingers give three pairs, in the order the fingers went down.
  EXPECT_EQ(updates, (std::vector<int>{4, 9, 4, 9, 4, 9}));
  updates.clear();
  touches.Up(4);
  world.Step();
  // The touch list still shows a lifted finger as Ended for this frame, but the gesture layer has
  // already dropped it.
  EXPECT_EQ(updates, std::vector<int>{9});  // a lifted finger is off the screen
  EXPECT_EQ(gestures.FingerCount(), 1);
}

TEST(InputCommands, TouchFeedsTheTouchesAndChecksItsArguments) {
  TypeRegistry registry;
  RegisterInputTypes(registry);
  testing::World world;
  // Looks the tokens up in the registry and runs the handler. With no match it returns false and
  // leaves the error empty, so the bad cases below, which require an error text, must be refused
  // by a handler.
  auto run = [&](std::vector<std::string> tokens, std::string& error) {
    auto match = registry.commands().Find(tokens);
    return match.handler && (*match.handler)(world.engine(), match.args, error);
  };
  std::string error;
  EXPECT_TRUE(run({"touch", "down", "1", "10", "20"}, error)) << error;
  world.Step();
  EXPECT_TRUE(run({"touch", "move", "1", "30", "20"}, error)) << error;
  world.Step();
  EXPECT_EQ(Touches::Of(world.engine()).touches()[0].position, Vector2(30, 20));
  EXPECT_TRUE(run({"touch", "up", "1"}, error)) << error;
  world.Step();
  EXPECT_EQ(Touches::Of(world.engine()).touches()[0].phase, TouchPhase::Ended);
  for (const auto& bad : std::vector<std::vector<std::string>>{
           {"touch", "up", "1"}, {"touch", "slide", "1", "2", "3"}, {"touch", "down", "a", "1", "1"},
           {"touch", "down", "1", "x", "1"}, {"touch", "down", "1"}}) {
    error.clear();
    // The first of these steps removes finger 1, which had just Ended, so lifting it again is an
    // error. The other cases cover an unknown action, a finger or coordinate that is not a number,
    // and missing coordinates.
    world.Step();
    EXPECT_FALSE(run(bad, error)) << bad[1];
    EXPECT_FALSE(error.empty());
  }
  EXPECT_TRUE(registry.Problems().empty());
}

}  // namespace
}  // namespace bb
