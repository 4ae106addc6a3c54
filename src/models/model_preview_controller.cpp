/*
 * Shows one model at a time and swaps its idle object for animation objects on request. Start-up
 * reads the unlock flags, hides the main objects and shows the first record; a model button then
 * hides the old record and shows the new one, while animation clicks arrive through the
 * AnimationManager's event. active_ picks the record that receives them, and currentActiveModel
 * tells which of its objects to hide next.
 */
#include "models/model_preview_controller.h"

#include "models/animation_buttons.h"
#include "models/animation_unlock_tracker.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/settings_store.h"
#include "platform/ui/ui_view.h"

namespace bb {

// ---- ModelData ------------------------------------------------------------------------------

void ModelData::Init(bool forceUnlockAllAnimations, const SettingsStore& store) {
  for (size_t i = 0; i < animatorDatas.size(); ++i) {
    // The key ends in the position, not in AnimatorData::id: the third entry of a model named "x"
    // reads "AniamtionSave_x_2". A missing flag counts as locked unless unlocking is forced.
    const std::string key = std::string(AnimationUnlockTracker::SaveKey) + name + "_" + std::to_string(i);
    animationUnlocked[static_cast<int>(i)] = forceUnlockAllAnimations || store.GetInt(key, 0) == 1;
  }
  Disable();
}

void ModelData::Disable() {
  currentActiveModel = model;
  for (const AnimatorData& animation : animatorDatas)
    if (SceneObject* o = animation.model.get()) o->SetActive(false);
}

void ModelData::ActivateMain() {
  if (currentActiveModel == model) return;
  Disable();
  if (SceneObject* main = model.get()) main->SetActive(true);
}

void ModelData::ActivateAnimation(int id, const TemplateRef& lockedPopup, Engine& engine) {
  const auto entry = animationUnlocked.find(id);
  // Flags are keyed by position but looked up by the button's number, so the two have to agree; a
  // number without a flag counts as playable.
  const bool playable = entry == animationUnlocked.end() || entry->second;
  if (playable) {
    // No early exit: with repeated numbers the last one ends up shown.
    for (const AnimatorData& animation : animatorDatas) {
      if (animation.id != id) continue;
      if (SceneObject* shown = currentActiveModel.get()) shown->SetActive(false);
      currentActiveModel = animation.model;
      if (SceneObject* o = animation.model.get()) o->SetActive(true);
    }
    return;
  }
  if (lockedPopup.empty()) return;
  if (UIPopup* popup = Popups::GetPopup(engine, lockedPopup.name)) popup->Show();
}

// ---- ModelPreviewController -----------------------------------------------------------------

void ModelPreviewController::OnStart() {
  for (ModelData& m : models) m.Init(forceUnlockAllInEditor, engine().store());
  // Init leaves the main objects as they were, so they are hidden separately before ShowFirst
  // switches one on.
  DisableAllModels();
  ShowFirst();
}

void ModelPreviewController::DisableAllModels() {
  for (const ModelData& m : models)
    if (SceneObject* main = m.model.get()) main->SetActive(false);
}

void ModelPreviewController::ShowFirst() {
  if (!models.empty()) SetModel(0);
}

void ModelPreviewController::SetModel(size_t index) {
  ModelData& m = models[index];
  if (Text* title = modelTitleText.get()) title->SetText(m.personifiedName);
  active_ = static_cast<int>(index);
  if (AnimationManager* manager = AnimationManager::Instance()) {
    if (ButtonLayoutManager* layout = manager->LayoutManager()) {
      layout->SetButtons(m.animationUnlocked);
    } else {
      Log::Warning("ModelPreviewController '{0}': the AnimationManager has no ButtonLayoutManager; no buttons",
                   object().Path());
    }
    manager->OnAnimationEventTrigger.AddListener(this, &ModelPreviewController::OnAnimationButtonClick);
  } else {
    Log::Warning("ModelPreviewController '{0}': there is no AnimationManager; no animation buttons",
                 object().Path());
  }
  if (SceneObject* main = m.model.get()) main->SetActive(true);
}

void ModelPreviewController::OnActivateModel(int id) {
  size_t found = models.size();
  for (size_t i = 0; i < models.size(); ++i)
    if (static_cast<int>(models[i].modelType) == id) {
      found = i;
      break;
    }
  if (found == models.size()) return;
  // Pressing the shown mascot's own button ends its animation and returns to idle without
  // rebuilding the buttons.
  if (static_cast<int>(found) == active_) {
    models[found].ActivateMain();
    return;
  }
  // Disable hides only the animation objects, so the main one is switched off here as well.
  if (ModelData* current = activeModel()) {
    current->Disable();
    if (SceneObject* main = current->model.get()) main->SetActive(false);
  }
  // SetModel subscribes again, so the old subscription is removed first to keep a single one.
  if (AnimationManager* manager = AnimationManager::Instance())
    manager->OnAnimationEventTrigger.RemoveListener(this, &ModelPreviewController::OnAnimationButtonClick);
  SetModel(found);
}

void ModelPreviewController::OnAnimationButtonClick(int id) {
  if (ModelData* current = activeModel()) current->ActivateAnimation(id, lockedPopup, engine());
}

}  // namespace bb
