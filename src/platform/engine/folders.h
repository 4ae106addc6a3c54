#pragma once
// The folders the app reads and writes: its persistent data folder (settings store, notification
// schedule), the external media folder (pictures) and the packaged read-only content folder.

#include <filesystem>

namespace bb {

struct Folders {
  std::filesystem::path persistentData;
  std::filesystem::path externalMedia;
  std::filesystem::path content;

  // Under $XDG_DATA_HOME/brombelki (or ~/.local/share/brombelki); media in its "media" folder.
  static Folders Default(const std::filesystem::path& content);
  // Everything under one data folder, as tests and the player's --data use it.
  static Folders Under(const std::filesystem::path& data, const std::filesystem::path& content);
};

}  // namespace bb
