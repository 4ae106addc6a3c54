/*
 * Follows notifications from sending to delivery and cancelling, and the schedule from memory to
 * file and back. The tests without a folder use a world whose schedule lives in memory and whose
 * clock they move by hand, since status is worked out from the fire time and the current time. The
 * ScheduleFolder tests write a real file, close it by leaving a block, and open it again to see
 * what was kept. Sending goes through the service, which checks the channel and the repeat
 * interval; putting entries straight into a schedule goes round those checks.
 */
#include "platform/services/local_notifications.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "support/world.h"

namespace bb {
namespace {

namespace fs = std::filesystem;

NotificationChannel Channel(const std::string& id = "android_channel") {
  NotificationChannel c;
  c.id = id;
  c.name = "Local";
  c.description = "Generic notifications";
  return c;
}

// A repeat of 0 means the notification fires once. The body is built from the title, so two
// notifications with different titles also differ in text.
LocalNotification At(const DateTime& fire, const std::string& title = "T", int64_t repeat = 0) {
  LocalNotification n;
  n.title = title;
  n.text = "body of " + title;
  n.smallIcon = "notification";
  n.autoCancel = true;
  n.fireTime = fire;
  n.repeatIntervalSeconds = repeat;
  return n;
}

// A data folder of its own per test, removed afterwards.
class ScheduleFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() /
             ("bb-notifications-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // The folder name depends only on the test name, so a run that was cut short may have left
    // files here. They are cleared first, or an old schedule would be read as this test's own.
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }
  fs::path file() const { return folder / LocalNotifications::kScheduleFileName; }
  fs::path folder;
  // Some of these tests open a schedule without a world, so they have no World::Logged and read
  // the messages from this capture.
  ScopedLogCapture log;
};

TEST(LocalNotificationsTest, StatusFollowsTheFireTimeAndTheSameIdReplaces) {
  testing::World world;  // 2026-12-23 18:30
  auto& service = LocalNotifications::Of(world.engine());
  EXPECT_FALSE(service.schedule().IsPersistent());
  service.RegisterNotificationChannel(Channel());

  EXPECT_EQ(service.CheckScheduleStatus(0), NotificationStatus::Unknown);
  // Both calls use id 0. The second replaces the first, leaving one entry with the later time and
  // title.
  ASSERT_TRUE(service.SendNotification(At({2026, 12, 23, 19, 0, 0}, "first"), 0, "android_channel"));
  ASSERT_TRUE(service.SendNotification(At({2026, 12, 24, 17, 0, 0}, "second"), 0, "android_channel"));
  EXPECT_EQ(service.schedule().entries().size(), 1u);
  EXPECT_EQ(service.schedule().Find(0)->notification.title, "second");
  EXPECT_EQ(service.CheckScheduleStatus(0), NotificationStatus::Scheduled);

  world.clock().Set({2026, 12, 24, 16, 59, 59});
  EXPECT_EQ(service.CheckScheduleStatus(0), NotificationStatus::Scheduled);
  // The fire time itself already counts as delivered; one second earlier it was still scheduled.
  world.clock().Set({2026, 12, 24, 17, 0, 0});
  EXPECT_EQ(service.CheckScheduleStatus(0), NotificationStatus::Delivered);
}

TEST(LocalNotificationsTest, ARepeatingNotificationStaysScheduledForItsNextTurn) {
  testing::World world;  // 2026-12-23 18:30
  auto& service = LocalNotifications::Of(world.engine());
  service.RegisterNotificationChannel(Channel());
  service.SendNotification(At({2026, 12, 24, 17, 0, 0}, "R", 3 * 86400), 0, "android_channel");
  world.clock().Set({2026, 12, 30, 9, 0, 0});  // fired on the 24th and the 27th
  EXPECT_EQ(service.CheckScheduleStatus(0), NotificationStatus::Scheduled);
  // Turns come every 3 days at 17:00: the 24th, 27th and 30th. At 09:00 on the 30th that day's
  // turn is still ahead. At exactly 17:00 it counts as fired, so the next one is 3 days on, 2
  // January.
  EXPECT_EQ(NextFireTime(*service.schedule().Find(0), world.clock().Now()), (DateTime{2026, 12, 30, 17, 0, 0}));
  world.clock().Set({2026, 12, 30, 17, 0, 0});
  EXPECT_EQ(NextFireTime(*service.schedule().Find(0), world.clock().Now()), (DateTime{2027, 1, 2, 17, 0, 0}));
  EXPECT_EQ(DescribeSchedule(service.schedule(), world.clock().Now())[0],
            "notification 0: scheduled, fires 2027-01-02 17:00:00, repeats every 3 days, first fired 2026-12-24 17:00:00,"
            " channel android_channel, \"R\" \"body of R\"");

  // Although it has fired three times by now, a repeating notification is still scheduled, so
  // clearing the displayed ones must not remove it. Only cancelling the scheduled ones ends it.
  service.CancelAllDisplayedNotifications();  // the alarm goes on
  EXPECT_EQ(service.CheckScheduleStatus(0), NotificationStatus::Scheduled);
  service.CancelAllScheduledNotifications();
  EXPECT_EQ(service.CheckScheduleStatus(0), NotificationStatus::Unknown);
}

TEST(LocalNotificationsTest, ANotificationOnAnUnregisteredChannelIsDropped) {
  testing::World world;
  auto& service = LocalNotifications::Of(world.engine());
  // The channel has to be registered before sending; otherwise the call returns false, logs the
  // reason and stores nothing under the id.
  EXPECT_FALSE(service.SendNotification(At({2026, 12, 24, 17, 0, 0}), 4, "android_channel"));
  EXPECT_EQ(service.CheckScheduleStatus(4), NotificationStatus::Unknown);
  EXPECT_TRUE(world.Logged("channel \"android_channel\" is not registered"));
}

TEST(LocalNotificationsTest, CancellingScheduledKeepsDisplayedAndTheOtherWayRound) {
  testing::World world;  // 18:30
  auto& service = LocalNotifications::Of(world.engine());
  service.RegisterNotificationChannel(Channel());
  // 08:00 is already past on a clock at 18:30, so this one counts as delivered as soon as it is
  // sent.
  service.SendNotification(At({2026, 12, 23, 8, 0, 0}), 1, "android_channel");   // delivered
  service.SendNotification(At({2026, 12, 24, 17, 0, 0}), 2, "android_channel");  // still to come

  service.CancelAllScheduledNotifications();
  EXPECT_EQ(service.CheckScheduleStatus(1), NotificationStatus::Delivered);
  EXPECT_EQ(service.CheckScheduleStatus(2), NotificationStatus::Unknown);

  // Number 2 was cancelled just above and is sent again, so that both kinds are present for the
  // opposite call.
  service.SendNotification(At({2026, 12, 24, 17, 0, 0}), 2, "android_channel");
  service.CancelAllDisplayedNotifications();
  EXPECT_EQ(service.CheckScheduleStatus(1), NotificationStatus::Unknown);
  EXPECT_EQ(service.CheckScheduleStatus(2), NotificationStatus::Scheduled);
}

TEST_F(ScheduleFolder, TheScheduleChannelsAndIntentSurviveAReopening) {
  NotificationChannel channel = Channel();
  channel.vibrationPattern = {0, 250, 100};
  ScheduledNotification entry{3, "android_channel", At({2026, 12, 26, 17, 0, 0}, "Brombelki", 3 * 86400)};
  // The colour must come back exactly: keeping 8 bits per channel would turn 0.25 into 64/255 and
  // fail the comparison of entries below.
  entry.notification.color = Color(0.25f, 0.5f, 1.f, 1.f);
  {
    auto schedule = NotificationSchedule::Open(file());
    ASSERT_TRUE(schedule->IsPersistent());
    schedule->PutChannel(channel);
    schedule->Put(entry);
    // Stored and then removed, so the reopened file also shows that deletions are written and not
    // just additions.
    schedule->Put({7, "android_channel", At({2027, 1, 1, 17, 0, 0})});
    schedule->Remove(7);
    schedule->SetIntent(NotificationIntent{3, "Brombelki", "Hello"});
  }
  // The first schedule was released at the end of the block, so everything read here comes from
  // the file.
  auto reopened = NotificationSchedule::Open(file());
  ASSERT_NE(reopened->FindChannel("android_channel"), nullptr);
  EXPECT_EQ(*reopened->FindChannel("android_channel"), channel);
  ASSERT_EQ(reopened->entries().size(), 1u);
  EXPECT_EQ(*reopened->Find(3), entry);
  ASSERT_TRUE(reopened->intent().has_value());
  EXPECT_EQ(*reopened->intent(), (NotificationIntent{3, "Brombelki", "Hello"}));
}

TEST_F(ScheduleFolder, TheEnginesServiceKeepsItsScheduleInTheDataFolder) {
  {
    testing::WorldOptions options;
    // Giving the world a data folder is what makes the service's schedule persistent; a world with
    // default options keeps it in memory.
    options.folders = Folders::Under(folder, folder / "content");
    testing::World world(std::move(options));
    auto& service = LocalNotifications::Of(world.engine());
    EXPECT_EQ(&service, &LocalNotifications::Of(world.engine()));
    EXPECT_TRUE(service.schedule().IsPersistent());
    service.RegisterNotificationChannel(Channel());
    service.SendNotification(At({2026, 12, 24, 17, 0, 0}), 0, "android_channel");
  }
  std::vector<std::string> lines;
  // The listing needs no engine: it reads the schedule from the folder and takes the current time
  // as an argument. The world is gone by now, so its schedule is no longer open.
  ASSERT_TRUE(ListNotificationSchedule(folder, {2026, 12, 23, 18, 30, 0}, lines));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0],
            "notification 0: scheduled, fires 2026-12-24 17:00:00, repeats once, channel android_channel, \"T\" \"body of T\"");
}

TEST_F(ScheduleFolder, ADamagedFileIsMovedAsideAndTheScheduleStartsEmpty) {
  { std::ofstream(file()) << "this is no schedule"; }
  // The temporary stream above is closed at the end of its statement, so the damaged text is on
  // disk before the schedule opens it.
  auto schedule = NotificationSchedule::Open(file());
  EXPECT_TRUE(schedule->IsPersistent());
  EXPECT_TRUE(schedule->entries().empty());
  EXPECT_TRUE(log.sink().Contains("is damaged"));
  int movedAside = 0;
  for (const auto& item : fs::directory_iterator(folder))
    if (item.path().filename().string().starts_with("notifications.db.corrupt-")) ++movedAside;
  EXPECT_EQ(movedAside, 1);

  { std::ofstream(folder / "other.db") << "garbage"; }
  std::string error;
  // Reading only does not start afresh on a damaged file: it returns null and gives the reason in
  // error.
  EXPECT_EQ(NotificationSchedule::ReadOnly(folder / "other.db", error), nullptr);
  EXPECT_NE(error.find("not a database"), std::string::npos);
}

TEST_F(ScheduleFolder, ARepeatIntervalOutOfRangeIsRefusedAndIgnoredOnReading) {
  // About 4.6e18 seconds, roughly 146 billion years. It fits in an int64_t, so the refusal has to
  // come from a range check and not from the type.
  const int64_t tooLong = INT64_MAX / 2;
  {
    testing::World world;
    auto& service = LocalNotifications::Of(world.engine());
    service.RegisterNotificationChannel(Channel());
    EXPECT_FALSE(service.SendNotification(At({2026, 12, 24, 17, 0, 0}, "T", tooLong), 1, "android_channel"));
    EXPECT_FALSE(service.SendNotification(At({2026, 12, 24, 17, 0, 0}, "T", -86400), 2, "android_channel"));
    EXPECT_TRUE(service.schedule().entries().empty());
  }
  {
    // Written past the service, as a damaged file would hold it.
    auto schedule = NotificationSchedule::Open(file());
    schedule->Put({1, "android_channel", At({2026, 12, 24, 17, 0, 0}, "T", tooLong)});
    schedule->Put({2, "android_channel", At({2026, 12, 24, 17, 0, 0}, "T", 3 * 86400)});
  }
  // Put took both entries unchecked, so the filter works on reading. The long one is skipped with
  // a log message, and the valid one beside it is kept.
  auto reopened = NotificationSchedule::Open(file());
  EXPECT_EQ(reopened->Find(1), nullptr);
  EXPECT_NE(reopened->Find(2), nullptr);
  EXPECT_TRUE(log.sink().Contains("ignored notification 1"));
}

TEST_F(ScheduleFolder, ListingAMissingScheduleCreatesNothing) {
  std::vector<std::string> lines;
  // A missing schedule is a successful listing with one line of text, and asking for it must not
  // leave an empty file behind.
  ASSERT_TRUE(ListNotificationSchedule(folder, {2026, 12, 23, 18, 30, 0}, lines));
  EXPECT_EQ(lines, std::vector<std::string>{"No notifications scheduled"});
  EXPECT_FALSE(fs::exists(file()));
}

TEST(LocalNotificationsTest, RepeatIntervalsReadAsWholeUnits) {
  // The largest unit that divides the interval evenly is used: 7200 is 2 whole hours, 5400 is an
  // hour and a half and so reads as 90 minutes, and 61 stays in seconds.
  const std::pair<int64_t, std::string> cases[] = {
      {0, "once"}, {86400, "every 1 day"}, {3 * 86400, "every 3 days"}, {5400, "every 90 minutes"}, {7200, "every 2 hours"},
      {61, "every 61 seconds"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(DescribeRepeat(seconds), text) << seconds;
}

}  // namespace
}  // namespace bb
