#pragma once
// The UI layer's content types (layout rectangles, canvases, widgets, views, popups, scroll snap,
// sound controllers), its session commands (tap, click, touch, expect text) and probes
// (language, sound-muted).

namespace bb {
class TypeRegistry;
void RegisterUiTypes(TypeRegistry& registry);
}  // namespace bb
