#include "tips/tips_manager.h"

#include <charconv>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/ui/ui_view.h"
#include "shell/popup_pool.h"

namespace bb {

std::string TipsManager::DateTimeToString(const DateTime& date) {
  return std::to_string(date.year) + ";" + std::to_string(date.month) + ";" + std::to_string(date.day);
}

std::optional<DateTime> TipsManager::StringToDateTime(const std::string& line) {
  std::vector<std::string_view> pieces;
  std::string_view rest(line);
  while (!rest.empty()) {
    const size_t cut = rest.find(';');
    const std::string_view piece = rest.substr(0, cut);
    if (!piece.empty()) pieces.push_back(piece);
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
  if (pieces.size() < 3) return std::nullopt;
  int numbers[3];
  for (int i = 0; i < 3; ++i) {
    const auto [end, ec] = std::from_chars(pieces[i].data(), pieces[i].data() + pieces[i].size(), numbers[i]);
    if (ec != std::errc() || end != pieces[i].data() + pieces[i].size()) return std::nullopt;
  }
  const DateTime day{numbers[0], numbers[1], numbers[2], 0, 0, 0};
  if (!day.IsValid()) return std::nullopt;
  return day;
}

int TipsManager::Compare(const DateTime& d1, const DateTime& d2) {
  if (d1.year != d2.year) return d1.year > d2.year ? -1 : 1;
  if (d1.month != d2.month) return d1.month > d2.month ? -1 : 1;
  if (d1.day > d2.day) return -1;
  return d1.day == d2.day ? 0 : 1;
}

int TipsManager::ChooseNextTip(const TipDataContainer& container, int excludeId) {
  const int count = static_cast<int>(container.tipDatas.size());
  if (count == 0) return -1;
  // With one tip there is nothing else to draw: excluding it would never end.
  if (count == 1) return 0;
  int id = engine().random().Range(0, count);
  while (id == excludeId) id = engine().random().Range(0, count);
  return id;
}

const TipData* TipsManager::GetData(const TipDataContainer& container, int id) const {
  if (id < 0 || id >= static_cast<int>(container.tipDatas.size())) return nullptr;
  return &container.tipDatas[static_cast<size_t>(id)];
}

void TipsManager::OnStart() { GetIds(); }

void TipsManager::GetIds() {
  SettingsStore& store = engine().store();
  const DateTime today = engine().clock().Now().Date();
  const std::string todayText = DateTimeToString(today);
  for (size_t index = 0; index < tipDataContainers.size(); ++index) {
    const AssetRef<TipDataContainer>& container = tipDataContainers[index];
    if (!container) {
      Log::Error("TipsManager on {0}: tip container {1} is missing", object().Path(), index);
      continue;
    }
    const std::string& name = container->containerName;
    if (tipSaves.count(name)) continue;
    if (container->tipDatas.empty()) {
      // Marks the name as taken (the first container of a name counts) without a tip to show.
      Log::Error("TipsManager on {0}: tip container \"{1}\" holds no tips", object().Path(), name);
      tipSaves[name] = -1;
      continue;
    }
    const std::string dayKey = std::string(SaveKey) + name;
    const std::string idKey = std::string(SaveKey) + TipIdSaveKey + name;
    const std::string storedDay = store.GetString(dayKey, "");
    int number = -1;
    bool drawNew = false;
    if (storedDay.empty()) {
      drawNew = true;
    } else if (const auto day = StringToDateTime(storedDay); !day) {
      Log::Warning("TipsManager: the stored day \"{0}\" of \"{1}\" is not a date; a new tip is drawn for today",
                   storedDay, name);
      drawNew = true;
    } else if (Compare(today, *day) == -1) {
      drawNew = true;
    } else {
      number = store.GetInt(idKey, -1);
      if (!GetData(*container, number)) {
        Log::Warning("TipsManager: the stored tip {0} of \"{1}\" is not one of its {2} tips; a new tip is drawn for today",
                     number, name, container->tipDatas.size());
        drawNew = true;
      }
    }
    if (drawNew) {
      number = ChooseNextTip(*container, -1);
      store.SetString(dayKey, todayText);
    }
    tipSaves[name] = number;
    store.SetInt(idKey, number);
    store.Save();
  }
}

void TipsManager::OnTrackingOn(const std::string& name) {
  if (isPopupActive) {
    // One tip popup at a time; further finds are ignored, not queued. A popup that vanished
    // without being hidden (its canvas went with a scene) no longer blocks.
    if (requestedPopup_) return;
    isPopupActive = false;
  }
  const TipDataContainer* container = nullptr;
  for (const auto& c : tipDataContainers) {
    if (c && c->containerName == name) {
      container = c.get();
      break;
    }
  }
  if (!container) return;
  // The tip is looked up before a popup is fetched, so that nothing is fetched only to be left over.
  const auto saved = tipSaves.find(name);
  const TipData* tip = saved == tipSaves.end() ? nullptr : GetData(*container, saved->second);
  if (!tip) return;
  PopupPool* pool = PopupPool::Instance();
  if (!pool) {
    Log::Error("TipsManager on {0}: there is no PopupPool; the tip for \"{1}\" is not shown", object().Path(), name);
    return;
  }
  // A missing template is reported by the popup store; the manager stays free for later finds.
  UIPopup* popup = Popups::GetPopup(engine(), popupName);
  if (!popup) return;

  isPopupActive = true;
  // The tip goes into its label even when the title's is missing.
  const bool hasTitle = popup->SetLabelText(0, container->titleName);
  const bool hasTip = popup->SetLabelText(1, tip->tipText);
  if (!hasTitle || !hasTip) Log::Warning("TipsManager: popup template \"{0}\" needs two labels (title and tip)", popupName);
  popup->OnVisibilityChanged.AddListener(this, &TipsManager::OnVisibilityChange);
  requestedPopup_ = &popup->object();
  pool->AddToPool(popup);
  currentReceivedName = name;
}

void TipsManager::OnVisibilityChange(float alpha) {
  isPopupActive = alpha != 0;
  if (alpha == 1 && !currentReceivedName.empty()) {
    auto it = tipSaves.find(currentReceivedName);
    if (it != tipSaves.end()) OnTipShowCall.Invoke(currentReceivedName, it->second);
  }
}

}  // namespace bb
