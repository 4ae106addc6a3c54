#pragma once
// The scanning subsystem's content types: scan target records and data assets, scan target
// groups and the scan controller.

namespace bb {
class TypeRegistry;
void RegisterScanningTypes(TypeRegistry& registry);
}  // namespace bb
