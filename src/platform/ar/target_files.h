#pragma once
// Real loading of target sources: path kinds resolved against the folders, picture files decoded,
// Wavefront OBJ models parsed. Each check returns false with a reason naming the file.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/folders.h"

namespace bb {

// 0 absolute (used as given), 1 relative to the packaged content folder, 2 no path. False with a
// reason for "no path", an empty path, an unknown kind and a kind-1 path that is rooted or leads
// out of the content folder.
bool ResolveTargetPath(int pathKind, const std::string& path, const Folders& folders,
                       std::filesystem::path& out, std::string& reason);

// The file must be a regular file that decodes as a PNG or JPEG picture; `aspect` is width / height.
bool CheckTargetPicture(const std::filesystem::path& file, float& aspect, std::string& reason);

// The file must parse as a Wavefront OBJ model with at least one vertex; `aspect` is the width
// over the height of its bounds (1 when flat).
bool CheckTargetModel(const std::filesystem::path& file, float& aspect, std::string& reason);

// A target data file must exist as a regular file; its contents belong to the tracker.
bool CheckTargetDataFile(const std::filesystem::path& file, std::string& reason);

// Every extra file must exist as a regular file (same path kind as the model).
bool CheckTargetExtraFiles(int pathKind, const std::vector<std::string>& paths, const Folders& folders,
                           std::string& reason);

}  // namespace bb
