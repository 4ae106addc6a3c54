/*
 * Moves a target through waiting, loaded and tracked, and back again. A load request only sets a
 * flag and queues the target with the tracking system; CompleteLoad later checks the source,
 * records the result and raises the loaded event. Being found requires being loaded into the
 * current tracker, so the detaching paths end the tracking before they unload. Image and object
 * targets differ in how they check their source, and an image target also takes its size from the
 * result.
 */
#include "platform/ar/target.h"

#include "platform/ar/target_files.h"
#include "platform/ar/tracking_system.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace bb {

// ---- TrackingTarget -------------------------------------------------------------------------

void TrackingTarget::OnStart() {
  // RequestLoad refuses until this flag is set, so a tracker assigned before start-up gets its
  // load from here.
  started_ = true;
  ReadSource();
  RequestLoad();
  if (hideWhenNotTracked && !tracked_) object().SetActive(false);
}

void TrackingTarget::OnDestroyed() {
  // Nobody is left to hear about it: the target just leaves its tracker.
  loadPending_ = false;
  tracked_ = false;
  Unload(false);
}

void TrackingTarget::RequestLoad() {
  // The pending flag keeps repeated requests from queueing twice. Switching from tracker A to B
  // while a load waits queues nothing new; CompleteLoad reads the tracker at that moment and loads
  // into B.
  if (!started_ || IsDestroyed() || loaded_ || loadPending_ || !CurrentTracker()) return;
  loadPending_ = true;
  engine().Service<TrackingSystem>().QueueLoad(this);
}

void TrackingTarget::CompleteLoad() {
  // A cancelled load stays in the queue, so this flag decides. After a cancel and a new request
  // two entries exist: the first loads and clears the flag, the second stops here.
  if (!loadPending_) return;
  loadPending_ = false;
  Tracker* into = CurrentTracker();
  if (!into || loaded_) return;  // detached while waiting
  const LoadOutcome outcome = LoadFromSource();
  LoadedTarget target{engine().Service<TrackingSystem>().NextRuntimeId(), SourceName(),
                      outcome.ok ? outcome.aspectRatio : 1.f};
  if (outcome.ok) {
    // The state is complete before AfterLoad and the event run, so handlers see a loaded target.
    // They receive the local copy, which stays valid if one of them detaches the target.
    loaded_ = target;
    loadedInto_ = Ref<Tracker>(into);
    ++into->loaded_;
    AfterLoad(target);
  } else {
    Log::Warning("{0} '{1}' could not be loaded: {2}", KindText(), object().Path(), outcome.reason);
  }
  OnTargetLoaded.Invoke(target, outcome.ok);
}

void TrackingTarget::Unload(bool raise) {
  if (!loaded_) return;
  // Copied and cleared before the event, so a handler sees the target as unloaded and a nested
  // Unload returns at once.
  const LoadedTarget target = *loaded_;
  loaded_.reset();
  if (Tracker* from = loadedInto_.get()) --from->loaded_;
  loadedInto_.reset();
  if (raise) OnTargetUnloaded.Invoke(target, true);
}

bool TrackingTarget::ReportFound(std::string& reason) {
  if (!loaded_) {
    reason = "it is not loaded into a tracker";
    return false;
  }
  // Both pointers are null once the tracker is destroyed and would compare equal, hence the
  // separate test for an empty reference.
  if (!loadedInto_ || CurrentTracker() != loadedInto_.get()) {
    reason = "the tracker it was loaded into is gone";
    return false;
  }
  if (tracked_) {
    reason = "it is already tracked";
    return false;
  }
  tracked_ = true;
  engine().Service<TrackingSystem>().Watch(this);
  if (hideWhenNotTracked) object().SetActive(true);
  OnTargetFound.Invoke();
  return true;
}

bool TrackingTarget::ReportLost(std::string& reason) {
  if (!tracked_) {
    reason = "it is not tracked";
    return false;
  }
  tracked_ = false;
  if (hideWhenNotTracked) object().SetActive(false);
  OnTargetLost.Invoke();
  return true;
}

void TrackingTarget::LeaveGoneTracker() {
  // Loaded with an empty reference means the tracker was destroyed after the load. There is no
  // count left to lower, and OnTargetUnloaded is not raised.
  if (!loaded_ || loadedInto_) return;
  LoseIfTracked();
  loaded_.reset();
}

void TrackingTarget::LoseIfTracked() {
  std::string ignored;
  if (tracked_) ReportLost(ignored);
}

// ---- ImageTarget ----------------------------------------------------------------------------

void ImageTarget::SetTracker(ImageTracker* newTracker) {
  if (tracker.get() == newTracker) return;
  LoseIfTracked();
  Unload(true);
  tracker = Ref<ImageTracker>(newTracker);
  RequestLoad();
}

void ImageTarget::EnableTracking() {
  // Tracking was disabled from a tracker: that is where it goes back to.
  if (!tracker && lastTracker_) tracker = lastTracker_;
  RequestLoad();
}

void ImageTarget::DisableTracking() {
  LoseIfTracked();
  CancelLoad();
  Unload(true);
  // A second call finds no tracker and keeps the one remembered by the first.
  if (tracker) lastTracker_ = tracker;
  tracker.reset();
}

TrackingTarget::LoadOutcome ImageTarget::LoadFromSource() {
  LoadOutcome out;
  const Vector2 configured = size;
  // A configured size of 0.4 by 0.2 gives 2; an unset size gives 1. Only the sources whose picture
  // is not measured use it.
  const float configuredAspect = configured.x > 0 && configured.y > 0 ? configured.x / configured.y : 1.f;
  std::filesystem::path file;
  switch (read_.dataSourceType) {
    case static_cast<int>(ImageSourceKind::ImageFile):
      if (ResolveTargetPath(read_.pathType, read_.path, engine().folders(), file, out.reason))
        out.ok = CheckTargetPicture(file, out.aspectRatio, out.reason);
      break;
    case static_cast<int>(ImageSourceKind::TargetDataFile):
      if (ResolveTargetPath(read_.pathType, read_.path, engine().folders(), file, out.reason))
        out.ok = CheckTargetDataFile(file, out.reason);
      out.aspectRatio = configuredAspect;
      break;
    case static_cast<int>(ImageSourceKind::ReadyMade):
      out.ok = true;
      out.aspectRatio = configuredAspect;
      break;
    default:
      out.reason = "unknown image source kind " + std::to_string(read_.dataSourceType);
  }
  return out;
}

std::string ImageTarget::SourceName() const { return read_.name.empty() ? object().name() : read_.name; }

void ImageTarget::AfterLoad(const LoadedTarget& target) {
  // The width becomes the scale and the height follows: scale 0.1 with a 200 by 100 picture gives
  // 0.1 by 0.05.
  if (target.aspectRatio > 0) size = Vector2(read_.scale, read_.scale / target.aspectRatio);
}

// ---- ObjectTarget ---------------------------------------------------------------------------

void ObjectTarget::SetTracker(ObjectTracker* newTracker) {
  if (tracker.get() == newTracker) return;
  LoseIfTracked();
  Unload(true);
  tracker = Ref<ObjectTracker>(newTracker);
  RequestLoad();
}

TrackingTarget::LoadOutcome ObjectTarget::LoadFromSource() {
  LoadOutcome out;
  std::filesystem::path file;
  switch (read_.dataSourceType) {
    case static_cast<int>(ObjectSourceKind::ModelFile):
      // The checks stop at the first failure, so the reason describes that one.
      if (ResolveTargetPath(read_.pathType, read_.modelPath, engine().folders(), file, out.reason) &&
          CheckTargetModel(file, out.aspectRatio, out.reason) &&
          CheckTargetExtraFiles(read_.pathType, read_.extraFilePaths, engine().folders(), out.reason))
        out.ok = true;
      break;
    case static_cast<int>(ObjectSourceKind::ReadyMade):
      out.ok = true;
      break;
    default:
      out.reason = "unknown object source kind " + std::to_string(read_.dataSourceType);
  }
  return out;
}

std::string ObjectTarget::SourceName() const { return read_.name.empty() ? object().name() : read_.name; }

}  // namespace bb
