/*
 * Scrolls a content rectangle under a finger and snaps it to whole pages. The scroll distance is
 * not stored: it is read back from the content's anchoredPosition, which dragging and gliding both
 * write. The snap listens to the ScrollRect on its own object, so a drag's start stops a running
 * glide and its end picks the closest page as the new target. The late frame step then eases
 * toward that target and brings the toggles and the page event up to date.
 */
#include "platform/ui/scroll.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"

namespace bb {

// ScrollRect

void ScrollRect::OnBeginDrag(const PointerEventData&) {
  dragging_ = true;
  onBeginDrag.Invoke();
}

void ScrollRect::OnDrag(const PointerEventData& data) {
  RectTransform* c = content.get();
  if (!c) return;
  // Screen pixels to the content's parent units.
  const Canvas* canvas = Canvas::FindNearest(&object());
  const float s = canvas ? canvas->ScaleFactor() : 1.f;
  Vector2 move = data.delta / s;
  if (!horizontal) move.x = 0;
  if (!vertical) move.y = 0;
  // The position is not limited here. With a snap attached, a drag past the last page still ends
  // on it, because CurrentPage clamps.
  c->SetAnchoredPosition(c->AnchoredPosition() + move);
}

void ScrollRect::OnEndDrag(const PointerEventData&) {
  dragging_ = false;
  onEndDrag.Invoke();
}

// An open drag is closed here so that a listener that paused at the begin event, as the snap does,
// still gets its end event.
void ScrollRect::OnDisabled() {
  if (dragging_) {
    dragging_ = false;
    onEndDrag.Invoke();
  }
}

// HorizontalScrollSnap

RectTransform* HorizontalScrollSnap::Content() const {
  if (RectTransform* c = content.get()) return c;
  if (auto* scroll = GetComponent<ScrollRect>()) return scroll->content.get();
  return nullptr;
}

float HorizontalScrollSnap::PageWidth() const {
  RectTransform* rt = GetComponent<RectTransform>();
  return rt ? rt->Width() : 0;
}

int HorizontalScrollSnap::PageCount() const {
  int n = 0;
  for (const auto& p : pages_)
    if (p) ++n;
  return n;
}

float HorizontalScrollSnap::ScrollX() const {
  RectTransform* c = Content();
  return c ? -c->AnchoredPosition().x : 0;
}

void HorizontalScrollSnap::SetScrollX(float x) {
  if (RectTransform* c = Content()) c->SetAnchoredPosition({-x, c->AnchoredPosition().y});
}

int HorizontalScrollSnap::CurrentPage() const {
  const int n = PageCount();
  const float w = PageWidth();
  if (n == 0 || w <= 0) return 0;
  // With 3 pages of width 300, a scroll of 460 gives 1.53 and rounds to page 2; 900 gives 3 and is
  // clamped to 2.
  return std::clamp(static_cast<int>(std::lround(ScrollX() / w)), 0, n - 1);
}

void HorizontalScrollSnap::LayoutPages() {
  // Dropping dead references first keeps the vector index equal to the slot number and its size
  // equal to PageCount.
  std::erase_if(pages_, [](const Ref<SceneObject>& p) { return !p; });
  RectTransform* c = Content();
  const float w = PageWidth();
  if (c) {
    c->SetAnchorMin({0, c->AnchorMin().y});
    c->SetAnchorMax({0, c->AnchorMax().y});
    c->SetPivot({0, c->Pivot().y});
    c->SetSizeDelta({w * static_cast<float>(pages_.size()), c->SizeDelta().y});
  }
  for (size_t i = 0; i < pages_.size(); ++i) {
    RectTransform* rt = RectOf(pages_[i].get());
    if (!rt) continue;
    rt->anchorMin = Vector2(0, 0);
    rt->anchorMax = Vector2(0, 1);
    rt->sizeDelta = Vector2(w, 0);
    // Adding the pivot puts the page's left edge on its slot: with width 300, slot 2 and pivot 0.5
    // the position is 750, so the page spans 600 to 900.
    rt->SetAnchoredPosition({w * (static_cast<float>(i) + rt->Pivot().x), 0});
  }
}

void HorizontalScrollSnap::AddPage(SceneObject* page) {
  if (!page) return;
  RectTransform* c = Content();
  if (c && page->parent() != &c->object()) {
    if (RectTransform* rt = RectOf(page)) rt->SetParent(c, false);
    else page->SetParent(&c->object(), false);
  }
  // LayoutPages skips a page that has no rectangle, so one is added before the layout runs.
  if (!RectOf(page)) page->AddComponent<RectTransform>();
  pages_.emplace_back(page);
  LayoutPages();
  UpdateToggles();
}

std::vector<SceneObject*> HorizontalScrollSnap::RemoveAllPages() {
  std::vector<SceneObject*> removed;
  for (auto& p : pages_) {
    SceneObject* o = p.get();
    if (!o) continue;
    if (RectTransform* rt = RectOf(o)) rt->SetParent(static_cast<SceneObject*>(nullptr), true);
    else o->SetParent(nullptr, true);
    removed.push_back(o);
  }
  pages_.clear();
  targetPage_ = 0;
  moving_ = false;
  SetScrollX(0);
  LayoutPages();
  // No page counts as page 0, so resetting this to -1 makes UpdateToggles raise onPageChanged(0)
  // even if page 0 was current before.
  shownPage_ = -1;
  UpdateToggles();
  return removed;
}

void HorizontalScrollSnap::GoToPage(int index, bool instant) {
  const int n = PageCount();
  // std::clamp needs a lower bound that is not above the upper one, so zero pages are handled
  // apart.
  targetPage_ = n == 0 ? 0 : std::clamp(index, 0, n - 1);
  if (instant || transitionSpeed <= 0) {
    SetScrollX(targetPage_ * PageWidth());
    moving_ = false;
    UpdateToggles();
    return;
  }
  moving_ = true;
}

void HorizontalScrollSnap::ScrollToClosestPage() { GoToPage(CurrentPage()); }

void HorizontalScrollSnap::UpdateToggles() {
  const int page = CurrentPage();
  if (SceneObject* holder = pagination.get()) {
    int i = 0;
    for (const auto& child : holder->children()) {
      // Destroyed children take no index, but a live child without a Toggle does.
      if (child->IsDestroyed()) continue;
      if (auto* t = child->GetComponent<Toggle>()) t->SetIsOn(i == page);
      ++i;
    }
  }
  if (page != shownPage_) {
    // Stored before the event, so a listener that calls GoToPage does not get the same page
    // announced again.
    shownPage_ = page;
    onPageChanged.Invoke(page);
  }
}

void HorizontalScrollSnap::OnCreated() {
  if (auto* scroll = GetComponent<ScrollRect>()) {
    scroll->onBeginDrag.AddListener([this] { moving_ = false; }, this);
    scroll->onEndDrag.AddListener([this] { ScrollToClosestPage(); }, this);
  }
}

void HorizontalScrollSnap::OnStart() {
  // The layout sets the anchors and pivot that ScrollX relies on, so it precedes the jump.
  // startingPage is clamped to the pages added by now.
  LayoutPages();
  GoToPage(startingPage, true);
}

void HorizontalScrollSnap::OnLateFrame() {
  if (moving_) {
    const float target = targetPage_ * PageWidth();
    const float x = ScrollX();
    // At speed 8 and a 0.02 s frame the share is 0.16, so 300 remaining units shrink by 48. The
    // clamp stops a long frame from overshooting.
    const float t = Clamp01(transitionSpeed * engine().time().deltaTime);
    float next = x + (target - x) * t;
    // Moving by a share of the rest only gets ever closer, so the last half unit is closed in one
    // step.
    if (std::abs(target - next) < 0.5f) {
      next = target;
      moving_ = false;
    }
    SetScrollX(next);
  }
  UpdateToggles();
}

}  // namespace bb
