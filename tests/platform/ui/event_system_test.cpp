#include "platform/ui/event_system.h"

#include <gtest/gtest.h>

#include "platform/input/touches.h"
#include "platform/ui/scroll.h"
#include "ui_fixture.h"

namespace bb {
namespace {

using testing::MakeButtonAt;
using testing::MakeCanvas;
using testing::MakeImageAt;

struct Clicks {
  std::vector<std::string> seen;
  void Watch(Button* b) {
    b->onClick.AddListener([this, name = b->object().name()] { seen.push_back(name); });
  }
};

class Taps : public ::testing::Test {
 protected:
  Graphic* TapAt(Vector2 p) { return EventSystem::Of(world.engine()).Tap(world.engine(), p); }
  std::string HitName(Vector2 p) {
    Graphic* g = TapAt(p);
    return g ? g->object().name() : "";
  }
  testing::World world;
  Clicks clicks;
};

TEST_F(Taps, TopmostTargetAcrossCanvasesFollowsSortingOrder) {
  // Created first but sorted above: the front canvas wins wherever the two overlap.
  Canvas* front = MakeCanvas(world, "Front", 1, 10);
  Canvas* back = MakeCanvas(world, "Back", 1, 0);
  Button* high = MakeButtonAt(world, "High", &front->object(), {500, 500}, {200, 200});
  Button* low = MakeButtonAt(world, "Low", &back->object(), {550, 500}, {200, 200});
  clicks.Watch(high);
  clicks.Watch(low);

  EXPECT_EQ(HitName({560, 500}), "High");  // overlap
  EXPECT_EQ(HitName({640, 500}), "Low");   // only the back one
  EXPECT_EQ(HitName({10, 10}), "");
  EXPECT_EQ(clicks.seen, (std::vector<std::string>{"High", "Low"}));

  // Swap the orders: the same point now reaches the other canvas.
  front->sortingOrder = 0;
  back->sortingOrder = 10;
  EXPECT_EQ(HitName({560, 500}), "Low");

  // Equal orders: the canvas later in the tree is on top.
  back->sortingOrder = 0;
  EXPECT_EQ(HitName({560, 500}), "Low");

  // A canvas without a raycaster cannot be tapped; the tap falls through to the other one.
  back->GetComponent<GraphicRaycaster>()->SetEnabled(false);
  EXPECT_EQ(HitName({560, 500}), "High");
}

TEST_F(Taps, WithinACanvasLaterDrawnIsOnTopAndNestedOverridesSortAlone) {
  Canvas* canvas = MakeCanvas(world, "Canvas");
  MakeImageAt(world, "Under", &canvas->object(), {500, 500}, {400, 400});
  Image* over = MakeImageAt(world, "Over", &canvas->object(), {500, 500}, {100, 100});
  EXPECT_EQ(HitName({500, 500}), "Over");
  over->raycastTarget = false;
  EXPECT_EQ(HitName({500, 500}), "Under");
  over->raycastTarget = true;

  // A blocker with its own canvas, sorted above, under the first child: it wins although it
  // comes first in the tree, but only with raycasters of its own.
  RectTransform* b = testing::MakeStretched(world, "Blocker", &canvas->object());
  b->object().SetAsFirstSibling();
  auto* nested = b->object().AddComponent<Canvas>();
  nested->overrideSorting = true;
  nested->sortingOrder = 150;
  b->object().AddComponent<Image>()->color = Color::Clear();
  EXPECT_EQ(HitName({500, 500}), "Over");  // no raycaster on the nested canvas yet
  canvas->GetComponent<GraphicRaycaster>()->AddSameKindTo(b->object());
  EXPECT_EQ(HitName({500, 500}), "Blocker");
  EXPECT_EQ(HitName({5, 5}), "Blocker");
}

TEST_F(Taps, ClickGoesToTheNearestButtonAboveTheTargetAndOnlyWhenInteractable) {
  Canvas* canvas = MakeCanvas(world, "Canvas");
  Button* button = MakeButtonAt(world, "Button", &canvas->object(), {300, 300}, {200, 100});
  clicks.Watch(button);
  // The label inside the button takes the hit; the click bubbles to the button.
  MakeImageAt(world, "Label", &button->object(), {100, 50}, {100, 40});
  EXPECT_EQ(HitName({300, 300}), "Label");
  EXPECT_EQ(clicks.seen.size(), 1u);

  button->SetInteractable(false);
  EXPECT_EQ(button->targetGraphic->tint(), button->disabledColor);
  EXPECT_EQ(HitName({300, 300}), "Label");  // still hit, swallowed, no click
  EXPECT_FALSE(button->Click());
  EXPECT_EQ(clicks.seen.size(), 1u);

  button->SetInteractable(true);
  button->object().SetActive(false);
  EXPECT_EQ(HitName({300, 300}), "");
  EXPECT_FALSE(button->Click());
  EXPECT_EQ(clicks.seen.size(), 1u);
}

TEST_F(Taps, SetupCanBeRunAgain) {
  Canvas* canvas = MakeCanvas(world, "Canvas");
  Button* button = MakeButtonAt(world, "Button", &canvas->object(), {300, 300}, {200, 100});
  world.Step();
  const int runs = button->setupRuns();
  EXPECT_GE(runs, 2);  // when enabled and before the first frame
  button->interactable = false;  // a plain write: the look follows at the next set-up
  EXPECT_EQ(button->targetGraphic->tint(), button->normalColor);
  button->Setup();
  EXPECT_EQ(button->setupRuns(), runs + 1);
  EXPECT_EQ(button->targetGraphic->tint(), button->disabledColor);
}

TEST_F(Taps, TouchesPressAndReleaseOverTheSameButtonClick) {
  Canvas* canvas = MakeCanvas(world, "Canvas");
  Button* a = MakeButtonAt(world, "A", &canvas->object(), {200, 200}, {100, 100});
  Button* b = MakeButtonAt(world, "B", &canvas->object(), {600, 200}, {100, 100});
  clicks.Watch(a);
  clicks.Watch(b);
  auto& touches = Touches::Of(world.engine());

  touches.Down(1, {200, 200});
  touches.Up(1);
  world.Step(2);
  EXPECT_EQ(clicks.seen, (std::vector<std::string>{"A"}));

  // Pressed on A, released on B: neither clicks.
  touches.Down(2, {200, 200});
  world.Step();
  touches.Move(2, {600, 200});
  world.Step();
  touches.Up(2);
  world.Step();
  EXPECT_EQ(clicks.seen, (std::vector<std::string>{"A"}));
}

TEST_F(Taps, PointerEventsReportPressReleaseAndClick) {
  Canvas* canvas = MakeCanvas(world, "Canvas");
  Image* wheel = MakeImageAt(world, "Wheel", &canvas->object(), {500, 500}, {300, 300});
  auto* events = wheel->object().AddComponent<PointerEvents>();
  std::vector<std::string> seen;
  events->onPointerDown.AddListener([&] { seen.push_back("down"); });
  events->onPointerUp.AddListener([&] { seen.push_back("up"); });
  events->onPointerClick.AddListener([&] { seen.push_back("click"); });
  auto& touches = Touches::Of(world.engine());
  touches.Down(3, {500, 500});
  world.Step();
  EXPECT_EQ(seen, (std::vector<std::string>{"down"}));
  touches.Up(3, {900, 900});  // released off the wheel: up, but no click
  world.Step();
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "up"}));
  TapAt({500, 500});
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "up", "down", "up", "click"}));
}

TEST_F(Taps, SliderAndToggle) {
  Canvas* canvas = MakeCanvas(world, "Canvas");
  Image* bar = MakeImageAt(world, "Bar", &canvas->object(), {500, 100}, {400, 40});
  auto* slider = bar->object().AddComponent<Slider>();
  float reported = -1;
  slider->onValueChanged.AddListener([&](float v) { reported = v; });
  TapAt({400, 100});  // a quarter of the way
  EXPECT_NEAR(slider->Value(), 0.25f, 1e-4f);
  EXPECT_NEAR(reported, 0.25f, 1e-4f);
  slider->SetValue(3);
  EXPECT_EQ(slider->Value(), 1);
  slider->SetValueWithoutNotify(0.5f);
  EXPECT_EQ(reported, 1);

  Image* box = MakeImageAt(world, "Box", &canvas->object(), {100, 500}, {50, 50});
  auto* toggle = box->object().AddComponent<Toggle>();
  Image* check = MakeImageAt(world, "Check", &box->object(), {25, 25}, {10, 10});
  toggle->graphic = check;
  std::vector<bool> changes;
  toggle->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
  TapAt({100, 500});
  EXPECT_FALSE(toggle->IsOn());
  EXPECT_FALSE(check->enabled());
  toggle->SetIsOn(false);  // unchanged: no event
  toggle->SetIsOn(true);
  EXPECT_EQ(changes, (std::vector<bool>{false, true}));
  EXPECT_TRUE(check->enabled());
}

}  // namespace
}  // namespace bb
