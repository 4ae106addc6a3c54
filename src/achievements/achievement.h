#pragma once
// One sticker of the board: its placeholder or earned look, and the tap that glides and grows it
// into the board's expanded spot (hiding the other stickers) and opens its explanation.

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/media/texture.h"

namespace bb {

class Image;

class Achievement : public Component {
 public:
  static constexpr const char* SaveKey = "Achievement_";

  std::string achievementName;
  Ref<Image> image;
  std::shared_ptr<Sprite> sprite;
  Ref<SceneObject> questionMark;
  std::string clearConditionTextKey;
  float achievementExpandTime = 2;
  bool isAchieved = false;
  bool isExpanded = false;
  bool isAnimating = false;
  Vector2 originAchievementPosition{0, 0};
  Vector2 originAchievementSize{0, 0};
  RoutineHandle achievementExpandAnimation;

  void OnImageClick();
  void OnAchievementClick(const Ref<SceneObject>& clicked);
  void OnOverlayClick();

  void UpdateUIEventHandler(const std::string& name);
  void UpdateUI();
  void ExpandAchievement();
  void ShrinkAchievement();
  Routine ScaleAchievementAnimation(bool isScalingIn, std::function<void()> onEndAnimation);
  void ScaleAchievement(float time, Vector2 startSize, Vector2 endSize, Vector2 startPosition, Vector2 endPosition);

 protected:
  void OnStart() override;
  void OnEnabled() override;

 private:
  void Recover();
};

}  // namespace bb
