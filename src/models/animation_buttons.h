#pragma once
// The animation buttons of the model preview: a fixed pool laid out from prepared layouts (one per
// button count), each button reporting its number through the single AnimationManager, which
// re-raises every click as one event with the animation's number.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/templates.h"
#include "platform/ui/graphic.h"

namespace bb {

class ButtonLayoutManager;
class RectTransform;

class AnimationManager : public Component {
 public:
  using AnimationEvent = Event<int>;  // payload: the animation's number

  AnimationEvent OnAnimationEventTrigger;
  Ref<ButtonLayoutManager> buttonLayoutManager;

  static AnimationManager* Instance();
  ButtonLayoutManager* LayoutManager() const { return buttonLayoutManager.get(); }

  // Subscribed by every animation button.
  void OnAnimationButtonClick(int id);

 protected:
  void OnCreated() override;
  void OnDestroyed() override;
};

// The look of one animation button.
struct AnimationButtonState {
  Ref<Image> buttonImage;
  Ref<SceneObject> lockImage;   // the padlock of a locked animation
  Ref<SceneObject> film_Image;  // the badge of a playable one

  Image* ButtonImage() const { return buttonImage.get(); }
  void SetLock(bool state) const;
  void Disable() const;
  void Activate() const;
};

// The place of one button inside the buttons' container.
struct ButtonData {
  Vector2 minAnchor{0, 0};
  Vector2 maxAnchor{0, 0};
  Vector2 localPosition{0, 0};  // as recorded; laying out does not apply it

  ButtonData() = default;
  // Records a hand-placed button: its local position and anchors.
  explicit ButtonData(const RectTransform& rect);
  const Vector2& MinAnchor() const { return minAnchor; }
  const Vector2& MaxAnchor() const { return maxAnchor; }
  const Vector2& LocalPosition() const { return localPosition; }
};

// A layout for exactly buttonsData.size() buttons; entry k places button k.
struct ButtonLayoutPositions {
  std::vector<ButtonData> buttonsData;
  const std::vector<ButtonData>& ButtonsData() const { return buttonsData; }
};

class ButtonLayoutData : public Asset {
 public:
  TemplateRef buttonTemplate;  // one animation button; carries a ButtonController
  std::vector<bb::ButtonLayoutPositions> buttonLayoutPositions;

  const TemplateRef& ButtonTemplate() const { return buttonTemplate; }
  const std::vector<bb::ButtonLayoutPositions>& ButtonLayoutPositions() const { return buttonLayoutPositions; }
};

class ButtonController : public Component {
 public:
  using ButtonCallTriggerEvent = Event<int>;

  ButtonCallTriggerEvent OnButtonClickEvent;
  AnimationButtonState buttonData;

  const AnimationButtonState& ButtonData() const { return buttonData; }
  int Id() const { return id_; }
  void SetId(int id) { id_ = id; }

  // Bound by the button template to its button's click.
  void OnButtonClick();

 protected:
  void OnStart() override;

 private:
  int id_ = 0;
};

class ButtonLayoutManager : public Component {
 public:
  AssetRef<bb::ButtonLayoutData> ButtonLayoutData;
  std::vector<AnimationButtonState> buttonStates;  // entry i belongs to button i
  int buttonMaxCount = 6;

  // Shows one button per entry (key: animation number, value: unlocked), placed by the first
  // layout for that many buttons; every other button stays hidden.
  void SetButtons(const std::map<int, bool>& states);

 protected:
  void OnCreated() override;

 private:
  void DisableAll();
};

}  // namespace bb
