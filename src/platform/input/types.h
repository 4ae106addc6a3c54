#pragma once
// The input layer's content types and session commands.

namespace bb {
class TypeRegistry;
void RegisterInputTypes(TypeRegistry& registry);
}  // namespace bb
