/*
 * Runs the "notification-open" session command and the "notification" probe against a real engine.
 * A command line is split into tokens, matched to a handler in the registry and executed; the
 * outcome is then read back through LocalNotifications and through the probe's text. The fixture
 * builds a fresh registry and world for every test.
 */
#include "platform/services/types.h"

#include <gtest/gtest.h>

#include "platform/content/type_registry.h"
#include "platform/engine/probes.h"
#include "platform/services/local_notifications.h"
#include "support/world.h"

namespace bb {
namespace {

class ServicesCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registration comes first, so the types are already in the registry when it prepares the
    // engine.
    RegisterServicesTypes(registry);
    registry.PrepareEngine(world.engine());
  }
  bool Run(const std::string& line, std::string& error) {
    std::vector<std::string> tokens;
    EXPECT_TRUE(SplitSessionLine(line, tokens, error));
    auto match = registry.commands().Find(tokens);
    EXPECT_NE(match.handler, nullptr) << line;
    // EXPECT_NE does not stop the test, so the handler is checked again here; an unmatched line
    // returns false instead of calling through null.
    return match.handler && (*match.handler)(world.engine(), match.args, error);
  }
  std::string Probe(const std::string& argument) {
    // The fallback text keeps an unregistered probe apart from one that answers "none".
    return world.engine().Service<Probes>().Read("notification", argument).value_or("<no probe>");
  }
  TypeRegistry registry;
  testing::World world;
};

TEST_F(ServicesCommandsTest, OpeningThroughANotificationSetsTheIntent) {
  std::string error;
  EXPECT_EQ(Probe("opened"), "none");
  ASSERT_TRUE(Run("notification-open 3 \"Misio\" \"Misio czeka\"", error)) << error;
  const auto intent = LocalNotifications::Of(world.engine()).GetLastNotificationIntent();
  ASSERT_TRUE(intent.has_value());
  EXPECT_EQ(*intent, (NotificationIntent{3, "Misio", "Misio czeka"}));
  EXPECT_EQ(Probe("opened"), "3");
  ASSERT_TRUE(Run("notification-open 4", error)) << error;
  // The two texts are optional: with an id alone they come back empty, and the newer intent
  // replaces the one for id 3.
  EXPECT_EQ(*LocalNotifications::Of(world.engine()).GetLastNotificationIntent(), (NotificationIntent{4, "", ""}));

  // In turn: no id, a word for an id, trailing characters after a digit, and too many arguments.
  // Each must fail and also fill in the error.
  for (const char* bad : {"notification-open", "notification-open three", "notification-open 3x", "notification-open 1 a b c"}) {
    error.clear();
    EXPECT_FALSE(Run(bad, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

TEST_F(ServicesCommandsTest, TheProbeReadsTheSchedule) {
  auto& service = LocalNotifications::Of(world.engine());
  EXPECT_EQ(Probe(""), "none");
  EXPECT_EQ(Probe("0"), "unknown");
  NotificationChannel channel;
  channel.id = "android_channel";
  service.RegisterNotificationChannel(channel);
  LocalNotification n;
  n.fireTime = {2026, 12, 24, 17, 0, 0};
  n.repeatIntervalSeconds = 3 * 86400;
  service.SendNotification(n, 0, "android_channel");
  // Id 2 can read as "delivered" below only because this time has already passed on the world's
  // clock.
  n.fireTime = {2026, 12, 23, 8, 0, 0};
  n.repeatIntervalSeconds = 0;
  service.SendNotification(n, 2, "android_channel");
  EXPECT_EQ(Probe(""), "0,2");
  EXPECT_EQ(Probe("0"), "scheduled 2026-12-24 17:00:00 every 3 days");
  EXPECT_EQ(Probe("2"), "delivered 2026-12-23 08:00:00 once");
  EXPECT_EQ(Probe("x"), "not a notification id: x");
}

}  // namespace
}  // namespace bb
