#pragma once
// A data asset: read-only data stored with the app (tip lists, scan target lists, layouts, …),
// loaded from a content file and shared by every component that refers to it.

#include <memory>
#include <string>

namespace bb {

class Asset {
 public:
  virtual ~Asset() = default;
  std::string name;  // the asset's name (its file name without extension)
};

template <typename T>
using AssetRef = std::shared_ptr<T>;

}  // namespace bb
