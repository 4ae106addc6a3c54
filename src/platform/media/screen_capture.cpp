/*
 * Copies pixels of the drawn screen into textures. Both functions take the size from the Screen
 * service and leave the copying, and the result, to the Graphics service's back end.
 */
#include "platform/media/screen_capture.h"

#include "platform/engine/log.h"
#include "platform/media/graphics.h"
#include "platform/media/screen.h"

namespace bb {

std::shared_ptr<Texture> CaptureScreen(Engine& engine) {
  const Screen& screen = engine.Service<Screen>();
  // Starts as transparent black and is returned whatever ReadScreen reports, so callers get a
  // texture rather than null.
  auto texture = std::make_shared<Texture>(screen.width(), screen.height(), "Screenshot");
  engine.Service<Graphics>().backEnd().ReadScreen(engine, *texture, {0, 0, screen.width(), screen.height()}, 0, 0);
  return texture;
}

bool ReadScreenPixels(Engine& engine, Texture& into, PixelRect source, int destX, int destY) {
  const Screen& screen = engine.Service<Screen>();
  // This test only decides on the warning; the request goes to the back end unclipped. On a
  // 1080-pixel-wide screen, x 1000 with width 100 ends at 1100 and warns.
  const bool inside = source.x >= 0 && source.y >= 0 && source.width >= 0 && source.height >= 0 &&
                      source.x + source.width <= screen.width() && source.y + source.height <= screen.height() &&
                      destX >= 0 && destY >= 0 && destX + source.width <= into.width() &&
                      destY + source.height <= into.height();
  if (!inside)
    Log::Warning("Reading screen pixels (x:{0}, y:{1}, width:{2}, height:{3}) into {4}x{5} at ({6}, {7}) "
                 "reaches outside the {8}x{9} screen or the texture; only the part inside is read",
                 source.x, source.y, source.width, source.height, into.width(), into.height(), destX, destY,
                 screen.width(), screen.height());
  return engine.Service<Graphics>().backEnd().ReadScreen(engine, into, source, destX, destY);
}

}  // namespace bb
