/*
 * Binds scan targets to the trackers and relays their found and lost callbacks as events that
 * carry the toy's name. Targets arrive by two routes: OnStart binds the groups listed in targets,
 * while CreateTargetsDynamically builds new nodes from dataHolders. Both use the same attach and
 * listener helpers, so events and logs look alike whichever route a target took. OnEnabled and
 * OnDisabled walk the targets list. The panel methods are independent of this binding and only
 * show, hide or fill scene objects.
 */
#include "scanning/toy_scan_controller.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"

namespace bb {

// ---- Life cycle -----------------------------------------------------------------------------

void ToyScanController::OnStart() {
  AddTargetsFromScene();
  isInitialized = true;
}

void ToyScanController::OnEnabled() {
  // The first enabling comes before start-up, when nothing is bound yet.
  if (!isInitialized) return;
  for (const Ref<ToyScanTarget>& target : targets) {
    if (!target) continue;
    for (const Ref<ImageTarget>& image : target->imageTargets)
      if (image) image->EnableTracking();
  }
}

void ToyScanController::OnDisabled() {
  // Object targets stay attached and loaded: only image tracking pauses.
  for (const Ref<ToyScanTarget>& target : targets) {
    if (!target) continue;
    for (const Ref<ImageTarget>& image : target->imageTargets)
      if (image) image->DisableTracking();
  }
}

// ---- Binding --------------------------------------------------------------------------------

void ToyScanController::AddTargetsFromScene() {
  // Only the inner lists are copied. This loop walks targets itself, so nothing called from here
  // may add or remove groups.
  for (const Ref<ToyScanTarget>& targetRef : targets) {
    ToyScanTarget* target = targetRef.get();
    if (!target) continue;
    // Copies: binding may not change the lists, but a listener could.
    const std::vector<Ref<ImageTarget>> images = target->imageTargets;
    const std::vector<Ref<ObjectTarget>> objects = target->objectTargets;
    for (const Ref<ImageTarget>& image : images) {
      if (!image) continue;
      AttachToImageTracker(image.get());
      AddTargetControllerEvents(image.get(), target->toyName);
    }
    for (const Ref<ObjectTarget>& model : objects) {
      if (!model) continue;
      AttachToObjectTracker(model.get());
      AddTargetControllerEvents(model.get(), target->toyName);
    }
  }
}

void ToyScanController::AttachToImageTracker(ImageTarget* target) {
  // Not fatal: the caller goes on to use the target, and its listeners are added whether or not a
  // tracker was set.
  if (!imageTracker) {
    Log::Warning("ToyScanController '{0}': no image tracker is set; '{1}' keeps its own tracker",
                 object().Path(), target->object().Path());
    return;
  }
  target->SetTracker(imageTracker.get());
}

void ToyScanController::AttachToObjectTracker(ObjectTarget* target) {
  if (!objectTracker) {
    Log::Warning("ToyScanController '{0}': no object tracker is set; '{1}' keeps its own tracker",
                 object().Path(), target->object().Path());
    return;
  }
  target->SetTracker(objectTracker.get());
}

// Image and object targets differ only in the event raised on found; both share
// OnTrackingLostEvent. The listeners run long after this call, so they copy the name but hold
// foundEvent by reference. It must therefore outlive them, and both callers pass a member of this
// controller.
void ToyScanController::AddFoundAndLost(TrackingTarget* controller, const std::string& name,
                                        TrackingEvent& foundEvent) {
  Ref<TrackingTarget> target(controller);
  // Found logs before it raises; lost raises before it logs.
  controller->OnTargetFound.AddListener(
      [target, name, &foundEvent] {
        const TrackingTarget* t = target.get();
        // Null when the target is gone or has nothing loaded; the log then shows id -1 and an
        // empty name.
        const auto* loaded = t && t->loadedTarget() ? &*t->loadedTarget() : nullptr;
        Log::Info("Found target {{id = {0}, name = {1}}}", loaded ? loaded->runtimeId : -1,
                  loaded ? loaded->name : std::string());
        foundEvent.Invoke(name);
      },
      this);
  controller->OnTargetLost.AddListener(
      [this, target, name] {
        OnTrackingLostEvent.Invoke(name);
        // Read only after the listeners have run, since one of them may have destroyed the target.
        const TrackingTarget* t = target.get();
        const auto* loaded = t && t->loadedTarget() ? &*t->loadedTarget() : nullptr;
        // A lost target is still loaded; the id stays readable unless the target went away.
        Log::Info("Lost target {{id = {0}, name = {1}}}", loaded ? loaded->runtimeId : -1,
                  loaded ? loaded->name : std::string());
      },
      this);
  // Works from the LoadedTarget passed in and captures nothing, so it does not depend on the
  // target still being there.
  controller->OnTargetUnloaded.AddListener(
      [](const LoadedTarget& loaded, const bool& ok) {
        Log::Info("Unload target {{id = {0}, name = {1}}} => {2}", loaded.runtimeId, loaded.name, ok);
      },
      this);
}

void ToyScanController::AddTargetControllerEvents(ImageTarget* controller, const std::string& name) {
  if (!controller) return;
  AddFoundAndLost(controller, name, OnImageTrackingStartEvent);
  Ref<ImageTarget> target(controller);
  controller->OnTargetLoaded.AddListener(
      [target](const LoadedTarget& loaded, const bool& ok) {
        // If the target is gone, the line is still logged, with a zero size and an empty tracker
        // name.
        const ImageTarget* t = target.get();
        const Tracker* tracker = t ? t->CurrentTracker() : nullptr;
        Log::Info("Load target {{id = {0}, name = {1}, size = {2}}} into {3} => {4}", loaded.runtimeId,
                  loaded.name, t ? t->size : Vector2(0, 0), tracker ? tracker->name() : std::string(), ok);
      },
      this);
}

// Differs from the image overload in raising OnObjectTrackingStartEvent on found and in logging no
// size. The argument's static type picks the overload, and with it the event.
void ToyScanController::AddTargetControllerEvents(ObjectTarget* controller, const std::string& name) {
  if (!controller) return;
  AddFoundAndLost(controller, name, OnObjectTrackingStartEvent);
  Ref<ObjectTarget> target(controller);
  controller->OnTargetLoaded.AddListener(
      [target](const LoadedTarget& loaded, const bool& ok) {
        const ObjectTarget* t = target.get();
        const Tracker* tracker = t ? t->CurrentTracker() : nullptr;
        Log::Info("Load target {{id = {0}, name = {1}}} into {2} => {3}", loaded.runtimeId, loaded.name,
                  tracker ? tracker->name() : std::string(), ok);
      },
      this);
}

// ---- Targets built from data assets ---------------------------------------------------------

void ToyScanController::CreateTargetsDynamically() {
  // Walks a copy, so a change to dataHolders while nodes are being built cannot upset the loop.
  // Existing nodes are not looked for: a second call builds a second set.
  const auto holders = dataHolders;
  for (const auto& holder : holders) {
    if (!holder) continue;
    // A holder named Fox with a model and two images gives a node Fox with the children
    // ObjectTarget-Fox-Object, ImageTarget-Fox-Image-0 and ImageTarget-Fox-Image-1.
    SceneObject* node = engine().CreateObject(holder->toyName, &object());
    // The group has to be on the node before the targets are created, because they look it up
    // there and skip joining it, without a warning, when it is absent.
    node->AddComponent<ToyScanTarget>()->Init(holder->toyName);
    if (holder->HasObjectTarget()) CreateObjectTarget(holder->objectTargetData, node, holder->toyName);
    for (size_t i = 0; i < holder->imageTargetData.size(); ++i)
      CreateImageTarget(holder->imageTargetData[i], node, holder->toyName, static_cast<int>(i));
  }
}

void ToyScanController::CreateObjectTarget(const ObjectTargetData& data, SceneObject* parentNode,
                                           const std::string& name) {
  ObjectTarget* target = CreateObjectTargetNode(name, parentNode);
  AttachToObjectTracker(target);
  // In place before the target's own start-up reads them (the same frame, before the next starts).
  target->source.dataSourceType = data.dataSourceType;
  target->source.pathType = data.ObjFileSourcePathType;
  target->source.modelPath = data.objPath;
  target->source.extraFilePaths = data.extraFilePaths;
  target->source.name = name;
  target->source.scale = data.scale;
  if (auto* group = parentNode->GetComponent<ToyScanTarget>()) group->AddObjectTargetController(target);
}

void ToyScanController::CreateImageTarget(const ImageTargetData& data, SceneObject* parentNode,
                                          const std::string& name, int index) {
  ImageTarget* target = CreateImageTargetNode(name, index, parentNode);
  AttachToImageTracker(target);
  target->source.dataSourceType = data.dataSourceType;
  target->source.pathType = data.pathType;
  target->source.path = data.path;
  // The images of one toy all get the same source name; the index appears only in the scene
  // object's name.
  target->source.name = name;
  target->source.scale = data.scale;
  if (auto* group = parentNode->GetComponent<ToyScanTarget>()) group->AddImageTargetController(target);
}

ObjectTarget* ToyScanController::CreateObjectTargetNode(const std::string& name, SceneObject* parentNode) {
  SceneObject* node = engine().CreateObject("ObjectTarget-" + name + "-Object", parentNode);
  auto* target = node->AddComponent<ObjectTarget>();
  // Listeners go on before the caller sets the tracker and the source, so the loading that follows
  // is logged.
  AddTargetControllerEvents(target, name);
  return target;
}

ImageTarget* ToyScanController::CreateImageTargetNode(const std::string& name, int index,
                                                      SceneObject* parentNode) {
  SceneObject* node =
      engine().CreateObject("ImageTarget-" + name + "-Image-" + std::to_string(index), parentNode);
  auto* target = node->AddComponent<ImageTarget>();
  AddTargetControllerEvents(target, name);
  return target;
}

// ---- Panels ---------------------------------------------------------------------------------

void ToyScanController::ShowPopup(const std::string& name) {
  SceneObject* panel = tipOfTheDay.get();
  if (!panel) {
    Log::Warning("ToyScanController '{0}': no fact panel (tipOfTheDay) is set", object().Path());
    return;
  }
  if (panel->activeInHierarchy()) return;  // already showing: its text stays
  // The text is set before the panel appears, so it does not open with the previous toy's line. If
  // the text object is unset, SetMessage only warns and the panel still opens.
  SetMessage("Interesting fact by - " + name);
  panel->SetActive(true);
}

void ToyScanController::ClosePopup() {
  if (SceneObject* panel = tipOfTheDay.get()) panel->SetActive(false);
}

void ToyScanController::ShowPopupIfNeeded(const std::string& name) {
  // A case-sensitive match anywhere in the name: fox_redirect_to_coloring opens the panel, while
  // fox does nothing.
  if (name.find("redirect_to_coloring") != std::string::npos) ShowRedirectPopup();
}

void ToyScanController::ShowRedirectPopup() {
  if (SceneObject* panel = redirectPopup.get()) {
    panel->SetActive(true);
  } else {
    Log::Warning("ToyScanController '{0}': no colouring panel (redirectPopup) is set", object().Path());
  }
}

void ToyScanController::HideRedirectPopup() {
  if (SceneObject* panel = redirectPopup.get()) panel->SetActive(false);
}

void ToyScanController::SetMessage(const std::string& text) {
  if (Text* line = message.get()) {
    line->SetText(text);
  } else {
    Log::Warning("ToyScanController '{0}': no fact text (message) is set", object().Path());
  }
}

}  // namespace bb
