/*
 * Feeds scanned names to an AnimationUnlockTracker in a test world and checks which keys end up in
 * that world's store. Make configures the containers and steps the world, which loads previously
 * recorded names; OnObjectTrackEvent then matches a scanned name against the configured entries.
 * Two kinds of key matter per container: an int flag under the container name plus the entry's id,
 * and a semicolon-separated list of recorded names under the container name alone. The store
 * belongs to the fixture's World, so a second tracker in the same test sees what the first one
 * wrote.
 */
#include "models/animation_unlock_tracker.h"

#include <gtest/gtest.h>

#include "support/world.h"

namespace bb {
namespace {

using Tracker = AnimationUnlockTracker;
using testing::World;

Tracker::AnimationDataContainer Container(const std::string& name,
                                          std::vector<std::pair<std::string, int>> entries) {
  Tracker::AnimationDataContainer c;
  c.name = name;
  for (auto& [target, id] : entries) c.animations.push_back({target, id});
  return c;
}

class UnlockTest : public ::testing::Test {
 protected:
  // The containers are assigned before the step because scannedNames is filled from the store
  // during it; a later assignment would replace the loaded names.
  Tracker* Make(std::vector<Tracker::AnimationDataContainer> containers) {
    auto* t = world.Make<Tracker>("Unlocks");
    t->animationDataContainers = std::move(containers);
    world.Step();
    return t;
  }
  std::string Stored(const std::string& key) { return world.store().Describe(key).value_or("<none>"); }

  World world;
};

TEST_F(UnlockTest, FirstScanStoresTheFlagAndTheNameAndSavesASecondChangesNothing) {
  Tracker* t = Make({Container("Fox", {{"T", 2}})});
  t->OnObjectTrackEvent("T");
  EXPECT_EQ(world.store().GetInt("AniamtionSave_Fox_2", 0), 1);
  EXPECT_EQ(world.store().GetString("AniamtionSave_Fox"), "T");
  // Checked straight after the event, with no step between, so the save has to happen inside the
  // call.
  EXPECT_FALSE(world.store().HasUnsavedChanges());
  EXPECT_EQ(world.store().Keys(), (std::vector<std::string>{"AniamtionSave_Fox", "AniamtionSave_Fox_2"}));

  t->OnObjectTrackEvent("T");
  EXPECT_FALSE(world.store().HasUnsavedChanges());
  EXPECT_EQ(t->animationDataContainers[0].scanedNames, std::vector<std::string>{"T"});
}

TEST_F(UnlockTest, OneScanUnlocksEveryMascotThatListsTheName) {
  // Bear's only entry sits at position 0 but has id 3, which shows that the key suffix is the id
  // and not the position.
  Tracker* t = Make({Container("Fox", {{"Other", 0}, {"Toy", 1}}), Container("Bear", {{"Toy", 3}})});
  t->OnObjectTrackEvent("Toy");
  EXPECT_EQ(Stored("AniamtionSave_Fox_1"), "1");
  EXPECT_EQ(Stored("AniamtionSave_Bear_3"), "1");
  EXPECT_EQ(Stored("AniamtionSave_Fox_0"), "<none>");
}

TEST_F(UnlockTest, TwoEntriesOfOneNameUnlockOnlyTheFirst) {
  Tracker* t = Make({Container("Fox", {{"Toy", 0}, {"Toy", 1}})});
  t->OnObjectTrackEvent("Toy");
  EXPECT_EQ(Stored("AniamtionSave_Fox_0"), "1");
  EXPECT_EQ(Stored("AniamtionSave_Fox_1"), "<none>");
}

TEST_F(UnlockTest, OtherLetterCaseUnlocksAndIsRecordedAgainOnEveryScan) {
  // Matching ignores letter case, but the check for an already recorded name does not. "FOXTOY"
  // therefore matches both entries and adds "FoxToy" twice, and a second scan makes it four.
  Tracker* t = Make({Container("Fox", {{"FoxToy", 0}, {"FoxToy", 1}})});
  t->OnObjectTrackEvent("FOXTOY");
  // The recorded name is the configured one, so the scanned spelling never matches it.
  EXPECT_EQ(Stored("AniamtionSave_Fox"), "FoxToy;FoxToy");
  EXPECT_EQ(Stored("AniamtionSave_Fox_1"), "1");
  t->OnObjectTrackEvent("foxtoy");
  EXPECT_EQ(Stored("AniamtionSave_Fox"), "FoxToy;FoxToy;FoxToy;FoxToy");

  Tracker* next = Make({Container("Fox", {})});  // loading keeps one copy
  EXPECT_EQ(next->animationDataContainers[0].scanedNames, std::vector<std::string>{"FoxToy"});
}

TEST_F(UnlockTest, LetterCaseIsIgnoredForPolishLettersToo) {
  Tracker* t = Make({Container("Turtle", {{"Żółw", 0}}), Container("Lion", {{"ŁOŚ ĄĘ", 1}})});
  t->OnObjectTrackEvent("ŻÓŁWIK");  // a longer name is another name
  EXPECT_TRUE(world.store().Keys().empty());
  t->OnObjectTrackEvent("ŻÓŁW");
  t->OnObjectTrackEvent("łoś ąę");
  EXPECT_EQ(Stored("AniamtionSave_Turtle_0"), "1");
  EXPECT_EQ(Stored("AniamtionSave_Lion_1"), "1");
  EXPECT_EQ(Stored("AniamtionSave_Turtle"), "Żółw");
}

TEST_F(UnlockTest, UnknownNamesChangeNothing) {
  Tracker* t = Make({Container("Fox", {{"Toy", 0}})});
  t->OnObjectTrackEvent("Toys");
  t->OnObjectTrackEvent("");
  EXPECT_TRUE(world.store().Keys().empty());
}

TEST_F(UnlockTest, LoadingSkipsEmptyPartsRepeatsAndValuesOfTheWrongKind) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {";;A;;B;", {"A", "B"}},
      {"A;B;A", {"A", "B"}},
      {";", {}},
      {"", {}},
      {"a;A", {"a", "A"}},
  };
  for (const auto& [stored, expected] : cases) {
    SCOPED_TRACE(stored);
    world.store().SetString("AniamtionSave_Fox", stored);
    Tracker* t = Make({Container("Fox", {})});
    EXPECT_EQ(t->animationDataContainers[0].scanedNames, expected);
  }
  // An int under the list key loads as no names; it is not turned into the text "7".
  world.store().SetInt("AniamtionSave_Fox", 7);
  EXPECT_TRUE(Make({Container("Fox", {})})->animationDataContainers[0].scanedNames.empty());
}

TEST_F(UnlockTest, ALoadedNameIsNotUnlockedAgain) {
  // The recorded list alone blocks the unlock: the flag for id 4 was never stored, yet the scan
  // still does not write it.
  world.store().SetString("AniamtionSave_Fox", "Toy");
  Tracker* t = Make({Container("Fox", {{"Toy", 4}})});
  t->OnObjectTrackEvent("Toy");
  EXPECT_EQ(Stored("AniamtionSave_Fox_4"), "<none>");
}

}  // namespace
}  // namespace bb
