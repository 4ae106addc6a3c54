#pragma once
// Image and object targets: components that a tracker recognises in the camera picture.
//
// A target reads its source settings in its own start-up (so settings made right after adding the
// component, in the same frame, are the ones used) and is loaded from them once it has started and
// has a tracker; the load completes at
// the end of that frame (the tracking back end's update), so whoever sets the tracker and then
// subscribes in the same frame hears the load. Found and lost come from the back end (simulated
// here: sessions and tests drive it).
//
// Display rule (on by default): the target's own scene object, with everything below it, is
// inactive from the target's start-up until it is found, active while it is tracked and inactive
// again once it is lost. The target keeps being tracked while its object is inactive.

#include <optional>
#include <string>
#include <vector>

#include "platform/ar/tracker.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace bb {

// Where a target's files are: the path kinds of a source description.
enum class TargetPathKind : int { Absolute = 0, Content = 1, None = 2 };

// Image source kinds: an image file, a target data file, a ready-made target object.
enum class ImageSourceKind : int { ImageFile = 0, TargetDataFile = 1, ReadyMade = 2 };
// Object source kinds: a Wavefront OBJ model file, a ready-made target object.
enum class ObjectSourceKind : int { ModelFile = 0, ReadyMade = 1 };

struct ImageTargetSource {
  int dataSourceType = 0;  // ImageSourceKind
  int pathType = 1;        // TargetPathKind
  std::string path;
  std::string name;        // the loaded target's name; the object's name when empty
  float scale = 0.1f;
};

struct ObjectTargetSource {
  int dataSourceType = 0;  // ObjectSourceKind
  int pathType = 1;        // TargetPathKind, for the model and the extra files alike
  std::string modelPath;
  std::vector<std::string> extraFilePaths;
  std::string name;        // the loaded target's name; the object's name when empty
  float scale = 0.2f;
};

// What a load hands back: an id unique within the run (every load attempt gets a new one), the
// target's name and its aspect ratio (width / height).
struct LoadedTarget {
  int runtimeId = 0;
  std::string name;
  float aspectRatio = 1.f;
};

class TrackingTarget : public Component {
 public:
  // The display rule; scene-configured targets may switch it off.
  bool hideWhenNotTracked = true;

  Event<> OnTargetFound;
  Event<> OnTargetLost;
  Event<LoadedTarget, bool> OnTargetLoaded;    // target, success
  Event<LoadedTarget, bool> OnTargetUnloaded;  // target, success

  // The target as loaded now; empty before a successful load and after an unload.
  const std::optional<LoadedTarget>& loadedTarget() const { return loaded_; }
  bool IsLoaded() const { return loaded_.has_value(); }
  bool IsTracked() const { return tracked_; }
  // A load waits for the end of the frame.
  bool IsLoadPending() const { return loadPending_; }
  virtual Tracker* CurrentTracker() const = 0;

  // Called by the tracking back end. False (with the reason) when the target cannot be found
  // or lost in its present state; nothing changes then.
  bool ReportFound(std::string& reason);
  bool ReportLost(std::string& reason);
  // Runs a pending load now.
  void CompleteLoad();
  // The back end's update: a target whose tracker has gone is no longer loaded, and no longer in
  // view (lost is reported as for any target leaving the picture).
  void LeaveGoneTracker();

 protected:
  struct LoadOutcome {
    bool ok = false;
    float aspectRatio = 1.f;
    std::string reason;  // why it failed
  };

  void OnStart() override;
  void OnDestroyed() override;

  // Takes the source settings as they stand at start-up; later loads use what was read then.
  virtual void ReadSource() = 0;
  virtual LoadOutcome LoadFromSource() = 0;
  virtual std::string SourceName() const = 0;
  virtual void AfterLoad(const LoadedTarget&) {}
  // A short word for messages: "Image target" / "Object target".
  virtual const char* KindText() const = 0;

  // Asks for a load when the target has started, has a tracker and is neither loaded nor waiting.
  void RequestLoad();
  // Unloads from the tracker it is loaded into; the unloaded callback runs when `raise` is set.
  void Unload(bool raise);
  void CancelLoad() { loadPending_ = false; }
  // Losing comes before leaving a tracker: a detached target cannot stay in view.
  void LoseIfTracked();
  bool started() const { return started_; }

 private:
  std::optional<LoadedTarget> loaded_;
  Ref<Tracker> loadedInto_;
  bool tracked_ = false;
  bool started_ = false;
  bool loadPending_ = false;
};

class ImageTarget : public TrackingTarget {
 public:
  Ref<ImageTracker> tracker;
  ImageTargetSource source;
  // Width and height in scene units: the scale across, the scale over the aspect ratio down; set
  // by each successful load.
  Vector2 size{0, 0};

  Tracker* CurrentTracker() const override { return tracker.get(); }
  // Attaching to another tracker unloads from the old one and loads into the new one.
  void SetTracker(ImageTracker* newTracker);

  // Loads the target again from its source when its loaded target was released; with no tracker it
  // goes back to the tracker that tracking was disabled from.
  void EnableTracking();
  // Detaches from the tracker (the reference becomes empty), loses the target if it is tracked and
  // unloads it.
  void DisableTracking();

 protected:
  void ReadSource() override { read_ = source; }
  LoadOutcome LoadFromSource() override;
  std::string SourceName() const override;
  void AfterLoad(const LoadedTarget& target) override;
  const char* KindText() const override { return "Image target"; }

 private:
  Ref<ImageTracker> lastTracker_;
  ImageTargetSource read_;
};

class ObjectTarget : public TrackingTarget {
 public:
  Ref<ObjectTracker> tracker;
  ObjectTargetSource source;

  Tracker* CurrentTracker() const override { return tracker.get(); }
  void SetTracker(ObjectTracker* newTracker);

 protected:
  void ReadSource() override { read_ = source; }
  LoadOutcome LoadFromSource() override;
  std::string SourceName() const override;
  const char* KindText() const override { return "Object target"; }

 private:
  ObjectTargetSource read_;
};

}  // namespace bb
