/*
 * Drives a popup queue and a popup opener frame by frame in a test world that is built fresh for
 * each test. Tests fetch popups made from the template "Note", hand them to the pool made in SetUp
 * and step until one is visible or gone. Closing a popup ends in its destruction, which a test
 * notices through a Ref that then turns false.
 */
#include "shell/popup_pool.h"

#include <gtest/gtest.h>

#include "platform/ui/ui_view.h"
#include "shell/popup_test_templates.h"
#include "shell/simple_popup.h"
#include "support/world.h"

namespace bb {
namespace {

using testing::World;

class PopupPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::RegisterPopupTemplate(world.engine(), "Note");
    pool = world.Make<PopupPool>("Pool");
  }
  UIPopup* Fetch() { return Popups::GetPopup(world.engine(), "Note"); }
  // Frames until `done` holds (at most two seconds of them).
  template <typename F>
  void StepUntil(F done) {
    for (int i = 0; i < 120 && !done(); ++i) world.Step();
    // A failed ASSERT leaves this helper and not the calling test, which goes on with its next
    // line.
    ASSERT_TRUE(done());
  }
  World world;
  PopupPool* pool = nullptr;
};

TEST_F(PopupPoolTest, PopupsAreShownOneAtATimeInTheOrderHandedIn) {
  UIPopup* first = Fetch();
  UIPopup* second = Fetch();
  // Taken while the popups exist: a raw pointer must not be read after the framework has destroyed
  // its popup, but a Ref can still be tested.
  Ref<UIPopup> firstRef(first), secondRef(second);
  pool->AddToPool(first);
  pool->AddToPool(second);
  pool->AddToPool(nullptr);  // ignored
  EXPECT_EQ(pool->popopQuene.size(), 2u);
  EXPECT_TRUE(first->IsHidden());  // not at once: at the next physics step

  world.Step();  // 1/60 s: no physics step is due yet
  EXPECT_TRUE(first->IsHidden());
  // Two frames add up to 2/60 s, about 0.033 s, which is enough for a physics step.
  world.Step();
  EXPECT_TRUE(first->IsShowing());
  StepUntil([&] { return first->IsVisible(); });
  // Half a second more with the first popup open; the second has to wait however long that takes.
  world.Step(30);
  EXPECT_TRUE(second->IsHidden());

  first->Hide();
  StepUntil([&] { return !firstRef; });  // hidden and discarded by the framework
  EXPECT_TRUE(second->IsHidden());
  StepUntil([&] { return second->IsShowing(); });
  EXPECT_EQ(pool->activePopup.get(), second);
  EXPECT_TRUE(pool->popopQuene.empty());
}

TEST_F(PopupPoolTest, APopupGoneBeforeItsTurnIsSkipped) {
  UIPopup* first = Fetch();
  UIPopup* gone = Fetch();
  UIPopup* third = Fetch();
  Ref<UIPopup> firstRef(first);
  pool->AddToPool(first);
  pool->AddToPool(gone);
  pool->AddToPool(third);
  // Destroyed while waiting between the other two, so the pool has to pass over its place to reach
  // the third.
  world.engine().Destroy(&gone->object());
  StepUntil([&] { return first->IsVisible(); });
  first->Hide();
  StepUntil([&] { return !firstRef; });
  StepUntil([&] { return third->IsShowing(); });
  EXPECT_EQ(pool->activePopup.get(), third);
}

TEST_F(PopupPoolTest, ThePoolOutlivesScenesAndASecondOneRemovesItself) {
  EXPECT_TRUE(pool->object().survivesSceneChange());
  world.Make<PopupPool>("Second pool");
  world.Step();
  EXPECT_EQ(PopupPool::Instance(), pool);
  EXPECT_EQ(world.engine().FindComponents<PopupPool>().size(), 1u);
}

TEST_F(PopupPoolTest, ASimplePopupShowsOneAtATimeAndAgainOnceClosed) {
  auto* simple = world.Make<SimplePopup>("Warning");
  simple->popupName = "Note";
  simple->Show();
  // A click while the popup from Show is still open must not create another one.
  simple->OnClick();
  world.Step();
  auto popups = world.engine().FindComponents<UIPopup>(true);
  ASSERT_EQ(popups.size(), 1u);
  Ref<UIPopup> shown(popups[0]);
  EXPECT_TRUE(shown->IsShowing() || shown->IsVisible());

  shown->Hide();
  StepUntil([&] { return !shown; });
  simple->Show();
  EXPECT_EQ(world.engine().FindComponents<UIPopup>(true).size(), 1u);
  EXPECT_TRUE(simple->activePopup);

  auto* unnamed = world.Make<SimplePopup>("Unnamed");
  unnamed->Show();
  auto* missing = world.Make<SimplePopup>("Missing");
  missing->popupName = "NoSuchPopup";
  missing->Show();
  // Repeated to check that a failed attempt leaves nothing behind that a second one trips over.
  missing->Show();
  EXPECT_FALSE(unnamed->activePopup);
  EXPECT_FALSE(missing->activePopup);
  EXPECT_TRUE(world.Logged("No popup template named \"NoSuchPopup\""));
}

}  // namespace
}  // namespace bb
