/*
 * Overwrites every image entry's path and the asset's name with the book's.
 */
#include "scanning/scan_target_data.h"

namespace bb {

void BookScanTargetDataHolder::AddPathPrefix() {
  for (ImageTargetData& entry : imageTargetData) entry.path = "BookScanTargets/book_4.png";
  toyName = "book_4";
}

}  // namespace bb
