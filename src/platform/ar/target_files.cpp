/*
 * Turns a source's path kind and path into a file location and checks that the file there can
 * serve as a target. Resolving comes first and touches no file; the checks then start from the
 * same regular-file test. Pictures and models are really read, which also yields their aspect
 * ratio, while data files and extra files only have to exist. Failures come back as false with a
 * reason, which the target's load passes on to its warning.
 */
#include "platform/ar/target_files.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <system_error>

#include <tiny_obj_loader.h>

#include "platform/ar/target.h"
#include "platform/media/picture_file.h"

namespace bb {

namespace {

// No model the app ships comes near this; a bigger file is refused unread.
constexpr std::uintmax_t kMaxModelFileBytes = 256ull * 1024 * 1024;

bool IsRegularFile(const std::filesystem::path& file, std::string& reason) {
  std::error_code ec;
  // The error_code overloads keep a file system error from throwing; it ends up as one of the two
  // refusals.
  if (!std::filesystem::exists(file, ec)) {
    reason = "'" + file.string() + "' does not exist";
    return false;
  }
  if (!std::filesystem::is_regular_file(file, ec)) {
    reason = "'" + file.string() + "' is not a file";
    return false;
  }
  return true;
}

std::string FirstLine(const std::string& text) {
  // Without a newline, find returns npos and the whole text is kept. Empty text gives an empty
  // line, and the model message then goes without a detail.
  std::string line = text.substr(0, text.find('\n'));
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

}  // namespace

bool ResolveTargetPath(int pathKind, const std::string& path, const Folders& folders,
                       std::filesystem::path& out, std::string& reason) {
  // The kind arrives as a plain integer from the source settings, so values outside the
  // enumeration are possible and end in the default case. The output path is written only on
  // success.
  switch (pathKind) {
    case static_cast<int>(TargetPathKind::Absolute):
    case static_cast<int>(TargetPathKind::Content): {
      if (path.empty()) {
        reason = "the source has no path";
        return false;
      }
      const std::filesystem::path given(path);
      if (pathKind == static_cast<int>(TargetPathKind::Absolute)) {
        out = given;
        return true;
      }
      // A packaged file stays inside the content folder: a rooted path or one climbing out with
      // ".." would read whatever lies elsewhere on the device.
      if (given.has_root_path()) {
        reason = "'" + path + "' is not relative to the content folder";
        return false;
      }
      // Normalising first lets inner steps cancel out: "a/../b.png" becomes "b.png" and passes,
      // "a/../../b.png" becomes "../b.png" and is refused. The whole first component is compared,
      // so a name like "..b" is accepted.
      const std::filesystem::path normal = given.lexically_normal();
      if (!normal.empty() && *normal.begin() == "..") {
        reason = "'" + path + "' leads out of the content folder";
        return false;
      }
      // Appending a rooted path would replace the content folder instead of extending it, so the
      // root test has to come before this.
      out = folders.content / given;
      return true;
    }
    case static_cast<int>(TargetPathKind::None):
      reason = "the source's path kind is 'no path'";
      return false;
    default:
      reason = "unknown path kind " + std::to_string(pathKind);
      return false;
  }
}

bool CheckTargetPicture(const std::filesystem::path& file, float& aspect, std::string& reason) {
  if (!IsRegularFile(file, reason)) return false;
  PictureResult picture = LoadPicture(file);
  if (!picture.ok()) {
    reason = picture.error.empty() ? "'" + file.string() + "' is not a picture" : picture.error;
    return false;
  }
  // The cast avoids integer division: 640 by 480 gives about 1.33, not 1.
  aspect = picture.texture->height() > 0
               ? static_cast<float>(picture.texture->width()) / picture.texture->height()
               : 1.f;
  return true;
}

bool CheckTargetModel(const std::filesystem::path& file, float& aspect, std::string& reason) {
  if (!IsRegularFile(file, reason)) return false;
  std::error_code ec;
  // If the size cannot be read, file_size returns the largest value of its type, so the file is
  // refused here too.
  if (std::filesystem::file_size(file, ec) > kMaxModelFileBytes) {
    reason = "'" + file.string() + "' is too large for a model";
    return false;
  }
  tinyobj::ObjReaderConfig config;
  // Only the vertex positions are used, so faces need no splitting into triangles. Material files
  // are looked for beside the model.
  config.triangulate = false;
  config.mtl_search_path = file.parent_path().string();
  tinyobj::ObjReader reader;
  bool parsed = false;
  try {
    parsed = reader.ParseFromFile(file.string(), config);
  } catch (const std::exception& e) {
    reason = "'" + file.string() + "' could not be read: " + e.what();
    return false;
  }
  if (!parsed) {
    const std::string why = FirstLine(reader.Error());
    reason = "'" + file.string() + "' is not a Wavefront OBJ model" + (why.empty() ? "" : ": " + why);
    return false;
  }
  const auto& v = reader.GetAttrib().vertices;
  // Positions are stored flat as x, y, z, so fewer than three numbers means not one whole vertex.
  if (v.size() < 3) {
    reason = "'" + file.string() + "' has no vertices";
    return false;
  }
  using Real = tinyobj::real_t;
  // Starting from the opposite extremes lets the first vertex set both bounds. Only x and y count;
  // depth is ignored.
  Real lo[2] = {std::numeric_limits<Real>::max(), std::numeric_limits<Real>::max()};
  Real hi[2] = {std::numeric_limits<Real>::lowest(), std::numeric_limits<Real>::lowest()};
  for (size_t i = 0; i + 2 < v.size(); i += 3) {
    for (int axis = 0; axis < 2; ++axis) {
      lo[axis] = std::min(lo[axis], v[i + axis]);
      hi[axis] = std::max(hi[axis], v[i + axis]);
    }
  }
  // Subtracting in double keeps very distant float bounds from overflowing. Bounds of -1 to 1
  // across and 0 to 4 up give 2 / 4 = 0.5.
  const double width = static_cast<double>(hi[0]) - lo[0];
  const double height = static_cast<double>(hi[1]) - lo[1];
  aspect = (width > 0 && height > 0 && std::isfinite(width / height)) ? static_cast<float>(width / height)
                                                                      : 1.f;
  return true;
}

bool CheckTargetDataFile(const std::filesystem::path& file, std::string& reason) {
  return IsRegularFile(file, reason);
}

bool CheckTargetExtraFiles(int pathKind, const std::vector<std::string>& paths, const Folders& folders,
                           std::string& reason) {
  // An empty list passes. The first bad file ends the check.
  for (const std::string& path : paths) {
    std::filesystem::path file;
    if (!ResolveTargetPath(pathKind, path, folders, file, reason)) {
      reason = "extra file '" + path + "': " + reason;
      return false;
    }
    if (!IsRegularFile(file, reason)) return false;
  }
  return true;
}

}  // namespace bb
