#include "platform/ui/grid_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/scene_object.h"
#include "platform/ui/rect_transform.h"

namespace bb {

int GridLayoutGroup::ColumnCount() const {
  if (columns > 0) return columns;
  RectTransform* rt = GetComponent<RectTransform>();
  const float width = rt ? rt->Width() : 0;
  const float step = cellSize.x + spacing.x;
  if (step <= 0) return 1;
  // A tiny cell size from a scene file must not overflow the count.
  const float fit = std::floor((width + spacing.x) / step);
  return fit >= 1 ? static_cast<int>(std::min(fit, 100000.f)) : 1;
}

void GridLayoutGroup::SetLayout() {
  RectTransform* own = GetComponent<RectTransform>();
  if (!own) return;
  const int cols = ColumnCount();
  int i = 0;
  for (const auto& child : object().children()) {
    if (!child->activeSelf()) continue;
    RectTransform* rt = RectOf(child.get());
    if (!rt) continue;
    const int col = i % cols, row = i / cols;
    ++i;
    const Vector2 p = rt->Pivot();
    rt->anchorMin = rt->anchorMax = Vector2(0, 1);
    rt->sizeDelta = cellSize;
    // Measured from the upper-left corner of this rectangle to the child's pivot.
    rt->SetAnchoredPosition({col * (cellSize.x + spacing.x) + cellSize.x * p.x,
                             -(row * (cellSize.y + spacing.y) + cellSize.y * (1 - p.y))});
  }
}

void GridLayoutGroup::OnEnabled() { SetLayout(); }
void GridLayoutGroup::OnLateFrame() { SetLayout(); }

}  // namespace bb
