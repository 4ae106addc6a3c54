/*
 * Runs a toy scan scene on picture and model files made for the test, and checks which targets
 * load, what is logged and which names the controller raises. The fixture wires trackers, a
 * controller and the group "Fox" by hand; the first world step starts the controller, which gives
 * the targets their trackers, and tests then force targets found or lost through TrackingSystem.
 * Events are recorded with the number of log lines at that moment, which shows whether the log or
 * the event came first. Further tests cover targets built from data assets, the records' defaults
 * and the controller's panels.
 */
#include "scanning/toy_scan_controller.h"

#include <gtest/gtest.h>

#include "platform/ar/target_test_files.h"
#include "platform/ar/tracking_system.h"
#include "scanning/scan_target_data.h"
#include "support/world.h"

namespace bb {
namespace {

using testing::TargetFiles;
using testing::World;

// The folders go in through the options, so they have to be known before the world is constructed.
testing::WorldOptions With(const TargetFiles& files) {
  testing::WorldOptions o;
  o.folders = files.folders();
  return o;
}

// A scan scene: two trackers, a controller and one toy group with an image and an object target.
class ScanSceneTest : public ::testing::Test {
 protected:
  ScanSceneTest() : world(With(files)) {
    // The picture is twice as wide as high, which is why the load lines expect a size of (0.1,
    // 0.05).
    files.Picture("BookScanTargets/page.png", 200, 100);
    files.Model("models/fox.obj");
    imageTracker = world.Make<ImageTracker>("ImageTracker");
    objectTracker = world.Make<ObjectTracker>("ObjectTracker");
    controller = world.Make<ToyScanController>("Scan");
    controller->imageTracker = imageTracker;
    controller->objectTracker = objectTracker;

    fox = world.Make<ToyScanTarget>("Fox");
    fox->toyName = "Fox";
    page = world.Make<ImageTarget>("Page", &fox->object());
    page->source.path = "BookScanTargets/page.png";
    page->source.name = "page";
    toy = world.Make<ObjectTarget>("Toy", &fox->object());
    toy->source.modelPath = "models/fox.obj";
    toy->source.name = "fox_toy";
    fox->AddImageTargetController(page);
    fox->AddObjectTargetController(toy);
    // All this wiring is done before any step, because the controller attaches the listed targets
    // when it starts.
    controller->targets.emplace_back(fox);

    // Builds a listener that writes entries such as "object Fox after 1 lines". The label is kept
    // as a bare pointer, which holds only because the callers pass string literals.
    auto note = [this](const char* what) {
      return [this, what](const std::string& name) {
        events.push_back(std::string(what) + " " + name + " after " + std::to_string(world.Lines().size()) +
                         " lines");
      };
    };
    controller->OnImageTrackingStart().AddListener(note("image"));
    controller->OnObjectTrackingStart().AddListener(note("object"));
    controller->OnTrackingLost().AddListener(note("lost"));
  }

  // Gives an empty string on success and the error otherwise, so a failed comparison with ""
  // prints the reason.
  std::string Found(const std::string& path) {
    std::string error;
    return TrackingSystem::Find(world.engine(), path, error) ? "" : error;
  }
  std::string Lost(const std::string& path) {
    std::string error;
    return TrackingSystem::Lose(world.engine(), path, error) ? "" : error;
  }

  // Must stay declared before the world: members are initialised in this order, and the world's
  // options are read from the files.
  TargetFiles files;
  World world;
  ImageTracker* imageTracker = nullptr;
  ObjectTracker* objectTracker = nullptr;
  ToyScanController* controller = nullptr;
  ToyScanTarget* fox = nullptr;
  ImageTarget* page = nullptr;
  ObjectTarget* toy = nullptr;
  std::vector<std::string> events;
};

TEST_F(ScanSceneTest, StartUpAttachesTargetsAndLogsTheirLoads) {
  EXPECT_FALSE(controller->isInitialized);
  world.Step();
  EXPECT_TRUE(controller->isInitialized);
  EXPECT_EQ(page->tracker.get(), imageTracker);
  EXPECT_EQ(toy->tracker.get(), objectTracker);
  // The ids are read from the loaded targets, so the expected lines do not depend on how ids are
  // handed out.
  const int pageId = page->loadedTarget()->runtimeId, toyId = toy->loadedTarget()->runtimeId;
  // The image comes first because images are attached before objects. Only an image's line carries
  // a size.
  EXPECT_EQ(world.Lines(), (std::vector<std::string>{
                               "Load target {id = " + std::to_string(pageId) +
                                   ", name = page, size = (0.1, 0.05)} into ImageTracker => True",
                               "Load target {id = " + std::to_string(toyId) + ", name = fox_toy} into ObjectTracker => True",
                           }));
}

TEST_F(ScanSceneTest, FoundLogsThenRaisesAndLostRaisesThenLogsWithTheGroupName) {
  world.Step();
  // Drops the two load lines of the start-up, so the line counts in the events begin at zero.
  world.ClearLog();
  const std::string toyId = std::to_string(toy->loadedTarget()->runtimeId);
  const std::string pageId = std::to_string(page->loadedTarget()->runtimeId);
  EXPECT_EQ(Found("Fox/Toy"), "");
  EXPECT_EQ(Lost("Fox/Toy"), "");
  EXPECT_EQ(Found("Fox/Page"), "");
  EXPECT_EQ(world.Lines(), (std::vector<std::string>{
                               "Found target {id = " + toyId + ", name = fox_toy}",
                               "Lost target {id = " + toyId + ", name = fox_toy}",
                               "Found target {id = " + pageId + ", name = page}",
                           }));
  EXPECT_EQ(events, (std::vector<std::string>{"object Fox after 1 lines", "lost Fox after 1 lines",
                                              "image Fox after 3 lines"}));
}

TEST_F(ScanSceneTest, FailedLoadIsOnlyLoggedWithFalse) {
  // Changed before the first step, since the model is read when the controller starts.
  toy->source.modelPath = "models/missing.obj";
  world.Step();
  // Images are attached first, so the page takes the first id and the toy the second.
  EXPECT_TRUE(world.Logged("Load target {id = 2, name = fox_toy} into ObjectTracker => False"))
      << ::testing::PrintToString(world.Lines());
  // A target that did not load cannot be found, so the attempt gives an error and no event is
  // raised.
  EXPECT_NE(Found("Fox/Toy"), "");
  EXPECT_TRUE(events.empty());
}

TEST_F(ScanSceneTest, DisablingPausesImageTrackingOnlyAndEnablingLoadsTheImagesAgain) {
  world.Step();
  const int firstPageId = page->loadedTarget()->runtimeId;
  ASSERT_EQ(Found("Fox/Page"), "");
  ASSERT_EQ(Found("Fox/Toy"), "");
  world.ClearLog();
  events.clear();
  // Works at once, without a step: the page gives up its tracker and is unloaded, while the toy
  // stays loaded and tracked.
  controller->SetEnabled(false);
  EXPECT_FALSE(page->tracker);
  EXPECT_FALSE(page->IsLoaded());
  EXPECT_TRUE(toy->IsLoaded());
  EXPECT_TRUE(toy->IsTracked());
  EXPECT_EQ(world.Lines(), (std::vector<std::string>{
                               "Lost target {id = " + std::to_string(firstPageId) + ", name = page}",
                               "Unload target {id = " + std::to_string(firstPageId) + ", name = page} => True",
                           }));
  // The event came on an empty log, so listeners hear of the loss before its line is written and
  // before the target is unloaded.
  EXPECT_EQ(events, std::vector<std::string>{"lost Fox after 0 lines"});
  // Object targets still raise while the controller is disabled.
  ASSERT_EQ(Lost("Fox/Toy"), "");
  // The two lines are the page's "Lost" and "Unload"; the toy's own line follows its event.
  EXPECT_EQ(events.back(), "lost Fox after 2 lines");

  controller->SetEnabled(true);
  world.Step();
  ASSERT_TRUE(page->IsLoaded());
  // Loading again gives a new id, so an id kept from before the disabling no longer names this
  // target.
  EXPECT_NE(page->loadedTarget()->runtimeId, firstPageId);
  EXPECT_TRUE(world.Logged("Load target {id = " + std::to_string(page->loadedTarget()->runtimeId) +
                           ", name = page, size = (0.1, 0.05)} into ImageTracker => True"));
}

TEST_F(ScanSceneTest, DisablingBeforeStartUpStillDetachesTheImageTargets) {
  // Set by hand, because the controller has not started and so has not attached anything yet.
  page->SetTracker(imageTracker);
  controller->SetEnabled(false);
  EXPECT_FALSE(page->tracker);
  world.Step();
  EXPECT_FALSE(controller->isInitialized);  // a disabled component does not start
  EXPECT_FALSE(page->IsLoaded());
  controller->SetEnabled(true);  // first enabling after nothing was bound: nothing to load again
  // Still empty after the enabling; the page gets its tracker from the start-up in the step below.
  EXPECT_FALSE(page->tracker);
  world.Step();
  EXPECT_TRUE(controller->isInitialized);
  EXPECT_TRUE(page->IsLoaded());
}

TEST_F(ScanSceneTest, AbsentListEntriesAreSkipped) {
  auto* gone = world.Make<ImageTarget>("Gone", &fox->object());
  // The absent entries stand before the good ones, so a loop that stopped at the first gap, and
  // did not skip it, would leave the page unloaded.
  fox->imageTargets.insert(fox->imageTargets.begin(), Ref<ImageTarget>(gone));
  fox->objectTargets.emplace_back(nullptr);
  controller->targets.insert(controller->targets.begin(), Ref<ToyScanTarget>());
  // Destroys the object now and not at the end of the frame, so the list already holds a dead
  // reference when the controller starts.
  world.engine().DestroyImmediate(&gone->object());
  world.Step();
  EXPECT_TRUE(page->IsLoaded());
  EXPECT_TRUE(toy->IsLoaded());
  // Both directions walk the same lists again. There is nothing to compare; the calls only have to
  // get past the absent entries.
  controller->SetEnabled(false);
  controller->SetEnabled(true);
}

TEST_F(ScanSceneTest, MissingTrackersLeaveTargetsWithTheirOwnAndSayWhy) {
  controller->imageTracker.reset();
  auto* own = world.Make<ImageTracker>("OwnTracker");
  // Given before the start, so the test can tell a tracker that was kept from one that was never
  // set.
  page->SetTracker(own);
  world.Step();
  EXPECT_EQ(page->tracker.get(), own);
  EXPECT_TRUE(world.Logged("ToyScanController 'Scan': no image tracker is set; 'Fox/Page' keeps its own tracker"));
  EXPECT_TRUE(world.Logged("into OwnTracker => True"));
}

TEST_F(ScanSceneTest, TwoTargetsOfOneGroupRaiseTheSameName) {
  auto* second = world.Make<ImageTarget>("Page2", &fox->object());
  // The source gets no name here, and the event still says "Fox": the raised name is the group's,
  // not the target's.
  second->source.path = "BookScanTargets/page.png";
  fox->AddImageTargetController(second);
  world.Step();
  ASSERT_EQ(Found("Fox/Page"), "");
  ASSERT_EQ(Found("Fox/Page2"), "");
  // Nine characters cover "image Fox" and leave out the line count, which differs between the two
  // events.
  EXPECT_EQ(events[0].substr(0, 9), "image Fox");
  EXPECT_EQ(events[1].substr(0, 9), "image Fox");
}

// ---- Targets built from data assets ---------------------------------------------------------

std::shared_ptr<GenericToyScanDataHolder> Asset(const std::string& name, const std::string& objPath,
                                                std::vector<std::string> images) {
  // A derived holder returned through its base pointer, the type in which the controller's list
  // takes its assets.
  auto holder = std::make_shared<FoxToyScanDataHolder>();
  holder->toyName = name;
  holder->objectTargetData.objPath = objPath;
  holder->objectTargetData.extraFilePaths = {"models/fox.obj"};
  for (auto& path : images) {
    ImageTargetData entry;
    entry.path = path;
    // Differs from the default of 0.1, so a loaded width of 0.5 can only come from the asset.
    entry.scale = 0.5f;
    holder->imageTargetData.push_back(entry);
  }
  return holder;
}

std::vector<std::string> ChildNames(const SceneObject* o) {
  std::vector<std::string> names;
  for (const auto& c : o->children()) names.push_back(c->name());
  return names;
}

TEST_F(ScanSceneTest, DynamicTargetsAreNamedInOrderLoadFromTheirAssetsAndRaiseTheToyName) {
  world.Step();
  world.ClearLog();
  // Covers a model with two images, images only, a model only, neither of them, and a null entry.
  controller->dataHolders = {
      Asset("Fox", "models/fox.obj", {"BookScanTargets/page.png", "BookScanTargets/page.png"}),
      Asset("Book", "", {"BookScanTargets/page.png"}),
      Asset("ModelOnly", "models/fox.obj", {}),
      Asset("Nothing", "", {}),
      nullptr,
  };
  controller->CreateTargetsDynamically();
  const SceneObject& root = controller->object();
  // The null entry leaves no child, but an asset without any data still gets its own empty group.
  EXPECT_EQ(ChildNames(&root), (std::vector<std::string>{"Fox", "Book", "ModelOnly", "Nothing"}));
  // The object target is created before the images, and image numbers count from 0 within each
  // toy, so two equal paths still give two distinct names.
  EXPECT_EQ(ChildNames(root.Find("Fox")),
            (std::vector<std::string>{"ObjectTarget-Fox-Object", "ImageTarget-Fox-Image-0", "ImageTarget-Fox-Image-1"}));
  EXPECT_EQ(ChildNames(root.Find("Book")), std::vector<std::string>{"ImageTarget-Book-Image-0"});
  EXPECT_EQ(ChildNames(root.Find("ModelOnly")), std::vector<std::string>{"ObjectTarget-ModelOnly-Object"});
  EXPECT_TRUE(root.Find("Nothing")->children().empty());

  auto* group = root.Find("Fox")->GetComponent<ToyScanTarget>();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->toyName, "Fox");
  ASSERT_EQ(group->imageTargets.size(), 2u);
  ASSERT_EQ(group->objectTargets.size(), 1u);
  EXPECT_EQ(controller->targets.size(), 1u);  // not added: enabling and disabling do not reach them
  ObjectTarget* model = group->objectTargets[0].get();
  EXPECT_EQ(model->source.extraFilePaths, std::vector<std::string>{"models/fox.obj"});
  // The tracker is set as soon as the target is built; the load itself is checked after the next
  // step.
  EXPECT_EQ(model->tracker.get(), objectTracker);

  world.Step();
  EXPECT_TRUE(model->IsLoaded());
  EXPECT_FLOAT_EQ(group->imageTargets[1]->size.x, 0.5f);
  // A built model target is logged under the toy's name, not under its object's name
  // "ObjectTarget-Fox-Object".
  EXPECT_TRUE(world.Logged("Load target {id = " + std::to_string(model->loadedTarget()->runtimeId) +
                           ", name = Fox} into ObjectTracker => True"));
  EXPECT_FALSE(model->object().activeSelf());  // the display rule holds for built targets
  // The path begins at "Scan" because the built groups are children of the controller's own
  // object.
  ASSERT_EQ(Found("Scan/Fox/ImageTarget-Fox-Image-1"), "");
  EXPECT_EQ(events.back(), "image Fox after " + std::to_string(world.Lines().size()) + " lines");
  controller->SetEnabled(false);
  // The controller's list still holds only the group made by hand, so disabling it passes by this
  // image.
  EXPECT_TRUE(group->imageTargets[1]->IsTracked());
}

TEST(BookScanTargetDataTest, AddPathPrefixPointsEveryPageAtTheBookAndRenamesIt) {
  // Runs once with three pages and once with none; the book must be renamed even when there is no
  // page to change.
  for (size_t entries : {3u, 0u}) {
    BookScanTargetDataHolder book;
    book.toyName = "old";
    book.imageTargetData.resize(entries);
    if (entries) book.imageTargetData[1].path = "x.png";
    book.AddPathPrefix();
    EXPECT_EQ(book.toyName, "book_4");
    ASSERT_EQ(book.imageTargetData.size(), entries);
    // Every page ends with the same path. The one that held "x.png" is overwritten, not extended,
    // so whatever path was there is lost.
    for (const auto& e : book.imageTargetData) EXPECT_EQ(e.path, "BookScanTargets/book_4.png");
  }
}

// A record filled in partly, as Asset does, keeps these values in the other fields, so a changed
// default reaches it as well.
TEST(ScanTargetDataTest, FreshRecordsCarryTheirDefaults) {
  const GenericToyScanDataHolder holder;
  EXPECT_TRUE(holder.toyName.empty());
  EXPECT_FALSE(holder.HasObjectTarget());
  EXPECT_EQ(holder.objectTargetData.dataSourceType, 0);
  EXPECT_EQ(holder.objectTargetData.ObjFileSourcePathType, 1);
  EXPECT_FLOAT_EQ(holder.objectTargetData.scale, 0.2f);
  EXPECT_TRUE(holder.imageTargetData.empty());
  const ImageTargetData image;
  EXPECT_EQ(image.dataSourceType, 0);
  EXPECT_EQ(image.pathType, 1);
  EXPECT_FLOAT_EQ(image.scale, 0.1f);
}

}  // namespace
}  // namespace bb

namespace bb {
namespace {

class PanelTest : public ::testing::Test {
 protected:
  PanelTest() {
    controller = world.Make<ToyScanController>("Scan");
    fact = world.Create("Fact");
    redirect = world.Create("Redirect");
    // Both panels start inactive, so an active one later proves that the controller opened it.
    fact->SetActive(false);
    redirect->SetActive(false);
    text = world.Make<Text>("Line", fact);
    controller->tipOfTheDay = fact;
    controller->redirectPopup = redirect;
    controller->message = text;
  }
  testing::World world;
  ToyScanController* controller = nullptr;
  SceneObject* fact = nullptr;
  SceneObject* redirect = nullptr;
  Text* text = nullptr;
};

TEST_F(PanelTest, TheFactPanelKeepsItsTextWhileItShows) {
  controller->ShowPopup("Fox");
  EXPECT_TRUE(fact->activeSelf());
  EXPECT_EQ(text->GetText(), "Interesting fact by - Fox");
  controller->ShowPopup("Bear");
  // The name "Bear" is dropped while the panel is open, not stored for later; it has to be passed
  // again after closing.
  EXPECT_EQ(text->GetText(), "Interesting fact by - Fox");
  controller->ClosePopup();
  EXPECT_FALSE(fact->activeSelf());
  controller->ShowPopup("Bear");
  EXPECT_EQ(text->GetText(), "Interesting fact by - Bear");
}

TEST_F(PanelTest, TheColouringPanelShowsForNamesAskingForItExactly) {
  // The name has to contain "redirect_to_coloring" in exactly this case and spelling. Text before
  // or after it does not matter, as the first row shows.
  for (const auto& [name, shows] : std::vector<std::pair<std::string, bool>>{
           {"book_redirect_to_coloring_2", true},
           {"redirect_to_coloring", true},
           {"book_Redirect_To_Coloring", false},
           {"redirect_to_colouring", false},
           {"", false}}) {
    SCOPED_TRACE(name);
    // Without this, the panel opened for an earlier name would still be active and the rows
    // expecting false would fail.
    controller->HideRedirectPopup();
    controller->ShowPopupIfNeeded(name);
    EXPECT_EQ(redirect->activeSelf(), shows);
  }
  // The direct call takes no name and opens the panel unconditionally.
  controller->ShowRedirectPopup();
  EXPECT_TRUE(redirect->activeSelf());
}

TEST_F(PanelTest, MissingPanelsAndTextAreSkippedWithALine) {
  controller->message.reset();
  controller->ShowPopup("Fox");
  // A missing text does not stop the panel from opening; only the writing is skipped.
  EXPECT_TRUE(fact->activeSelf());
  EXPECT_TRUE(world.Logged("ToyScanController 'Scan': no fact text (message) is set"));
  controller->tipOfTheDay.reset();
  controller->redirectPopup.reset();
  // From here on both panels are absent, so these calls have nothing to switch and must only log
  // and return.
  controller->ShowPopup("Fox");
  controller->ClosePopup();
  controller->ShowPopupIfNeeded("redirect_to_coloring");
  controller->HideRedirectPopup();
  EXPECT_TRUE(world.Logged("ToyScanController 'Scan': no fact panel (tipOfTheDay) is set"));
  EXPECT_TRUE(world.Logged("ToyScanController 'Scan': no colouring panel (redirectPopup) is set"));
}

}  // namespace
}  // namespace bb
