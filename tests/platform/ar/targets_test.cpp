/*
 * Checks how image and object targets load into a tracker, are found, lost and unloaded, in a test
 * world advanced frame by frame. The fixture writes real files to a temporary folder, points the
 * world at it and adds one tracker of each kind. Image() and Model() then create a target, give it
 * a tracker and hook it to the shared recorder. A test changes the target's source before the
 * first world.Step(), since those settings are read at start-up, and the load result reaches the
 * recorder during that step. Sightings come from ReportFound on the target or from TrackingSystem
 * by object name.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "platform/ar/target.h"
#include "platform/ar/target_files.h"
#include "platform/ar/tracking_system.h"
#include "platform/ar/target_test_files.h"
#include "support/world.h"

namespace bb {
namespace {

using testing::TargetFiles;
using testing::World;

// What one target reported, in order.
struct Recorder {
  // Holds the four kinds of event in one list, so comparing the whole vector checks their order
  // and also that nothing extra fired. An unload of runtime id 7 reads "unload 7 True".
  std::vector<std::string> calls;
  // Filled whatever ok says, so its size counts reported load attempts, failed ones included.
  std::vector<LoadedTarget> loads;
  // The listeners capture this, so the recorder must stay at the same address while the target can
  // raise events. Assigning Recorder{} to it empties the vectors and leaves the listeners working.
  void Attach(TrackingTarget* t) {
    t->OnTargetFound.AddListener([this] { calls.push_back("found"); });
    t->OnTargetLost.AddListener([this] { calls.push_back("lost"); });
    t->OnTargetLoaded.AddListener([this](const LoadedTarget& lt, const bool& ok) {
      calls.push_back(std::string("load ") + (ok ? "True" : "False"));
      loads.push_back(lt);
    });
    t->OnTargetUnloaded.AddListener([this](const LoadedTarget& lt, const bool& ok) {
      calls.push_back("unload " + std::to_string(lt.runtimeId) + (ok ? " True" : " False"));
    });
  }
};

testing::WorldOptions With(const TargetFiles& files) {
  testing::WorldOptions o;
  o.folders = files.folders();
  return o;
}

class TargetTest : public ::testing::Test {
 protected:
  TargetTest() : world(With(files)) {
    imageTracker = world.Make<ImageTracker>("ImageTracker");
    objectTracker = world.Make<ObjectTracker>("ObjectTracker");
    files.Picture("BookScanTargets/page.png", 200, 100);
    files.Model("models/fox.obj");
    files.Text("models/box.mtl", "newmtl skin\n");
  }
  // Leaves the load to the next world.Step(). The object is called "Page" and the source "page":
  // TrackingSystem looks a target up by the first, loadedTarget()->name gives the second.
  ImageTarget* Image(const std::string& path = "BookScanTargets/page.png") {
    auto* t = world.Make<ImageTarget>("Page");
    t->source.path = path;
    t->source.name = "page";
    t->SetTracker(imageTracker);
    rec.Attach(t);
    return t;
  }
  ObjectTarget* Model() {
    auto* t = world.Make<ObjectTarget>("Fox");
    t->source.modelPath = "models/fox.obj";
    t->source.extraFilePaths = {"models/box.mtl"};
    t->SetTracker(objectTracker);
    rec.Attach(t);
    return t;
  }

  // Declared before world because members are built in this order and With(files) reads the folder
  // paths while world is constructed. Destruction runs the other way, so the folder is deleted
  // after the world has gone.
  TargetFiles files;
  World world;
  ImageTracker* imageTracker = nullptr;
  ObjectTracker* objectTracker = nullptr;
  Recorder rec;
};

// The picture is 200 by 100, so the aspect ratio is 2. The scale of 0.4 becomes the width, and the
// height is 0.4 / 2 = 0.2.
TEST_F(TargetTest, ImageTargetLoadsAtTheEndOfItsFirstFrameWithPictureAspectAndSize) {
  ImageTarget* t = Image();
  t->source.scale = 0.4f;
  EXPECT_FALSE(t->IsLoaded());
  world.Step();
  ASSERT_EQ(rec.calls, std::vector<std::string>{"load True"});
  ASSERT_TRUE(t->IsLoaded());
  EXPECT_EQ(t->loadedTarget()->name, "page");
  EXPECT_FLOAT_EQ(t->loadedTarget()->aspectRatio, 2.f);
  EXPECT_EQ(rec.loads[0].runtimeId, t->loadedTarget()->runtimeId);
  EXPECT_FLOAT_EQ(t->size.x, 0.4f);
  EXPECT_FLOAT_EQ(t->size.y, 0.2f);
  EXPECT_EQ(imageTracker->loadedCount(), 1);
}

TEST_F(TargetTest, ObjectTargetLoadsAParsedModelWithItsExtraFiles) {
  ObjectTarget* t = Model();
  t->source.name.clear();  // falls back to the object's name
  world.Step();
  ASSERT_EQ(rec.calls, std::vector<std::string>{"load True"});
  EXPECT_EQ(t->loadedTarget()->name, "Fox");
  EXPECT_FLOAT_EQ(t->loadedTarget()->aspectRatio, 2.f);
  EXPECT_EQ(objectTracker->loadedCount(), 1);
}

// The first step passes start-up with no tracker. Setting one later queues a load for the next
// step, which is why a listener attached after SetTracker still hears the result.
TEST_F(TargetTest, TrackerSetAndSubscriberAddedInTheSameFrameAfterStartUpStillHearTheLoad) {
  auto* t = world.Make<ImageTarget>("Late");
  t->source.path = "BookScanTargets/page.png";
  world.Step();  // started without a tracker: nothing to load into
  EXPECT_FALSE(t->IsLoaded());
  t->SetTracker(imageTracker);
  rec.Attach(t);
  world.Step();
  EXPECT_EQ(rec.calls, std::vector<std::string>{"load True"});
}

TEST_F(TargetTest, SourceSettingsAreReadAtStartUpOnly) {
  ImageTarget* t = Image();
  t->source.path = "BookScanTargets/none.png";  // same frame as the component was added: used
  world.Step();
  EXPECT_FALSE(t->IsLoaded());
  // Disabling and enabling brings a second load attempt without a second start-up. After a failed
  // load, disabling reports neither lost nor unload, as the final list shows.
  t->DisableTracking();
  t->source.path = "BookScanTargets/page.png";  // after start-up: not read again
  t->EnableTracking();
  world.Step();
  EXPECT_FALSE(t->IsLoaded());
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"load False", "load False"}));
}

TEST_F(TargetTest, AbsolutePathsResolveAsGiven) {
  const auto absolute = files.Picture("elsewhere/abs.png", 10, 10);
  ImageTarget* t = Image(absolute.string());
  t->source.pathType = static_cast<int>(TargetPathKind::Absolute);
  world.Step();
  EXPECT_TRUE(t->IsLoaded());
}

// models/.. leads back to the content folder and ./ changes nothing, which leaves
// BookScanTargets/page.png. What counts is where the path ends, not whether it contains "..".
TEST_F(TargetTest, PackagedPathsMayWindAboutInsideTheContentFolder) {
  ImageTarget* t = Image("models/../BookScanTargets/./page.png");
  world.Step();
  EXPECT_TRUE(t->IsLoaded());
}

// Each broken source reports False through the load callback and a warning naming the target.
TEST_F(TargetTest, BrokenSourcesFailToLoadAndCannotBeFound) {
  files.Text("BookScanTargets/notes.png", "not a picture at all");
  files.Text("models/broken.obj", "v 0 0 0\nf 0 7 9\n");
  files.Text("models/empty.obj", "# nothing here\n");
  // The climbing cases end at this file: BookScanTargets/../../outside.png goes down one folder
  // and up two. As the file exists, their failure can't be put down to a missing file.
  files.Picture("../outside.png", 10, 10);  // beside the content folder
  // One of the two functions is set and the other is null; the loop chooses the kind of target
  // from that. The function spoils a target that would otherwise load.
  struct Case {
    const char* what;
    std::function<void(ImageTarget*)> image;
    std::function<void(ObjectTarget*)> model;
  };
  const std::vector<Case> cases = {
      {"missing picture", [](ImageTarget* t) { t->source.path = "BookScanTargets/none.png"; }, nullptr},
      {"text posing as picture", [](ImageTarget* t) { t->source.path = "BookScanTargets/notes.png"; }, nullptr},
      {"empty path", [](ImageTarget* t) { t->source.path.clear(); }, nullptr},
      {"no-path kind", [](ImageTarget* t) { t->source.pathType = 2; }, nullptr},
      {"unknown path kind", [](ImageTarget* t) { t->source.pathType = 9; }, nullptr},
      // A packaged path must stay in the content folder, even when the file it names exists.
      {"rooted packaged path",
       [this](ImageTarget* t) { t->source.path = (files.root() / "outside.png").string(); }, nullptr},
      {"packaged path climbing out",
       [](ImageTarget* t) { t->source.path = "BookScanTargets/../../outside.png"; }, nullptr},
      {"packaged extra file climbing out", nullptr,
       [](ObjectTarget* t) { t->source.extraFilePaths.push_back("../outside.png"); }},
      {"unknown source kind", [](ImageTarget* t) { t->source.dataSourceType = 5; }, nullptr},
      {"missing data file",
       [](ImageTarget* t) {
         t->source.dataSourceType = 1;
         t->source.path = "BookScanTargets/none.dat";
       },
       nullptr},
      {"missing model", nullptr, [](ObjectTarget* t) { t->source.modelPath = "models/none.obj"; }},
      {"unparsable model", nullptr, [](ObjectTarget* t) { t->source.modelPath = "models/broken.obj"; }},
      {"model without vertices", nullptr, [](ObjectTarget* t) { t->source.modelPath = "models/empty.obj"; }},
      {"picture as model", nullptr,
       [](ObjectTarget* t) { t->source.modelPath = "BookScanTargets/page.png"; }},
      {"missing extra file", nullptr,
       [](ObjectTarget* t) { t->source.extraFilePaths.push_back("models/fox.png"); }},
      {"unknown model kind", nullptr, [](ObjectTarget* t) { t->source.dataSourceType = 3; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rec = Recorder{};
    // Without this the warnings of earlier cases would still be counted, and the check for exactly
    // one line would fail from the second case on.
    world.ClearLog();
    TrackingTarget* target = nullptr;
    if (c.image) {
      ImageTarget* t = Image();
      c.image(t);
      target = t;
    } else {
      ObjectTarget* t = Model();
      c.model(t);
      target = t;
    }
    world.Step();
    EXPECT_EQ(rec.calls, std::vector<std::string>{"load False"});
    EXPECT_FALSE(target->IsLoaded());
    ASSERT_EQ(world.Lines().size(), 1u);
    EXPECT_NE(world.Lines()[0].find("could not be loaded"), std::string::npos) << world.Lines()[0];
    std::string reason;
    EXPECT_FALSE(target->ReportFound(reason));
    // Takes the failed target out of the scene at once, so it can't send events to rec or write to
    // the log during the next case.
    world.engine().DestroyImmediate(&target->object());
  }
  EXPECT_EQ(imageTracker->loadedCount(), 0);
  EXPECT_EQ(objectTracker->loadedCount(), 0);
}

TEST_F(TargetTest, ReadyMadeSourcesNeedNoFiles) {
  ImageTarget* image = Image("");
  image->source.dataSourceType = static_cast<int>(ImageSourceKind::ReadyMade);
  ObjectTarget* model = Model();
  model->source.dataSourceType = static_cast<int>(ObjectSourceKind::ReadyMade);
  model->source.modelPath.clear();
  world.Step();
  EXPECT_TRUE(image->IsLoaded());
  EXPECT_TRUE(model->IsLoaded());
}

// Mascot is a child of the target, so its activeInHierarchy() follows the target's own active
// flag. The target is visible until start-up hides it, then found shows it and lost hides it
// again. The lookup by name has to reach inactive objects, or a hidden target could not be found.
TEST_F(TargetTest, DisplayRuleHidesFromStartUpUntilFoundAndAgainWhenLost) {
  ObjectTarget* t = Model();
  SceneObject* mascot = world.Create("Mascot", &t->object());
  EXPECT_TRUE(mascot->activeInHierarchy());
  world.Step();
  EXPECT_FALSE(t->object().activeSelf());
  EXPECT_FALSE(mascot->activeInHierarchy());

  std::string error;
  ASSERT_TRUE(TrackingSystem::Find(world.engine(), "Fox", error)) << error;
  EXPECT_TRUE(mascot->activeInHierarchy());
  EXPECT_TRUE(t->IsTracked());
  world.Step();  // tracked while its object is active again: nothing changes
  ASSERT_TRUE(TrackingSystem::Lose(world.engine(), "Fox", error)) << error;
  EXPECT_FALSE(mascot->activeInHierarchy());
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"load True", "found", "lost"}));
  // Found again while hidden: the inactive target is still tracked.
  ASSERT_TRUE(TrackingSystem::Find(world.engine(), "Fox", error)) << error;
  EXPECT_TRUE(mascot->activeInHierarchy());
}

TEST_F(TargetTest, TargetsWithoutTheDisplayRuleStayActive) {
  ImageTarget* t = Image();
  t->hideWhenNotTracked = false;
  world.Step();
  EXPECT_TRUE(t->object().activeSelf());
  std::string error;
  ASSERT_TRUE(TrackingSystem::Find(world.engine(), "Page", error));
  ASSERT_TRUE(TrackingSystem::Lose(world.engine(), "Page", error));
  EXPECT_TRUE(t->object().activeSelf());
}

// Of the six requests one succeeds, so the recorder ends with a single "found" after the load. A
// refused request raises no event and explains itself through error alone.
TEST_F(TargetTest, SimulatedTrackerRefusesWhatARealOneCouldNotReport) {
  Image();
  world.Create("Plain");
  std::string error;
  EXPECT_FALSE(TrackingSystem::Find(world.engine(), "Page", error));  // not loaded yet
  EXPECT_NE(error.find("not loaded"), std::string::npos) << error;
  world.Step();
  EXPECT_FALSE(TrackingSystem::Lose(world.engine(), "Page", error));
  EXPECT_NE(error.find("not tracked"), std::string::npos) << error;
  EXPECT_TRUE(TrackingSystem::Find(world.engine(), "Page", error));
  EXPECT_FALSE(TrackingSystem::Find(world.engine(), "Page", error));
  EXPECT_NE(error.find("already tracked"), std::string::npos) << error;
  EXPECT_FALSE(TrackingSystem::Find(world.engine(), "Nowhere", error));
  EXPECT_NE(error.find("no scene object"), std::string::npos) << error;
  EXPECT_FALSE(TrackingSystem::Find(world.engine(), "Plain", error));
  EXPECT_NE(error.find("no image or object target"), std::string::npos) << error;
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"load True", "found"}));
}

TEST_F(TargetTest, DisablingTrackingLosesUnloadsAndDetachesAndEnablingLoadsAgainWithANewId) {
  ImageTarget* t = Image();
  world.Step();
  // Read now because DisableTracking drops the loaded target; the expected unload text and the
  // comparison with the new id both need it.
  const int firstId = t->loadedTarget()->runtimeId;
  std::string error;
  ASSERT_TRUE(t->ReportFound(error));
  t->DisableTracking();
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"load True", "found", "lost",
                                                 "unload " + std::to_string(firstId) + " True"}));
  EXPECT_FALSE(t->tracker);
  EXPECT_FALSE(t->IsLoaded());
  EXPECT_EQ(imageTracker->loadedCount(), 0);
  EXPECT_FALSE(t->object().activeSelf());

  t->EnableTracking();
  world.Step();
  // DisableTracking cleared this field, yet the target remembers which tracker it had:
  // EnableTracking puts it back without another SetTracker.
  EXPECT_EQ(t->tracker.get(), imageTracker);
  ASSERT_TRUE(t->IsLoaded());
  EXPECT_NE(t->loadedTarget()->runtimeId, firstId);
  t->EnableTracking();  // already loaded: nothing more
  world.Step();
  EXPECT_EQ(rec.loads.size(), 2u);
}

TEST_F(TargetTest, DisablingBeforeStartUpLeavesNothingToLoadUntilATrackerIsSetAgain) {
  ImageTarget* t = Image();
  t->DisableTracking();
  world.Step();
  EXPECT_TRUE(rec.calls.empty());
  // Setting the tracker is enough to bring the load back; EnableTracking isn't needed here.
  t->SetTracker(imageTracker);
  world.Step();
  EXPECT_EQ(rec.calls, std::vector<std::string>{"load True"});
}

TEST_F(TargetTest, DisablingWhileTheLoadWaitsCancelsIt) {
  ImageTarget* t = Image();
  world.Step();
  t->DisableTracking();
  // Queues a second load, which the next line withdraws before a step can carry it out. The one
  // entry in loads comes from the first step.
  t->EnableTracking();
  t->DisableTracking();
  world.Step();
  EXPECT_FALSE(t->IsLoaded());
  ASSERT_EQ(rec.loads.size(), 1u);
}

TEST_F(TargetTest, MovingToAnotherTrackerUnloadsFromTheOldOne) {
  ImageTarget* t = Image();
  auto* other = world.Make<ImageTracker>("Other");
  world.Step();
  t->SetTracker(other);
  world.Step();
  EXPECT_EQ(imageTracker->loadedCount(), 0);
  EXPECT_EQ(other->loadedCount(), 1);
  ASSERT_EQ(rec.loads.size(), 2u);
  // Entry 0 is the first load, so the unload at index 1 comes before the second load is reported.
  EXPECT_EQ(rec.calls[1], "unload " + std::to_string(rec.loads[0].runtimeId) + " True");
}

TEST_F(TargetTest, RuntimeIdsAreUniqueAcrossTargetsAndLoads) {
  Image();
  Model();
  auto* broken = world.Make<ImageTarget>("Broken");  // a failed load takes an id too
  broken->SetTracker(imageTracker);
  rec.Attach(broken);
  world.Step();
  std::set<int> ids;
  for (const auto& lt : rec.loads) ids.insert(lt.runtimeId);
  // A repeated id would shrink the set below three.
  EXPECT_EQ(ids.size(), 3u);
  EXPECT_FALSE(ids.count(0));
}

// The tracker goes while its target is in view: the next update reports the target lost.
TEST_F(TargetTest, ATargetInViewIsLostWhenItsTrackerIsDestroyed) {
  ObjectTarget* t = Model();
  world.Step();
  std::string error;
  ASSERT_TRUE(t->ReportFound(error)) << error;
  // Drops the load and found entries, leaving what the loss of the tracker causes. That is "lost"
  // alone: no unload is reported when the tracker itself has gone.
  rec.calls.clear();
  world.engine().Destroy(&objectTracker->object());
  world.Step(2);  // gone at the end of the first frame, noticed by the second one's update
  EXPECT_EQ(rec.calls, std::vector<std::string>{"lost"});
  EXPECT_FALSE(t->IsTracked());
  EXPECT_FALSE(t->IsLoaded());
  EXPECT_FALSE(t->object().activeSelf());
  world.Step();
  EXPECT_EQ(rec.calls.size(), 1u);
}

TEST_F(TargetTest, ADestroyedTrackerOrTargetEndsTracking) {
  ObjectTarget* t = Model();
  ImageTarget* waiting = Image();
  world.Step();
  // Immediate, so ReportFound is called before the target has had an update in which to notice the
  // loss. The refusal therefore can't rely on that update.
  world.engine().DestroyImmediate(&objectTracker->object());
  std::string error;
  EXPECT_FALSE(t->ReportFound(error));
  EXPECT_NE(error.find("tracker"), std::string::npos);

  world.Step();
  // Clearing the tracker takes out the target loaded in the first step, and setting it again
  // queues a new load. The object is destroyed before that load runs, so the final count of 0
  // covers both the unload and the dropped load.
  waiting->SetTracker(nullptr);
  waiting->SetTracker(imageTracker);
  world.engine().DestroyImmediate(&waiting->object());  // its load was waiting
  world.Step();
  EXPECT_EQ(imageTracker->loadedCount(), 0);
}

}  // namespace
}  // namespace bb
