#pragma once
// What the app can recognise and under which name: the toy scan data assets, from which the scan
// controller can build a target node with its image and object targets.

#include <string>
#include <vector>

#include "platform/engine/asset.h"

namespace bb {

// One image to recognise. The source and path kinds are handed to the tracking layer unchanged.
struct ImageTargetData {
  int dataSourceType = 0;  // 0 image file, 1 target data file, 2 ready-made target object
  int pathType = 1;        // 0 absolute, 1 relative to the packaged content folder, 2 no path
  std::string path;        // e.g. "BookScanTargets/book_4.png"
  float scale = 0.1f;
};

// The physical toy, recognised in 3D from a model file; an empty objPath means no object target.
struct ObjectTargetData {
  int dataSourceType = 0;              // 0 a Wavefront OBJ model file, 1 a ready-made target object
  int ObjFileSourcePathType = 1;       // same path kinds as ImageTargetData::pathType
  std::string objPath;
  float scale = 0.2f;
  std::vector<std::string> extraFilePaths;  // material and texture files loaded with the model
};

class GenericToyScanDataHolder : public Asset {
 public:
  std::string toyName;  // the name of the target node and the payload of its tracking events
  ObjectTargetData objectTargetData;
  std::vector<ImageTargetData> imageTargetData;  // one image target per entry, in order

  bool HasObjectTarget() const { return !objectTargetData.objPath.empty(); }
};

// One kind per toy, so that each has its own default name and authoring entry.
class FoxToyScanDataHolder : public GenericToyScanDataHolder {};
class BearToyScanDataHolder : public GenericToyScanDataHolder {};
class LionToyScanDataHolder : public GenericToyScanDataHolder {};
class GiraffeToyScanDataHolder : public GenericToyScanDataHolder {};
class TurtleToyScanDataHolder : public GenericToyScanDataHolder {};
class ParrotToyScanDataHolder : public GenericToyScanDataHolder {};

class BookScanTargetDataHolder : public GenericToyScanDataHolder {
 public:
  // Authoring step for the book: every page entry points at the book picture and the asset takes
  // the book's name. Nothing at run time calls it.
  void AddPathPrefix();
};

}  // namespace bb
