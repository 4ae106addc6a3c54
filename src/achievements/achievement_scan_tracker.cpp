/*
 * Restores a scan count and, for the two modes that collect different names, a list of names from
 * the settings store. The scan handlers first filter by scanType, then UpdateTrack applies
 * trackType: either each matching scan counts, or only names not yet in the list do. When the
 * count or the list size equals its target, Achieve is called; the state is saved after each scan
 * that passes the scanType filter.
 */
#include "achievements/achievement_scan_tracker.h"

#include <algorithm>

#include "platform/engine/engine.h"

namespace bb {

namespace {
bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}
}  // namespace

void Achievement_ScanTracker::OnStart() {
  SettingsStore& store = engine().store();
  totalScanCount = store.GetInt(Key(CountSaveKey), 0);
  const std::string stored = store.GetString(Key(ScanSaveKey), "");
  if (trackType != TrackType::AllIndividualy && trackType != TrackType::AllIndividualyByList) return;
  size_t start = 0;
  // For "Fox;Bear" (8 characters) the pieces end at 3 and 8, and start then becomes 9, which ends
  // the loop. With no separator left, find returns npos and min turns that into the end of the
  // text. Empty and repeated pieces are skipped.
  while (start <= stored.size()) {
    const size_t cut = std::min(stored.find(';', start), stored.size());
    std::string piece = stored.substr(start, cut - start);
    if (!piece.empty() && !Contains(scanedNames, piece)) scanedNames.push_back(std::move(piece));
    start = cut + 1;
  }
}

void Achievement_ScanTracker::OnImageScanTrackingEvent(const std::string& name) {
  if (scanType == ScanType::All || scanType == ScanType::Image) UpdateTrack(name);
}

void Achievement_ScanTracker::OnObjectScanTrackingEvent(const std::string& name) {
  if (scanType == ScanType::All || scanType == ScanType::Object) UpdateTrack(name);
}

bool Achievement_ScanTracker::ListHas(const std::string& name) const {
  return scanData && Contains(scanData->scanObjectNames, name);
}

void Achievement_ScanTracker::UpdateTrack(const std::string& name) {
  switch (trackType) {
    case TrackType::All:
      CountScan();
      break;
    case TrackType::AllIndividualy:
      if (!Contains(scanedNames, name)) {
        scanedNames.push_back(name);
        SetData();
      }
      // Checked on every scan, even of a known name, so a list restored at its full size still
      // achieves.
      if (static_cast<int>(scanedNames.size()) == scanTargetCount) Achieve();
      break;
    case TrackType::SingleObject:
      if (!singleTargetName.empty() && singleTargetName == name) CountScan();
      break;
    case TrackType::AllIndividualyByList:
      if (ListHas(name) && !Contains(scanedNames, name)) {
        scanedNames.push_back(name);
        SetData();
        if (scanData->scanObjectNames.size() == scanedNames.size()) Achieve();
      }
      break;
    case TrackType::OnlyFromList:
      if (ListHas(name)) CountScan();
      break;
  }
  engine().store().SetInt(Key(CountSaveKey), totalScanCount);
  engine().store().Save();
}

// Equality, not "at least": a count already past the target never achieves.
void Achievement_ScanTracker::CountScan() {
  ++totalScanCount;
  if (totalScanCount == scanTargetCount) Achieve();
}

void Achievement_ScanTracker::SetData() {
  std::string joined;
  for (size_t i = 0; i < scanedNames.size(); ++i) joined += (i ? ";" : "") + scanedNames[i];
  engine().store().SetString(Key(ScanSaveKey), joined);
  engine().store().Save();
}

}  // namespace bb
