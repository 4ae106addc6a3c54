#pragma once

namespace bb {
class TypeRegistry;
// Every folder's types, session commands and probes, as the player runs them.
void RegisterAllTypes(TypeRegistry& r);
}  // namespace bb
