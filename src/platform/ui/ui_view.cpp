/*
 * Fades views in and out and builds popups from templates. Animated and instant changes both end
 * in Finish, which stores the end state, raises the alpha event and, after a hide, calls OnHidden:
 * a plain view is then deactivated, a fetched popup destroyed. Popups hands out instances already
 * marked hidden, so a caller can fill in labels and callbacks before showing them.
 */
#include "platform/ui/ui_view.h"

#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/templates.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"

namespace bb {

const char* ToString(VisibilityState state) {
  switch (state) {
    case VisibilityState::Visible: return "Visible";
    case VisibilityState::Hidden: return "Hidden";
    case VisibilityState::Showing: return "Showing";
    case VisibilityState::Hiding: return "Hiding";
  }
  return "";
}

// UIView

VisibilityState UIView::state() const {
  // Only a stored Visible is overridden. So Show on a view that was switched off from outside is
  // not taken for a repeat and goes ahead.
  if (state_ == VisibilityState::Visible && !object().activeInHierarchy()) return VisibilityState::Hidden;
  return state_;
}

float UIView::alpha() const { return state() == VisibilityState::Hidden ? 0.f : alpha_; }

void UIView::OnCreated() {
  // Applies only while the state is still the initial one, and raises no event.
  if (startHidden && state_ == VisibilityState::Visible) {
    state_ = VisibilityState::Hidden;
    alpha_ = 0;
    object().SetActive(false);
  }
}

void UIView::Show() {
  const VisibilityState s = state();
  if (s == VisibilityState::Visible || s == VisibilityState::Showing) return;
  StartFade(true);
}

void UIView::Hide() {
  const VisibilityState s = state();
  if (s == VisibilityState::Hidden || s == VisibilityState::Hiding) return;
  StartFade(false);
}

void UIView::ShowInstantly() {
  if (state() == VisibilityState::Visible) return;
  fade_.Stop();
  object().SetActive(true);
  if (auto* p = dynamic_cast<UIPopup*>(this); p && p->fetched()) object().SetAsLastSibling();
  Finish(true);
}

void UIView::HideInstantly() {
  // Both checks are needed: a view stored as Visible under an inactive parent reads as Hidden, yet
  // must go through Finish, or it would reappear with its parent.
  if (state() == VisibilityState::Hidden && state_ == VisibilityState::Hidden) return;
  fade_.Stop();
  Finish(false);
}

void UIView::StartFade(bool show) {
  fade_.Stop();
  if (show) {
    // Only a settled view starts from 0. One caught hiding at alpha 0.4 goes on from there and
    // needs 0.6 of showDuration.
    if (state_ == VisibilityState::Visible || state_ == VisibilityState::Hidden) alpha_ = 0;
    object().SetActive(true);
    if (auto* p = dynamic_cast<UIPopup*>(this); p && p->fetched()) object().SetAsLastSibling();
  }
  const float duration = show ? showDuration : hideDuration;
  // Tested after SetActive, so an object still inactive here has an inactive ancestor; the view
  // then goes straight to its end value.
  if (duration <= 0 || !object().activeInHierarchy()) {
    Finish(show);
    return;
  }
  state_ = show ? VisibilityState::Showing : VisibilityState::Hiding;
  fade_ = StartRoutine(Fade(show));
}

Routine UIView::Fade(bool show) {
  while (true) {
    co_await WaitNextFrame();
    // Read anew each frame, so a changed duration applies mid-fade. With 0.3 s and a 0.03 s frame
    // the step is 0.1.
    const float duration = show ? showDuration : hideDuration;
    const float step = duration > 0 ? engine().time().deltaTime / duration : 1.f;
    alpha_ = show ? alpha_ + step : alpha_ - step;
    // Leaving before the event keeps the end value to a single call, made by Finish with exactly 1
    // or 0.
    if ((show && alpha_ >= 1) || (!show && alpha_ <= 0)) break;
    OnVisibilityChanged.Invoke(alpha_);
  }
  Finish(show);
}

void UIView::Finish(bool shown) {
  state_ = shown ? VisibilityState::Visible : VisibilityState::Hidden;
  alpha_ = shown ? 1.f : 0.f;
  // A listener may destroy this view or show it again. The reference is tested before state_ is
  // read, and OnHidden runs only if the view is still hidden.
  Ref<UIView> self(this);
  OnVisibilityChanged.Invoke(alpha_);
  if (!self || shown || state_ != VisibilityState::Hidden) return;
  OnHidden();
}

// Finish has already stored Hidden, so OnDisabled finds no fade to end.
void UIView::OnHidden() { object().SetActive(false); }

void UIView::OnDisabled() {
  // Deactivated from outside while fading: the fade's routine is gone, so end it at its target.
  if (state_ == VisibilityState::Showing) Finish(true);
  else if (state_ == VisibilityState::Hiding) Finish(false);
}

UIView* UIView::Find(Engine& engine, const std::string& name) {
  for (UIView* v : engine.FindComponents<UIView>(true))
    if (v->viewName == name) return v;
  return nullptr;
}

bool UIView::ShowView(Engine& engine, const std::string& name, bool instant) {
  UIView* v = Find(engine, name);
  if (!v) return false;
  v->Show(instant);
  return true;
}

bool UIView::HideView(Engine& engine, const std::string& name, bool instant) {
  UIView* v = Find(engine, name);
  if (!v) return false;
  v->Hide(instant);
  return true;
}

// UIPopup

Text* UIPopup::Label(size_t index) const { return index < labels.size() ? labels[index].get() : nullptr; }
Image* UIPopup::ImageAt(size_t index) const { return index < images.size() ? images[index].get() : nullptr; }
Button* UIPopup::ButtonAt(size_t index) const { return index < buttons.size() ? buttons[index].get() : nullptr; }

bool UIPopup::SetLabelText(size_t index, const std::string& text) {
  Text* t = Label(index);
  if (!t) return false;
  t->SetText(text);
  return true;
}

bool UIPopup::SetImageSprite(size_t index, std::shared_ptr<Sprite> sprite) {
  Image* i = ImageAt(index);
  if (!i) return false;
  i->SetSprite(std::move(sprite));
  return true;
}

void UIPopup::SetButtonsCallbacks(std::vector<std::function<void()>> callbacks) {
  for (auto& [button, id] : callbackIds_)
    if (Button* b = button.get()) b->onClick.RemoveListener(id);
  callbackIds_.clear();
  // One index serves both lists, so gaps keep their place: with {f, empty, g}, button 1 gets
  // nothing and g goes to button 2.
  for (size_t k = 0; k < callbacks.size() && k < buttons.size(); ++k) {
    Button* b = buttons[k].get();
    if (!b || !callbacks[k]) continue;
    callbackIds_.emplace_back(b, b->onClick.AddListener(std::move(callbacks[k]), this));
  }
}

void UIPopup::OnHidden() {
  if (fetched_) {
    engine().Destroy(&object());
    return;
  }
  UIView::OnHidden();
}

// Popups

Canvas* Popups::PopupCanvas(Engine& engine) {
  // The reference goes empty when the canvas is destroyed; the search and, if need be, the
  // creation then run again.
  if (Canvas* c = canvas_.get()) return c;
  for (const auto& root : engine.roots()) {
    if (root->name() != kCanvasName || root->IsDestroyed()) continue;
    if (auto* c = root->GetComponent<Canvas>()) {
      canvas_ = c;
      return c;
    }
  }
  SceneObject* o = engine.CreateObject(kCanvasName);
  o->MarkSurvivesSceneChange();
  o->AddComponent<RectTransform>();
  auto* c = o->AddComponent<Canvas>();
  c->sortingOrder = kCanvasSortingOrder;
  o->AddComponent<GraphicRaycaster>();
  canvas_ = c;
  return c;
}

UIPopup* Popups::Get(Engine& engine, const std::string& name) {
  auto& templates = engine.Service<Templates>();
  if (!templates.Has(name)) {
    // insert reports true only the first time, which limits the warning to one per name. The set
    // is shared with the warning below.
    if (warned_.insert(name).second) Log::Warning("No popup template named \"{0}\"", name);
    return nullptr;
  }
  Canvas* canvas = PopupCanvas(engine);
  // Built inactive, so that nothing of it runs before it is shown.
  engine.BeginBuild();
  SceneObject* top = templates.Instantiate(engine, name, &canvas->object());
  if (top) top->SetActive(false);
  engine.EndBuild();
  UIPopup* popup = top ? top->GetComponent<UIPopup>() : nullptr;
  if (!popup) {
    if (warned_.insert(name).second) Log::Warning("Template \"{0}\" is not a popup: its top object has no UIPopup", name);
    if (top) engine.Destroy(top);
    return nullptr;
  }
  popup->popupName_ = name;
  // Makes OnHidden destroy the popup instead of deactivating it.
  popup->fetched_ = true;
  // A new view starts as Visible with alpha 1. Without these two lines, activating the object
  // would be enough to make it count as shown.
  popup->state_ = VisibilityState::Hidden;
  popup->alpha_ = 0;
  return popup;
}

}  // namespace bb
