#pragma once
// The tips subsystem's content types: tips of the day and the local notifications.

namespace bb {
class TypeRegistry;
void RegisterTipsTypes(TypeRegistry& registry);
}  // namespace bb
