/*
 * Registers the types of the model preview, the unlocking, the buttons and the playback with the
 * type registry, tying members to text names. Records list fields, and components may list methods
 * as well. The names are plain strings, so renaming a C++ member leaves its registered name as it
 * was, and a member left out here gets no name.
 */
#include "models/types.h"

#include "models/animation_buttons.h"
#include "models/animation_sound_manager.h"
#include "models/animation_unlock_tracker.h"
#include "models/camera_orbiter.h"
#include "models/color_chane_event_manager.h"
#include "models/model_preview_controller.h"
#include "models/model_type.h"
#include "models/preview_camera_size_adjust.h"
#include "models/render_texture_manager.h"
#include "platform/content/type_registry.h"

namespace bb {

void RegisterModelsTypes(TypeRegistry& r) {
  // The numbers are written out a second time and have to match the ModelType enumerators, because
  // OnActivateModel compares a button's number with the enum value: 3 selects the Giraffe record.
  r.Enum<ModelType>("ModelType",
                    {{"Fox", 0}, {"Bear", 1}, {"Lion", 2}, {"Giraffe", 3}, {"Turtle", 4}, {"Parrot", 5}});

  // Preview.
  r.Record<AnimatorData>("AnimatorData").Field("model", &AnimatorData::model).Field("id", &AnimatorData::id);
  // With three animatorDatas, Init overwrites currentActiveModel and the animationUnlocked entries
  // 0 to 2. It does not clear the map, so a preset entry 5 would stay and be passed to SetButtons.
  r.Record<ModelData>("ModelData")
      .Field("model", &ModelData::model)
      .Field("modelType", &ModelData::modelType)
      .Field("name", &ModelData::name)
      .Field("personifiedName", &ModelData::personifiedName)
      .Field("animationUnlocked", &ModelData::animationUnlocked)
      .Field("animatorDatas", &ModelData::animatorDatas)
      .Field("currentActiveModel", &ModelData::currentActiveModel);
  // The shown index active_ has no field here; it starts at -1 and is set by SetModel.
  // forceUnlockAllInEditor is read once, in OnStart, so a later change leaves the unlock flags as
  // they are.
  r.Component<ModelPreviewController>("ModelPreviewController")
      .Field("forceUnlockAllInEditor", &ModelPreviewController::forceUnlockAllInEditor)
      .Field("modelTitleText", &ModelPreviewController::modelTitleText)
      .Field("lockedPopup", &ModelPreviewController::lockedPopup)
      .Field("models", &ModelPreviewController::models)
      .Method("OnActivateModel", &ModelPreviewController::OnActivateModel)
      .Method("OnAnimationButtonClick", &ModelPreviewController::OnAnimationButtonClick)
      .Method("DisableAllModels", &ModelPreviewController::DisableAllModels);
  // The registered name IsEnabled differs from the member isEnabled. OnStart replaces both _XForm
  // references with the component's own object and its parent, whatever they held, while
  // _LocalRotation and _CameraDistance serve as starting values.
  r.Component<CameraOrbiter>("CameraOrbiter")
      .Field("MouseSensitivity", &CameraOrbiter::MouseSensitivity)
      .Field("ScrollSensitvity", &CameraOrbiter::ScrollSensitvity)
      .Field("OrbitDampening", &CameraOrbiter::OrbitDampening)
      .Field("ScrollDampening", &CameraOrbiter::ScrollDampening)
      .Field("IsEnabled", &CameraOrbiter::isEnabled)
      .Field("_XForm_Camera", &CameraOrbiter::_XForm_Camera)
      .Field("_XForm_Parent", &CameraOrbiter::_XForm_Parent)
      .Field("_LocalRotation", &CameraOrbiter::_LocalRotation)
      .Field("_CameraDistance", &CameraOrbiter::_CameraDistance)
      .Field("minCamZoom", &CameraOrbiter::minCamZoom)
      .Field("maxCamZoom", &CameraOrbiter::maxCamZoom)
      .Field("minClampRotation", &CameraOrbiter::minClampRotation)
      .Field("maxClampRotation", &CameraOrbiter::maxClampRotation);
  // Left at their defaults of 0, the equal aspects select minOffset, which puts the object at
  // local z 0.
  r.Component<PreviewCameraSizeAdjust>("PreviewCameraSizeAdjust")
      .Field("minOffset", &PreviewCameraSizeAdjust::minOffset)
      .Field("minAspect", &PreviewCameraSizeAdjust::minAspect)
      .Field("maxOffset", &PreviewCameraSizeAdjust::maxOffset)
      .Field("maxAspect", &PreviewCameraSizeAdjust::maxAspect);
  // cameraRenderTexture is left out: OnStart makes it at run time.
  r.Component<RenderTextureManager>("RenderTextureManager")
      .Field("camera", &RenderTextureManager::camera)
      .Field("image", &RenderTextureManager::image);
  r.Component<AssignRenderTexture>("AssignRenderTexture")
      .Field("assignFrom", &AssignRenderTexture::assignFrom)
      .Field("image", &AssignRenderTexture::image);

  // Unlocking. Nested records carry their owner's name so that they cannot clash with others.
  using Tracker = AnimationUnlockTracker;
  // id becomes the end of the flag key, and ModelData::Init reads that key by position, so id 2
  // unlocks the third entry of animatorDatas.
  r.Record<Tracker::AnimationData>("AnimationUnlockTracker.AnimationData")
      .Field("animationName", &Tracker::AnimationData::animationName)
      .Field("id", &Tracker::AnimationData::id);
  // name has to equal ModelData::name, or the preview reads other keys than the tracker writes.
  // Names preset in scanedNames stay, as FillData only adds stored ones that are not there yet.
  r.Record<Tracker::AnimationDataContainer>("AnimationUnlockTracker.AnimationDataContainer")
      .Field("name", &Tracker::AnimationDataContainer::name)
      .Field("animations", &Tracker::AnimationDataContainer::animations)
      .Field("scanedNames", &Tracker::AnimationDataContainer::scanedNames);
  r.Component<AnimationUnlockTracker>("AnimationUnlockTracker")
      .Field("animationDataContainers", &AnimationUnlockTracker::animationDataContainers)
      .Method("OnObjectTrackEvent", &AnimationUnlockTracker::OnObjectTrackEvent);
  r.Record<ColorChaneEventManager::ColorData>("ColorChaneEventManager.ColorData")
      .Field("nr", &ColorChaneEventManager::ColorData::nr)
      .Field("color", &ColorChaneEventManager::ColorData::color)
      .Field("isActive", &ColorChaneEventManager::ColorData::isActive);
  r.Component<ColorChaneEventManager>("ColorChaneEventManager")
      .Field("colorsDatas", &ColorChaneEventManager::colorsDatas)
      .Field("trail", &ColorChaneEventManager::trail)
      .Field("material", &ColorChaneEventManager::material)
      .Field("texture", &ColorChaneEventManager::texture)
      .Method("OnAnimationEvent", &ColorChaneEventManager::OnAnimationEvent);

  // Buttons and playback.
  r.Component<AnimationManager>("AnimationManager")
      .Field("OnAnimationEventTrigger", &AnimationManager::OnAnimationEventTrigger)
      .Field("buttonLayoutManager", &AnimationManager::buttonLayoutManager)
      .Method("OnAnimationButtonClick", &AnimationManager::OnAnimationButtonClick);
  r.Record<AnimationButtonState>("AnimationButtonState")
      .Field("buttonImage", &AnimationButtonState::buttonImage)
      .Field("lockImage", &AnimationButtonState::lockImage)
      .Field("film_Image", &AnimationButtonState::film_Image);
  r.Record<ButtonData>("ButtonData")
      .Field("minAnchor", &ButtonData::minAnchor)
      .Field("maxAnchor", &ButtonData::maxAnchor)
      .Field("localPosition", &ButtonData::localPosition);
  r.Record<ButtonLayoutPositions>("ButtonLayoutPositions").Field("buttonsData", &ButtonLayoutPositions::buttonsData);
  r.Asset<ButtonLayoutData>("ButtonLayoutData", "ButtonLayoutData", "Button layout/LayoutData")
      .Field("buttonTemplate", &ButtonLayoutData::buttonTemplate)
      .Field("buttonLayoutPositions", &ButtonLayoutData::buttonLayoutPositions);
  // id_ is private and not registered, so a button's number comes from code through SetId and is 0
  // until then.
  r.Component<ButtonController>("ButtonController")
      .Field("OnButtonClickEvent", &ButtonController::OnButtonClickEvent)
      .Field("buttonData", &ButtonController::buttonData)
      .Method("OnButtonClick", &ButtonController::OnButtonClick);
  // The first field shares its name with the asset type; inside the class the member hides the
  // type, which is why the header writes bb::ButtonLayoutData.
  r.Component<ButtonLayoutManager>("ButtonLayoutManager")
      .Field("ButtonLayoutData", &ButtonLayoutManager::ButtonLayoutData)
      .Field("buttonStates", &ButtonLayoutManager::buttonStates)
      .Field("buttonMaxCount", &ButtonLayoutManager::buttonMaxCount)
      .Method("SetButtons", &ButtonLayoutManager::SetButtons);
  // canLoop is applied on creation and audioClip at start-up, so later changes to them do not
  // reach the player; audioClipDelay is read at each trigger.
  r.Component<AnimationSoundManager>("AnimationSoundManager")
      .Field("source", &AnimationSoundManager::source)
      .Field("audioClipDelay", &AnimationSoundManager::audioClipDelay)
      .Field("audioClip", &AnimationSoundManager::audioClip)
      .Field("canLoop", &AnimationSoundManager::canLoop)
      .Method("OnAnimationTriggerEvent", &AnimationSoundManager::OnAnimationTriggerEvent);
}

}  // namespace bb
