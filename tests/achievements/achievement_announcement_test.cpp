/*
 * Earns an achievement by a click and checks the popup that announces it. Each test builds a
 * Stage, gets a click tracker from it and calls OnClickEvent directly. Results are read from the
 * front of the pool's queue, from the stored flag Achievement_Clicker and from the log. The first
 * test fixes the order of the effects; the second shows that a broken announcement still leaves
 * the achievement earned.
 */
#include <gtest/gtest.h>

#include "achievements/achievement_button_click_tracker.h"
#include "achievements/achievement_manager.h"
#include "achievements/achievement_ui_manager.h"
#include "platform/media/texture.h"
#include "platform/ui/graphic.h"
#include "platform/ui/localization.h"
#include "platform/ui/ui_view.h"
#include "shell/popup_pool.h"
#include "shell/popup_test_templates.h"
#include "support/world.h"

namespace bb {
namespace {

using testing::World;

// A world with the localization table, the popup pool and the achievement manager.
struct Stage {
  // The manager has to exist before a tracker earns anything, or the achievement is recorded
  // without an announcement. No popup template is registered here, because the tests vary that
  // part.
  Stage() {
    world.engine().Service<Localization>().LoadText(
        R"({"languages": ["Polish"], "keys": {"ACH_CLICK": {"Polish": "Brawo, klikasz!"}}})", "test table");
    pool = world.Make<PopupPool>("Pool");
    world.Make<AchievementManager>("Achievements");
    sticker = std::make_shared<Sprite>();
    sticker->SetName("star");
  }
  // Fills the fields before the step, so the tracker starts with its name and popup settings in
  // place. The click target keeps its default, with which a single OnClickEvent earns the
  // achievement.
  Achievement_ButtonClickTracker* Tracker(const std::string& popupName, const std::string& key) {
    auto* tracker = world.Create("Clicker")->AddComponent<Achievement_ButtonClickTracker>();
    tracker->achievementName = "Clicker";
    tracker->popupName = popupName;
    tracker->achievementTextKey = key;
    tracker->achievementSprite = sticker;
    world.Step();
    return tracker;
  }
  // Null when nothing is queued, so callers check before they dereference.
  UIPopup* Queued() const { return pool->popopQuene.empty() ? nullptr : pool->popopQuene.front().get(); }
  World world;
  PopupPool* pool = nullptr;
  std::shared_ptr<Sprite> sticker;
};

TEST(AnnouncementTest, TheAnnouncementIsQueuedBeforeTheFlagAndTheBoard) {
  Stage stage;
  testing::RegisterPopupTemplate(stage.world.engine(), "Achievement", 1, 1);
  auto* board = stage.world.Make<AchievementUIManager>("Board");
  bool queuedAndStoredFirst = false;
  // The check sits inside the listener because, once OnClickEvent has returned, both effects are
  // visible whatever their order was. The variable starts as false, so a board that is not told at
  // all fails the test too.
  board->OnAchievementUpdate.AddListener([&](const std::string&) {
    queuedAndStoredFirst = stage.Queued() != nullptr && stage.world.store().GetInt("Achievement_Clicker") == 1;
  });
  stage.Tracker("Achievement", "ACH_CLICK")->OnClickEvent();
  EXPECT_TRUE(queuedAndStoredFirst);
  UIPopup* popup = stage.Queued();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->popupName(), "Achievement");
  EXPECT_EQ(popup->Label(0)->GetText(), "Brawo, klikasz!");
  EXPECT_EQ(popup->ImageAt(0)->sprite, stage.sticker);
  EXPECT_TRUE(popup->IsHidden());  // shown by the pool at its turn
}

TEST(AnnouncementTest, MissingPiecesCostOnlyTheAnnouncement) {
  struct Case {
    const char* what;
    int templateImages;  // -1: no template at all
    std::string popupName, key;
    std::string text;  // of the queued popup; "" when none is queued
    const char* logged;
  };
  // An unknown key is shown as its own text and logged, and a template without an image still gets
  // its label filled. A null in the last column skips the log check.
  const Case cases[] = {
      {"no template", -1, "Achievement", "ACH_CLICK", "", "No popup template named \"Achievement\""},
      {"no popup name", 1, "", "ACH_CLICK", "", nullptr},
      {"no translation", 1, "Achievement", "ACH_UNKNOWN", "ACH_UNKNOWN", "ACH_UNKNOWN"},
      {"a template without a picture", 0, "Achievement", "ACH_CLICK", "Brawo, klikasz!",
       "Achievement popup template \"Achievement\" needs an image and a label"},
  };
  // A new stage for each case keeps the flag, queue and log of one case from satisfying the next.
  for (const Case& c : cases) {
    Stage stage;
    if (c.templateImages >= 0) testing::RegisterPopupTemplate(stage.world.engine(), "Achievement", 1, c.templateImages);
    auto* tracker = stage.Tracker(c.popupName, c.key);
    tracker->OnClickEvent();
    EXPECT_TRUE(tracker->IsAchieved) << c.what;
    EXPECT_EQ(stage.world.store().GetInt("Achievement_Clicker"), 1) << c.what;
    // The first two rows queue nothing, so they compare "" with "" instead of reading a label
    // through null.
    EXPECT_EQ(stage.Queued() ? stage.Queued()->Label(0)->GetText() : "", c.text) << c.what;
    if (c.logged) {
      EXPECT_TRUE(stage.world.Logged(c.logged)) << c.what;
    }
  }
}

}  // namespace
}  // namespace bb
