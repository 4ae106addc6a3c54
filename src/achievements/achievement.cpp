/*
 * Loads whether a sticker is earned and runs the cycle of a tap: raise the board's click event so
 * the other stickers hide, glide and grow to the expanded spot, then show the explanation. The
 * next tap, on the sticker or the overlay, hides the explanation, glides back and raises the same
 * event to bring the others back. That event is a toggle, so its raises must come in pairs.
 * isAnimating drops taps while the sticker moves, and the values measured in OnStart are where it
 * returns to.
 */
#include "achievements/achievement.h"

#include <algorithm>

#include "achievements/achievement_manager.h"
#include "achievements/achievement_ui_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace bb {

namespace {
RectTransform* RectOfImage(const Ref<Image>& image) { return image ? image->rectTransform() : nullptr; }
}  // namespace

void Achievement::OnStart() {
  isAchieved = engine().store().GetInt(SaveKey + achievementName, 0) != 0;
  if (isAchieved) UpdateUI();
  if (AchievementUIManager* manager = AchievementUIManager::Instance()) {
    manager->OnOverlayClickEvent.AddListener(this, &Achievement::OnOverlayClick);
    manager->OnAchievementClickEvent.AddListener(this, &Achievement::OnAchievementClick);
    manager->OnAchievementUpdate.AddListener(this, &Achievement::UpdateUIEventHandler);
  }
  if (RectTransform* rect = RectOfImage(image)) {
    const Vector3 p = rect->Position();
    originAchievementPosition = {p.x, p.y};
    originAchievementSize = rect->Size();
  } else {
    Log::Error("Achievement \"{0}\" on {1}: no image; the sticker cannot show or move", achievementName, object().Path());
  }
}

void Achievement::OnEnabled() {
  // Deactivation ends the movement routine; coming back, the sticker must not stay half-way with
  // the others hidden and taps ignored.
  if (isAnimating && !achievementExpandAnimation.IsRunning()) Recover();
}

// Puts the sticker back at once instead of finishing the glide. Start and end values are equal, so
// the time passed does not matter. Whether the stop came while growing or shrinking, the others
// are still hidden, and one raise of the event shows them.
void Achievement::Recover() {
  isAnimating = false;
  isExpanded = false;
  achievementExpandAnimation = RoutineHandle();
  if (RectOfImage(image)) ScaleAchievement(1, originAchievementSize, originAchievementSize, originAchievementPosition, originAchievementPosition);
  if (AchievementUIManager* manager = AchievementUIManager::Instance()) {
    manager->HideExplanationPopup();
    manager->OnAchievementClickEvent.Invoke(Ref<SceneObject>(&object()));
  }
}

void Achievement::UpdateUI() {
  if (Image* picture = image.get()) picture->SetSprite(sprite);
  if (SceneObject* mark = questionMark.get()) mark->SetActive(false);
}

// Reads the store again rather than relying on the event alone, so the flag must be stored before
// the event is raised.
void Achievement::UpdateUIEventHandler(const std::string& name) {
  if (name != achievementName) return;
  isAchieved = engine().store().GetInt(SaveKey + achievementName, 0) != 0;
  if (isAchieved) UpdateUI();
}

void Achievement::OnImageClick() {
  // Growing needs the board: its events hide the others and its spot is where the sticker goes.
  AchievementUIManager* manager = AchievementUIManager::Instance();
  if (!manager || isAnimating) return;
  if (isExpanded) {
    ShrinkAchievement();
    return;
  }
  manager->OnAchievementClickEvent.Invoke(Ref<SceneObject>(&object()));
  ExpandAchievement();
}

void Achievement::OnAchievementClick(const Ref<SceneObject>& clicked) {
  if (clicked.get() == &object()) return;
  object().SetActive(!object().activeInHierarchy());
}

void Achievement::OnOverlayClick() {
  // Each sticker listens to the overlay, but only the expanded one may act on it; otherwise the
  // click would start to grow the others.
  if (isExpanded) OnImageClick();
}

void Achievement::ExpandAchievement() {
  achievementExpandAnimation.Stop();
  achievementExpandAnimation = StartRoutine(ScaleAchievementAnimation(true, [this] {
    if (AchievementUIManager* manager = AchievementUIManager::Instance())
      manager->ShowExplanationPopup(AchievementManager::Translate(engine(), clearConditionTextKey));
  }));
  isExpanded = true;
}

void Achievement::ShrinkAchievement() {
  achievementExpandAnimation.Stop();
  if (AchievementUIManager* manager = AchievementUIManager::Instance()) manager->HideExplanationPopup();
  // The others return only when the sticker is home again, so they do not appear around it on its
  // way.
  achievementExpandAnimation = StartRoutine(ScaleAchievementAnimation(false, [this] {
    if (AchievementUIManager* manager = AchievementUIManager::Instance())
      manager->OnAchievementClickEvent.Invoke(Ref<SceneObject>(&object()));
  }));
  isExpanded = false;
}

// The parameters are taken by value because the routine outlives the call that starts it. Without
// an image it still waits out the time and runs the callback, so the explanation and the other
// stickers keep in step.
Routine Achievement::ScaleAchievementAnimation(bool isScalingIn, std::function<void()> onEndAnimation) {
  RectTransform* rect = RectOfImage(image);
  Vector2 startPosition{0, 0}, startSize{0, 0}, endPosition = originAchievementPosition, endSize = originAchievementSize;
  if (rect) {
    const Vector3 p = rect->Position();
    startPosition = {p.x, p.y};
    startSize = rect->Size();
  }
  if (isScalingIn) {
    AchievementUIManager* manager = AchievementUIManager::Instance();
    RectTransform* spot = manager ? manager->ExpandedAchievementRect() : nullptr;
    if (spot) {
      const Vector3 p = spot->Position();
      endPosition = {p.x, p.y};
      endSize = spot->Size();
    } else {
      // No spot to go to: the sticker stays where it is, the rest of the cycle still runs.
      endPosition = startPosition;
      endSize = startSize;
    }
  }
  float time = 0;
  isAnimating = true;
  while (time < achievementExpandTime) {
    ScaleAchievement(time, startSize, endSize, startPosition, endPosition);
    co_await WaitEndOfFrame();
    time += engine().time().frameDeltaTime;
  }
  // The loop stops short of the full time: with 2 s and frames of 0.5 s it places the sticker at
  // 0, 0.5, 1 and 1.5. This call sets the exact end values however long the last frame was.
  ScaleAchievement(achievementExpandTime, startSize, endSize, startPosition, endPosition);
  if (onEndAnimation) onEndAnimation();
  isAnimating = false;
  achievementExpandAnimation = RoutineHandle();
}

void Achievement::ScaleAchievement(float time, Vector2 startSize, Vector2 endSize, Vector2 startPosition,
                                   Vector2 endPosition) {
  RectTransform* rect = RectOfImage(image);
  if (!rect) return;
  // A zero duration ends at once at the end values.
  const float t = achievementExpandTime > 0 ? std::clamp(time / achievementExpandTime, 0.f, 1.f) : 1.f;
  // Position and size both move linearly: 0.5 s of 2 s gives t = 0.25, so a width going from 100
  // to 300 is 150.
  const Vector2 position = startPosition + (endPosition - startPosition) * t;
  rect->SetPosition({position.x, position.y, 0});
  rect->SetSizeWithCurrentAnchors(Axis::Horizontal, startSize.x + (endSize.x - startSize.x) * t);
  rect->SetSizeWithCurrentAnchors(Axis::Vertical, startSize.y + (endSize.y - startSize.y) * t);
}

}  // namespace bb
