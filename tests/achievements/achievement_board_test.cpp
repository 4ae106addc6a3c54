/*
 * Drives a small sticker board through taps, overlay clicks and deactivation, and checks where the
 * images end up. Build creates the scene, and world.Step or StepSeconds then advances the movement
 * frame by frame. A sticker carries two flags: isExpanded tells which way it was last sent,
 * isAnimating whether it is still on its way. While one sticker is expanded the others are
 * inactive, and they return once it is back at rest.
 */
#include "achievements/achievement.h"

#include <gtest/gtest.h>

#include "achievements/achievement_ui_manager.h"
#include "platform/media/texture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/localization.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_view.h"
#include "shell/popup_test_templates.h"
#include "support/world.h"

namespace bb {
namespace {

using testing::World;
using testing::WorldOptions;

// The tolerance depends on the moment: 6 units in mid-movement, where frame steps decide the exact
// value, and 1e-3 at rest, where the end value must be hit.
void ExpectNear(const Vector2& a, const Vector2& b, float tolerance, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
}

// A board of three stickers (Fox, Bear, Lion) in a row and the expanded spot above them.
class BoardTest : public ::testing::Test {
 protected:
  // The frame time goes into the world as it is built, so a derived fixture chooses it through
  // this constructor.
  explicit BoardTest(float frameTime = 1.f / 60.f) : world(Options(frameTime)) {}
  static WorldOptions Options(float frameTime) {
    WorldOptions o;
    o.frameTime = frameTime;
    return o;
  }
  // Kept out of the constructor so that a test can store flags first: the stickers take them up by
  // the end of the closing step. Call it once per test, as it appends to stickers.
  void Build(bool withManager = true) {
    world.engine().Service<Localization>().LoadText(
        R"({"languages": ["Polish"], "keys": {"COND_FOX": {"Polish": "Zeskanuj liska"}}})", "test table");
    testing::RegisterPopupTemplate(world.engine(), "Explanation", 1, 0);
    canvas = world.Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    // Without a manager, spot stays null as well, so SpotPosition must not be called in that
    // setup.
    if (withManager) {
      auto* spotObject = world.Create("Spot", canvas);
      spot = spotObject->AddComponent<RectTransform>();
      spot->sizeDelta = {600, 600};
      spot->anchoredPosition = {0, 300};
      manager = world.Create("Board", canvas)->AddComponent<AchievementUIManager>();
      manager->expandedAchievement = spot;
      manager->achievementExplanationPopupName = "Explanation";
    }
    placeholder = std::make_shared<Sprite>();
    const char* names[] = {"Fox", "Bear", "Lion"};
    for (int i = 0; i < 3; ++i) {
      SceneObject* o = world.Create(std::string("Sticker") + names[i], canvas);
      o->AddComponent<RectTransform>();
      SceneObject* imageObject = world.Create("Image", o);
      auto* rect = imageObject->AddComponent<RectTransform>();
      rect->sizeDelta = {200, 200};
      // The x values are -300, 0 and 300 for i = 0, 1 and 2.
      rect->anchoredPosition = {-300.f + 300.f * i, -400};
      auto* image = imageObject->AddComponent<Image>();
      image->sprite = placeholder;
      SceneObject* mark = world.Create("QuestionMark", o);
      auto* sticker = o->AddComponent<Achievement>();
      sticker->achievementName = names[i];
      sticker->image = image;
      sticker->sprite = std::make_shared<Sprite>();
      sticker->questionMark = mark;
      // Fox gets COND_FOX, which the table above translates. The others get COND_Bear and
      // COND_Lion, which have no entry there.
      sticker->clearConditionTextKey = std::string("COND_") + (i == 0 ? "FOX" : names[i]);
      stickers.push_back(sticker);
    }
    world.Step();
  }
  // Measures the image, since that is the part that moves and grows. Position() is used instead of
  // anchoredPosition because the image and the spot have different parents.
  Vector2 Position(Achievement* s) const {
    const Vector3 p = s->image->rectTransform()->Position();
    return {p.x, p.y};
  }
  Vector2 Size(Achievement* s) const { return s->image->rectTransform()->Size(); }
  Vector2 SpotPosition() const { return {spot->Position().x, spot->Position().y}; }
  // Searches by type, which is enough here because the explanation is the one kind of popup these
  // tests register. Null means that none exists.
  UIPopup* Explanation() const {
    auto popups = world.engine().FindComponents<UIPopup>(true);
    return popups.empty() ? nullptr : popups[0];
  }
  std::vector<bool> Shown() const {
    std::vector<bool> shown;
    for (Achievement* s : stickers) shown.push_back(s->object().activeSelf());
    return shown;
  }
  // Mutable so that the const helpers can call engine() on it.
  mutable World world;
  SceneObject* canvas = nullptr;
  RectTransform* spot = nullptr;
  AchievementUIManager* manager = nullptr;
  std::shared_ptr<Sprite> placeholder;
  std::vector<Achievement*> stickers;
};

// Fox is stored as 1, Bear as 0 and Lion not at all; a zero and a missing key must look the same
// on the board.
TEST_F(BoardTest, StickersShowTheStoredFlagAndSwitchWhenTheirAchievementIsEarned) {
  world.store().SetInt("Achievement_Fox", 1);
  world.store().SetInt("Achievement_Bear", 0);
  Build();
  EXPECT_EQ(stickers[0]->image->sprite, stickers[0]->sprite);
  EXPECT_FALSE(stickers[0]->questionMark->activeSelf());
  for (int i : {1, 2}) {
    EXPECT_EQ(stickers[i]->image->sprite, placeholder) << i;
    EXPECT_TRUE(stickers[i]->questionMark->activeSelf()) << i;
  }
  // Storing the flag does not change the board by itself. The sticker switches when UpdateUI is
  // called with its exact name.
  world.store().SetInt("Achievement_Lion", 1);
  manager->UpdateUI("Bear");  // not earned: stays
  manager->UpdateUI("lion");  // names are exact
  EXPECT_EQ(stickers[2]->image->sprite, placeholder);
  manager->UpdateUI("Lion");
  EXPECT_EQ(stickers[2]->image->sprite, stickers[2]->sprite);
  EXPECT_FALSE(stickers[2]->questionMark->activeSelf());
  EXPECT_EQ(stickers[1]->image->sprite, placeholder);
}

TEST_F(BoardTest, ATapGlidesAndGrowsTheStickerOverTwoSecondsThenExplains) {
  Build();
  Achievement* fox = stickers[0];
  const Vector2 origin = Position(fox), spotAt = SpotPosition();
  fox->OnImageClick();
  EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
  EXPECT_TRUE(fox->isExpanded && fox->isAnimating);

  world.StepSeconds(1.0);
  // After one of two seconds the size is 200 + (600 - 200) / 2 = 400. A frame of 1/60 s adds about
  // 3.3 units of size, so a tolerance of 6 allows for one frame of slip.
  ExpectNear(Position(fox), (origin + spotAt) * 0.5f, 6, "half-way");
  ExpectNear(Size(fox), {400, 400}, 6, "half-grown");
  EXPECT_EQ(Explanation(), nullptr);
  fox->OnImageClick();  // during the movement: ignored
  fox->OnOverlayClick();
  EXPECT_TRUE(fox->isExpanded);

  // This makes 2.05 s in total, about three frames past the end, so the movement is over and the
  // explanation it brings up exists.
  world.StepSeconds(1.05);
  EXPECT_FALSE(fox->isAnimating);
  ExpectNear(Position(fox), spotAt, 1e-3f, "at the spot");
  ExpectNear(Size(fox), {600, 600}, 1e-3f, "grown");
  ASSERT_NE(Explanation(), nullptr);
  EXPECT_EQ(Explanation()->Label(0)->GetText(), "Zeskanuj liska");

  // A tap on the grown sticker sends it back. isExpanded drops and the explanation starts to hide
  // at once, not when the movement ends.
  fox->OnImageClick();
  EXPECT_FALSE(fox->isExpanded);
  EXPECT_TRUE(Explanation()->IsHiding() || Explanation()->IsHidden());
  world.StepSeconds(2.05);
  ExpectNear(Position(fox), origin, 1e-3f, "back");
  ExpectNear(Size(fox), {200, 200}, 1e-3f, "back to size");
  EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(Explanation(), nullptr);  // hidden and discarded
}

TEST_F(BoardTest, TheOverlayShrinksOnlyAnExpandedSticker) {
  Build();
  manager->OnOverlayClick();
  EXPECT_FALSE(stickers[0]->isAnimating || stickers[1]->isAnimating);
  // The second sticker is used so that the manager has to find the expanded one, not merely act on
  // the first.
  stickers[1]->OnImageClick();
  world.StepSeconds(2.1);
  manager->OnOverlayClick();
  EXPECT_FALSE(stickers[1]->isExpanded);
  EXPECT_TRUE(stickers[1]->isAnimating);
  world.StepSeconds(2.1);
  EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true}));
}

TEST_F(BoardTest, ADeactivatedStickerRecoversWhenActiveAgain) {
  Build();
  Achievement* bear = stickers[1];
  const Vector2 origin = Position(bear);
  bear->OnImageClick();
  world.StepSeconds(0.5);
  // Deactivation in mid-movement leaves the flags as they are. SetActive(true) does the recovery
  // itself, with no step in between: it clears both flags, puts the image back at its origin and
  // shows the other stickers.
  bear->object().SetActive(false);
  world.Step(5);
  EXPECT_TRUE(bear->isAnimating);  // the movement ended with it
  bear->object().SetActive(true);
  EXPECT_FALSE(bear->isAnimating);
  EXPECT_FALSE(bear->isExpanded);
  ExpectNear(Position(bear), origin, 1e-3f, "back at rest");
  EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true}));
  bear->OnImageClick();  // taps work again
  EXPECT_TRUE(bear->isAnimating);
}

TEST_F(BoardTest, WithoutABoardManagerATapDoesNothing) {
  Build(/*withManager=*/false);
  const Vector2 origin = Position(stickers[0]);
  stickers[0]->OnImageClick();
  // Waits longer than a full movement, so that one started by mistake would show in the position.
  world.StepSeconds(2.1);
  EXPECT_FALSE(stickers[0]->isExpanded);
  ExpectNear(Position(stickers[0]), origin, 1e-3f, "unmoved");
  EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true}));
}

// A single 3 s frame overshoots the 2 s movement, so progress has to be capped. Uncapped it would
// be 3 / 2 = 1.5, and the size 200 + 400 * 1.5 = 800 instead of 600.
class LongFrameBoardTest : public BoardTest {
 protected:
  LongFrameBoardTest() : BoardTest(3.f) {}
};

TEST_F(LongFrameBoardTest, AFrameLongerThanTheMovementEndsItExactly) {
  Build();
  stickers[2]->OnImageClick();
  world.Step(2);
  EXPECT_FALSE(stickers[2]->isAnimating);
  ExpectNear(Position(stickers[2]), SpotPosition(), 1e-3f, "at the spot");
  ExpectNear(Size(stickers[2]), {600, 600}, 1e-3f, "grown");
}

}  // namespace
}  // namespace bb
