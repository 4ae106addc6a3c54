#pragma once
// The media layer's content types (cameras, audio sources and listeners, renderers, materials),
// its session commands and its platform probes:
//   screen W H [portrait|portrait-upside-down|landscape|landscape-left|landscape-right]
//   safe-area X Y W H   (screen pixels, x and y of the lower-left corner; must lie on the screen)
//   probes: screen -> "1080x1920 portrait", safe-area -> "0 0 1080 1920",
//           sleep-timeout -> "-1" (never sleeps), "-2" (the system's setting) or seconds.

namespace bb {

class TypeRegistry;

void RegisterMediaTypes(TypeRegistry& r);

}  // namespace bb
