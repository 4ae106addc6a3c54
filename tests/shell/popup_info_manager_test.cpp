/*
 * Walks a hint popup through a list of hints and checks its text, its area on the screen, the
 * place of its body and the arrow shown. The data asset gives each hint an id, a text, an area id
 * and an anchor type, and the type selects a placement for the body. MakeManager wires everything
 * up and runs one step, which shows the first hint; the tests then click on or exit. Data has to
 * be changed before that step to affect the first hint.
 */
#include "shell/popup_info_manager.h"

#include <gtest/gtest.h>

#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_view.h"
#include "shell/popup_position_manager.h"
#include "support/world.h"

namespace bb {
namespace {

using testing::World;
using A = AchorPositionType;

void ExpectNear(const Vector2& a, const Vector2& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
}

// A screen with two hint areas, a hint popup in the first and three arrows.
class HintsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneObject* root = world.Create("Canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    // The first area is the lower half of the canvas and the second the upper half, so a change of
    // area really moves the popup.
    area0 = Stretch(world.Create("Area0", root), {0, 0}, {1, 0.5f});
    area1 = Stretch(world.Create("Area1", root), {0, 0.5f}, {1, 1});
    auto* positions = world.Make<PopupPositionManager>("Positions");
    positions->popupParentDatas = {{0, area0}, {1, area1}};

    SceneObject* popupObject = world.Create("Hint", area0->object().parent());
    popupRect = Stretch(popupObject, {0, 0}, {1, 1});  // a hint popup covers its area
    popup = popupObject->AddComponent<UIPopup>();
    // With zero durations a show or hide finishes inside the call, so the tests can check
    // visibility without stepping.
    popup->showDuration = popup->hideDuration = 0;
    SceneObject* bodyObject = world.Create("Body", popupObject);
    body = bodyObject->AddComponent<RectTransform>();
    body->sizeDelta = {200, 80};
    text = world.Create("Text", bodyObject)->AddComponent<Text>();

    data = std::make_shared<PopupInfoData>();
    // The third hint asks for a centre placement, which the list below leaves out on purpose for
    // the test that keeps the previous one.
    data->popupPositionDatas = {{0, "first", 0, A::Leff}, {1, "second", 1, A::Right}, {2, "third", 0, A::Center}};
    data->anchorPositions = {{{10, 20}, {0, 0}, {0.5f, 1}, A::Leff}, {{-10, 0}, {0.5f, 0}, {1, 1}, A::Right}};
  }
  RectTransform* Stretch(SceneObject* o, Vector2 min, Vector2 max) {
    auto* r = o->AddComponent<RectTransform>();
    r->anchorMin = min;
    r->anchorMax = max;
    r->sizeDelta = {0, 0};
    return r;
  }
  PopupInfoManager* MakeManager() {
    auto* manager = world.Create("Hints")->AddComponent<PopupInfoManager>();
    manager->popup = popup;
    manager->textField = text;
    manager->PopupDirectionData = data;
    manager->popupTransform = body;
    // This order is also the order of the flags from ArrowsShown: left, right, centre.
    for (A type : {A::Leff, A::Right, A::Center}) {
      SceneObject* arrow = world.Create("Arrow" + std::to_string(static_cast<int>(type)), &body->object());
      arrows.push_back(arrow);
      manager->directionArrows.push_back({arrow, type});
    }
    // Starts the manager, which looks for the hint with id 0 and shows it.
    world.Step();
    return manager;
  }
  std::vector<bool> ArrowsShown() const {
    std::vector<bool> shown;
    for (SceneObject* a : arrows) shown.push_back(a->activeSelf());
    return shown;
  }
  World world;
  RectTransform *area0 = nullptr, *area1 = nullptr, *popupRect = nullptr, *body = nullptr;
  UIPopup* popup = nullptr;
  Text* text = nullptr;
  AssetRef<PopupInfoData> data;
  std::vector<SceneObject*> arrows;
};

TEST_F(HintsTest, EachNextClickMovesToTheFollowingHintAndPastTheLastTheHintHides) {
  auto* manager = MakeManager();
  EXPECT_EQ(text->GetText(), "first");
  EXPECT_EQ(popupRect->ParentRect(), area0);
  ExpectNear(popupRect->OffsetMin(), {0, 0}, "popup fills its anchors");
  ExpectNear(popupRect->OffsetMax(), {0, 0}, "popup fills its anchors");
  ExpectNear(body->AnchorMin(), {0, 0}, "left min");
  ExpectNear(body->AnchorMax(), {0.5f, 1}, "left max");
  ExpectNear(body->AnchoredPosition(), {10, 20}, "left position");
  EXPECT_EQ(ArrowsShown(), (std::vector<bool>{true, false, false}));

  manager->OnNextButtonClick();
  EXPECT_EQ(text->GetText(), "second");
  EXPECT_EQ(manager->currentData->AchorPositionType(), A::Right);
  EXPECT_EQ(popupRect->ParentRect(), area1);
  ExpectNear(body->AnchorMin(), {0.5f, 0}, "right min");
  ExpectNear(body->AnchoredPosition(), {-10, 0}, "right position");
  EXPECT_EQ(ArrowsShown(), (std::vector<bool>{false, true, false}));

  // No placement for this hint: the previous placement and arrow stay.
  manager->OnNextButtonClick();
  EXPECT_EQ(text->GetText(), "third");
  // The two parts are independent: the popup still moves back to the hint's own area while the
  // body keeps its anchors from the second hint.
  EXPECT_EQ(popupRect->ParentRect(), area0);
  ExpectNear(body->AnchorMin(), {0.5f, 0}, "kept min");
  EXPECT_EQ(ArrowsShown(), (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(popup->IsVisible());

  manager->OnNextButtonClick();
  EXPECT_TRUE(popup->IsHidden());
  // The last hint stays current after the popup hides, so the data is not cleared at the end of
  // the list.
  EXPECT_EQ(manager->currentData->id, 2);
}

TEST_F(HintsTest, AGapOrAMissingFirstHintHides) {
  // After id 0 the manager looks for id 1, not for the next entry in the list, so the hint with id
  // 2 is not reached.
  data->popupPositionDatas = {{0, "first", 0, A::Leff}, {2, "third", 0, A::Leff}};
  auto* manager = MakeManager();
  EXPECT_TRUE(popup->IsVisible());
  manager->OnNextButtonClick();
  EXPECT_TRUE(popup->IsHidden());

  World other;
  auto* lonely = other.Create("Hint")->AddComponent<UIPopup>();
  lonely->hideDuration = 0;
  auto* hints = other.Create("Hints")->AddComponent<PopupInfoManager>();
  hints->popup = lonely;
  hints->PopupDirectionData = std::make_shared<PopupInfoData>();
  // The only hint has id 1 while the start looks for id 0, so the popup is hidden at once and no
  // hint becomes current.
  hints->PopupDirectionData->popupPositionDatas = {{1, "only", 0, A::Leff}};
  other.Step();
  EXPECT_TRUE(lonely->IsHidden());
  EXPECT_FALSE(hints->currentData.has_value());
  hints->OnExit();  // nothing to pin
}

TEST_F(HintsTest, AHintWithoutAnAreaChangesOnlyTheInside) {
  // No area is registered under id 7, so the popup stays in the first area, while text and body
  // placement still follow the new hint.
  data->popupPositionDatas = {{0, "first", 0, A::Leff}, {1, "nowhere", 7, A::Right}};
  auto* manager = MakeManager();
  manager->OnNextButtonClick();
  EXPECT_EQ(text->GetText(), "nowhere");
  EXPECT_EQ(popupRect->ParentRect(), area0);
  ExpectNear(body->AnchorMin(), {0.5f, 0}, "right min");
}

TEST_F(HintsTest, ExitPinsTheBodyWhereItIsAsAFractionOfTheStartArea) {
  auto* manager = MakeManager();
  manager->OnNextButtonClick();  // in the other area now
  // Brings the layout up to date after the move; the position read next must belong to the new
  // area, or the comparison at the end means nothing.
  RectTransform::UpdateAllLayouts(world.engine());
  const Vector3 before = body->Position();
  manager->OnExit();
  // Leaving puts the popup back into its start area, yet the body must not move on the screen. It
  // stood in the upper half, so its anchor, as a fraction of the lower half, has to be free to
  // pass 1.
  EXPECT_EQ(popupRect->ParentRect(), area0);
  EXPECT_EQ(body->ParentRect(), popupRect);
  ExpectNear(body->AnchorMin(), body->AnchorMax(), "one anchor point");
  ExpectNear(body->AnchoredPosition(), {0, 0}, "at its anchor");
  const Vector3 after = body->Position();
  EXPECT_NEAR(after.x, before.x, 1e-2f);
  EXPECT_NEAR(after.y, before.y, 1e-2f);
  EXPECT_TRUE(popup->IsHidden());
}

}  // namespace
}  // namespace bb
