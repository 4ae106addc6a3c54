#pragma once
// Scrolling. ScrollRect drags its content rectangle with a finger while it is enabled (switching
// it off freezes the content). HorizontalScrollSnap lays its pages side by side in the content,
// each page as wide as the snap's own rectangle (the viewport), and after a drag, or when asked,
// glides to the closest page. The page toggles (the children of `pagination` that carry a Toggle)
// follow: the toggle of the current page is on, the others off.
//
// Content layout done by the snap: anchored at the viewport's left edge (anchor x 0, pivot x 0),
// its width (sizeDelta x) = page count × page width, and anchoredPosition x = −scroll distance.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "platform/engine/routine.h"
#include "platform/ui/pointer.h"

namespace bb {

class RectTransform;

class ScrollRect : public Component, public DragHandler {
 public:
  Ref<RectTransform> content;
  bool horizontal = true;
  bool vertical = false;
  Event<> onBeginDrag;
  Event<> onEndDrag;

  bool IsDragging() const { return dragging_; }
  void OnBeginDrag(const PointerEventData& data) override;
  void OnDrag(const PointerEventData& data) override;
  void OnEndDrag(const PointerEventData& data) override;

 protected:
  void OnDisabled() override;

 private:
  bool dragging_ = false;
};

class HorizontalScrollSnap : public Component {
 public:
  Ref<RectTransform> content;      // the ScrollRect's content when not set
  Ref<SceneObject> pagination;     // holder of the page toggles
  int startingPage = 0;
  float transitionSpeed = 8;       // share of the remaining way per second (0 or less: at once)
  Event<int> onPageChanged;

  // Adds a page at the end: it becomes a child of the content and is laid out in its slot.
  void AddPage(SceneObject* page);
  // Takes every page out of the content (they become roots; the caller usually destroys them)
  // and returns them.
  std::vector<SceneObject*> RemoveAllPages();
  // Glides to the page closest to the current scroll position.
  void ScrollToClosestPage();
  // Glides to page `index` (clamped); `instant` jumps.
  void GoToPage(int index, bool instant = false);
  void NextPage() { GoToPage(CurrentPage() + 1); }
  void PreviousPage() { GoToPage(CurrentPage() - 1); }

  int PageCount() const;
  // The page closest to the current scroll position (0 when there are no pages).
  int CurrentPage() const;
  float PageWidth() const;
  bool IsMoving() const { return moving_; }
  // Lays out the content and pages for the current viewport width.
  void LayoutPages();

 protected:
  void OnCreated() override;
  void OnStart() override;
  void OnLateFrame() override;

 private:
  RectTransform* Content() const;
  void UpdateToggles();
  float ScrollX() const;
  void SetScrollX(float x);

  std::vector<Ref<SceneObject>> pages_;
  int targetPage_ = 0;
  bool moving_ = false;
  int shownPage_ = -1;
};

}  // namespace bb
