#pragma once
// The models subsystem's content types: the mascot enumeration, the preview and its camera rig,
// render texture routing, animation unlocking, animation buttons, layouts and sounds.

namespace bb {
class TypeRegistry;
void RegisterModelsTypes(TypeRegistry& registry);
}  // namespace bb
