#pragma once
// Grid layout: places the active child rectangles of its object in cells of `cellSize`, left to
// right and top to bottom from the upper-left corner of its own rectangle, `spacing` apart. Each
// child is anchored at the upper-left corner and sized to the cell. It lays out when enabled,
// every late frame, and when asked.

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace bb {

class GridLayoutGroup : public Component {
 public:
  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  int columns = 0;  // fixed column count; 0 or less: as many as fit the width (at least 1)

  // Columns in use for the current width.
  int ColumnCount() const;
  void SetLayout();

 protected:
  void OnEnabled() override;
  void OnLateFrame() override;
};

}  // namespace bb
