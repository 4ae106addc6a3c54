/*
 * Registers the UI, services, shell, tips and achievements types in one fresh registry, then
 * queries it. Problems() is read after the last registration, so it judges the five sets together.
 * The lookups that follow check that the listed menu entries carry the expected default asset
 * names, and that the scan tracker type derives from AchievementTracker.
 */
#include <gtest/gtest.h>

#include "achievements/achievement_tracker.h"
#include "achievements/types.h"
#include "platform/content/type_registry.h"
#include "platform/services/types.h"
#include "platform/ui/types.h"
#include "shell/types.h"
#include "tips/types.h"

namespace bb {
namespace {

TEST(PopupTypesTest, RegistrationIsCompleteWithItsAuthoringEntries) {
  TypeRegistry r;
  RegisterUiTypes(r);
  RegisterServicesTypes(r);
  RegisterShellTypes(r);
  RegisterTipsTypes(r);
  RegisterAchievementsTypes(r);
  EXPECT_EQ(r.Problems(), std::vector<std::string>{});

  const std::pair<const char*, const char*> entries[] = {
      {"Tips/Tips", "TipDataHolder"},
      {"Notification/NotificationData", "Notification Data"},
      {"Achievement/TrackerScanData", "AchievementScanData"},
      {"Achievement/AchievementData", "Achievement"},
      {"Popup layout/Popup direction data", "PopupDirectionData"},
  };
  for (const auto& [entry, name] : entries) {
    const TypeInfo* info = r.FindMenuEntry(entry);
    // An assertion, not an expectation, because the next check dereferences info.
    ASSERT_NE(info, nullptr) << entry;
    EXPECT_EQ(info->defaultAssetName, name) << entry;
  }
  // The kinds take the base's fields and bindable handlers.
  const TypeInfo* scan = r.Find("Achievement_ScanTracker");
  ASSERT_NE(scan, nullptr);
  EXPECT_TRUE(r.DerivesFrom(*scan, typeid(AchievementTracker)));
}

}  // namespace
}  // namespace bb
