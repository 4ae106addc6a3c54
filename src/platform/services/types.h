#pragma once
// The local-notification layer's session command (notification-open) and probe (notification).

namespace bb {
class TypeRegistry;
void RegisterServicesTypes(TypeRegistry& registry);
}  // namespace bb
