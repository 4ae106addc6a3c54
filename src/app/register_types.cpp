/*
 * Passes one registry through the register function of each folder included here, the platform
 * folders first and the app's own after them. A folder that gains types needs both its include and
 * its call added here.
 */
#include "app/register_types.h"

#include "achievements/types.h"
#include "models/types.h"
#include "platform/ar/types.h"
#include "platform/content/type_registry.h"
#include "platform/content/types.h"
#include "platform/input/types.h"
#include "platform/media_types/types.h"
#include "platform/services/types.h"
#include "platform/ui/types.h"
#include "scanning/types.h"
#include "shell/types.h"
#include "tips/types.h"

namespace bb {

void RegisterAllTypes(TypeRegistry& r) {
  RegisterContentTypes(r);
  RegisterMediaTypes(r);
  RegisterInputTypes(r);
  RegisterUiTypes(r);
  RegisterArTypes(r);
  RegisterServicesTypes(r);
  RegisterScanningTypes(r);
  RegisterModelsTypes(r);
  RegisterShellTypes(r);
  RegisterTipsTypes(r);
  RegisterAchievementsTypes(r);
}

}  // namespace bb
