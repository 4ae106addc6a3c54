/*
 * Tests the animation buttons, from a count of buttons to their look and clicks, and the sound
 * that goes with an animation. The button fixture builds a container and its manager in one step;
 * SetButtons() then takes numbers with an unlocked flag, and Look() turns each button's state into
 * a short string to compare. Clicks come back through the manager's event into a list. The sound
 * tests use a source and a clip made in memory and read the player's position after a trigger.
 */
#include "models/animation_buttons.h"

#include <gtest/gtest.h>

#include "models/animation_sound_manager.h"
#include "models/button_fixture.h"
#include "platform/media/audio_source.h"
#include "support/world.h"

namespace bb {
namespace {

using testing::World;

class ButtonsTest : public ::testing::Test {
 protected:
  // The template must be known before Make() ends its build, since the container creates its
  // buttons from it.
  ButtonsTest() { testing::RegisterAnimationButton(world.engine()); }

  // An animation manager and a button container, built together so that fields are in place
  // before their hooks run.
  ButtonLayoutManager* Make(std::shared_ptr<ButtonLayoutData> layouts, int maxCount = 6) {
    Engine& e = world.engine();
    e.BeginBuild();
    SceneObject* container = world.Create("Buttons");
    auto* rect = container->AddComponent<RectTransform>();
    rect->sizeDelta = Vector2(1000, 200);
    auto* layout = container->AddComponent<ButtonLayoutManager>();
    layout->ButtonLayoutData = std::move(layouts);
    layout->buttonMaxCount = maxCount;
    manager = world.Make<AnimationManager>("Animations");
    // The manager gets its container before EndBuild(), so its hooks find the field set.
    manager->buttonLayoutManager = layout;
    e.EndBuild();
    // Records the numbers in the order of the clicks. The listener holds this, so the fixture has
    // to outlive the manager's use of it.
    manager->OnAnimationEventTrigger.AddListener([this](const int& id) { clicks.push_back(id); });
    // Lets start-up work run before a test looks at the result.
    world.Step();
    return layout;
  }

  // "-" hidden; otherwise "L" (padlock) or "F" (film badge) with the alpha and the layout row.
  static std::string Look(const AnimationButtonState& s) {
    if (!s.buttonImage->object().activeSelf()) {
      EXPECT_FALSE(s.film_Image->activeSelf());
      return "-";
    }
    const bool lock = s.lockImage->activeSelf(), film = s.film_Image->activeSelf();
    EXPECT_NE(lock, film);
    const RectTransform* rect = RectOf(&s.buttonImage->object());
    char text[64];
    // Adding a half rounds to the nearest row, so 0.1 stored slightly low as a float still gives 1
    // and not 0.
    std::snprintf(text, sizeof text, "%s%.1f@%d", lock ? "L" : "F", s.buttonImage->color.a,
                  static_cast<int>(rect->AnchorMin().y * 10 + 0.5f));
    return text;
  }
  std::vector<std::string> Looks(const ButtonLayoutManager* layout) {
    std::vector<std::string> out;
    for (const auto& s : layout->buttonStates) out.push_back(Look(s));
    return out;
  }

  World world;
  AnimationManager* manager = nullptr;
  std::vector<int> clicks;
};

TEST_F(ButtonsTest, ThePoolStartsHiddenAndLockedWithNumbersInOrder) {
  // The pool size comes from the maximum of 6, not from the layout for 3.
  ButtonLayoutManager* layout = Make(testing::Layouts({3}));
  ASSERT_EQ(layout->buttonStates.size(), 6u);
  ASSERT_EQ(layout->object().childCount(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    auto* controller = layout->object().GetChild(i)->GetComponent<ButtonController>();
    EXPECT_EQ(controller->Id(), static_cast<int>(i));
    EXPECT_EQ(controller->object().name(), "AnimationButton-" + std::to_string(i));
    EXPECT_TRUE(layout->buttonStates[i].lockImage->activeSelf());
  }
  EXPECT_EQ(Looks(layout), std::vector<std::string>(6, "-"));
}

TEST_F(ButtonsTest, TheFirstLayoutForTheCountPlacesTheButtonsAndDrawsTheirLocks) {
  // Layouts for 2, 3, 4 and a second one for 3, which is never used.
  ButtonLayoutManager* layout = Make(testing::Layouts({2, 3, 4, 3}));
  const AnimationButtonState& second = layout->buttonStates[1];
  RectTransform* rect = RectOf(&second.buttonImage->object());
  rect->SetSizeDelta(Vector2(50, 40));
  rect->SetAnchoredPosition(Vector2(5, 6));
  // Three entries choose the first layout made for three, at index 1 in the list, hence row 1 in
  // the looks. The locked button counts as an entry too.
  layout->SetButtons({{0, true}, {1, false}, {2, true}});
  EXPECT_EQ(Looks(layout), (std::vector<std::string>{"F1.0@1", "L0.7@1", "F1.0@1", "-", "-", "-"}));
  EXPECT_EQ(rect->AnchorMin(), Vector2(0.1f, 0.1f));
  EXPECT_EQ(rect->AnchorMax(), Vector2(0.2f, 0.2f));
  // The size and position were set to other values beforehand, so this shows that the size offset
  // is cleared while the position on the next line is kept.
  EXPECT_EQ(rect->SizeDelta(), Vector2(0, 0));
  EXPECT_EQ(rect->AnchoredPosition(), Vector2(5, 6));  // only the size offset is set
  const Color c = second.buttonImage->color;
  // Both sides get alpha 0.5, so the comparison covers red, green and blue alone.
  EXPECT_EQ(Color(c.r, c.g, c.b, 0.5f), Color(0.2f, 0.4f, 0.6f, 0.5f));  // only alpha changes

  // The next mascot leaves nothing of the previous layout behind.
  layout->SetButtons({{0, false}, {1, true}});
  EXPECT_EQ(Looks(layout), (std::vector<std::string>{"L0.7@0", "F1.0@0", "-", "-", "-", "-"}));
}

TEST_F(ButtonsTest, CountsWithoutALayoutOrBeyondThePoolShowWhatTheRulesAllow) {
  ButtonLayoutManager* layout = Make(testing::Layouts({3, 7}));
  // There are layouts for 3 and 7 but none for 2, so nothing is shown; the nearest layout is not
  // used instead.
  layout->SetButtons({{0, true}, {1, true}});
  EXPECT_EQ(Looks(layout), std::vector<std::string>(6, "-"));
  layout->SetButtons({});
  EXPECT_EQ(Looks(layout), std::vector<std::string>(6, "-"));

  std::map<int, bool> seven;
  for (int i = 0; i < 7; ++i) seven[i] = true;
  // The layout for seven exists, but the pool has six buttons, so the entry with key 6 is dropped
  // and the others are placed.
  layout->SetButtons(seven);
  EXPECT_EQ(Looks(layout), std::vector<std::string>(6, "F1.0@1"));
}

TEST_F(ButtonsTest, ADamagedButtonCountMakesABoundedPool) {
  ButtonLayoutManager* layout = Make(testing::Layouts({3}), 2000000000);
  EXPECT_EQ(layout->buttonStates.size(), 100u);
  EXPECT_TRUE(world.Logged("ButtonLayoutManager 'Buttons': buttonMaxCount 2000000000 is more than 100; making 100 buttons"));
  // A negative count gives an empty pool.
  EXPECT_TRUE(Make(testing::Layouts({3}), -3)->buttonStates.empty());
}

TEST_F(ButtonsTest, KeysOutsideTheLayoutAreSkipped) {
  ButtonLayoutManager* layout = Make(testing::Layouts({3}));
  // The layout is chosen by the number of entries, here three, and the keys are checked after
  // that. Key 0 alone lies within both the pool and the layout.
  layout->SetButtons({{-1, true}, {0, true}, {4, true}});  // 4 has a button but no place in a 3-layout
  EXPECT_EQ(Looks(layout), (std::vector<std::string>{"F1.0@0", "-", "-", "-", "-", "-"}));
}

TEST_F(ButtonsTest, AClickReachesTheManagerEventWithTheButtonsNumber) {
  ButtonLayoutManager* layout = Make(testing::Layouts({3}));
  layout->SetButtons({{0, true}, {1, true}, {2, false}});
  world.Step();  // a button starts (and subscribes) once it is first shown
  layout->object().GetChild(2)->GetComponent<ButtonController>()->OnButtonClick();
  layout->object().GetChild(0)->GetComponent<ButtonController>()->OnButtonClick();
  // Button 2 is locked and its click still arrives: the lock changes the look, not the event.
  EXPECT_EQ(clicks, (std::vector<int>{2, 0}));
}

TEST_F(ButtonsTest, ASecondManagerRemovesItself) {
  Make(testing::Layouts({3}));
  auto* second = world.Make<AnimationManager>("Second");
  EXPECT_EQ(AnimationManager::Instance(), manager);
  world.Step();
  // Only the component goes; the object named Second stays in the scene and can still be found.
  EXPECT_TRUE(world.engine().Find("Second")->GetComponents<AnimationManager>().empty());
  (void)second;
  EXPECT_EQ(AnimationManager::Instance(), manager);
}

TEST_F(ButtonsTest, MissingAssetTemplateOrControllerLeaveNoButtonsAndSayWhy) {
  // A template that can be created but has no ButtonController, for the last case.
  world.engine().Service<Templates>().Register("Plain", [](Engine& e, SceneObject* parent) {
    return e.CreateObject("Plain", parent);
  });
  struct Case {
    std::shared_ptr<ButtonLayoutData> layouts;
    const char* logged;
  };
  const std::vector<Case> cases = {
      {nullptr, "no button layout asset (ButtonLayoutData) is set"},
      {testing::Layouts({1}, ""), "has no button template"},
      {testing::Layouts({1}, "Nowhere"), "there is no template 'Nowhere'"},
      {testing::Layouts({1}, "Plain"), "the template 'Plain' has no ButtonController"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    // Without this, a message from an earlier case could satisfy the search below.
    world.ClearLog();
    ButtonLayoutManager* layout = Make(c.layouts);
    EXPECT_TRUE(layout->buttonStates.empty());
    // With an empty pool this must do nothing, even where there is no layout asset.
    layout->SetButtons({{0, true}});
    bool said = false;
    for (const auto& line : world.Lines()) said |= line.find(c.logged) != std::string::npos;
    EXPECT_TRUE(said) << ::testing::PrintToString(world.Lines());
    world.engine().DestroyImmediate(&layout->object());
    // Both objects go before the next case; a manager left behind would make the next one a second
    // manager, which removes itself.
    world.engine().DestroyImmediate(&manager->object());
  }
}

TEST_F(ButtonsTest, ButtonsWithoutAManagerSayTheirClicksReachNobody) {
  testing::RegisterAnimationButton(world.engine());
  // Created straight from the template, without Make(), so no manager exists when the button
  // starts.
  SceneObject* button = world.engine().Service<Templates>().Instantiate(world.engine(), "AnimationButton");
  world.Step();
  EXPECT_TRUE(world.Logged("ButtonController 'AnimationButton': there is no AnimationManager; its clicks reach nobody"));
  button->GetComponent<ButtonController>()->OnButtonClick();
  EXPECT_TRUE(clicks.empty());
}

TEST(AnimationButtonStateTest, ActivateShowsTheFilmBadgeOnlyWithoutAPadlockInView) {
  World world;
  SceneObject* holder = world.Create("Holder");
  AnimationButtonState s;
  s.buttonImage = world.Add<Image>(world.Create("Image", holder));
  s.lockImage = world.Create("Lock", holder);
  s.film_Image = world.Create("Film", holder);
  s.SetLock(true);
  s.Activate();
  EXPECT_FALSE(s.film_Image->activeSelf());
  s.SetLock(false);
  // Hidden by hand, so that the next check proves that Activate() shows the badge and does not
  // merely leave it on.
  s.film_Image->SetActive(false);
  s.Activate();
  EXPECT_TRUE(s.film_Image->activeSelf());
  // A padlock that is on but under an inactive parent is not in view.
  SceneObject* hidden = world.Create("Hidden", holder);
  hidden->SetActive(false);
  // The padlock's own flag stays on, but its parent is off, so it cannot be seen; Activate() has
  // to look at the whole chain of parents.
  s.lockImage->SetParent(hidden);
  s.SetLock(true);
  s.Activate();
  EXPECT_TRUE(s.film_Image->activeSelf());
  s.Disable();
  EXPECT_FALSE(s.buttonImage->object().activeSelf());
  EXPECT_FALSE(s.film_Image->activeSelf());
  AnimationButtonState empty;  // nothing configured: every step is skipped
  empty.SetLock(true);
  empty.Activate();
  empty.Disable();
}

TEST(ButtonDataTest, RecordsTheAnchorsAndLocalPositionOfARectangle) {
  World world;
  auto* parent = world.Make<RectTransform>("Parent");
  parent->sizeDelta = Vector2(200, 100);
  auto* rect = world.Make<RectTransform>("Button", &parent->object());
  rect->SetAnchorMin(Vector2(0.1f, 0.2f));
  rect->SetAnchorMax(Vector2(0.3f, 0.4f));
  rect->SetAnchoredPosition(Vector2(5, 6));
  const ButtonData data(*rect);
  EXPECT_EQ(data.MinAnchor(), Vector2(0.1f, 0.2f));
  EXPECT_EQ(data.MaxAnchor(), Vector2(0.3f, 0.4f));
  // Compared with the rectangle's own local position, not with (5, 6): that value is an offset
  // from the anchors, and the local position also depends on them and on the parent's size.
  EXPECT_EQ(data.LocalPosition(), Vector2(rect->LocalPosition().x, rect->LocalPosition().y));
}

// ---- Sounds ---------------------------------------------------------------------------------

class SoundTest : public ::testing::Test {
 protected:
  // Fields are set between BeginBuild() and EndBuild(), so the component's hooks see them. Without
  // its own source, player stays null.
  AnimationSoundManager* Make(float delay, bool loop = false, bool ownSource = true) {
    world.engine().BeginBuild();
    SceneObject* o = world.Create("Animated");
    if (ownSource) player = o->AddComponent<AudioSource>();
    auto* sound = o->AddComponent<AnimationSoundManager>();
    sound->audioClipDelay = delay;
    sound->canLoop = loop;
    sound->audioClip = clip;
    world.engine().EndBuild();
    world.Step();
    return sound;
  }
  World world;
  // Two seconds at 100 samples a second make the 200 samples, so length and position agree with
  // each other.
  std::shared_ptr<AudioClip> clip = [] {
    auto c = std::make_shared<AudioClip>();
    c->name = "roar";
    c->length = 2.f;
    c->frequency = 100;
    c->channels = 1;
    c->samples = 200;
    return c;
  }();
  AudioSource* player = nullptr;
};

TEST_F(SoundTest, TheSourceIsFoundTamedAndGivenTheClip) {
  Make(0, true);
  // The source is made with its defaults; the sound manager has to switch automatic playing off
  // before it begins.
  EXPECT_FALSE(player->playOnAwake);
  EXPECT_FALSE(player->isPlaying());  // did not start by itself
  EXPECT_TRUE(player->loop);
  EXPECT_EQ(player->clip, clip);
}

TEST_F(SoundTest, TheDelayStartsLaterOrPartWayThrough) {
  struct Case {
    float delay;
    bool playingAtOnce;
    float time;
    float delayLeft;
  };
  // A negative delay skips into the clip: -0.5 starts at once from 0.5 seconds. A positive one
  // waits: the player already counts as playing, at position 0 with 0.5 seconds left.
  for (const Case c : {Case{-0.5f, true, 0.5f, 0.f}, Case{0.5f, true, 0.f, 0.5f}, Case{0.f, true, 0.f, 0.f}}) {
    SCOPED_TRACE(c.delay);
    AnimationSoundManager* sound = Make(c.delay);
    player->Play();
    // 1.5 lies within the clip and differs from the three expected times, so a trigger that failed
    // to restart the player would show.
    player->SetTime(1.5f);
    sound->OnAnimationTriggerEvent();  // stops what played, then starts anew
    EXPECT_EQ(player->isPlaying(), c.playingAtOnce);
    EXPECT_FLOAT_EQ(player->time(), c.time);
    EXPECT_FLOAT_EQ(player->delayLeft(), c.delayLeft);
    world.engine().DestroyImmediate(&sound->object());
  }
}

TEST_F(SoundTest, WithoutAPlayerTheTriggerDoesNothing) {
  AnimationSoundManager* sound = Make(0, false, false);
  EXPECT_TRUE(world.Logged("AnimationSoundManager 'Animated': no audio player (source) is set or on its object"));
  // No source was found, so this call has to return without touching one.
  sound->OnAnimationTriggerEvent();
}

}  // namespace
}  // namespace bb
