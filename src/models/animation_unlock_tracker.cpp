/*
 * Turns a scanned target name into stored animation unlocks. Start-up fills each container from
 * its saved name list; later scans are matched against the tables, and a new match is appended to
 * that list, flagged and saved at once. The stored string is rebuilt from the list in memory, so
 * loading has to come before the first save, or earlier names would be overwritten.
 */
#include "models/animation_unlock_tracker.h"

#include "platform/engine/engine.h"
#include "platform/engine/settings_store.h"
#include "platform/engine/text.h"

namespace bb {

void AnimationUnlockTracker::OnStart() {
  for (AnimationDataContainer& container : animationDataContainers) container.Init(engine().store());
}

void AnimationUnlockTracker::OnObjectTrackEvent(const std::string& name) {
  const std::string scanned = LowerCase(name);
  // No early exit: one scan may unlock animations of several mascots.
  for (AnimationDataContainer& container : animationDataContainers) {
    for (const AnimationData& entry : container.animations) {
      if (LowerCase(entry.animationName) == scanned && !container.ContainsAnimation(name))
        container.SaveAnimation(entry, engine().store());
    }
  }
}

void AnimationUnlockTracker::AnimationDataContainer::FillData(const SettingsStore& store) {
  const std::string key = std::string(SaveKey) + name;
  if (!store.HasKey(key)) return;
  const std::string stored = store.GetString(key);
  size_t begin = 0;
  // For "a;b" begin goes 0, 2, 4: taking the size as the end of the last part pushes begin past
  // it, which stops the loop.
  while (begin <= stored.size()) {
    size_t end = stored.find(';', begin);
    if (end == std::string::npos) end = stored.size();
    std::string part = stored.substr(begin, end - begin);
    if (!part.empty() && !ContainsAnimation(part)) scanedNames.push_back(std::move(part));
    begin = end + 1;
  }
}

bool AnimationUnlockTracker::AnimationDataContainer::ContainsAnimation(const std::string& scanned) const {
  for (const std::string& n : scanedNames)
    if (n == scanned) return true;
  return false;
}

void AnimationUnlockTracker::AnimationDataContainer::SaveAnimation(const AnimationData& data,
                                                                   SettingsStore& store) {
  // SetData rewrites the whole list, so the name has to be added first; one Save then covers both
  // the flag and the list.
  scanedNames.push_back(data.animationName);
  store.SetInt(std::string(SaveKey) + name + "_" + std::to_string(data.id), 1);
  SetData(store);
  store.Save();
}

void AnimationUnlockTracker::AnimationDataContainer::SetData(SettingsStore& store) const {
  std::string joined;
  for (size_t i = 0; i < scanedNames.size(); ++i) {
    if (i) joined += ';';
    joined += scanedNames[i];
  }
  store.SetString(std::string(SaveKey) + name, joined);
}

}  // namespace bb
