/*
 * Checks how the texts of a data asset become scheduled notifications, and what of this survives a
 * restart. Tests build a world at a chosen time, put settings into its store, make a manager and
 * step once so that it starts, then look up the service's entries by id. Two stored switches
 * govern the scheduling: LocalNotifications_Enabled, set when the first toy is tracked, and
 * LocalNotifications_Active, changed by SetNotificationState. The restart tests keep settings in a
 * folder on disk, so a second World finds what the first one left.
 */
#include "tips/local_notification_manager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/world.h"
#include "tips/notification_scan_tracker.h"

namespace bb {
namespace {

namespace fs = std::filesystem;
using testing::World;
using testing::WorldOptions;

// Two containers, three texts in all: ids 0 and 1 under one title, 2 under another.
AssetRef<LocalNotificationData> ThreeTexts() {
  // Built anew on each call, so a test may add entries without changing the data of another.
  auto data = std::make_shared<LocalNotificationData>();
  LocalNotificationContainer fox("Lisek");
  fox.localNotificationShowInfos = {{"Pobaw sie z liskiem", 0}, {"Lisek tęskni", 1}};
  LocalNotificationContainer bear("Misio");
  bear.localNotificationShowInfos = {{"Misio czeka", 2}};
  data->localNotificationContainers = {fox, bear};
  return data;
}

LocalNotificationManager* MakeManager(World& world, int hour = 17, int days = 1,
                                      AssetRef<LocalNotificationData> data = ThreeTexts()) {
  auto* manager = world.Make<LocalNotificationManager>("Notifications");
  // The fields are set before the manager's first step, in which it starts and uses them; callers
  // have to step before they look at the schedule.
  manager->notificationData = std::move(data);
  manager->notificationAppearHour = hour;
  manager->repeatAfterDay = days;
  return manager;
}

const ScheduledNotification* Entry(World& world, int id) {
  // Null when no entry has this id. Tests look the entry up again after each change instead of
  // keeping the pointer.
  return LocalNotifications::Of(world.engine()).schedule().Find(id);
}

TEST(LocalNotificationManagerTest, NothingIsScheduledUntilTheFirstToyUnlocksThenEverything) {
  World world;
  auto* manager = MakeManager(world);
  world.Step();
  auto& service = LocalNotifications::Of(world.engine());
  EXPECT_TRUE(service.schedule().entries().empty());
  EXPECT_FALSE(manager->IsNotificationsEnabled());
  EXPECT_FALSE(manager->hasInitilized);

  // The channel is there although notifications are not enabled yet; the entries scheduled later
  // refer to it by this id.
  const NotificationChannel* channel = service.schedule().FindChannel("android_channel");
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(channel->name, "Local");
  EXPECT_EQ(channel->description, "Generic notifications");
  EXPECT_EQ(channel->importance, 3);
  EXPECT_FALSE(channel->canBypassDnd || channel->canShowBadge || channel->enableLights || channel->enableVibration);
  EXPECT_TRUE(channel->vibrationPattern.empty());
  EXPECT_EQ(channel->lockScreenVisibility, 0);

  auto* tracker = world.Make<NotificationScanTracker>("ScanTracker");
  // Tracking goes through the manager: within this one call the flag is stored and saved and all
  // three texts are scheduled, with no frame in between.
  tracker->OnObjectTrack();
  EXPECT_EQ(world.store().GetInt("LocalNotifications_Enabled"), 1);
  EXPECT_FALSE(world.store().HasUnsavedChanges());
  EXPECT_TRUE(manager->IsNotificationsEnabled());
  EXPECT_TRUE(manager->IsNotificationsActive());  // the switch defaults to on
  EXPECT_TRUE(manager->hasInitilized);
  ASSERT_EQ(service.schedule().entries().size(), 3u);

  const ScheduledNotification* second = Entry(world, 1);
  EXPECT_EQ(second->channelId, "android_channel");
  EXPECT_EQ(second->notification.title, "Lisek");
  EXPECT_EQ(second->notification.text, "Lisek tęskni");
  EXPECT_EQ(second->notification.smallIcon, "notification");
  EXPECT_TRUE(second->notification.autoCancel);
  EXPECT_EQ(second->notification.color, Color::Black());
  EXPECT_EQ(Entry(world, 2)->notification.title, "Misio");

  // Unlocked already: the tracker has done its job and removes itself.
  tracker->OnObjectTrack();
  world.Step();
  EXPECT_EQ(world.engine().FindComponent<NotificationScanTracker>(), nullptr);
}

TEST(LocalNotificationManagerTest, TheTextsFollowOneAnotherEveryStepFromTheNextOccurrenceOfTheHour) {
  struct Case {
    DateTime now;
    int hour, days;
    DateTime first;  // id 0; id k comes k * days later
  };
  const Case cases[] = {
      {{2026, 12, 23, 18, 30, 0}, 17, 1, {2026, 12, 24, 17, 0, 0}},  // after the hour: from tomorrow
      {{2026, 12, 23, 16, 0, 0}, 17, 1, {2026, 12, 23, 17, 0, 0}},   // before it: from today
      {{2026, 12, 23, 17, 0, 0}, 17, 1, {2026, 12, 24, 17, 0, 0}},   // the hour itself has begun
      {{2026, 12, 23, 18, 30, 0}, 17, 2, {2026, 12, 24, 17, 0, 0}},
      {{2026, 12, 31, 23, 59, 0}, 0, 1, {2027, 1, 1, 0, 0, 0}},
      {{2026, 12, 23, 0, 0, 0}, 23, 3, {2026, 12, 23, 23, 0, 0}},
  };
  for (const Case& c : cases) {
    // A new world for each case, because the clock, the store and the schedule belong to it.
    WorldOptions options;
    options.clock = c.now;
    World world(std::move(options));
    // Set before the manager starts, so it schedules in its first step and no tracker is needed.
    world.store().SetInt("LocalNotifications_Enabled", 1);
    MakeManager(world, c.hour, c.days);
    world.Step();
    for (int id = 0; id < 3; ++id) {
      const ScheduledNotification* entry = Entry(world, id);
      ASSERT_NE(entry, nullptr) << c.now.ToString() << " id " << id;
      // With a step of 2 days from 24 December 17:00, ids 0, 1 and 2 fire on the 24th, 26th and
      // 28th. The id is widened to 64 bits before the multiplication.
      EXPECT_EQ(entry->notification.fireTime, c.first.AddDays(int64_t{id} * c.days)) << c.now.ToString() << " id " << id;
      // Each text repeats after the whole round of three: for a step of 2 days that is 3 * 2 *
      // 86400 = 518400 seconds, so id 0 returns on the 30th, two days after id 2.
      EXPECT_EQ(entry->notification.repeatIntervalSeconds, 3 * c.days * 86400) << c.now.ToString();
    }
  }
}

TEST(LocalNotificationManagerTest, TheSwitchCancelsEverythingAndSchedulesAnewWhenOnAgain) {
  World world;  // 18:30
  world.store().SetInt("LocalNotifications_Enabled", 1);
  auto* manager = MakeManager(world);
  world.Step();
  auto& service = LocalNotifications::Of(world.engine());
  // One text already shown on the device: switching off removes it as well.
  service.SendNotification(LocalNotification{"Lisek", "old", "notification", true, Color::Black(), {2026, 12, 23, 17, 0, 0}, 0},
                           9, "android_channel");
  ASSERT_EQ(service.schedule().entries().size(), 4u);

  manager->SetNotificationState(false);
  EXPECT_EQ(world.store().GetInt("LocalNotifications_Active", 1), 0);
  // The choice is saved at once and does not wait for a later save.
  EXPECT_FALSE(world.store().HasUnsavedChanges());
  EXPECT_TRUE(service.schedule().entries().empty());
  // Has to be cleared here, as switching on again schedules only when the manager is not
  // initialized.
  EXPECT_FALSE(manager->hasInitilized);

  // The times are worked out from the clock at the moment of switching on: at 9:00 the hour 17
  // still lies ahead, so id 0 fires the same day.
  world.clock().Set({2026, 12, 24, 9, 0, 0});
  manager->SetNotificationState(true);
  EXPECT_EQ(world.store().GetInt("LocalNotifications_Active", 0), 1);
  ASSERT_EQ(service.schedule().entries().size(), 3u);
  EXPECT_EQ(Entry(world, 0)->notification.fireTime, (DateTime{2026, 12, 24, 17, 0, 0}));
  EXPECT_TRUE(manager->hasInitilized);

  // On while on: nothing is moved.
  world.clock().Set({2026, 12, 24, 18, 0, 0});
  // Scheduling anew at 18:00 would move id 0 to 25 December; its unchanged time shows that the
  // call left the entries alone.
  manager->SetNotificationState(true);
  EXPECT_EQ(Entry(world, 0)->notification.fireTime, (DateTime{2026, 12, 24, 17, 0, 0}));
}

TEST(LocalNotificationManagerTest, SwitchedOffBeforeStartNothingIsScheduled) {
  World world;
  world.store().SetInt("LocalNotifications_Enabled", 1);
  // The two switches are independent: a toy was found, but the user turned notifications off, and
  // both must be on for anything to be scheduled.
  world.store().SetInt("LocalNotifications_Active", 0);
  auto* manager = MakeManager(world);
  world.Step();
  EXPECT_TRUE(manager->IsNotificationsEnabled());
  EXPECT_FALSE(manager->IsNotificationsActive());
  EXPECT_FALSE(manager->hasInitilized);
  EXPECT_TRUE(LocalNotifications::Of(world.engine()).schedule().entries().empty());
}

TEST(LocalNotificationManagerTest, ASceneThatCannotPlaceANotificationSchedulesNothing) {
  struct Case {
    int hour, days;
    bool withData;
    const char* logged;
  };
  // The values lie just outside the limits: hours run from 0 to 23 and the step is at least one
  // day.
  const Case cases[] = {
      {-1, 1, true, "notificationAppearHour -1 is not an hour from 0 to 23"},
      {24, 1, true, "notificationAppearHour 24 is not an hour from 0 to 23"},
      {17, 0, true, "repeatAfterDay 0 is less than one day"},
      {17, 1, false, "no notificationData"},
  };
  for (const Case& c : cases) {
    World world;
    world.store().SetInt("LocalNotifications_Enabled", 1);
    MakeManager(world, c.hour, c.days, c.withData ? ThreeTexts() : nullptr);
    // Several frames, so that a late attempt at scheduling would be noticed too.
    world.Step(3);
    EXPECT_TRUE(LocalNotifications::Of(world.engine()).schedule().entries().empty()) << c.logged;
    EXPECT_TRUE(world.Logged(c.logged)) << c.logged;
  }
}

TEST(LocalNotificationManagerTest, AnEntryWithoutAnIdIsSkippedAndTheOthersScheduled) {
  World world;
  world.store().SetInt("LocalNotifications_Enabled", 1);
  auto data = ThreeTexts();
  // A negative id stands for a missing one. The entry is left out and logged, and the three
  // numbered texts keep their places.
  data->localNotificationContainers[1].localNotificationShowInfos.push_back({"bez numeru", -1});
  MakeManager(world, 17, 1, data);
  world.Step();
  EXPECT_EQ(LocalNotifications::Of(world.engine()).schedule().entries().size(), 3u);
  EXPECT_TRUE(world.Logged("the entry \"bez numeru\" has no id"));
}

TEST(LocalNotificationManagerTest, ANotificationMoreThanACenturyAheadIsNotSent) {
  {
    World world;
    world.store().SetInt("LocalNotifications_Enabled", 1);
    auto data = ThreeTexts();
    // At one day per id this text would come a billion days ahead, some 2.7 million years. It
    // alone is dropped; id 2 from the same container stays.
    data->localNotificationContainers[1].localNotificationShowInfos.push_back({"za daleko", 1000000000});
    MakeManager(world, 17, 1, data);
    world.Step();
    EXPECT_EQ(Entry(world, 1000000000), nullptr);
    EXPECT_NE(Entry(world, 2), nullptr);
    EXPECT_TRUE(world.Logged("notification 1000000000 would come or repeat more than a century ahead"));
  }
  World world;  // a day step so large that even the repeat runs off the calendar
  world.store().SetInt("LocalNotifications_Enabled", 1);
  // Id 0 would first fire the very next day and is refused for its repeat alone: 3 * 2000000000
  // days, a product that does not fit in 32 bits.
  MakeManager(world, 17, 2000000000);
  world.Step();
  EXPECT_TRUE(LocalNotifications::Of(world.engine()).schedule().entries().empty());
  EXPECT_TRUE(world.Logged("notification 0 would come or repeat more than a century ahead"));
}

TEST(LocalNotificationManagerTest, ASecondManagerRemovesItselfAndTheFirstKeepsWorking) {
  World world;
  auto* first = MakeManager(world);
  world.Step();
  // The different hour tells the two managers apart: if this one did the scheduling, id 0 would
  // fire at 5:00 and not at 17:00.
  auto* second = MakeManager(world, 5);
  world.store().SetInt("LocalNotifications_Enabled", 1);
  world.Step();
  EXPECT_EQ(LocalNotificationManager::Instance(), first);
  EXPECT_EQ(world.engine().FindComponents<LocalNotificationManager>().size(), 1u);
  (void)second;
  // Called directly, because the first manager had already started when the flag was set.
  first->Init();
  EXPECT_EQ(Entry(world, 0)->notification.fireTime, (DateTime{2026, 12, 24, 17, 0, 0}));
}

TEST(LocalNotificationManagerTest, NoManagerMeansTheScanTrackerDoesNothing) {
  World world;
  auto* tracker = world.Make<NotificationScanTracker>("ScanTracker");
  tracker->OnObjectTrack();
  world.Step();
  // Without a manager nothing is unlocked, so the flag stays unwritten and the tracker, its job
  // not done, stays in the scene.
  EXPECT_FALSE(world.store().HasKey("LocalNotifications_Enabled"));
  EXPECT_NE(world.engine().FindComponent<NotificationScanTracker>(), nullptr);
}

// A data folder that outlives one World, as the app's does across restarts.
class RestartingApp : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, so tests running side by side do not share settings.
    // Clearing the folder first removes what an aborted run may have left.
    folder = fs::temp_directory_path() /
             ("bb-tips-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder);
  }
  void TearDown() override { fs::remove_all(folder); }
  // Every start opens the same settings file, so the tests end one World before they start the
  // next, as a real restart would.
  std::unique_ptr<World> Start(DateTime now) {
    WorldOptions options;
    options.clock = now;
    options.folders = Folders::Under(folder, folder / "content");
    options.store = SettingsStore::Open(folder / "settings.db");
    return std::make_unique<World>(std::move(options));
  }
  fs::path folder;
};

TEST_F(RestartingApp, OpeningThroughANotificationIsReportedOnceAcrossRestarts) {
  std::vector<std::pair<std::string, std::string>> received;
  auto listen = [&](World& world, SceneObject* owner) {
    // The event is reached without an instance, so the owner ties the listener to one manager's
    // object. If the first World's listener were still called in the second, the final count would
    // be 3 instead of 2.
    LocalNotificationManager::OnReceiveNotification().AddListener(
        [&](const std::string& title, const std::string& text) { received.emplace_back(title, text); }, owner);
    (void)world;
  };
  {
    auto world = Start({2026, 12, 23, 18, 30, 0});
    auto* manager = MakeManager(*world);
    listen(*world, &manager->object());
    world->Step();
    EXPECT_TRUE(received.empty());
    LocalNotifications::Of(world->engine()).OpenThrough({3, "Misio", "Misio czeka"});
    // More than one frame, since the opening must be reported in one of them and not again in the
    // others.
    world->Step(3);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], (std::pair<std::string, std::string>{"Misio", "Misio czeka"}));
    // The stored id is what a later start uses to recognise this opening.
    EXPECT_EQ(world->store().GetInt("LocalNotifications_LastProccesedId"), 3);
  }
  {
    auto world = Start({2026, 12, 24, 9, 0, 0});
    auto* manager = MakeManager(*world);
    listen(*world, &manager->object());
    world->Step(3);
    // The id is back from the settings, so the opening handled before the restart is not reported
    // a second time.
    EXPECT_EQ(manager->lastProccessedId, 3);
    EXPECT_EQ(received.size(), 1u);
    // Id 0 is lower than the remembered 3 and is still reported: a different id counts as new,
    // whatever the order.
    LocalNotifications::Of(world->engine()).OpenThrough({0, "Lisek", "Pobaw sie z liskiem"});
    world->Step();
    EXPECT_EQ(received.size(), 2u);
  }
}

TEST_F(RestartingApp, ALaterStartLeavesTheRotationAsItWasAndRefillsWhatWasCancelled) {
  {
    auto world = Start({2026, 12, 23, 18, 30, 0});
    world->store().SetInt("LocalNotifications_Enabled", 1);
    world->store().Save();
    MakeManager(*world);
    world->Step();
    ASSERT_EQ(LocalNotifications::Of(world->engine()).schedule().entries().size(), 3u);
    // Leaves a gap between ids 0 and 2 that the next start has to fill without touching its
    // neighbours.
    LocalNotifications::Of(world->engine()).schedule().Remove(1);  // as if the user dismissed it for good
  }
  // Two days later ids 0 and 1 would have been shown once; their repetitions are still pending.
  auto world = Start({2026, 12, 25, 18, 0, 0});
  MakeManager(*world);
  world->Step();
  EXPECT_EQ(Entry(*world, 0)->notification.fireTime, (DateTime{2026, 12, 24, 17, 0, 0}));
  // Counted from the second start: at 18:00 on the 25th the next 17:00 is on the 26th, and id 1
  // comes one day later. Ids 0 and 2 keep the times of the first start, the 24th and 24 + 2 =
  // 26th.
  EXPECT_EQ(Entry(*world, 1)->notification.fireTime, (DateTime{2026, 12, 27, 17, 0, 0}));
  EXPECT_EQ(Entry(*world, 2)->notification.fireTime, (DateTime{2026, 12, 26, 17, 0, 0}));
}

}  // namespace
}  // namespace bb
