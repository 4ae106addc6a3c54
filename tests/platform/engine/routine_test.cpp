/*
 * Drives coroutine routines through a simulated world whose frames advance only when a test steps
 * it. The shared component logs a string after each wait and in its own frame callbacks, so one
 * list shows how resumed routines interleave with those callbacks. A second routine merely counts
 * its passes, which reveals whether stopping, deactivating or destroying really ended it. Handles
 * returned at start are then asked whether the routine still runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "support/world.h"

namespace bb {
namespace {

class Host : public Component {
 public:
  std::vector<std::string> steps;

  Routine Waits() {
    steps.push_back("begin");
    co_await WaitNextFrame();
    steps.push_back("next-frame");
    co_await WaitEndOfFrame();
    steps.push_back("end-of-frame");
    co_await WaitSeconds(0.5);
    steps.push_back("half-second");
    // The predicate captures the component by pointer and is polled later, so the component must
    // outlive this wait.
    co_await WaitUntil([this] { return go; });
    steps.push_back("condition");
  }
  Routine Inner() {
    steps.push_back("inner-begin");
    co_await WaitNextFrame();
    steps.push_back("inner-end");
  }
  Routine Outer() {
    steps.push_back("outer-begin");
    co_await Inner();
    steps.push_back("outer-end");
  }
  Routine Forever() {
    for (;;) {
      ++ticks;
      co_await WaitNextFrame();
    }
  }
  bool go = false;
  int ticks = 0;

 protected:
  void OnFrame() override { steps.push_back("frame"); }
  void OnLateFrame() override { steps.push_back("late"); }
};

TEST(RoutineTest, RunsToFirstWaitAtOnceThenResumesInFrameOrder) {
  testing::World world;  // 60 frames a second
  Host* h = world.Make<Host>("Host");
  world.Step();
  // Drops the "frame" and "late" entries of the first step, so the exact comparisons below start
  // at "begin".
  h->steps.clear();
  RoutineHandle handle = h->StartRoutine(h->Waits());
  EXPECT_EQ(h->steps, (std::vector<std::string>{"begin"}));
  world.Step();
  EXPECT_EQ(h->steps, (std::vector<std::string>{"begin", "frame", "next-frame", "late",
                                                "end-of-frame"}));
  h->steps.clear();
  // 0.45 s is 27 frames and the wait needs 30. The extra 0.1 s brings the total to 33, so frame
  // rounding cannot decide the result.
  world.StepSeconds(0.45);
  EXPECT_TRUE(std::find(h->steps.begin(), h->steps.end(), "half-second") == h->steps.end());
  world.StepSeconds(0.1);
  EXPECT_NE(std::find(h->steps.begin(), h->steps.end(), "half-second"), h->steps.end());
  EXPECT_TRUE(handle.IsRunning());
  h->go = true;
  world.Step();
  // "condition" is logged before "late", so the predicate is polled ahead of the late callbacks.
  EXPECT_EQ(h->steps.back(), "late");
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_EQ(world.engine().routines().RunningCount(), 0u);
}

TEST(RoutineTest, AwaitedRoutineRunsInlineToItsEnd) {
  testing::World world;
  Host* h = world.Make<Host>("Host");
  h->StartRoutine(h->Outer());
  EXPECT_EQ(h->steps, (std::vector<std::string>{"outer-begin", "inner-begin"}));
  world.Step();
  EXPECT_EQ(h->steps, (std::vector<std::string>{"outer-begin", "inner-begin", "frame",
                                                "inner-end", "outer-end", "late"}));
}

TEST(RoutineTest, StoppedByHandleByDeactivationAndByDestruction) {
  testing::World world;
  Host* h = world.Make<Host>("Host");
  RoutineHandle a = h->StartRoutine(h->Forever());
  world.Step(3);
  // Starting runs the first pass at once, and three steps add three more, giving 4.
  EXPECT_EQ(h->ticks, 4);
  a.Stop();
  world.Step(2);
  EXPECT_EQ(h->ticks, 4);
  EXPECT_FALSE(a.IsRunning());

  RoutineHandle b = h->StartRoutine(h->Forever());
  h->object().SetActive(false);
  EXPECT_FALSE(b.IsRunning());
  h->object().SetActive(true);
  world.Step(2);
  // Starting b raised the count from 4 to 5. Two further steps after reactivation add nothing.
  EXPECT_EQ(h->ticks, 5) << "a deactivated object's routines do not come back";

  RoutineHandle c = h->StartRoutine(h->Forever());
  h->SetEnabled(false);
  world.Step();
  EXPECT_TRUE(c.IsRunning()) << "disabling the component alone leaves its routines running";
  world.engine().Destroy(&h->object());
  world.Step();
  EXPECT_FALSE(c.IsRunning());
}

TEST(RoutineTest, InactiveObjectCannotStartRoutines) {
  testing::World world;
  Host* h = world.Make<Host>("Host");
  h->object().SetActive(false);
  RoutineHandle r = h->StartRoutine(h->Forever());
  EXPECT_FALSE(r.IsRunning());
  EXPECT_EQ(h->ticks, 0);
  EXPECT_TRUE(world.Logged("could not be started"));
}

TEST(RoutineTest, RoutineMayStopItself) {
  testing::World world;
  Host* h = world.Make<Host>("Host");
  RoutineHandle self;
  int runs = 0;
  // A coroutine lambda keeps its captures in the closure, not in the coroutine frame, so the
  // closure stays in a named variable while the routine may resume.
  auto body = [&]() -> Routine {
    for (;;) {
      ++runs;
      // The first pass runs inside StartRoutine, before self is assigned, so the stop waits for
      // the second pass.
      if (runs == 2) self.Stop();
      co_await WaitNextFrame();
    }
  };
  self = h->StartRoutine(body());
  world.Step(4);
  EXPECT_EQ(runs, 2);
}

TEST(RoutineTest, TenThousandRoutinesAllResume) {
  testing::World world;
  Host* h = world.Make<Host>("Host");
  for (int i = 0; i < 10000; ++i) h->StartRoutine(h->Forever());
  world.Step();
  // 10000 passes at start plus 10000 on the single step.
  EXPECT_EQ(h->ticks, 20000);
}

}  // namespace
}  // namespace bb
