/*
 * Feeds scan, click, notification and tip events to the achievement trackers and checks when each
 * one achieves and what it stores. A tracker takes up its saved progress as the world first steps,
 * updates it on each event that passes its filters, and achieves on reaching its target. Progress
 * lives in the world's store under keys built from the achievement name, so a new World stands for
 * a fresh installation. Notification trackers also hang on an event that is reached without a
 * world, and have to leave it when they go.
 */
#include <gtest/gtest.h>

#include <optional>

#include "achievements/achievement_button_click_tracker.h"
#include "achievements/achievement_manager.h"
#include "achievements/achievement_notification_tracker.h"
#include "achievements/achievement_scan_tracker.h"
#include "achievements/achievement_tip_of_the_day_tracker.h"
#include "achievements/achievement_ui_manager.h"
#include "platform/media/screen.h"
#include "support/world.h"
#include "tips/local_notification_manager.h"

namespace bb {
namespace {

using testing::World;
using Scan = Achievement_ScanTracker;

// An empty vector gives an asset with no names in it, which the tests treat as a different case
// from having no asset at all.
AssetRef<AchievementTrackerScanData> Names(std::vector<std::string> names) {
  auto data = std::make_shared<AchievementTrackerScanData>();
  data->scanObjectNames = std::move(names);
  return data;
}

// A board that records the names it is told about and whether each was stored by then.
struct BoardSpy {
  // The listener captures this, so the spy must not be copied or moved while the board can still
  // call it.
  explicit BoardSpy(World& world) : world(world) {
    board = world.Make<AchievementUIManager>("Board");
    board->OnAchievementUpdate.AddListener([this](const std::string& name) {
      updates.push_back(name);
      // Both parts must hold during the call: the flag is set, and nothing is left unsaved. It is
      // written this->world because the constructor parameter of the same name hides the member
      // and is not captured.
      storedBeforeUpdate.push_back(this->world.store().GetInt("Achievement_" + name) == 1 &&
                                   !this->world.store().HasUnsavedChanges());
    });
  }
  World& world;
  AchievementUIManager* board;
  std::vector<std::string> updates;
  std::vector<bool> storedBeforeUpdate;
};

// destroyAfterAchieve defaults to false here, so that a tracker can still be inspected after it
// achieves. The world is stepped before returning, so a field that matters at startup, such as the
// trackType that decides whether saved names are loaded, is set too late on the returned tracker.
// Target counts and filters may still be changed, as they are applied to each event.
template <typename T>
T* MakeTracker(World& world, const std::string& name, bool destroyAfterAchieve = false) {
  auto* object = world.Create("Tracker " + name);
  object->SetActive(false);  // fields first, then creation, as a scene file does it
  auto* tracker = object->AddComponent<T>();
  tracker->achievementName = name;
  tracker->destroyAfterAchieve = destroyAfterAchieve;
  object->SetActive(true);
  world.Step();
  return tracker;
}

// The rules keep progress in one of two forms. Counting rules raise a number for each matching
// event, repeats included; the AllIndividualy rules collect distinct names and leave the stored
// count at 0.
TEST(ScanTrackerTest, RulesCountTheRightEvents) {
  enum Kind { Img, Obj };
  struct Case {
    const char* what;
    Scan::ScanType scanType;
    Scan::TrackType trackType;
    int target;
    std::string single;
    std::optional<std::vector<std::string>> list;
    std::vector<std::pair<Kind, std::string>> events;
    int achievedAt;  // index of the event that achieves; -1: never
    std::optional<int> storedCount;  // nullopt: the count key is never written
    std::string storedNames;
  };
  using T = Scan::TrackType;
  using S = Scan::ScanType;
  // In the first row the third event (index 2) reaches the target of 3, and the fourth still
  // counts, so 4 is stored. Events of the wrong scan type are dropped before anything is written,
  // which leaves the count key absent. The whole-list row has a target of 1 but achieves at index
  // 3, when Bear completes the list. The only-from-the-list row skips Lion and counts Fox twice.
  const Case cases[] = {
      {"all, target 3", S::All, T::All, 3, "", std::nullopt,
       {{Img, "Page1"}, {Obj, "Fox"}, {Img, "Page1"}, {Obj, "Bear"}}, 2, 4, ""},
      {"images only ignore toys", S::Image, T::All, 1, "", std::nullopt, {{Obj, "Fox"}, {Obj, "Bear"}}, -1, std::nullopt, ""},
      {"toys only ignore images", S::Object, T::All, 2, "", std::nullopt, {{Img, "Page1"}, {Obj, "Fox"}, {Img, "Page2"}, {Obj, "Fox"}}, 3, 2, ""},
      {"distinct names", S::All, T::AllIndividualy, 2, "", std::nullopt, {{Obj, "Fox"}, {Obj, "Fox"}, {Obj, "Bear"}}, 2, 0, "Fox;Bear"},
      {"distinct names, case counts", S::All, T::AllIndividualy, 2, "", std::nullopt, {{Obj, "Fox"}, {Obj, "fox"}}, 1, 0, "Fox;fox"},
      {"single object", S::All, T::SingleObject, 2, "Fox", std::nullopt, {{Obj, "Bear"}, {Obj, "Fox"}, {Img, "Fox"}}, 2, 2, ""},
      {"single object without a name", S::All, T::SingleObject, 1, "", std::nullopt, {{Obj, ""}, {Obj, "Fox"}}, -1, 0, ""},
      {"the whole list", S::All, T::AllIndividualyByList, 1, "", std::vector<std::string>{"Fox", "Bear"},
       {{Obj, "Lion"}, {Obj, "Fox"}, {Obj, "Fox"}, {Obj, "Bear"}}, 3, 0, "Fox;Bear"},
      {"an empty list", S::All, T::AllIndividualyByList, 0, "", std::vector<std::string>{}, {{Obj, "Fox"}}, -1, 0, ""},
      {"no list at all", S::All, T::AllIndividualyByList, 1, "", std::nullopt, {{Obj, "Fox"}}, -1, 0, ""},
      {"only from the list", S::All, T::OnlyFromList, 2, "", std::vector<std::string>{"Fox"},
       {{Obj, "Fox"}, {Obj, "Lion"}, {Obj, "Fox"}}, 2, 2, ""},
  };
  for (const Case& c : cases) {
    // The rows share one achievement name, and with it the store keys, so each needs its own
    // store.
    World world;
    auto* tracker = MakeTracker<Scan>(world, "Stars");
    tracker->scanType = c.scanType;
    tracker->trackType = c.trackType;
    tracker->scanTargetCount = c.target;
    tracker->singleTargetName = c.single;
    if (c.list) tracker->scanData = Names(*c.list);
    BoardSpy spy(world);
    int achievedAt = -1;
    for (size_t i = 0; i < c.events.size(); ++i) {
      if (c.events[i].first == Img) tracker->OnImageScanTrackingEvent(c.events[i].second);
      else tracker->OnObjectScanTrackingEvent(c.events[i].second);
      // Records the first event that achieves, while the loop goes on to show that later events
      // neither undo it nor tell the board again.
      if (tracker->IsAchieved && achievedAt < 0) achievedAt = static_cast<int>(i);
    }
    EXPECT_EQ(achievedAt, c.achievedAt) << c.what;
    EXPECT_EQ(spy.updates.size(), c.achievedAt >= 0 ? 1u : 0u) << c.what;
    EXPECT_EQ(world.store().GetInt("Achievement_Stars"), c.achievedAt >= 0 ? 1 : 0) << c.what;
    if (c.storedCount) {
      // The default of -1 separates a stored 0 from a key that was never written.
      EXPECT_EQ(world.store().GetInt("Achievement_StarsScanCount", -1), *c.storedCount) << c.what;
    } else {
      EXPECT_FALSE(world.store().HasKey("Achievement_StarsScanCount")) << c.what;
    }
    EXPECT_EQ(world.store().GetString("Achievement_StarsIndividualScans"), c.storedNames) << c.what;
    EXPECT_FALSE(world.store().HasUnsavedChanges()) << c.what;
  }
}

TEST(ScanTrackerTest, StoredNamesAndCountsCarryOnAcrossRuns) {
  World world;
  // The empty piece and the second Fox are dropped on loading, which leaves Fox and Bear. The next
  // save writes the cleaned list back as Fox;Bear;Lion.
  world.store().SetString("Achievement_StarsIndividualScans", "Fox;;Bear;Fox;");
  world.store().SetInt("Achievement_StarsScanCount", 7);
  auto* distinct = MakeTracker<Scan>(world, "Stars");
  EXPECT_TRUE(distinct->scanedNames.empty());  // the list is loaded for the distinct-name rules only
  EXPECT_EQ(distinct->totalScanCount, 7);

  World second;
  second.store().SetString("Achievement_StarsIndividualScans", "Fox;;Bear;Fox;");
  auto* object = second.Create("Tracker");
  // Built by hand because trackType must be set before the first step, which is when the saved
  // names are loaded.
  auto* tracker = object->AddComponent<Scan>();
  tracker->achievementName = "Stars";
  tracker->trackType = Scan::TrackType::AllIndividualy;
  tracker->scanTargetCount = 3;
  tracker->destroyAfterAchieve = false;
  second.Step();
  EXPECT_EQ(tracker->scanedNames, (std::vector<std::string>{"Fox", "Bear"}));
  // Lion is the third distinct name after the two loaded ones, which meets the target of 3.
  tracker->OnObjectScanTrackingEvent("Lion");
  EXPECT_TRUE(tracker->IsAchieved);
  EXPECT_EQ(second.store().GetString("Achievement_StarsIndividualScans"), "Fox;Bear;Lion");

  // A count already past its target never achieves.
  World third;
  third.store().SetInt("Achievement_StarsScanCount", 7);
  auto* past = third.Create("Tracker")->AddComponent<Scan>();
  past->achievementName = "Stars";
  past->scanTargetCount = 5;
  third.Step();
  // The count goes from 7 to 8, so it is still stored although it never lands on the target of 5.
  past->OnObjectScanTrackingEvent("Fox");
  EXPECT_FALSE(past->IsAchieved);
  EXPECT_EQ(third.store().GetInt("Achievement_StarsScanCount"), 8);
}

TEST(AchieveTest, RecordsBeforeTellingTheBoardAndIsRemovedAfterTheHandler) {
  World world;
  BoardSpy spy(world);
  // This world has no AchievementManager, so earning succeeds but leaves the log message checked
  // at the end.
  auto* tracker = MakeTracker<Achievement_ButtonClickTracker>(world, "Clicker", /*destroyAfterAchieve=*/true);
  tracker->clickTargetCount = 2;
  tracker->OnClickEvent();
  EXPECT_FALSE(tracker->IsAchieved);
  tracker->OnClickEvent();
  EXPECT_TRUE(tracker->IsAchieved);
  EXPECT_EQ(spy.updates, std::vector<std::string>{"Clicker"});
  EXPECT_EQ(spy.storedBeforeUpdate, std::vector<bool>{true});
  EXPECT_EQ(world.store().GetInt("Achievement_ClickerClickCount"), 2);  // the handler finished first
  // Removal takes effect with the step, which is why the tracker could still be read after the
  // second click.
  world.Step();
  EXPECT_EQ(world.engine().FindComponent<Achievement_ButtonClickTracker>(), nullptr);
  EXPECT_TRUE(world.Logged("Achievement \"Clicker\" earned without an announcement: there is no AchievementManager"));
}

// The flag is taken from the store at startup. One click reaches the default target, so without
// that flag it would tell the board and remove the tracker.
TEST(AchieveTest, AnEarnedAchievementIsNeverAnnouncedAgain) {
  World world;
  world.store().SetInt("Achievement_Clicker", 1);
  BoardSpy spy(world);
  auto* tracker = MakeTracker<Achievement_ButtonClickTracker>(world, "Clicker", true);
  EXPECT_TRUE(tracker->IsAchieved);
  tracker->OnClickEvent();
  world.Step();
  EXPECT_TRUE(spy.updates.empty());
  EXPECT_NE(world.engine().FindComponent<Achievement_ButtonClickTracker>(), nullptr);  // not removed either
  EXPECT_EQ(world.store().GetInt("Achievement_ClickerClickCount"), 1);                  // counting goes on
}

TEST(NotificationTrackerTest, EachNotificationCountsOnceWhicheverKind) {
  for (auto kind : {Achievement_NotificationTracker::TrackType::Received, Achievement_NotificationTracker::TrackType::Opened}) {
    World world;
    auto* tracker = MakeTracker<Achievement_NotificationTracker>(world, "Letters");
    tracker->trackType = kind;
    tracker->receiveTargetCount = 3;
    auto& event = LocalNotificationManager::OnReceiveNotification();
    // Taken after the tracker has joined, so it includes both of its handlers, one for each kind.
    // The event is not tied to this world, which is why counts are compared with an earlier value
    // and not with a fixed number.
    const size_t before = event.ListenerCount();
    // The first call reaches both handlers, and the one of the other kind removes itself while the
    // event is being invoked. If both went on counting, three notifications would give 6.
    for (int i = 0; i < 3; ++i) event.Invoke("Lisek", "tekst");
    EXPECT_EQ(tracker->currentCount, 3);
    EXPECT_TRUE(tracker->IsAchieved);
    EXPECT_EQ(event.ListenerCount(), before - 1);  // the other kind's handler dropped out
    EXPECT_EQ(world.store().GetInt("Achievement_LettersNotificationCount"), 3);
  }
}

// The filter looks for the name anywhere in the title, so Fox matches "Hello FOXES". The text is
// not searched, and a title that does not match writes no count key.
TEST(NotificationTrackerTest, TheTitleFilterIgnoresCase) {
  World world;
  auto* tracker = MakeTracker<Achievement_NotificationTracker>(world, "Foxy");
  tracker->isTrackingAll = false;
  tracker->individualTrackName = "Fox";
  auto& event = LocalNotificationManager::OnReceiveNotification();
  event.Invoke("Bear", "Fox inside the text does not count");
  EXPECT_FALSE(world.store().HasKey("Achievement_FoxyNotificationCount"));
  event.Invoke("Hello FOXES", "");
  EXPECT_EQ(tracker->currentCount, 1);
  EXPECT_EQ(world.store().GetInt("Achievement_FoxyNotificationCount"), 1);
  // Folding ASCII letters alone would leave Ż, Ó and Ł different from their small forms.
  tracker->individualTrackName = "żółw";  // Polish capitals fold too
  event.Invoke("ŻÓŁW czeka", "");
  EXPECT_EQ(tracker->currentCount, 2);
}

TEST(NotificationTrackerTest, ARemovedTrackerLeavesTheEvent) {
  World world;
  auto& event = LocalNotificationManager::OnReceiveNotification();
  const size_t before = event.ListenerCount();
  auto* tracker = MakeTracker<Achievement_NotificationTracker>(world, "Letters");
  EXPECT_EQ(event.ListenerCount(), before + 2);
  // A handler left behind would call into a destroyed tracker on the next notification, as the
  // event does not go away with it.
  world.engine().Destroy(tracker);
  world.Step();
  EXPECT_EQ(event.ListenerCount(), before);
}

TEST(TipTrackerTest, CountsANewTipPerTrackedSource) {
  World world;
  world.store().SetInt("Achievement_Reader_IdCountSave_Bear", 2);
  auto* object = world.Create("Tips tracker");
  auto* tracker = object->AddComponent<AchievementTipOfTheDayTracker>();
  tracker->achievementName = "Reader";
  // The repeated Fox collapses into one entry, because the ids are kept in a map keyed by source.
  tracker->trackerData = Names({"Fox", "Bear", "Fox"});
  tracker->receiveTargetCount = 3;
  tracker->destroyAfterAchieve = false;
  world.Step();
  // A source with no saved id starts at -1, so that a first tip with id 0 still counts as new.
  EXPECT_EQ(tracker->activeIdSaves, (std::map<std::string, int>{{"Fox", -1}, {"Bear", 2}}));

  // A tip counts when its id differs from the last one of the same source: Fox goes -1, 3, 4 and
  // gives 2, and the repeated 3 adds nothing. Lion is not in the list. Bear repeats its stored 2,
  // then changes to 0 and gives the third; a lower id is as new as a higher one.
  const std::pair<std::string, int> events[] = {{"Fox", 3}, {"Fox", 3}, {"Fox", 4}, {"Lion", 4}, {"Bear", 2}, {"Bear", 0}};
  const int counts[] = {1, 1, 2, 2, 2, 3};
  for (size_t i = 0; i < std::size(events); ++i) {
    tracker->OnTipOfTheDayManagerEvent(events[i].first, events[i].second);
    EXPECT_EQ(tracker->currentCount, counts[i]) << i;
  }
  EXPECT_TRUE(tracker->IsAchieved);
  EXPECT_EQ(world.store().GetInt("Achievement_Reader_IdCountSave_Fox"), 4);
  EXPECT_EQ(world.store().GetInt("Achievement_Reader_IdCountSave_Bear"), 0);
  EXPECT_FALSE(world.store().HasKey("Achievement_Reader_IdCountSave_Lion"));
  // The key has the same form as that of the notification tracker, so two such trackers with one
  // achievement name would share a count.
  EXPECT_EQ(world.store().GetInt("Achievement_ReaderNotificationCount"), 3);
  EXPECT_FALSE(world.store().HasUnsavedChanges());
}

// The individual name narrows the list further and ignores case: Bear is listed but filtered out,
// while "fox" accepts Fox. A tracker without a list logs that and counts nothing.
TEST(TipTrackerTest, TheSourceFilterAndAMissingList) {
  World world;
  auto* filtered = world.Create("A")->AddComponent<AchievementTipOfTheDayTracker>();
  filtered->achievementName = "FoxReader";
  filtered->trackerData = Names({"Fox", "Bear"});
  filtered->isTrackingAll = false;
  filtered->individualTrackName = "fox";
  auto* bare = world.Create("B")->AddComponent<AchievementTipOfTheDayTracker>();
  bare->achievementName = "Nothing";
  world.Step();
  for (auto* t : {filtered, bare}) {
    t->OnTipOfTheDayManagerEvent("Bear", 1);
    t->OnTipOfTheDayManagerEvent("Fox", 1);
  }
  EXPECT_EQ(filtered->currentCount, 1);
  EXPECT_EQ(bare->currentCount, 0);
  EXPECT_TRUE(world.Logged("no trackerData"));
}

TEST(AchievementManagerTest, TheFirstStaysSurvivesScenesAndTheScreenNeverSleeps) {
  World world;
  auto* first = world.Make<AchievementManager>("Achievements");
  EXPECT_EQ(world.engine().Service<Screen>().sleepTimeout(), SleepTimeout::NeverSleep);
  // Changes the timeout so that the next check shows the second manager setting it again, even
  // though that manager is a duplicate and is gone after the step.
  world.engine().Service<Screen>().SetSleepTimeout(30);
  world.Make<AchievementManager>("Achievements again");
  EXPECT_EQ(world.engine().Service<Screen>().sleepTimeout(), SleepTimeout::NeverSleep);
  world.Step();
  EXPECT_EQ(AchievementManager::Instance(), first);
  EXPECT_EQ(world.engine().FindComponents<AchievementManager>().size(), 1u);
  EXPECT_TRUE(first->object().survivesSceneChange());
}

}  // namespace
}  // namespace bb
