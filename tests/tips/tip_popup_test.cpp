/*
 * Follows a tip from the name of a tracked toy to a visible popup. The manager finds the toy's
 * container, fetches a "Tip_of_day" popup, fills in title and tip and queues it in the pool, which
 * shows it some frames later. OnTipShowCall reports the tip once the popup is fully visible, and
 * isPopupActive is cleared when it has closed. Tests register the template themselves, so that
 * some can leave it out or replace it.
 */
#include <gtest/gtest.h>

#include "platform/engine/templates.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_view.h"
#include "shell/popup_pool.h"
#include "shell/popup_test_templates.h"
#include "support/world.h"
#include "tips/tips_manager.h"

namespace bb {
namespace {

using testing::World;

class TipPopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pool = world.Make<PopupPool>("Pool");
    tips = world.Make<TipsManager>("Tips");
    auto fox = std::make_shared<TipDataContainer>();
    fox->containerName = "Fox";
    fox->titleName = "Lisek radzi";
    fox->tipDatas = {{"Myj łapki"}, {"Pij wodę"}};
    auto empty = std::make_shared<TipDataContainer>();
    empty->containerName = "Bear";
    tips->tipDataContainers = {fox, empty};
    tips->OnTipShowCall.AddListener([this](const std::string& name, const int& id) { shown.emplace_back(name, id); });
    // Lets the pool and the manager start before a test calls them.
    world.Step();
  }
  UIPopup* TipPopup() const {
    // The search has to reach popups that are still queued and hidden, as tests ask for the tip
    // right after OnTrackingOn.
    for (UIPopup* p : world.engine().FindComponents<UIPopup>(true))
      if (p->popupName() == "Tip_of_day") return p;
    return nullptr;
  }
  template <typename F>
  void StepUntil(F done) {
    for (int i = 0; i < 120 && !done(); ++i) world.Step();
    ASSERT_TRUE(done());
  }
  // Mutable because TipPopup is const, while World gives out its engine only through a non-const
  // call.
  mutable World world;
  PopupPool* pool = nullptr;
  TipsManager* tips = nullptr;
  std::vector<std::pair<std::string, int>> shown;
};

TEST_F(TipPopupTest, AFindQueuesTheTipTitledForTheToyAndReportsItOnceFullyVisible) {
  testing::RegisterPopupTemplate(world.engine(), "Tip_of_day");
  tips->OnTrackingOn("Fox");
  UIPopup* popup = TipPopup();
  ASSERT_NE(popup, nullptr);
  Ref<UIPopup> ref(popup);
  EXPECT_TRUE(tips->isPopupActive);
  EXPECT_EQ(tips->currentReceivedName, "Fox");
  EXPECT_EQ(pool->popopQuene.size(), 1u);
  EXPECT_EQ(popup->Label(0)->GetText(), "Lisek radzi");
  // Which of the two tips is picked is left open; tipSaves holds the index chosen for the toy, and
  // the expected text is looked up through it.
  EXPECT_EQ(popup->Label(1)->GetText(), tips->tipDataContainers[0]->tipDatas[tips->tipSaves["Fox"]].tipText);

  StepUntil([&] { return popup->IsVisible(); });
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], (std::pair<std::string, int>{"Fox", tips->tipSaves["Fox"]}));

  // Found again while visible or fading out: nothing new.
  tips->OnTrackingOn("Fox");
  popup->Hide();
  // One frame of 1/60 s into a fade of 0.1 s, so the popup is still fading out at the next find.
  world.Step();
  tips->OnTrackingOn("Fox");
  EXPECT_EQ(world.engine().FindComponents<UIPopup>(true).size(), 1u);
  StepUntil([&] { return !ref; });
  EXPECT_FALSE(tips->isPopupActive);
  EXPECT_EQ(shown.size(), 1u);

  tips->OnTrackingOn("Fox");
  EXPECT_NE(TipPopup(), nullptr);
}

TEST_F(TipPopupTest, NamesWithoutATipShowNothing) {
  testing::RegisterPopupTemplate(world.engine(), "Tip_of_day");
  tips->OnTrackingOn("Lion");  // no container
  tips->OnTrackingOn("fox");   // names are case-sensitive
  tips->OnTrackingOn("Bear");  // a container without tips
  // Nothing may be fetched for these names, or a popup would be left over that no queue ever
  // shows.
  EXPECT_EQ(TipPopup(), nullptr);
  EXPECT_FALSE(tips->isPopupActive);
  EXPECT_TRUE(pool->popopQuene.empty());
}

TEST_F(TipPopupTest, AMissingTemplateLeavesTheManagerFreeForLaterFinds) {
  // The template is not registered yet, so no popup comes back. The manager must not count itself
  // as busy then, or the second find would be turned away.
  tips->OnTrackingOn("Fox");
  EXPECT_FALSE(tips->isPopupActive);
  EXPECT_TRUE(world.Logged("No popup template named \"Tip_of_day\""));
  testing::RegisterPopupTemplate(world.engine(), "Tip_of_day");
  tips->OnTrackingOn("Fox");
  EXPECT_TRUE(tips->isPopupActive);
  EXPECT_NE(TipPopup(), nullptr);
}

TEST_F(TipPopupTest, ATipPopupThatVanishedWhileQueuedNoLongerBlocks) {
  testing::RegisterPopupTemplate(world.engine(), "Tip_of_day");
  testing::RegisterPopupTemplate(world.engine(), "Other");
  UIPopup* other = Popups::GetPopup(world.engine(), "Other");
  Ref<UIPopup> otherRef(other);
  // Occupies the pool, so that the tip stays queued and can be destroyed before its turn.
  pool->AddToPool(other);
  StepUntil([&] { return other->IsVisible(); });

  tips->OnTrackingOn("Fox");
  world.engine().Destroy(&TipPopup()->object());
  world.Step();
  EXPECT_TRUE(tips->isPopupActive);  // it never reported being hidden
  // The flag alone would block every later tip, so the manager must also notice that its popup no
  // longer exists.
  tips->OnTrackingOn("Fox");
  UIPopup* again = TipPopup();
  ASSERT_NE(again, nullptr);
  other->Hide();
  StepUntil([&] { return !otherRef; });
  StepUntil([&] { return again->IsVisible(); });  // the pool passed over the vanished one
  // Only the second popup became visible, so one report is all there is.
  EXPECT_EQ(shown.size(), 1u);
}

TEST_F(TipPopupTest, ATemplateWhoseTitleLabelIsGoneStillShowsTheTip) {
  world.engine().Service<Templates>().Register("Tip_of_day", [](Engine& e, SceneObject* parent) {
    SceneObject* top = e.CreateObject("Tip_of_day", parent);
    top->AddComponent<RectTransform>();
    auto* popup = top->AddComponent<UIPopup>();
    SceneObject* tip = e.CreateObject("Tip", top);
    tip->AddComponent<RectTransform>();
    // The title's place is kept as an empty Ref, so the tip text is still at index 1.
    popup->labels = {Ref<Text>(), Ref<Text>(tip->AddComponent<Text>())};
    return top;
  });
  tips->OnTrackingOn("Fox");
  UIPopup* popup = TipPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->Label(1)->GetText(), tips->tipDataContainers[0]->tipDatas[tips->tipSaves["Fox"]].tipText);
  EXPECT_TRUE(world.Logged("popup template \"Tip_of_day\" needs two labels (title and tip)"));
}

TEST_F(TipPopupTest, WithoutAPoolNothingIsFetched) {
  testing::RegisterPopupTemplate(world.engine(), "Tip_of_day");
  world.engine().Destroy(&pool->object());
  // The destruction has to be complete before the find, so that the manager sees no pool.
  world.Step();
  tips->OnTrackingOn("Fox");
  // A popup fetched without a pool would have nothing to show it, so the pool is checked for
  // first.
  EXPECT_EQ(TipPopup(), nullptr);
  EXPECT_FALSE(tips->isPopupActive);
  EXPECT_TRUE(world.Logged("there is no PopupPool; the tip for \"Fox\" is not shown"));
}

}  // namespace
}  // namespace bb
