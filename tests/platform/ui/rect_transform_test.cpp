/*
 * Checks the arithmetic of RectTransform and Canvas: anchors, pivot, offsets and size are given in
 * canvas units, while world positions and rectangles come out in pixels. The Layout fixture
 * supplies a root canvas with scale factor 2, so a length in units doubles on its way to the
 * screen. Tests change one value through a setter, a plain field, the scene object or the screen
 * size, and compare the derived values. Plain field writes and screen changes are followed by a
 * Step, which runs the layout pass.
 */
#include "platform/ui/rect_transform.h"

#include <gtest/gtest.h>

#include "platform/media/screen.h"
#include "ui_fixture.h"

namespace bb {
namespace {

using testing::MakeCanvas;
using testing::MakeRect;
using testing::MakeStretched;

// Compares with a small tolerance, because the values pass through float scaling and division.
void ExpectVec(const Vector2& actual, const Vector2& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}
// Leaves z out of the comparison; the layout works in the plane.
void ExpectVec(const Vector3& actual, const Vector2& expected) { ExpectVec(Vector2(actual.x, actual.y), expected); }
void ExpectRect(const Rect& actual, const Rect& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
  EXPECT_NEAR(actual.width, expected.width, 1e-3f);
  EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

// The order of the members matters: canvas is built from world and root from canvas, and C++
// initialises members in the order they are declared.
class Layout : public ::testing::Test {
 protected:
  testing::World world;
  Canvas* canvas = MakeCanvas(world, "Canvas", 2);  // the default screen is 1080 x 1920
  SceneObject* root = &canvas->object();
};

TEST_F(Layout, RootCanvasCoversTheScreenInCanvasUnits) {
  RectTransform* rt = canvas->rectTransform();
  // A rect is measured from its own pivot, here the centre: 1080 x 1920 pixels at scale 2 are 540
  // x 960 units, starting at (-270, -480).
  ExpectRect(rt->rect(), {-270, -480, 540, 960});
  ExpectVec(rt->Position(), {540, 960});
  ExpectVec(canvas->PixelSize(), {1080, 1920});
  ExpectRect(rt->WorldRect(), {0, 0, 1080, 1920});
}

TEST_F(Layout, StretchedChildOfAScaledCanvas) {
  RectTransform* child = MakeStretched(world, "Panel", root);
  ExpectRect(child->rect(), {-270, -480, 540, 960});
  ExpectRect(child->WorldRect(), {0, 0, 1080, 1920});

  // Edge offsets are canvas units: 10 and 20 in from every side is 20 and 40 pixels.
  child->SetOffsetMin({10, 20});
  child->SetOffsetMax({-10, -20});
  // The size delta is OffsetMax minus OffsetMin: -10 - 10 = -20 and -20 - 20 = -40. The insets are
  // equal on opposite sides, so the pivot stays at the anchored position (0, 0).
  ExpectVec(child->SizeDelta(), {-20, -40});
  ExpectVec(child->AnchoredPosition(), {0, 0});
  ExpectRect(child->rect(), {-260, -460, 520, 920});
  ExpectRect(child->WorldRect(), {20, 40, 1040, 1840});
}

TEST_F(Layout, OffsetChangeMovesOnlyThatEdge) {
  // Anchored at the lower-left corner, pivot at the lower-left: 200 x 100 at (50, 60).
  RectTransform* box = MakeRect(world, "Box", root, {0, 0}, {0, 0}, {200, 100}, {50, 60}, {0, 0});
  // OffsetMin is the anchored position minus pivot times size. With the pivot at (0, 0) it equals
  // the position, and OffsetMax adds the size: 50 + 200 = 250, 60 + 100 = 160.
  ExpectVec(box->OffsetMin(), {50, 60});
  ExpectVec(box->OffsetMax(), {250, 160});

  box->SetOffsetMax({300, 160});  // the right edge goes 50 further out
  ExpectVec(box->SizeDelta(), {250, 100});
  ExpectVec(box->AnchoredPosition(), {50, 60});
  ExpectVec(box->OffsetMin(), {50, 60});
  ExpectRect(box->WorldRect(), {100, 120, 500, 200});

  box->SetPivot({0.5f, 0.5f});  // a pivot change keeps anchoredPosition, so the box moves
  // Half of 250 x 100 now lies on each side of (50, 60): 50 - 125 = -75 and 60 - 50 = 10, up to
  // 175 and 110.
  ExpectVec(box->OffsetMin(), {-75, 10});
  ExpectVec(box->OffsetMax(), {175, 110});
  box->SetOffsetMin({0, 0});    // left and bottom edges go to the anchor, the others stay
  ExpectVec(box->OffsetMin(), {0, 0});
  ExpectVec(box->OffsetMax(), {175, 110});
  ExpectVec(box->SizeDelta(), {175, 110});
  // The pivot is central, so it ends halfway along the new size: 175 / 2 = 87.5 and 110 / 2 = 55.
  ExpectVec(box->AnchoredPosition(), {87.5f, 55});
}

TEST_F(Layout, SizeWithCurrentAnchorsKeepsThePivotInPlace) {
  // The expected sizeDelta is the wanted size less the span between the anchors, in parent units.
  // On the other axis the initial 100 must remain.
  struct Case {
    Vector2 anchorMin, anchorMax, pivot;
    Axis axis;
    float size;
    Vector2 sizeDelta;
  };
  // The canvas is 540 x 960 units.
  const Case cases[] = {
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.25f, 0.75f}, Axis::Horizontal, 300, {300, 100}},
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, Axis::Vertical, 30, {100, 30}},
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, Axis::Horizontal, 500, {-40, 100}},  // stretched: 540 + (−40)
      {{0, 0.25f}, {1, 0.75f}, {1, 0}, Axis::Vertical, 400, {100, -80}},  // 480 + (−80)
  };
  for (const Case& c : cases) {
    RectTransform* rt = MakeRect(world, "R", root, c.anchorMin, c.anchorMax, {100, 100}, {30, -40}, c.pivot);
    const Vector3 before = rt->Position();
    rt->SetSizeWithCurrentAnchors(c.axis, c.size);
    ExpectVec(rt->SizeDelta(), c.sizeDelta);
    // The axis value doubles as the vector index, so Horizontal has to stay 0 and Vertical 1.
    EXPECT_NEAR(rt->Size()[static_cast<int>(c.axis)], c.size, 1e-3f);
    ExpectVec(rt->Position(), {before.x, before.y});
    ExpectVec(rt->AnchorMin(), c.anchorMin);
    ExpectVec(rt->AnchorMax(), c.anchorMax);
    // The pivot sits at its fraction of the new rectangle.
    const Rect r = rt->rect();
    // For the first case, pivot (0.25, 0.75) in 300 x 100 puts the lower-left corner at (-75,
    // -75).
    ExpectVec(Vector2(r.x, r.y), -c.pivot * r.size());
  }
}

TEST_F(Layout, AnchoredChildrenFollowTheirParentsSize) {
  RectTransform* panel = MakeRect(world, "Panel", root, {0, 0}, {0, 0}, {200, 100}, {0, 0}, {0, 0});
  // 10 units in from the upper-right corner.
  RectTransform* badge = MakeRect(world, "Badge", &panel->object(), {1, 1}, {1, 1}, {20, 20}, {-10, -10});
  // The panel sits in the canvas corner, so the badge's pivot is at (190, 90) units, or (380, 180)
  // pixels.
  ExpectVec(badge->Position(), {(200 - 10) * 2.f, (100 - 10) * 2.f});
  panel->SetSizeDelta({300, 150});
  ExpectVec(badge->Position(), {(300 - 10) * 2.f, (150 - 10) * 2.f});
  ExpectVec(badge->AnchoredPosition(), {-10, -10});
}

TEST_F(Layout, ScreenChangesResizeTheCanvas) {
  RectTransform* child = MakeRect(world, "TopRight", root, {1, 1}, {1, 1}, {100, 100}, {-50, -50});
  world.engine().Service<Screen>().SetSize(1920, 1080);
  world.Step();
  ExpectRect(canvas->rectTransform()->rect(), {-480, -270, 960, 540});
  // The inset of 50 units is 100 pixels at scale 2.
  ExpectVec(child->Position(), {1920 - 100, 1080 - 100});
  // No Step follows: a new scale factor must show in the very next position read, where the same
  // inset is 50 pixels.
  canvas->SetScaleFactor(1);
  ExpectVec(child->Position(), {1920 - 50, 1080 - 50});
}

TEST_F(Layout, WorldPositionAndDirectMovesUpdateTheAnchoredPosition) {
  RectTransform* box = MakeRect(world, "Box", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100});
  ExpectVec(box->Position(), {540, 960});
  box->SetPosition({600, 1000, 0});
  ExpectVec(box->AnchoredPosition(), {30, 20});  // 60 and 40 pixels at scale 2

  // Someone moves the object's own transform: the layout adopts it.
  box->object().SetLocalPosition({50, 0, 0});
  // Anchor and parent pivot are both the centre, so the local position is also the anchored one;
  // 50 units move the box 100 pixels, from 540 to 640.
  ExpectVec(box->AnchoredPosition(), {50, 0});
  ExpectVec(box->Position(), {640, 960});
}

TEST_F(Layout, ReparentingKeepsWorldPlacementOrLocalValues) {
  RectTransform* left = MakeRect(world, "Left", root, {0, 0}, {0.5f, 1}, {0, 0});
  RectTransform* right = MakeRect(world, "Right", root, {0.5f, 0}, {1, 1}, {0, 0});
  RectTransform* box = MakeRect(world, "Box", &left->object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {40, 40}, {10, 0});
  // Left covers the left half of the canvas, so its centre is at 270 pixels; 10 units add 20.
  ExpectVec(box->Position(), {270 + 20, 960});

  box->SetParent(right, true);
  EXPECT_EQ(box->object().parent(), &right->object());
  ExpectVec(box->Position(), {290, 960});
  ExpectVec(box->AnchoredPosition(), {-260, 0});  // 810 − 290 = 520 pixels left of the new anchor

  box->SetParent(left, false);
  ExpectVec(box->AnchoredPosition(), {-260, 0});
  // With false the local values survive instead of the place on screen: -260 units are -520 pixels
  // from Left's centre.
  ExpectVec(box->Position(), {270 - 520, 960});

  // A stretching rectangle takes its new parent's size; the engine's own re-parent is noticed too.
  RectTransform* fill = MakeStretched(world, "Fill", &left->object());
  RectTransform* small = MakeRect(world, "Small", root, {0, 0}, {0, 0}, {100, 50}, {50, 25});
  // This goes through the scene object and not through RectTransform::SetParent, so the layout has
  // to detect the new parent by itself.
  fill->object().SetParent(&small->object(), false);
  ExpectVec(fill->Size(), {100, 50});
  fill->SetOffsetMin({0, 0});
  fill->SetOffsetMax({0, 0});
  ExpectRect(fill->WorldRect(), small->WorldRect());
}

TEST_F(Layout, ScreenPointToLocalIsMeasuredFromThePivot) {
  RectTransform* wheel = MakeRect(world, "Wheel", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200});
  // The wheel's pivot is at (540, 960) pixels, and the differences are halved into units. Its half
  // width is 100 units, or 200 pixels, which is why 199 is inside and 201 outside.
  ExpectVec(wheel->ScreenPointToLocal({540 + 100, 960 - 50}), {50, -25});
  EXPECT_TRUE(wheel->ContainsScreenPoint({540 + 199, 960}));
  EXPECT_FALSE(wheel->ContainsScreenPoint({540 + 201, 960}));
}

TEST_F(Layout, FieldsWrittenDirectlyAreTakenUp) {
  RectTransform* box = MakeRect(world, "Box", root, {0, 0}, {0, 0}, {100, 100});
  // Plain fields bypass the setters, so nothing is recomputed until the layout pass. The anchor is
  // then the upper-right corner, (540, 960) units.
  box->anchoredPosition = {100, 100};
  box->anchorMin = box->anchorMax = {1, 1};
  world.Step();  // the frame's layout pass
  ExpectVec(Vector2(box->object().position()), {(540 + 100) * 2.f, (960 + 100) * 2.f});
}

TEST_F(Layout, NestedCanvasFindsItsRootAndInheritsItsSortingOrderUnlessOverridden) {
  canvas->sortingOrder = 7;
  RectTransform* panel = MakeStretched(world, "Panel", root);
  auto* nested = panel->object().AddComponent<Canvas>();
  RectTransform* deep = MakeStretched(world, "Deep", &panel->object());
  EXPECT_EQ(Canvas::FindNearest(&deep->object()), nested);
  EXPECT_EQ(Canvas::FindNearest(root), canvas);
  EXPECT_EQ(Canvas::FindNearest(world.Create("Plain")), nullptr);
  EXPECT_TRUE(canvas->IsRootCanvas());
  EXPECT_FALSE(nested->IsRootCanvas());
  EXPECT_EQ(nested->RootCanvas(), canvas);
  EXPECT_EQ(nested->ScaleFactor(), 2);
  ExpectVec(nested->PixelSize(), {1080, 1920});  // stretched over the root: 540 x 960 units
  // Without overrideSorting a nested canvas takes the root's order; its own sortingOrder counts
  // only once the flag is set.
  EXPECT_EQ(nested->EffectiveSortingOrder(), 7);
  nested->overrideSorting = true;
  nested->sortingOrder = 150;
  EXPECT_EQ(nested->EffectiveSortingOrder(), 150);
  EXPECT_EQ(canvas->EffectiveSortingOrder(), 7);
}

// With no parent rectangle the anchors span nothing, so the size is just the size delta, 10 x 20.
// With no canvas there is no scaling either: (5, 5) + (1, 2) = (6, 7).
TEST(LayoutWithoutCanvas, ARectangleUnderAPlainObjectHasAnEmptyParent) {
  testing::World world;
  SceneObject* plain = world.Create("Plain");
  plain->SetLocalPosition({5, 5, 0});
  RectTransform* rt = MakeRect(world, "R", plain, {0, 0}, {1, 1}, {10, 20}, {1, 2});
  ExpectRect(rt->rect(), {-5, -10, 10, 20});
  ExpectVec(rt->Position(), {6, 7});
}

}  // namespace
}  // namespace bb
