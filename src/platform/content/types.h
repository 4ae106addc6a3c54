#pragma once

namespace bb {
class TypeRegistry;
// The content layer's own bindable operations (scene transitions).
void RegisterContentTypes(TypeRegistry& r);
}  // namespace bb
