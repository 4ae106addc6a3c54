/*
 * Works out the data, media and content paths as plain values, creating no folder.
 */
#include "platform/engine/folders.h"

#include <cstdlib>

namespace bb {

Folders Folders::Under(const std::filesystem::path& data, const std::filesystem::path& content) {
  return {data, data / "media", content};
}

Folders Folders::Default(const std::filesystem::path& content) {
  std::filesystem::path base;
  // A variable set to an empty string counts as unset, so the choice falls through to HOME, then
  // to the temporary directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::filesystem::path(home) / ".local" / "share";
  } else {
    base = std::filesystem::temp_directory_path();
  }
  return Under(base / "brombelki", content);
}

}  // namespace bb
