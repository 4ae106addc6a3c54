#pragma once
// The tracking layer's content types (trackers, image and object targets, their sources), its
// session commands (`found PATH`, `lost PATH`) and the `target` probe.

namespace bb {
class TypeRegistry;
void RegisterArTypes(TypeRegistry& registry);
}  // namespace bb
