// The tips, notifications and sticker scenes as shipped in content/, loaded through the content loader.

#include <gtest/gtest.h>

#include "achievements/achievement.h"
#include "achievements/achievement_tip_of_the_day_tracker.h"
#include "achievements/types.h"
#include "platform/ar/tracking_system.h"
#include "platform/ar/types.h"
#include "platform/input/types.h"
#include "platform/media_types/types.h"
#include "platform/services/local_notifications.h"
#include "platform/services/types.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/types.h"
#include "platform/ui/ui_view.h"
#include "platform/ui/widgets.h"
#include "scanning/types.h"
#include "shell/types.h"
#include "support/content_world.h"
#include "tips/tips_manager.h"
#include "tips/types.h"

namespace bb {
namespace {

using testing::ContentWorld;

// The clock matters to the notification test: 18:30 is past the 17:00 at which notifications fire,
// so the first is due on the following day.
testing::WorldOptions ShippedContent() {
  testing::WorldOptions o;  // 2026-12-23 18:30
  o.folders = Folders::Under({}, testing::RepositoryContent());
  return o;
}

class PopupContentTest : public ::testing::Test {
 protected:
  // The scene files name their types, so the types of each subsystem they draw on are registered
  // before a scene is loaded.
  PopupContentTest()
      : world({RegisterUiTypes, RegisterInputTypes, RegisterMediaTypes, RegisterArTypes, RegisterServicesTypes,
               RegisterScanningTypes, RegisterShellTypes, RegisterTipsTypes, RegisterAchievementsTypes},
              ShippedContent()) {}
  UIView* View(const std::string& name) { return UIView::Find(world.engine(), name); }
  // Gives up after 300 frames. A failed ASSERT here returns from this helper alone, and the
  // calling test continues with its next line.
  template <typename F>
  void StepUntil(F done) {
    for (int i = 0; i < 300 && !done(); ++i) world.Step();
    ASSERT_TRUE(done());
  }
  ContentWorld world;
};

// Follows one scan through the whole shipped scene: it schedules the notifications, earns the
// first-scan achievement and queues two popups, which the pool then shows one after the other.
TEST_F(PopupContentTest, TheFirstToyScanUnlocksNotificationsShowsTheTipThenTheSticker) {
  ASSERT_TRUE(world.LoadSceneFile("TipsAndStickers")) << world.error();
  world.Step(2);
  std::string error;
  // Reports the toy as found, in place of a camera recognising it. The steps before it let the
  // scene's components start, so that they are ready for the event.
  ASSERT_TRUE(TrackingSystem::Find(world.engine(), "Targets/Fox/FoxToy", error)) << error;

  auto& notifications = LocalNotifications::Of(world.engine());
  // The fire times are a day apart and each repeats after 3 * 86400 = 259200 s. Id 0 thus returns
  // on the 27th, the day after id 2, and every day gets one notification.
  const std::pair<int, DateTime> fires[] = {
      {0, {2026, 12, 24, 17, 0, 0}}, {1, {2026, 12, 25, 17, 0, 0}}, {2, {2026, 12, 26, 17, 0, 0}}};
  for (const auto& [id, fire] : fires) {
    const ScheduledNotification* entry = notifications.schedule().Find(id);
    ASSERT_NE(entry, nullptr) << id;
    EXPECT_EQ(entry->notification.fireTime, fire) << id;
    EXPECT_EQ(entry->notification.repeatIntervalSeconds, 3 * 86400) << id;
  }
  EXPECT_EQ(world.store().GetInt("Achievement_FirstScan"), 1);

  UIView* tip = View("Tip_of_day");
  UIView* sticker = View("Achievement");
  ASSERT_NE(tip, nullptr);
  ASSERT_NE(sticker, nullptr);
  // Being queued is not being shown: both popups already exist, and the pool brings up the tip
  // some frames later.
  StepUntil([&] { return tip->IsVisible(); });
  auto* popup = dynamic_cast<UIPopup*>(tip);
  EXPECT_EQ(popup->Label(0)->GetText(), "Lisek radzi");
  // The tip may be any of those in the container, so the test asks only that some id was stored;
  // -1 would mean none.
  const int number = world.store().GetInt("DayTrackerSave_TipOfTheDayIDSave_Fox", -1);
  ASSERT_GE(number, 0);
  EXPECT_EQ(world.Get<AchievementTipOfTheDayTracker>("AchievementTrackers/TipReader")->currentCount, 1);
  // The sticker popup waits its turn while the tip is open.
  EXPECT_TRUE(sticker->IsHidden());

  // The Ref turns false once the view is destroyed. The raw pointers tip and popup must not be
  // used after that.
  Ref<UIView> tipRef(tip);
  ASSERT_TRUE(popup->ButtonAt(0)->Click());
  StepUntil([&] { return !tipRef; });
  // The tip is fully gone before the next popup appears, so the two are not on screen together.
  EXPECT_TRUE(sticker->IsHidden());
  StepUntil([&] { return sticker->IsVisible(); });
  auto* announcement = dynamic_cast<UIPopup*>(sticker);
  EXPECT_EQ(announcement->Label(0)->GetText(), "Brawo! Zeskanowałeś pierwszą zabawkę!");
  ASSERT_NE(announcement->ImageAt(0)->sprite, nullptr);
}

TEST_F(PopupContentTest, QueuedPopupsOutliveASceneChange) {
  ASSERT_TRUE(world.LoadSceneFile("TipsAndStickers")) << world.error();
  world.Step(2);
  std::string error;
  ASSERT_TRUE(TrackingSystem::Find(world.engine(), "Targets/Fox/FoxToy", error)) << error;
  // The scan has queued both popups by now and neither has been waited for, so they have to be
  // carried into the new scene to be shown at all.
  ASSERT_TRUE(world.LoadSceneFile("StickerBoard")) << world.error();
  UIView* tip = View("Tip_of_day");
  UIView* sticker = View("Achievement");
  ASSERT_NE(tip, nullptr);
  ASSERT_NE(sticker, nullptr);
  StepUntil([&] { return tip->IsVisible(); });
  Ref<UIView> tipRef(tip);
  // Hides the view directly, to show that the queue moves on without the popup's button being
  // clicked.
  tip->Hide();
  StepUntil([&] { return !tipRef; });
  StepUntil([&] { return sticker->IsVisible(); });
  // The board of the new scene already shows the sticker earned in the old one.
  EXPECT_FALSE(world.Find("Canvas/Stickers/FirstScan/QuestionMark")->activeSelf());
}

TEST_F(PopupContentTest, TheBoardShowsTheEarnedStickerAndGrowsItOnATap) {
  // Stored before the scene is loaded, because stickers take their look from the flag when they
  // start.
  world.store().SetInt("Achievement_FirstScan", 1);
  ASSERT_TRUE(world.LoadSceneFile("StickerBoard")) << world.error();
  world.Step(2);
  auto* first = world.Get<Achievement>("Canvas/Stickers/FirstScan");
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(world.Find("Canvas/Stickers/FirstScan/QuestionMark")->activeSelf());
  EXPECT_TRUE(world.Find("Canvas/Stickers/Letters/QuestionMark")->activeSelf());
  EXPECT_EQ(first->image->sprite, first->sprite);

  ASSERT_TRUE(world.Get<PointerEvents>("Canvas/Stickers/FirstScan/Image") != nullptr);
  // Sends the click through the image's own PointerEvents, so the connection to the sticker made
  // in the scene file is tested as well.
  world.Get<PointerEvents>("Canvas/Stickers/FirstScan/Image")->OnPointerClick({});
  EXPECT_FALSE(world.Find("Canvas/Stickers/Letters")->activeSelf());
  // The two waits lie on either side of the two-second movement: at 1.9 s there is no explanation
  // yet, and at 2.1 s it must exist.
  world.StepSeconds(1.9);
  EXPECT_EQ(View("AchievementExplanation"), nullptr);
  world.StepSeconds(0.2);
  UIView* explanation = View("AchievementExplanation");
  ASSERT_NE(explanation, nullptr);
  EXPECT_EQ(dynamic_cast<UIPopup*>(explanation)->Label(0)->GetText(), "Zeskanuj dowolną zabawkę Brombelki.");
  // 640 is the width the sticker reaches in the shipped scene, so changing the size of the
  // expanded spot there means changing it here.
  EXPECT_NEAR(first->image->rectTransform()->Width(), 640, 1e-3);
}

}  // namespace
}  // namespace bb
