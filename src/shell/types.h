#pragma once
// The shell's content types: the popup queue, the simple popup and the info hints.

namespace bb {
class TypeRegistry;
void RegisterShellTypes(TypeRegistry& registry);
}  // namespace bb
