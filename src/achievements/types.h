#pragma once
// The achievements subsystem's content types: the trackers, the announcement manager and the sticker board.

namespace bb {
class TypeRegistry;
void RegisterAchievementsTypes(TypeRegistry& registry);
}  // namespace bb
