/*
 * Pins down how a day is written, read and compared as text, and how the tip manager uses it to
 * decide whether a stored tip survives start-up. The manager tests build a World, hand the manager
 * its containers and then call Step, after which the outcome is read from tipSaves, the key-value
 * store and the log. The store outlives a single manager within a World, so a later manager sees
 * what an earlier one saved. The last test drives visibility by hand and watches the show event.
 */
#include "tips/tips_manager.h"

#include <gtest/gtest.h>

#include <set>

#include "support/world.h"

namespace bb {
namespace {

using testing::World;
using testing::WorldOptions;

// Passing 0 for tips gives a named container with an empty list, which the empty-container test
// relies on.
AssetRef<TipDataContainer> Container(const std::string& name, int tips) {
  auto c = std::make_shared<TipDataContainer>();
  c->containerName = name;
  c->titleName = "Porada: " + name;
  for (int i = 0; i < tips; ++i) c->tipDatas.push_back({name + " tip " + std::to_string(i)});
  return c;
}

// The time of day is dropped as well: 15:04:05 leaves no trace in the string.
TEST(TipsDayTest, TheDayStringIsYearMonthDayWithoutLeadingZeros) {
  EXPECT_EQ(TipsManager::DateTimeToString({2021, 3, 7, 15, 4, 5}), "2021;3;7");
  EXPECT_EQ(TipsManager::DateTimeToString({2026, 12, 23, 0, 0, 0}), "2026;12;23");
}

TEST(TipsDayTest, ReadingADayString) {
  // nullopt means the line is refused. A piece must be a number in full, so "7x" and " 2021" fail,
  // and the date must exist, so February 30 fails too.
  const std::pair<const char*, std::optional<DateTime>> cases[] = {
      {"2021;3;7", DateTime{2021, 3, 7, 0, 0, 0}},
      {"2021;03;07", DateTime{2021, 3, 7, 0, 0, 0}},
      {";2021;;3;7;", DateTime{2021, 3, 7, 0, 0, 0}},  // empty pieces are dropped
      {"2021;3;7;12", DateTime{2021, 3, 7, 0, 0, 0}},  // only the first three count
      {"", std::nullopt},
      {"2021;3", std::nullopt},
      {"2021;x;7", std::nullopt},
      {"2021;3;7x", std::nullopt},
      {" 2021;3;7", std::nullopt},
      {"2021;13;1", std::nullopt},
      {"2021;2;30", std::nullopt},
      {"99999999999;1;1", std::nullopt},
  };
  for (const auto& [line, expected] : cases) EXPECT_EQ(TipsManager::StringToDateTime(line), expected) << line;
}

// The sign runs opposite to the usual three-way compare: a later first day gives -1, a later
// second day 1. Hours don't count, so 23:00 and 01:00 on one day give 0. The pairs across a month
// or year end catch a compare that looks at day or month before year.
TEST(TipsDayTest, CompareIsMinusOneExactlyWhenTheFirstDayIsLater) {
  struct Case {
    DateTime d1, d2;
    int expected;
  };
  const Case cases[] = {
      {{2026, 12, 24}, {2026, 12, 23}, -1}, {{2026, 12, 23}, {2026, 12, 24}, 1}, {{2026, 12, 23, 23}, {2026, 12, 23, 1}, 0},
      {{2027, 1, 1}, {2026, 12, 31}, -1},   {{2026, 12, 1}, {2027, 1, 31}, 1},   {{2026, 11, 30}, {2026, 12, 1}, 1},
      {{2026, 12, 1}, {2026, 11, 30}, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(TipsManager::Compare(c.d1, c.d2), c.expected) << c.d1.ToString() << " " << c.d2.ToString();
}

// Today is 2026-12-23 in every case.
TEST(TipsManagerTest, StartUpKeepsOrRedrawsTheStoredTip) {
  struct Case {
    const char* what;
    std::optional<std::string> day;
    // Left empty, the key is never written, and the manager's log then reports the number as -1.
    std::optional<int> number;
    bool kept;  // the stored number stays; otherwise a valid tip is drawn and today stored
    const char* logged = nullptr;
  };
  const Case cases[] = {
      {"first run", std::nullopt, std::nullopt, false},
      {"same day", "2026;12;23", 2, true},
      {"a later day", "2026;12;22", 2, false},
      {"a stored day in the future", "2027;1;5", 2, true},
      {"no number for today", "2026;12;23", std::nullopt, false, "the stored tip -1 of \"Fox\" is not one of its 4 tips"},
      {"a number past the end", "2026;12;23", 4, false, "the stored tip 4 of \"Fox\" is not one of its 4 tips"},
      {"a negative number", "2026;12;23", -3, false, "is not one of its 4 tips"},
      {"a day that is no date", "2026;12", 2, false, "the stored day \"2026;12\" of \"Fox\" is not a date"},
  };
  for (const Case& c : cases) {
    World world;
    // The store is filled before the manager exists, so start-up finds these values as if an
    // earlier run had left them.
    if (c.day) world.store().SetString("DayTrackerSave_Fox", *c.day);
    if (c.number) world.store().SetInt("DayTrackerSave_TipOfTheDayIDSave_Fox", *c.number);
    auto* tips = world.Make<TipsManager>("Tips");
    tips->tipDataContainers = {Container("Fox", 4)};
    world.Step();

    // Must come before the lookup below: operator[] would insert 0 for a missing name, and 0
    // passes for a valid tip.
    ASSERT_EQ(tips->tipSaves.count("Fox"), 1u) << c.what;
    const int number = tips->tipSaves["Fox"];
    // The fallback -9 matches no number expected here, so an unwritten key can't pass as a stored
    // tip.
    EXPECT_EQ(world.store().GetInt("DayTrackerSave_TipOfTheDayIDSave_Fox", -9), number) << c.what;
    EXPECT_FALSE(world.store().HasUnsavedChanges()) << c.what;
    if (c.kept) {
      EXPECT_EQ(number, *c.number) << c.what;
      // For the future day this means "2027;1;5" stays in the store and is not pulled back to
      // today.
      EXPECT_EQ(world.store().GetString("DayTrackerSave_Fox"), *c.day) << c.what;
    } else {
      // Only the range is checked, since a redraw may land on the old number again.
      EXPECT_GE(number, 0) << c.what;
      EXPECT_LT(number, 4) << c.what;
      EXPECT_EQ(world.store().GetString("DayTrackerSave_Fox"), "2026;12;23") << c.what;
    }
    if (c.logged) {
      EXPECT_TRUE(world.Logged(c.logged)) << c.what;
    }
  }
}

TEST(TipsManagerTest, ASecondStartTheSameDayShowsTheSameTipsAndALaterDayDrawsAgain) {
  World world;
  auto* first = world.Make<TipsManager>("Tips");
  // With 50 tips each, a second manager that wrongly redrew would match both numbers only about
  // once in 2500 runs, given even draws.
  first->tipDataContainers = {Container("Fox", 50), Container("Bear", 50)};
  world.Step();
  auto* second = world.Make<TipsManager>("Tips again");
  second->tipDataContainers = first->tipDataContainers;
  world.Step();
  EXPECT_EQ(second->tipSaves, first->tipSaves);

  // Over some later days the draw moves on (50 tips: staying put every day would be a fault).
  std::set<int> seen;
  for (int day = 1; day <= 5; ++day) {
    // Counted from the fixed start date, so the days run from December 24 to 28 and each is later
    // than the day stored before it.
    world.clock().Set(DateTime{2026, 12, 23, 9, 0, 0}.AddDays(day));
    auto* later = world.Make<TipsManager>("Tips day " + std::to_string(day));
    later->tipDataContainers = first->tipDataContainers;
    world.Step();
    seen.insert(later->tipSaves["Fox"]);
    EXPECT_EQ(world.store().GetString("DayTrackerSave_Fox"), TipsManager::DateTimeToString(world.clock().Now()));
  }
  EXPECT_GT(seen.size(), 1u);
}

TEST(TipsManagerTest, EmptyMissingAndRepeatedContainers) {
  World world;
  auto* tips = world.Make<TipsManager>("Tips");
  auto firstFox = Container("Fox", 0);
  // The second Fox has tips, so a manager that let it replace the first would store a number from
  // 0 to 2 instead of -1.
  tips->tipDataContainers = {nullptr, firstFox, Container("Fox", 3), Container("Bear", 1)};
  world.Step();
  EXPECT_EQ(tips->tipSaves["Fox"], -1);  // the first container of the name counts, and it has no tips
  // Nothing is saved for an empty container, so a later start that does find tips is treated as a
  // first run.
  EXPECT_FALSE(world.store().HasKey("DayTrackerSave_Fox"));
  EXPECT_FALSE(world.store().HasKey("DayTrackerSave_TipOfTheDayIDSave_Fox"));
  EXPECT_EQ(tips->tipSaves["Bear"], 0);
  EXPECT_TRUE(world.Logged("tip container 0 is missing"));
  EXPECT_TRUE(world.Logged("tip container \"Fox\" holds no tips"));
}

TEST(TipsManagerTest, TheShowEventComesAtFullVisibilityOnly) {
  World world;
  auto* tips = world.Make<TipsManager>("Tips");
  tips->tipDataContainers = {Container("Fox", 3)};
  world.Step();
  std::vector<std::pair<std::string, int>> shown;
  tips->OnTipShowCall.AddListener([&](const std::string& n, const int& id) { shown.emplace_back(n, id); });

  tips->OnVisibilityChange(1);  // nothing requested yet
  EXPECT_TRUE(shown.empty());
  tips->currentReceivedName = "Fox";
  // Any alpha above 0 makes the popup active, but only 1 raises the event: 0.99 does not, and
  // fading back through 0.3 keeps it active without a second call.
  const std::pair<float, bool> steps[] = {{0.f, false}, {0.5f, true}, {0.99f, true}, {1.f, true}, {0.3f, true}, {0.f, false}};
  for (const auto& [alpha, active] : steps) {
    tips->OnVisibilityChange(alpha);
    EXPECT_EQ(tips->isPopupActive, active) << alpha;
  }
  // Stops the test here if the event never came, because shown[0] would then read past the end.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], (std::pair<std::string, int>{"Fox", tips->tipSaves["Fox"]}));
}

}  // namespace
}  // namespace bb
