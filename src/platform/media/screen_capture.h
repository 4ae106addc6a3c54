#pragma once
// Reading the screen into a texture, as a screenshot does once the frame has been drawn (wait to
// the end of the frame first, so the picture includes this frame's drawing).

#include <memory>

#include "platform/engine/engine.h"
#include "platform/media/texture.h"

namespace bb {

// The whole screen picture as a new texture of the screen's size (row 0 at the top, as in every
// Texture).
std::shared_ptr<Texture> CaptureScreen(Engine& engine);

// Reads the screen rectangle `source` into `into` at (destX, destY). Both are in the screen's
// convention: pixels counted from the lower-left corner (of the screen, and of `into`). Parts
// outside the screen or `into` are skipped with a warning; false when nothing was read.
bool ReadScreenPixels(Engine& engine, Texture& into, PixelRect source, int destX = 0, int destY = 0);

}  // namespace bb
