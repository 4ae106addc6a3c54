/*
 * Checks fading popups and views by stepping a world whose frames last a quarter of a second, so
 * that each fade gives a short list of alphas. Popups are built from a registered template,
 * fetched hidden under a shared canvas and discarded once they have been shown and hidden again.
 * Views are built in place, found by name and kept after hiding. Listeners on the visibility event
 * record the alphas, and Ref handles tell whether a popup still exists.
 */
#include "platform/ui/ui_view.h"

#include <gtest/gtest.h>

#include "platform/engine/templates.h"
#include "platform/media/texture.h"
#include "platform/ui/event_system.h"
#include "ui_fixture.h"

namespace bb {
namespace {

testing::WorldOptions QuarterSecondFrames() {
  testing::WorldOptions o;
  // A one-second fade takes four such frames. Quarters are exact in binary floating point, so the
  // alphas can be compared with == and need no tolerance.
  o.frameTime = 0.25f;
  return o;
}

// A popup template: two labels, an image and two buttons, fading in and out over one second.
void RegisterTwoOptions(Engine& engine, float duration = 1) {
  // The duration is captured by value because the builder runs later, on each fetch, when this
  // function's parameter is gone.
  engine.Service<Templates>().Register("TwoOptionsPopup", [duration](Engine& e, SceneObject* parent) {
    SceneObject* top = e.CreateObject("TwoOptionsPopup", parent);
    auto* rt = top->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    auto* popup = top->AddComponent<UIPopup>();
    popup->showDuration = popup->hideDuration = duration;
    for (const char* name : {"Title", "Message"}) {
      SceneObject* o = e.CreateObject(name, top);
      o->AddComponent<RectTransform>();
      // The order of the names fixes the indices the tests use: label 0 is the title and label 1
      // the message.
      popup->labels.emplace_back(o->AddComponent<Text>());
    }
    SceneObject* picture = e.CreateObject("Picture", top);
    picture->AddComponent<RectTransform>();
    popup->images.emplace_back(picture->AddComponent<Image>());
    float x = 300;
    for (const char* name : {"Yes", "No"}) {
      SceneObject* o = e.CreateObject(name, top);
      auto* brt = o->AddComponent<RectTransform>();
      // With both anchors at the lower-left corner, the buttons sit at (300, 300) and (700, 300),
      // the points tapped in the callback test.
      brt->anchorMin = brt->anchorMax = {0, 0};
      brt->anchoredPosition = {x, 300};
      x += 400;
      o->AddComponent<Image>();
      popup->buttons.emplace_back(o->AddComponent<Button>());
    }
    return top;
  });
}

class PopupsTest : public ::testing::Test {
 protected:
  testing::World world{QuarterSecondFrames()};
  // Bound to the world above, so it must stay declared after it.
  Engine& engine = world.engine();
  void SetUp() override { RegisterTwoOptions(engine); }
};

TEST_F(PopupsTest, EachFetchIsAFreshHiddenInstanceUnderThePopupCanvas) {
  UIPopup* a = Popups::GetPopup(engine, "TwoOptionsPopup");
  UIPopup* b = Popups::GetPopup(engine, "TwoOptionsPopup");
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->popupName(), "TwoOptionsPopup");
  EXPECT_TRUE(a->IsHidden());
  EXPECT_EQ(a->alpha(), 0);
  EXPECT_FALSE(a->object().activeSelf());
  SceneObject* canvas = a->object().parent();
  ASSERT_TRUE(canvas);
  EXPECT_EQ(canvas->name(), "PopupCanvas");
  EXPECT_TRUE(canvas->survivesSceneChange());
  EXPECT_EQ(b->object().parent(), canvas);

  ASSERT_TRUE(a->SetLabelText(0, "Usuń zdjęcie"));
  ASSERT_TRUE(a->SetLabelText(1, "Czy jesteś pewien?"));
  // The template has two labels, so index 2 is refused with false and nothing is written.
  EXPECT_FALSE(a->SetLabelText(2, "none"));
  EXPECT_EQ(a->Label(1)->text, "Czy jesteś pewien?");
  EXPECT_EQ(b->Label(0)->text, "");  // instances share nothing
  auto sprite = std::make_shared<Sprite>(Sprite::FromTexture(Texture::Create(4, 4, "sticker")));
  EXPECT_TRUE(a->SetImageSprite(0, sprite));
  EXPECT_EQ(a->ImageAt(0)->sprite, sprite);
}

TEST_F(PopupsTest, AMissingTemplateGivesNoneAndOneWarning) {
  EXPECT_EQ(Popups::GetPopup(engine, "Nope"), nullptr);
  EXPECT_EQ(Popups::GetPopup(engine, "Nope"), nullptr);
  int warnings = 0;
  for (const auto& line : world.Lines()) warnings += line.find("No popup template named \"Nope\"") != std::string::npos;
  // Two fetches of the same missing name give one line, so a caller that keeps asking does not
  // flood the log.
  EXPECT_EQ(warnings, 1);

  // A template whose top object is no popup is refused as well.
  engine.Service<Templates>().Register("Plain", [](Engine& e, SceneObject* parent) {
    return e.CreateObject("Plain", parent);
  });
  EXPECT_EQ(Popups::GetPopup(engine, "Plain"), nullptr);
  // Destruction may wait for the end of a frame, so one is run before looking for the refused
  // object.
  world.Step();
  EXPECT_EQ(engine.Find("PopupCanvas/Plain"), nullptr);
}

TEST_F(PopupsTest, ShowAndHideRaiseAlphasEveryFrameAndTheHiddenPopupIsDiscarded) {
  UIPopup* popup = Popups::GetPopup(engine, "TwoOptionsPopup");
  // Needed because the popup is destroyed during the test: the handle then reads false, while the
  // raw pointer must no longer be used.
  Ref<UIPopup> ref(popup);
  std::vector<float> alphas;
  popup->OnVisibilityChanged.AddListener([&](float a) { alphas.push_back(a); });

  popup->Show();
  EXPECT_TRUE(popup->IsShowing());
  EXPECT_TRUE(popup->object().activeSelf());
  EXPECT_TRUE(alphas.empty());  // nothing at the start: it is not hidden any more
  world.Step(3);
  EXPECT_EQ(alphas, (std::vector<float>{0.25f, 0.5f, 0.75f}));
  popup->Show();  // already showing: nothing changes
  // The fourth frame completes the fade. Had the second Show started it anew, the alpha here would
  // be 0.25 and not 1.
  world.Step();
  EXPECT_EQ(alphas.back(), 1.f);
  EXPECT_TRUE(popup->IsVisible());
  world.Step(2);
  EXPECT_EQ(alphas.size(), 4u);  // quiet while visible

  alphas.clear();
  popup->Hide();
  EXPECT_TRUE(popup->IsHiding());
  world.Step(3);
  // Hiding mirrors showing, down by 0.25 a frame. After three frames the alpha is still 0.25, so
  // the popup must still exist.
  EXPECT_EQ(alphas, (std::vector<float>{0.75f, 0.5f, 0.25f}));
  EXPECT_TRUE(ref);
  world.Step();
  EXPECT_EQ(alphas.back(), 0.f);
  EXPECT_FALSE(ref);  // discarded at the end of the frame in which it became hidden
}

TEST_F(PopupsTest, TurningAFadeRoundStartsFromTheCurrentAlpha) {
  UIPopup* popup = Popups::GetPopup(engine, "TwoOptionsPopup");
  std::vector<float> alphas;
  popup->OnVisibilityChanged.AddListener([&](float a) { alphas.push_back(a); });
  popup->Show();
  world.Step(2);
  popup->Hide();
  world.Step(2);
  // Turned round at 0.5, the fade out needs two frames, not four: it goes on from 0.5 at the same
  // speed and does not jump to 1 first.
  EXPECT_EQ(alphas, (std::vector<float>{0.25f, 0.5f, 0.25f, 0.f}));
}

TEST_F(PopupsTest, ButtonCallbacksAndInstantVariants) {
  UIPopup* popup = Popups::GetPopup(engine, "TwoOptionsPopup");
  std::vector<int> calls;
  popup->SetButtonsCallbacks({[&] { calls.push_back(1); }, [&] { calls.push_back(2); }});
  popup->ShowInstantly();
  EXPECT_TRUE(popup->IsVisible());
  EXPECT_EQ(popup->alpha(), 1.f);
  // On the popup canvas, over everything else.
  Canvas* scene = testing::MakeCanvas(world, "Scene", 1, 50);
  // This button spans x 50 to 550, so it lies under the first tap but not under the one at x 700.
  // Only the first tap proves that the popup's canvas wins over sorting order 50.
  testing::MakeButtonAt(world, "Under", &scene->object(), {300, 300}, {500, 500});
  auto& events = EventSystem::Of(engine);
  events.Tap(engine, {300, 300});
  events.Tap(engine, {700, 300});
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));

  popup->SetButtonsCallbacks({[&] { calls.push_back(3); }});  // replaces, and button two has none
  events.Tap(engine, {300, 300});
  events.Tap(engine, {700, 300});
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));

  Ref<UIPopup> ref(popup);
  std::vector<float> alphas;
  popup->OnVisibilityChanged.AddListener([&](float a) { alphas.push_back(a); });
  popup->HideInstantly();
  // The instant variant raises a single 0 within the call, but the object lives on until the frame
  // ends, hence the step before the handle is checked.
  EXPECT_EQ(alphas, (std::vector<float>{0.f}));
  world.Step();
  EXPECT_FALSE(ref);
}

TEST_F(PopupsTest, APopupCaughtInASceneObjectsDeactivationEndsItsFade) {
  UIPopup* popup = Popups::GetPopup(engine, "TwoOptionsPopup");
  Ref<UIPopup> ref(popup);
  popup->Show();
  world.Step(3);
  popup->Hide();
  // Three frames up and one down leave the alpha at 0.5, well inside the fade when the canvas is
  // switched off.
  world.Step();
  ASSERT_TRUE(ref);
  EXPECT_TRUE(popup->IsHiding());
  popup->object().parent()->SetActive(false);  // the popup canvas goes away mid-fade
  // Reads hidden with no step in between. The next step still discards the popup, so a cut-off
  // fade leaves no stray instance behind.
  EXPECT_TRUE(popup->IsHidden());
  world.Step();
  EXPECT_FALSE(ref);
}

class Views : public ::testing::Test {
 protected:
  testing::World world{QuarterSecondFrames()};
  Engine& engine = world.engine();
  // Built as a scene file would be: fields are set before the hooks run.
  UIView* MakeView(const std::string& name, bool startHidden = false) {
    engine.BeginBuild();
    Canvas* canvas = testing::MakeCanvas(world, name + "Canvas");
    RectTransform* rt = testing::MakeStretched(world, name, &canvas->object());
    auto* view = rt->object().AddComponent<UIView>();
    view->viewName = name;
    view->startHidden = startHidden;
    // Half a second is two frames, so a full fade raises two alphas, 0.5 and then 1 or 0.
    view->showDuration = 0.5f;
    view->hideDuration = 0.5f;
    engine.EndBuild();
    return view;
  }
};

TEST_F(Views, NamedViewsShowAndHideAnimatedOrInstantly) {
  UIView* view = MakeView("Gallery", true);
  EXPECT_TRUE(view->IsHidden());
  EXPECT_FALSE(view->object().activeSelf());
  // The view is inactive at this point, so the search by name has to cover inactive objects too;
  // otherwise a hidden view could never be shown by name.
  EXPECT_EQ(UIView::Find(engine, "Gallery"), view);
  EXPECT_EQ(UIView::Find(engine, "Other"), nullptr);
  std::vector<float> alphas;
  view->OnVisibilityChanged.AddListener([&](float a) { alphas.push_back(a); });

  EXPECT_TRUE(UIView::ShowView(engine, "Gallery"));
  EXPECT_TRUE(view->IsShowing());
  world.Step(2);
  EXPECT_TRUE(view->IsVisible());
  EXPECT_EQ(alphas, (std::vector<float>{0.5f, 1.f}));

  view->Hide();
  world.Step();
  EXPECT_TRUE(view->IsHiding());
  view->Hide();  // already hiding
  world.Step();
  EXPECT_TRUE(view->IsHidden());
  EXPECT_FALSE(view->object().activeSelf());  // views are kept, only deactivated
  // The second Hide came halfway and added nothing: a restart would have put another 0.5 before
  // the final 0.
  EXPECT_EQ(alphas, (std::vector<float>{0.5f, 1.f, 0.5f, 0.f}));

  alphas.clear();
  view->Show(true);
  EXPECT_TRUE(view->IsVisible());
  view->Show(true);  // nothing more
  UIView::HideView(engine, "Gallery", true);
  EXPECT_TRUE(view->IsHidden());
  // Instant changes finish inside the call, without a step. The repeated Show raised no second 1,
  // because the view was already visible.
  EXPECT_EQ(alphas, (std::vector<float>{1.f, 0.f}));
  EXPECT_FALSE(UIView::HideView(engine, "Missing"));
}

TEST_F(Views, AViewUnderAnInactiveParentReadsHiddenAndZeroDurationsFinishAtOnce) {
  UIView* view = MakeView("Options");
  EXPECT_TRUE(view->IsVisible());
  view->object().parent()->SetActive(false);
  // Nobody called Hide: the state follows the parent's activity as well as the view's own fade.
  EXPECT_TRUE(view->IsHidden());
  EXPECT_EQ(view->alpha(), 0);
  view->object().parent()->SetActive(true);
  view->hideDuration = 0;
  std::vector<float> alphas;
  view->OnVisibilityChanged.AddListener([&](float a) { alphas.push_back(a); });
  view->Hide();
  EXPECT_TRUE(view->IsHidden());
  // The single 0 shows that the view counted as visible again once its parent was back. With a
  // duration of zero the fade ends within Hide, so no step is needed.
  EXPECT_EQ(alphas, (std::vector<float>{0.f}));
}

}  // namespace
}  // namespace bb
