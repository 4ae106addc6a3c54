/*
 * Builds a pool of animation buttons and arranges them for a given set of ids. ButtonLayoutManager
 * creates the buttons once, locked and hidden, and SetButtons later places and shows those it is
 * given. A button's index in buttonStates, its controller's id and its key in SetButtons are the
 * same number. A click passes that id from the ButtonController to the AnimationManager, which
 * invokes its own event with it.
 */
#include "models/animation_buttons.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/single_instance.h"
#include "platform/ui/rect_transform.h"

namespace bb {

// ---- AnimationManager -----------------------------------------------------------------------

AnimationManager* AnimationManager::Instance() { return SingleInstance<AnimationManager>::Get(); }

void AnimationManager::OnCreated() {
  // The first one stays; a later one removes itself.
  SingleInstance<AnimationManager>::Register(this, InstancePolicy::FirstWinsRemoveLater);
}

void AnimationManager::OnDestroyed() { SingleInstance<AnimationManager>::Unregister(this); }

void AnimationManager::OnAnimationButtonClick(int id) { OnAnimationEventTrigger.Invoke(id); }

// ---- AnimationButtonState -------------------------------------------------------------------

void AnimationButtonState::SetLock(bool state) const {
  // Padlock and film badge are opposites: one goes on as the other goes off. Either may be unset
  // and is then skipped.
  if (SceneObject* padlock = lockImage.get()) padlock->SetActive(state);
  if (SceneObject* badge = film_Image.get()) badge->SetActive(!state);
}

// Leaves the padlock's own flag as it is, so the lock state is still there for a later Activate.
void AnimationButtonState::Disable() const {
  if (Image* image = buttonImage.get()) image->object().SetActive(false);
  if (SceneObject* badge = film_Image.get()) badge->SetActive(false);
}

void AnimationButtonState::Activate() const {
  if (Image* image = buttonImage.get()) image->object().SetActive(true);
  // Looked up after the image is switched on: a padlock below it is active in the hierarchy only
  // from then on. While the padlock shows, the badge is left alone; without a padlock it is shown.
  SceneObject* padlock = lockImage.get();
  if (SceneObject* badge = film_Image.get(); badge && !(padlock && padlock->activeInHierarchy()))
    badge->SetActive(true);
}

// ---- ButtonData -----------------------------------------------------------------------------

ButtonData::ButtonData(const RectTransform& rect)
    : minAnchor(rect.AnchorMin()), maxAnchor(rect.AnchorMax()) {
  const Vector3 local = rect.LocalPosition();
  localPosition = Vector2(local.x, local.y);
}

// ---- ButtonController -----------------------------------------------------------------------

void ButtonController::OnStart() {
  // The manager registers itself in OnCreated, so the lookup waits for OnStart.
  if (AnimationManager* manager = AnimationManager::Instance()) {
    OnButtonClickEvent.AddListener(manager, &AnimationManager::OnAnimationButtonClick);
  } else {
    Log::Warning("ButtonController '{0}': there is no AnimationManager; its clicks reach nobody",
                 object().Path());
  }
}

void ButtonController::OnButtonClick() { OnButtonClickEvent.Invoke(id_); }

// ---- ButtonLayoutManager --------------------------------------------------------------------

void ButtonLayoutManager::OnCreated() {
  const bb::ButtonLayoutData* layouts = ButtonLayoutData.get();
  if (!layouts) {
    Log::Warning("ButtonLayoutManager '{0}': no button layout asset (ButtonLayoutData) is set; no buttons",
                 object().Path());
    return;
  }
  if (layouts->buttonTemplate.empty()) {
    Log::Warning("ButtonLayoutManager '{0}': the layout asset '{1}' has no button template; no buttons",
                 object().Path(), layouts->name);
    return;
  }
  // A pool is a handful of buttons; a count far beyond any layout is a damaged scene value.
  constexpr int kMostButtons = 100;
  int count = buttonMaxCount;
  if (count > kMostButtons) {
    Log::Warning("ButtonLayoutManager '{0}': buttonMaxCount {1} is more than {2}; making {2} buttons",
                 object().Path(), count, kMostButtons);
    count = kMostButtons;
  }
  // A count of zero or less makes no buttons.
  for (int i = 0; i < count; ++i) {
    SceneObject* button = layouts->buttonTemplate.Instantiate(engine(), &object());
    if (!button) {
      Log::Warning("ButtonLayoutManager '{0}': there is no template '{1}'; no buttons", object().Path(),
                   layouts->buttonTemplate.name);
      return;
    }
    // Numbered, so that sessions and scene printouts can tell the buttons apart.
    button->SetName(button->name() + "-" + std::to_string(i));
    ButtonController* controller = button->GetComponent<ButtonController>();
    // The template's root is tried first, then the objects below it.
    if (!controller) controller = button->GetComponentInChildren<ButtonController>(true);
    if (!controller) {
      Log::Warning("ButtonLayoutManager '{0}': the template '{1}' has no ButtonController; no buttons",
                   object().Path(), layouts->buttonTemplate.name);
      // Without a controller the new object could not report clicks, so it is removed again.
      engine().Destroy(button);
      return;
    }
    // Appended in the same order as the ids are given out, so entry i belongs to the button with
    // id i. SetButtons relies on this.
    buttonStates.push_back(controller->buttonData);
    controller->SetId(i);
    buttonStates.back().SetLock(true);
    buttonStates.back().Disable();
  }
}

void ButtonLayoutManager::DisableAll() {
  for (const AnimationButtonState& state : buttonStates) state.Disable();
}

void ButtonLayoutManager::SetButtons(const std::map<int, bool>& states) {
  // Hides what an earlier call showed: going from five buttons to three, buttons 3 and 4 would
  // otherwise stay visible.
  DisableAll();
  const bb::ButtonLayoutData* layouts = ButtonLayoutData.get();
  if (!layouts) return;  // said once when the pool was to be made
  for (const bb::ButtonLayoutPositions& layout : layouts->buttonLayoutPositions) {
    // The layout is chosen by count alone: three states take the first layout with three places.
    // If none has that many, all buttons stay hidden.
    if (layout.buttonsData.size() != states.size()) continue;
    for (const auto& [key, unlocked] : states) {
      // Keys are expected to run 0 … n−1; any other key has no button or no place to go.
      if (key < 0 || static_cast<size_t>(key) >= buttonStates.size() ||
          static_cast<size_t>(key) >= layout.buttonsData.size())
        continue;
      const AnimationButtonState& state = buttonStates[static_cast<size_t>(key)];
      const ButtonData& place = layout.buttonsData[static_cast<size_t>(key)];
      if (Image* image = state.buttonImage.get()) {
        if (RectTransform* rect = RectOf(&image->object())) {
          rect->SetAnchorMin(place.minAnchor);
          rect->SetAnchorMax(place.maxAnchor);
          // No size of its own: the button is exactly as big as the box between its anchors.
          rect->SetSizeDelta(Vector2(0, 0));
        }
        Color color = image->color;
        // A locked button is drawn at 70 percent opacity; the rest of its colour is kept.
        color.a = unlocked ? 1.f : 0.7f;
        image->SetColor(color);
      }
      // The lock must be set before Activate, which looks at the padlock to decide on the badge.
      // In the other order it would go by the state of the previous call.
      state.SetLock(!unlocked);
      state.Activate();
    }
    return;  // only the first matching layout is used
  }
}

}  // namespace bb
