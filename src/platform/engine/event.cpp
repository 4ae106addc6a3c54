/*
 * Counts up one program-wide listener id, shared by every Event instantiation.
 */
#include "platform/engine/event.h"

namespace bb::detail {
ListenerId NextListenerId() {
  static ListenerId next = 0;
  return ++next;
}
}  // namespace bb::detail
