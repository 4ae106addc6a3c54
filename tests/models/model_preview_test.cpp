/*
 * Tests the model viewer in two layers: ModelData alone, which reads unlock flags and swaps the
 * main object for animation objects, and ModelPreviewController wired to an AnimationManager and a
 * button layout. A click enters through the manager, travels over its event to the shown mascot,
 * and either swaps the visible object or brings up a popup. Flags are loaded from the store at
 * start-up, so a test either fills the store before Build or edits animationUnlocked afterwards.
 * Choosing another mascot hides the old one, updates title and buttons, and moves the event
 * subscription along.
 */
#include "models/model_preview_controller.h"

#include <gtest/gtest.h>

#include "models/animation_buttons.h"
#include "models/button_fixture.h"
#include "platform/ui/ui_view.h"
#include "support/world.h"

namespace bb {
namespace {

using testing::World;

SceneObject* Child(World& world, SceneObject* parent, const std::string& name) { return world.Create(name, parent); }

// A mascot record whose main object and animation objects sit under `root`.
ModelData Mascot(World& world, SceneObject* root, ModelType type, const std::string& name, int animations) {
  ModelData m;
  m.model = Child(world, root, name);
  m.modelType = type;
  m.name = name;
  m.personifiedName = name + " the mascot";
  // Here an animation's number equals its position in the list. The code under test looks
  // animations up by number, so tests that need the two to differ add a record by hand.
  for (int i = 0; i < animations; ++i) m.animatorDatas.push_back({Child(world, root, name + "Anim" + std::to_string(i)), i});
  return m;
}

// ---- ModelData ------------------------------------------------------------------------------

TEST(ModelDataTest, UnlockFlagsComeFromTheStoreByPosition) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, int>> stored;
    bool force;
    std::map<int, bool> expected;
  };
  // The key is built from the mascot's name and the position, and only the int 1 unlocks. With
  // Fox_1 = 1 just position 1 becomes true; a 2 at the same key leaves all three locked.
  const std::vector<Case> cases = {
      {"nothing stored", {}, false, {{0, false}, {1, false}, {2, false}}},
      {"1 at position 1", {{"AniamtionSave_Fox_1", 1}}, false, {{0, false}, {1, true}, {2, false}}},
      {"2 counts as locked", {{"AniamtionSave_Fox_1", 2}}, false, {{0, false}, {1, false}, {2, false}}},
      {"another mascot's flag", {{"AniamtionSave_Bear_1", 1}}, false, {{0, false}, {1, false}, {2, false}}},
      {"forced", {}, true, {{0, true}, {1, true}, {2, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new world per case keeps one case's stored flags out of the next.
    World world;
    for (const auto& [key, value] : c.stored) world.store().SetInt(key, value);
    ModelData m = Mascot(world, world.Create("Root"), ModelType::Fox, "Fox", 3);
    m.Init(c.force, world.store());
    EXPECT_EQ(m.animationUnlocked, c.expected);
    EXPECT_TRUE(m.currentActiveModel == m.model);
    // Init hides the animation objects, whatever state they were authored in, and makes the main
    // object the current one.
    for (const auto& a : m.animatorDatas) EXPECT_FALSE(a.model->activeSelf());
    EXPECT_TRUE(m.model->activeSelf());  // idle state leaves the main object as it was
  }
  World world;
  world.store().SetString("AniamtionSave_Fox_0", "1");  // a value of the wrong kind reads as locked
  ModelData m = Mascot(world, world.Create("Root"), ModelType::Fox, "Fox", 1);
  m.Init(false, world.store());
  EXPECT_FALSE(m.animationUnlocked[0]);
}

TEST(ModelDataTest, PlayableAnimationsReplaceTheShownObjectAndMainComesBack) {
  World world;
  ModelData m = Mascot(world, world.Create("Root"), ModelType::Fox, "Fox", 3);
  m.Init(false, world.store());
  // Replaces the loaded flags so that flags and objects deliberately disagree: 2 has an object but
  // is locked, 5 has neither, and 7 gets an object without a flag.
  m.animationUnlocked = {{0, true}, {1, true}, {2, false}};  // 5 has neither entry nor object
  m.animatorDatas.push_back({world.Create("Extra"), 7});  // a number with an object but no entry

  m.ActivateAnimation(1, {}, world.engine());
  EXPECT_FALSE(m.model->activeSelf());
  EXPECT_TRUE(m.animatorDatas[1].model->activeSelf());
  m.ActivateAnimation(0, {}, world.engine());
  EXPECT_FALSE(m.animatorDatas[1].model->activeSelf());
  EXPECT_TRUE(m.currentActiveModel == m.animatorDatas[0].model);
  m.ActivateAnimation(2, {}, world.engine());  // locked, no popup: nothing changes
  m.ActivateAnimation(5, {}, world.engine());  // nothing to play
  EXPECT_TRUE(m.currentActiveModel == m.animatorDatas[0].model);
  // Number 7 plays although it has no flag, so only an entry that is false counts as locked. Its
  // object is at position 3, which shows the lookup goes by number.
  m.ActivateAnimation(7, {}, world.engine());
  EXPECT_TRUE(m.animatorDatas[3].model->activeSelf());

  m.ActivateMain();
  EXPECT_TRUE(m.model->activeSelf());
  for (const auto& a : m.animatorDatas) EXPECT_FALSE(a.model->activeSelf());
  // The main object is hidden by hand to reveal whether the next call touches it. ActivateMain
  // acts only when something else is current, so the object stays hidden.
  m.model->SetActive(false);
  m.ActivateMain();  // already idle: the main object is left as it is
  EXPECT_FALSE(m.model->activeSelf());
}

// ---- ModelPreviewController -----------------------------------------------------------------

class PreviewTest : public ::testing::Test {
 protected:
  // The templates have to be registered before Build, since buttons and popups are created from
  // them by name.
  PreviewTest() {
    testing::RegisterAnimationButton(world.engine());
    world.engine().Service<Templates>().Register("LockedPopup", [](Engine& e, SceneObject* parent) {
      SceneObject* top = e.CreateObject("LockedPopup", parent);
      // With a show duration of 0 a popup is fully visible at once, so tests can check IsVisible
      // without stepping the world.
      top->AddComponent<UIPopup>()->showDuration = 0;
      return top;
    });
  }

  void Build(bool withManager = true, int models = 2) {
    Engine& e = world.engine();
    // Holds back start-up until EndBuild, so the components find the layout, title, popup and
    // mascots already set. Filling the fields after start-up would leave the viewer without a
    // first mascot.
    e.BeginBuild();
    SceneObject* root = world.Create("Viewer");
    if (withManager) {
      SceneObject* container = world.Create("Buttons", root);
      container->AddComponent<RectTransform>();
      layout = container->AddComponent<ButtonLayoutManager>();
      // One layout for two buttons and one for three, matching Bear's two animations and Fox's
      // three.
      layout->ButtonLayoutData = testing::Layouts({2, 3});
      auto* manager = world.Make<AnimationManager>("Animations", root);
      manager->buttonLayoutManager = layout;
    }
    preview = world.Make<ModelPreviewController>("Preview", root);
    title = world.Make<Text>("Title", root);
    preview->modelTitleText = title;
    preview->lockedPopup.name = "LockedPopup";
    if (models > 0) preview->models.push_back(Mascot(world, root, ModelType::Fox, "Fox", 3));
    if (models > 1) preview->models.push_back(Mascot(world, root, ModelType::Bear, "Bear", 2));
    e.EndBuild();
    world.Step();
  }
  // These accessors index the list on each call. fox() needs at least one model in Build and
  // bear() needs two, and a reference kept from them dangles once the list is cleared.
  ModelData& fox() { return preview->models[0]; }
  ModelData& bear() { return preview->models[1]; }
  void Click(int id) { AnimationManager::Instance()->OnAnimationButtonClick(id); }
  int Popups() { return static_cast<int>(world.engine().FindComponents<UIPopup>(true).size()); }
  // buttonStates also holds buttons that are currently hidden, so its size is not the answer; each
  // active flag adds 0 or 1.
  int ShownButtons() {
    int n = 0;
    for (const auto& s : layout->buttonStates) n += s.buttonImage->object().activeSelf();
    return n;
  }

  World world;
  ModelPreviewController* preview = nullptr;
  ButtonLayoutManager* layout = nullptr;
  Text* title = nullptr;
};

TEST_F(PreviewTest, StartUpShowsTheFirstMascotWithItsTitleAndButtons) {
  world.store().SetInt("AniamtionSave_Fox_1", 1);
  Build();
  EXPECT_EQ(preview->activeModel(), &fox());
  EXPECT_TRUE(fox().model->activeSelf());
  EXPECT_FALSE(bear().model->activeSelf());
  EXPECT_EQ(title->GetText(), "Fox the mascot");
  EXPECT_EQ(ShownButtons(), 3);
  EXPECT_TRUE(layout->buttonStates[0].lockImage->activeSelf());
  EXPECT_FALSE(layout->buttonStates[1].lockImage->activeSelf());
}

TEST_F(PreviewTest, ClicksPlayUnlockedAnimationsAndFetchAFreshPopupForLockedOnes) {
  world.store().SetInt("AniamtionSave_Fox_1", 1);
  Build();
  Click(1);
  EXPECT_TRUE(fox().animatorDatas[1].model->activeSelf());
  EXPECT_FALSE(fox().model->activeSelf());
  Click(0);
  Click(0);
  // Two clicks on the locked animation leave two popups: each click creates its own instead of
  // reusing the first.
  EXPECT_EQ(Popups(), 2);
  EXPECT_TRUE(fox().animatorDatas[1].model->activeSelf());  // the shown object stays
  for (UIPopup* p : world.engine().FindComponents<UIPopup>(true)) EXPECT_TRUE(p->IsVisible());
}

TEST_F(PreviewTest, ChoosingMascotsSwapsThemAndFollowsOnlyTheShownOne) {
  Build();
  preview->forceUnlockAllInEditor = true;  // read at start-up only
  world.store().SetInt("AniamtionSave_Bear_0", 1);
  // Unlocks animation 2 directly in the record, since the store was already read during Build.
  fox().animationUnlocked[2] = true;
  Click(2);
  ASSERT_TRUE(fox().animatorDatas[2].model->activeSelf());

  preview->OnActivateModel(static_cast<int>(ModelType::Fox));  // the shown one: back to idle
  EXPECT_TRUE(fox().model->activeSelf());
  EXPECT_FALSE(fox().animatorDatas[2].model->activeSelf());
  preview->OnActivateModel(static_cast<int>(ModelType::Fox));  // idle already: nothing changes
  EXPECT_TRUE(fox().model->activeSelf());

  // Plays the animation again so that the switch to Bear has to hide an animation object and not
  // just Fox's main object.
  Click(2);
  preview->OnActivateModel(static_cast<int>(ModelType::Bear));
  EXPECT_EQ(preview->activeModel(), &bear());
  EXPECT_FALSE(fox().model->activeSelf());
  EXPECT_FALSE(fox().animatorDatas[2].model->activeSelf());
  EXPECT_TRUE(bear().model->activeSelf());
  EXPECT_EQ(title->GetText(), "Bear the mascot");
  EXPECT_EQ(ShownButtons(), 2);
  // Fox's subscription must end when Bear's begins. With two listeners a single click would also
  // start an animation on the hidden Fox.
  EXPECT_EQ(AnimationManager::Instance()->OnAnimationEventTrigger.ListenerCount(), 1u);

  bear().animationUnlocked[1] = true;
  Click(1);  // reaches the bear only
  EXPECT_TRUE(bear().animatorDatas[1].model->activeSelf());
  EXPECT_FALSE(fox().model->activeSelf());

  // A type without a record leaves the current mascot shown instead of clearing the view.
  preview->OnActivateModel(static_cast<int>(ModelType::Parrot));  // no such record
  EXPECT_EQ(preview->activeModel(), &bear());
}

TEST_F(PreviewTest, AnEmptyPreviewSkipsItsSteps) {
  Build(true, 0);
  EXPECT_EQ(preview->activeModel(), nullptr);
  preview->OnActivateModel(0);
  // Without a mascot the click has no receiver; the call only has to return normally.
  Click(1);  // no mascot shown
  EXPECT_EQ(ShownButtons(), 0);
}

TEST_F(PreviewTest, AShownRecordTakenFromTheListIsNoLongerShown) {
  Build();
  // Clearing the list destroys the shown record. activeModel must then give null and not a pointer
  // into the old storage, and the two calls after it must cope with having no mascot.
  preview->models.clear();
  EXPECT_EQ(preview->activeModel(), nullptr);
  Click(1);
  preview->OnActivateModel(0);
}

TEST(PreviewAloneTest, WithoutAnAnimationManagerTheMascotStillShows) {
  World lone;
  lone.engine().BeginBuild();
  auto* p = lone.Make<ModelPreviewController>("Preview");
  p->models.push_back(Mascot(lone, lone.Create("Root"), ModelType::Fox, "Fox", 1));
  // This world lacks the fixture's templates, so the name cannot be resolved and the locked click
  // ends in a log line.
  p->lockedPopup.name = "Nowhere";
  lone.engine().EndBuild();
  lone.Step();
  EXPECT_TRUE(lone.Logged("ModelPreviewController 'Preview': there is no AnimationManager; no animation buttons"));
  EXPECT_TRUE(p->models[0].model->activeSelf());
  // Calls the controller directly, because without an AnimationManager there is no event to carry
  // the click.
  p->OnAnimationButtonClick(0);  // locked, and the popup template is missing
  EXPECT_TRUE(lone.Logged("No popup template named \"Nowhere\""));
}

}  // namespace
}  // namespace bb
