#pragma once
// Animations are rewards for scanning: a recognised toy's target name is looked up in per-mascot
// unlock tables and every animation it unlocks is recorded in the settings store, where the model
// preview reads it at its next start.
//
// Keys: "AniamtionSave_" + mascot + "_" + animation number (1 = unlocked) and "AniamtionSave_" +
// mascot (the recorded target names joined by ";"). The misspelt prefix is what stored data uses.

#include <string>
#include <vector>

#include "platform/engine/component.h"

namespace bb {

class SettingsStore;

class AnimationUnlockTracker : public Component {
 public:
  static constexpr const char* SaveKey = "AniamtionSave_";

  struct AnimationData {
    std::string animationName;  // the scan target that unlocks it (compared ignoring letter case)
    int id = 0;                 // the animation object's position in the mascot's list
    const std::string& AnimationName() const { return animationName; }
    int Id() const { return id; }
  };

  struct AnimationDataContainer {
    std::string name;  // the mascot's storage name
    std::vector<AnimationData> animations;
    std::vector<std::string> scanedNames;  // run time: names recorded so far, in order

    const std::string& Name() const { return name; }
    const std::vector<AnimationData>& Animations() const { return animations; }

    void Init(const SettingsStore& store) { FillData(store); }
    bool ContainsAnimation(const std::string& scanned) const;
    // Records the unlock, stores the flag and the name list and saves the store.
    void SaveAnimation(const AnimationData& data, SettingsStore& store);
    // Stores the name list (without saving).
    void SetData(SettingsStore& store) const;

   private:
    void FillData(const SettingsStore& store);
  };

  std::vector<AnimationDataContainer> animationDataContainers;

  // Bound by the scan scene to the scan controller's object-found event.
  void OnObjectTrackEvent(const std::string& name);

 protected:
  void OnStart() override;
};

}  // namespace bb
