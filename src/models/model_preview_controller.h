#pragma once
// The model viewer: one mascot at a time, its idle object or one of its animation objects shown,
// with one animation button per animation drawn locked or unlocked from the stored unlock flags.

#include <map>
#include <string>
#include <vector>

#include "models/model_type.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/templates.h"
#include "platform/ui/graphic.h"

namespace bb {

class Engine;
class SettingsStore;

// One animation object of a mascot: a copy of it that plays that one animation.
struct AnimatorData {
  Ref<SceneObject> model;
  int id = 0;  // the number the animation buttons send
  SceneObject* Model() const { return model.get(); }
  int Id() const { return id; }
};

struct ModelData {
  Ref<SceneObject> model;  // the idle (main) object
  bb::ModelType modelType = bb::ModelType::Fox;
  std::string name;             // storage name: part of the unlock flag keys
  std::string personifiedName;  // display name
  std::map<int, bool> animationUnlocked;  // run time: by position in animatorDatas
  std::vector<AnimatorData> animatorDatas;
  Ref<SceneObject> currentActiveModel;    // run time: the object shown for this mascot

  const std::map<int, bool>& AnimationUnlocked() const { return animationUnlocked; }
  SceneObject* Model() const { return model.get(); }
  bb::ModelType ModelType() const { return modelType; }
  const std::string& PersonifiedName() const { return personifiedName; }

  // Reads the unlock flags ("AniamtionSave_" + name + "_" + position; 1 = unlocked) and goes idle.
  void Init(bool forceUnlockAllAnimations, const SettingsStore& store);
  // Back to the main object with every animation object hidden; the main object's own state stays.
  void Disable();
  void ActivateMain();
  // Plays animation `id`, or shows a fresh locked popup when it is locked.
  void ActivateAnimation(int id, const TemplateRef& lockedPopup, Engine& engine);
};

class ModelPreviewController : public Component {
 public:
  bool forceUnlockAllInEditor = false;
  Ref<Text> modelTitleText;  // optional
  TemplateRef lockedPopup;   // optional
  std::vector<ModelData> models;

  // The record shown now; null before start-up and with no models.
  ModelData* activeModel() {
    // The list is a public field: a record shown earlier may no longer be there.
    return active_ >= 0 && static_cast<size_t>(active_) < models.size() ? &models[static_cast<size_t>(active_)]
                                                                        : nullptr;
  }

  // Bound by the scene to the model buttons, each passing its mascot's number.
  void OnActivateModel(int id);
  // Subscribed to the animation manager's event while a mascot is shown.
  void OnAnimationButtonClick(int id);
  void DisableAllModels();

 protected:
  void OnStart() override;

 private:
  void ShowFirst();
  void SetModel(size_t index);

  int active_ = -1;
};

}  // namespace bb
