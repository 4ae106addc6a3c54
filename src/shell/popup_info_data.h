/*
 * Plain data in one asset: a list of hints and a list of placements, each entry tagged with an
 * AchorPositionType. Nothing here checks the entries or matches a hint to a placement; that is
 * left to the reader of the lists.
 */
#pragma once
// The info hints: their texts and the screen area each is shown in, and the named placements
// (anchors and pointer arrow) a hint may use.

#include <string>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/math.h"

namespace bb {

enum class AchorPositionType { Leff = 0, Midle = 1, Right = 2, Center = 3 };

// The accessor AchorPositionType hides the enum of the same name inside the struct, so the type is
// written with ::bb:: there.
struct InfoData {
  int id = 0;
  std::string text;
  int parentId = 0;
  ::bb::AchorPositionType achorPositionType = ::bb::AchorPositionType::Midle;

  int Id() const { return id; }
  const std::string& Text() const { return text; }
  int ParentId() const { return parentId; }
  ::bb::AchorPositionType AchorPositionType() const { return achorPositionType; }
};

struct AnchorPosition {
  Vector2 positionRelativeToAnchor{0, 0};
  Vector2 minAchor{0, 0};
  Vector2 maxAnchor{0, 0};
  ::bb::AchorPositionType achorPositionType = ::bb::AchorPositionType::Midle;

  const Vector2& MinAchor() const { return minAchor; }
  const Vector2& MaxAnchor() const { return maxAnchor; }
  ::bb::AchorPositionType AchorPositionType() const { return achorPositionType; }
  const Vector2& PositionRelativeToAnchor() const { return positionRelativeToAnchor; }
};

class PopupInfoData : public Asset {
 public:
  std::vector<InfoData> popupPositionDatas;
  std::vector<AnchorPosition> anchorPositions;

  // Returned by reference, so the result is valid only while the asset lives.
  const std::vector<InfoData>& PopupPositionDatas() const { return popupPositionDatas; }
  const std::vector<AnchorPosition>& AnchorPositions() const { return anchorPositions; }
};

}  // namespace bb
