#pragma once
// The entry of the AR experience: attaches the scan targets to the scene's trackers, turns the
// tracking layer's found and lost into the app's tracking events (payload: the scan target's name),
// logs every found, lost, load and unload, stops image tracking while disabled, and owns the scan
// scene's fact panel and colouring panel.

#include <memory>
#include <string>
#include <vector>

#include "platform/ar/target.h"
#include "platform/ar/tracker.h"
#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/ui/graphic.h"
#include "scanning/scan_target_data.h"
#include "scanning/toy_scan_target.h"

namespace bb {

class SceneObject;

class ToyScanController : public Component {
 public:
  // Payload: the scan target's name (never the tracking layer's own target name).
  using TrackingEvent = Event<std::string>;

  Ref<ObjectTracker> objectTracker;
  Ref<ImageTracker> imageTracker;
  Ref<SceneObject> tipOfTheDay;    // the interesting-fact panel
  Ref<SceneObject> redirectPopup;  // the panel that offers to go to colouring
  Ref<Text> message;               // the fact panel's text line
  std::vector<AssetRef<GenericToyScanDataHolder>> dataHolders;
  std::vector<Ref<ToyScanTarget>> targets;
  TrackingEvent OnImageTrackingStartEvent;
  TrackingEvent OnObjectTrackingStartEvent;
  TrackingEvent OnTrackingLostEvent;
  bool isInitialized = false;

  TrackingEvent& OnImageTrackingStart() { return OnImageTrackingStartEvent; }
  TrackingEvent& OnObjectTrackingStart() { return OnObjectTrackingStartEvent; }
  TrackingEvent& OnTrackingLost() { return OnTrackingLostEvent; }

  // Bound by the scene to the tracking events and the panels' buttons.
  void ShowPopup(const std::string& name);
  void ClosePopup();
  void ShowPopupIfNeeded(const std::string& name);
  void ShowRedirectPopup();
  void HideRedirectPopup();

  // Builds a target node per data asset under this object. Start-up does not call it; a scene may.
  void CreateTargetsDynamically();

 protected:
  void OnStart() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void AddTargetsFromScene();
  void CreateObjectTarget(const ObjectTargetData& data, SceneObject* parentNode, const std::string& name);
  void CreateImageTarget(const ImageTargetData& data, SceneObject* parentNode, const std::string& name,
                         int index);
  ObjectTarget* CreateObjectTargetNode(const std::string& name, SceneObject* parentNode);
  ImageTarget* CreateImageTargetNode(const std::string& name, int index, SceneObject* parentNode);
  void AddTargetControllerEvents(ImageTarget* controller, const std::string& name);
  void AddTargetControllerEvents(ObjectTarget* controller, const std::string& name);
  void AddFoundAndLost(TrackingTarget* controller, const std::string& name, TrackingEvent& foundEvent);
  void AttachToImageTracker(ImageTarget* target);
  void AttachToObjectTracker(ObjectTarget* target);
  void SetMessage(const std::string& text);
};

}  // namespace bb
