#include "models/animation_unlock_tracker.h"

#include "platform/engine/engine.h"
#include "platform/engine/settings_store.h"

namespace bb {

namespace {

// The small letter of a capital; other code points come back as they are. Covers the Latin
// letters of the European languages (Polish names among them), Greek and Cyrillic.
char32_t LowerLetter(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;  // À … Þ, not ×
  if (c == 0x130) return c;  // İ has no small letter of its own here
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c % 2 == 0 ? c + 1 : c;
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return c % 2 == 1 ? c + 1 : c;
  if (c == 0x178) return 0xFF;  // Ÿ
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;  // Greek capitals
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;  // Cyrillic А … Я
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;  // Cyrillic Ѐ … Џ
  return c;
}

// Names are UTF-8. Two-byte sequences (where every capital above lives) are folded; other bytes,
// broken sequences included, are kept as they are.
std::string Lower(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      out += static_cast<char>(LowerLetter(b));
      continue;
    }
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (b >= 0xC2 && b <= 0xDF && (next & 0xC0) == 0x80) {
      // Every letter folded here stays below U+0800, so it takes two bytes again.
      const char32_t c = LowerLetter((static_cast<char32_t>(b & 0x1F) << 6) | (next & 0x3F));
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
      ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

}  // namespace

void AnimationUnlockTracker::OnStart() {
  for (AnimationDataContainer& container : animationDataContainers) container.Init(engine().store());
}

void AnimationUnlockTracker::OnObjectTrackEvent(const std::string& name) {
  const std::string scanned = Lower(name);
  // No early exit: one scan may unlock animations of several mascots.
  for (AnimationDataContainer& container : animationDataContainers) {
    for (const AnimationData& entry : container.animations) {
      if (Lower(entry.animationName) == scanned && !container.ContainsAnimation(name))
        container.SaveAnimation(entry, engine().store());
    }
  }
}

void AnimationUnlockTracker::AnimationDataContainer::FillData(const SettingsStore& store) {
  const std::string key = std::string(SaveKey) + name;
  if (!store.HasKey(key)) return;
  const std::string stored = store.GetString(key);
  size_t begin = 0;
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
