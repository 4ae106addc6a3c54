// The scan scene and the model viewer as shipped in content/, loaded through the content loader.

#include <gtest/gtest.h>

#include "models/animation_buttons.h"
#include "models/model_preview_controller.h"
#include "models/types.h"
#include "platform/ar/tracking_system.h"
#include "platform/ar/types.h"
#include "platform/input/types.h"
#include "platform/media_types/types.h"
#include "platform/ui/types.h"
#include "platform/ui/ui_view.h"
#include "platform/ui/widgets.h"
#include "scanning/scan_target_data.h"
#include "scanning/toy_scan_controller.h"
#include "scanning/types.h"
#include "support/content_world.h"

namespace bb {
namespace {

using testing::ContentWorld;

// Pairs a folder under the system's temp directory with the repository's content, so the tests
// load the real scene files.
testing::WorldOptions ShippedContent() {
  testing::WorldOptions o;
  o.folders = Folders::Under(std::filesystem::temp_directory_path() / "brombelki-models-content",
                             testing::RepositoryContent());
  return o;
}

// The scene files name their components by type, so the modules that supply those types are
// registered before a scene is loaded.
class ShippedContentTest : public ::testing::Test {
 protected:
  ShippedContentTest()
      : world({RegisterUiTypes, RegisterInputTypes, RegisterMediaTypes, RegisterArTypes, RegisterScanningTypes,
               RegisterModelsTypes},
              ShippedContent()) {}
  // Searches the log for the two wordings of a failed load and reports the first such line as a
  // test failure. An empty log passes too, so the callers also check that the expected load lines
  // were written.
  bool NoFailedLoads() {
    for (const auto& line : world.Lines())
      if (line.find("=> False") != std::string::npos || line.find("could not be loaded") != std::string::npos) {
        ADD_FAILURE() << line;
        return false;
      }
    return true;
  }
  ContentWorld world;
};

TEST_F(ShippedContentTest, TheRegistryHasNoLooseEnds) {
  // Comparing with an empty list instead of testing empty() makes a failure print the problems
  // themselves.
  EXPECT_EQ(world.registry().Problems(), std::vector<std::string>{});
}

TEST_F(ShippedContentTest, TheDataAssetKindsHaveTheirAuthoringEntriesAndDefaultNames) {
  const std::vector<std::pair<std::string, std::string>> entries = {
      {"ToyScan/Fox", "FoxToyScanDataHolder"},         {"ToyScan/Bear", "BearToyScanDataHolder"},
      {"ToyScan/Lion", "LionToyScanDataHolder"},       {"ToyScan/Giraffe", "GiraffeToyScanDataHolder"},
      {"ToyScan/Turtle", "TurtleToyScanDataHolder"},   {"ToyScan/Parrot", "ParrotToyScanDataHolder"},
      {"BookScanTarget", "BookScanTargetDataHolder"},  {"Button layout/LayoutData", "ButtonLayoutData"},
  };
  for (const auto& [entry, kind] : entries) {
    SCOPED_TRACE(entry);
    const TypeInfo* info = world.registry().FindMenuEntry(entry);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->name, kind);
    EXPECT_EQ(info->defaultAssetName, kind);
  }
  // The loop has found each listed entry, so equal counts mean that no further menu entry is
  // registered.
  EXPECT_EQ(world.registry().MenuEntries().size(), entries.size());
}

TEST_F(ShippedContentTest, ScanningTheFoxToyUnlocksItsAnimation) {
  ASSERT_TRUE(world.LoadSceneFile("ToyScan")) << world.error();
  world.Step(2);
  EXPECT_TRUE(NoFailedLoads());
  EXPECT_TRUE(world.Logged("Load target {id = 1, name = Fox} into ObjectTracker => True"))
      << ::testing::PrintToString(world.Lines());
  EXPECT_TRUE(world.Logged("Load target {id = 7, name = book_4, size = (0.1, 0.13333334)} into ImageTracker => True"))
      << ::testing::PrintToString(world.Lines());
  EXPECT_FALSE(world.Find("Targets/Fox/FoxToy/FoxModel")->activeInHierarchy());

  std::string error;
  // Simulates the camera finding the target at this scene path. The scene's own bindings must then
  // show the model and pass the name to the unlock tracker; the test calls neither itself.
  ASSERT_TRUE(TrackingSystem::Find(world.engine(), "Targets/Fox/FoxToy", error)) << error;
  EXPECT_TRUE(world.Logged("Found target {id = 1, name = Fox}"));
  EXPECT_TRUE(world.Find("Targets/Fox/FoxToy/FoxModel")->activeInHierarchy());
  EXPECT_EQ(world.store().GetInt("AniamtionSave_Fox_1", 0), 1);
  EXPECT_EQ(world.store().GetString("AniamtionSave_Fox"), "Fox");
  // Two keys, the flag and the name list, mean that this scan unlocked nothing for another mascot.
  EXPECT_EQ(world.store().Keys().size(), 2u);
}

// A scene may bind a target's load and unload as well as its found and lost.
TEST_F(ShippedContentTest, ASceneBindsATargetsLoadAndUnload) {
  // The bindings name an object, a method and an argument. "Loaded" starts inactive, so it can
  // only become active through the OnTargetLoaded binding.
  ASSERT_TRUE(world.LoadScene(R"({"objects": [
    {"name": "ImageTracker", "components": [{"type": "ImageTracker"}]},
    {"name": "Loaded", "active": false},
    {"name": "Page", "components": [{"type": "ImageTarget", "fields": {
      "tracker": "ImageTracker",
      "source": {"pathType": 1, "path": "BookScanTargets/book_4.png", "name": "book_4"},
      "OnTargetLoaded": [{"target": "Loaded", "method": "SetActive", "argument": true}],
      "OnTargetUnloaded": [{"target": "Loaded", "method": "SetActive", "argument": false}]}}]}]})"))
      << world.error();
  world.Step(2);
  EXPECT_TRUE(world.Find("Loaded")->activeSelf());
  // Turning tracking off unloads the target, and the unload binding then passes false to the same
  // SetActive.
  world.Get<ImageTarget>("Page")->DisableTracking();
  world.Step();
  EXPECT_FALSE(world.Find("Loaded")->activeSelf());
}

TEST_F(ShippedContentTest, TheSceneDataAssetsBuildTargetsThatLoad) {
  ASSERT_TRUE(world.LoadSceneFile("ToyScan")) << world.error();
  world.Step(2);
  auto* controller = world.Get<ToyScanController>("ScanController");
  ASSERT_EQ(controller->dataHolders.size(), 7u);
  // Stops the test here if the reference did not resolve, because the next lines dereference it.
  ASSERT_TRUE(controller->dataHolders[0]);
  EXPECT_EQ(controller->dataHolders[0]->toyName, "Fox");
  EXPECT_NE(dynamic_cast<FoxToyScanDataHolder*>(controller->dataHolders[0].get()), nullptr);
  EXPECT_NE(dynamic_cast<BookScanTargetDataHolder*>(controller->dataHolders[6].get()), nullptr);
  // Drops the lines logged for the targets already in the scene, so the count of seven below
  // covers only the targets created from the data holders, one line each.
  world.ClearLog();
  controller->CreateTargetsDynamically();
  world.Step(2);
  EXPECT_TRUE(NoFailedLoads());
  EXPECT_EQ(world.Lines().size(), 7u) << ::testing::PrintToString(world.Lines());
  // Each created target hangs below an object named after its toy or book. Image targets carry an
  // index at the end of their name, object targets do not.
  EXPECT_NE(world.Find("ScanController/book_4/ImageTarget-book_4-Image-0"), nullptr);
  EXPECT_NE(world.Find("ScanController/Giraffe/ObjectTarget-Giraffe-Object"), nullptr);
}

TEST_F(ShippedContentTest, TheViewerShowsTheUnlockedFoxAnimationAndTheLockedPopup) {
  // The flag is stored before the scene loads because the mascots read their flags at start-up.
  world.store().SetInt("AniamtionSave_Fox_1", 1);
  ASSERT_TRUE(world.LoadSceneFile("ModelViewer")) << world.error();
  world.Step(2);
  EXPECT_EQ(world.Get<Text>("Canvas/Title")->GetText(), "Lisek");
  const std::string buttons = "Canvas/AnimationButtons/AnimationButton-";
  // Six buttons exist whichever mascot is shown. Fox has three animations, so buttons 0 to 2 are
  // active and 3 to 5 wait, inactive, for a mascot with more.
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    SceneObject* button = world.Find(buttons + std::to_string(i));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->activeSelf(), i < 3);
    if (i >= 3) continue;
    // Only animation 1 was unlocked: its button is opaque and shows the film badge, while 0 and 2
    // have alpha 0.7 and show the padlock. Exactly one of the two badges is active on a shown
    // button.
    EXPECT_FLOAT_EQ(button->GetComponent<Image>()->color.a, i == 1 ? 1.f : 0.7f);
    EXPECT_EQ(world.Find(buttons + std::to_string(i) + "/Film")->activeSelf(), i == 1);
    EXPECT_EQ(world.Find(buttons + std::to_string(i) + "/Lock")->activeSelf(), i != 1);
  }
  ASSERT_TRUE(world.Get<Button>(buttons + "1")->Click());
  EXPECT_TRUE(world.Find("Mascots/FoxAnimation1")->activeSelf());
  EXPECT_FALSE(world.Find("Mascots/Fox")->activeSelf());
  // A locked animation brings up the popup and leaves the running animation on screen, as the last
  // check of this block confirms.
  ASSERT_TRUE(world.Get<Button>(buttons + "0")->Click());
  auto* popup = world.Get<UIPopup>("PopupCanvas/LockedAnimationPopup");
  ASSERT_NE(popup, nullptr);
  // No step has run since the click, so the popup may still be on its way in; either state counts
  // as shown.
  EXPECT_TRUE(popup->IsShowing() || popup->IsVisible());
  EXPECT_TRUE(world.Find("Mascots/FoxAnimation1")->activeSelf());

  ASSERT_TRUE(world.Get<Button>("Canvas/ModelButtons/GiraffeButton")->Click());
  EXPECT_EQ(world.Get<Text>("Canvas/Title")->GetText(), "Żyrafa");
  EXPECT_FALSE(world.Find("Mascots/FoxAnimation1")->activeSelf());
  // Button 3 was inactive for Fox. Giraffe has more animations, so the switch has to lay the
  // buttons out again.
  EXPECT_TRUE(world.Find(buttons + "3")->activeSelf());
  EXPECT_TRUE(world.Find("Mascots/Giraffe")->activeSelf());
}

}  // namespace
}  // namespace bb
