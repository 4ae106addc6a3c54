#pragma once
// A throw-away data folder with a content folder inside, for tests that load real target files.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/folders.h"
#include "platform/media/picture_file.h"

namespace bb::testing {

class TargetFiles {
 public:
  TargetFiles() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brombelki-ar-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data())) root_ = made;
    std::filesystem::create_directories(content());
  }
  ~TargetFiles() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TargetFiles(const TargetFiles&) = delete;
  TargetFiles& operator=(const TargetFiles&) = delete;

  std::filesystem::path root() const { return root_; }
  std::filesystem::path content() const { return root_ / "content"; }
  Folders folders() const { return Folders::Under(root_ / "data", content()); }

  // A PNG of the given size at `relative` inside the content folder; returns its full path.
  std::filesystem::path Picture(const std::string& relative, int width, int height) const {
    const auto path = content() / relative;
    std::filesystem::create_directories(path.parent_path());
    auto texture = Texture::Create(width, height, "target");
    texture->Fill({200, 120, 40, 255});
    SavePng(*texture, path);
    return path;
  }
  std::filesystem::path Text(const std::string& relative, const std::string& text) const {
    const auto path = content() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // A box 2 wide and 1 high.
  std::filesystem::path Model(const std::string& relative) const {
    return Text(relative,
                "# box\nmtllib box.mtl\nv 0 0 0\nv 2 0 0\nv 2 1 0\nv 0 1 0\nv 0 0 1\nf 1 2 3 4\nf 1 2 5\n");
  }

 private:
  std::filesystem::path root_;
};

}  // namespace bb::testing
