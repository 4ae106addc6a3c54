/*
 * Checks paged scrolling and grid placement by reading the resulting rectangles. In the ScrollSnap
 * tests a ScrollRect moves the content under a drag, HorizontalScrollSnap then settles it on a
 * page, and the toggles under the pagination object show which page is current. The grid test
 * stands alone and checks where cells land and how many columns are chosen.
 */
#include "platform/ui/scroll.h"

#include <gtest/gtest.h>

#include "platform/input/touches.h"
#include "platform/ui/grid_layout.h"
#include "ui_fixture.h"

namespace bb {
namespace {

class ScrollSnap : public ::testing::Test {
 protected:
  // Content and pagination are assigned before the Step, so the components have their references
  // by their first frame.
  void SetUp() override {
    Canvas* canvas = testing::MakeCanvas(world, "Canvas");
    // A 1000 x 800 viewport whose lower-left corner is at (40, 100).
    viewport = testing::MakeRect(world, "Scroll", &canvas->object(), {0, 0}, {0, 0}, {1000, 800}, {40, 100}, {0, 0});
    viewport->object().AddComponent<Image>();  // takes the drags
    // Both horizontal anchors are at the left edge, so SizeDelta().x is the content's full width;
    // vertically it stretches with the viewport.
    content = testing::MakeRect(world, "Content", &viewport->object(), {0, 0}, {0, 1}, {0, 0});
    scroll = viewport->object().AddComponent<ScrollRect>();
    scroll->content = content;
    snap = viewport->object().AddComponent<HorizontalScrollSnap>();
    pagination = world.Create("Pagination", &canvas->object());
    snap->pagination = pagination;
    world.Step();
  }
  // The toggle is created after AddPage, so LayoutPages runs again once it exists and can mark the
  // current page. Toggles must be added in page order, as they are matched by position.
  SceneObject* AddPageWithToggle(const std::string& name) {
    SceneObject* page = world.Create(name);
    page->AddComponent<RectTransform>();
    snap->AddPage(page);
    SceneObject* t = world.Create(name + "Toggle", pagination);
    t->AddComponent<Toggle>()->isOn = false;
    snap->LayoutPages();
    return page;
  }
  std::vector<bool> Toggles() {
    std::vector<bool> on;
    for (const auto& c : pagination->children()) on.push_back(c->GetComponent<Toggle>()->IsOn());
    return on;
  }
  testing::World world;
  RectTransform* viewport = nullptr;
  RectTransform* content = nullptr;
  ScrollRect* scroll = nullptr;
  HorizontalScrollSnap* snap = nullptr;
  SceneObject* pagination = nullptr;
};

TEST_F(ScrollSnap, PagesSitSideBySideAndTheContentGrows) {
  SceneObject* a = AddPageWithToggle("A");
  SceneObject* b = AddPageWithToggle("B");
  AddPageWithToggle("C");
  world.Step();
  EXPECT_EQ(a->parent(), &content->object());
  EXPECT_EQ(snap->PageCount(), 3);
  EXPECT_FLOAT_EQ(content->SizeDelta().x, 3000);
  // The second page starts one viewport width further on: 40 + 1000 = 1040.
  EXPECT_EQ(RectOf(b)->WorldRect(), (Rect{1040, 100, 1000, 800}));
  EXPECT_EQ(Toggles(), (std::vector<bool>{true, false, false}));

  snap->GoToPage(2);
  EXPECT_TRUE(snap->IsMoving());
  // The move is animated, so the world has to run on until it has finished.
  world.StepSeconds(3);
  EXPECT_FALSE(snap->IsMoving());
  EXPECT_FLOAT_EQ(content->AnchoredPosition().x, -2000);
  EXPECT_EQ(snap->CurrentPage(), 2);
  EXPECT_EQ(Toggles(), (std::vector<bool>{false, false, true}));
}

TEST_F(ScrollSnap, ADragEndsOnTheClosestPageAndAFrozenAreaDoesNotMove) {
  AddPageWithToggle("A");
  AddPageWithToggle("B");
  world.Step();
  auto& touches = Touches::Of(world.engine());
  touches.Down(0, {900, 500});
  world.Step();
  touches.Move(0, {500, 500});  // 400 pixels to the left: less than half a page
  world.Step();
  EXPECT_FLOAT_EQ(content->AnchoredPosition().x, -400);
  touches.Move(0, {300, 500});  // 600: past the middle
  world.Step();
  // The content is at -600, past the halfway mark of -500, so page 1 at -1000 is closer than page
  // 0.
  touches.Up(0);
  world.Step();
  world.StepSeconds(3);
  EXPECT_FLOAT_EQ(content->AnchoredPosition().x, -1000);
  EXPECT_EQ(Toggles(), (std::vector<bool>{false, true}));

  // If it were still enabled, the 600 pixel drag to the right would take the content to -400,
  // nearer to page 0.
  scroll->SetEnabled(false);
  touches.Down(1, {300, 500});
  world.Step();
  touches.Move(1, {900, 500});
  world.Step();
  touches.Up(1);
  world.Step();
  EXPECT_FLOAT_EQ(content->AnchoredPosition().x, -1000);
}

TEST_F(ScrollSnap, RemoveAllPagesEmptiesTheContent) {
  SceneObject* a = AddPageWithToggle("A");
  AddPageWithToggle("B");
  // With page 1 selected first, the zeros expected below come from the clearing and not from the
  // initial state.
  snap->GoToPage(1, true);
  const auto removed = snap->RemoveAllPages();
  // An ASSERT, because the next line indexes the list. The removed pages are handed back in order,
  // detached but still alive.
  ASSERT_EQ(removed.size(), 2u);
  EXPECT_EQ(removed[0], a);
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(snap->PageCount(), 0);
  EXPECT_EQ(content->SizeDelta().x, 0);
  EXPECT_EQ(content->AnchoredPosition().x, 0);
  snap->ScrollToClosestPage();  // nothing to go to
  world.Step();
  EXPECT_EQ(snap->CurrentPage(), 0);
}

TEST(GridLayout, CellsFromTheUpperLeftCorner) {
  testing::World world;
  Canvas* canvas = testing::MakeCanvas(world, "Canvas");
  // 1000 wide, 1000 high, its upper-left corner at (0, 1920).
  RectTransform* page = testing::MakeRect(world, "Page", &canvas->object(), {0, 1}, {0, 1}, {1000, 1000}, {0, 0}, {0, 1});
  auto* grid = page->object().AddComponent<GridLayoutGroup>();
  grid->cellSize = {440, 440};
  grid->spacing = {20, 20};
  grid->columns = 2;
  std::vector<RectTransform*> cells;
  // The grid replaces these anchors and the 1 x 1 size with its own cell placement.
  for (int i = 0; i < 3; ++i) cells.push_back(testing::MakeRect(world, "Cell", &page->object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 1}));
  world.Step();
  EXPECT_EQ(cells[0]->WorldRect(), (Rect{0, 1920 - 440, 440, 440}));
  EXPECT_EQ(cells[1]->WorldRect(), (Rect{460, 1920 - 440, 440, 440}));
  // The second row lies one cell and one gap lower: 1920 - 440 - 20 - 440 = 1920 - 900.
  EXPECT_EQ(cells[2]->WorldRect(), (Rect{0, 1920 - 900, 440, 440}));
  grid->columns = 0;  // as many as fit 1000: two
  // Two columns need 440 + 20 + 440 = 900, a third would need 1360. At 300 wide, three take 940
  // and four 1260.
  EXPECT_EQ(grid->ColumnCount(), 2);
  grid->cellSize = {300, 300};
  EXPECT_EQ(grid->ColumnCount(), 3);
  // 1000 / 1e-30 is far beyond the range of int, so the count must be limited before it is
  // converted.
  grid->cellSize = {1e-30f, 1};
  grid->spacing = {0, 0};
  EXPECT_EQ(grid->ColumnCount(), 100000);  // capped, not an overflowed count
  grid->cellSize = {2000, 300};
  EXPECT_EQ(grid->ColumnCount(), 1);  // wider than the rectangle: still one column
}

}  // namespace
}  // namespace bb
