/*
 * Makes the UI layer reachable by name: component types with their fields and methods, operations
 * that need no target object, session commands and probes. A command checks its arguments, looks
 * up what it needs through the engine, and reports failure by returning false with a text in
 * `error`. Probes return the current state as text. RegisterUiTypes ties all of this to a type
 * registry.
 */
#include "platform/ui/types.h"

#include <charconv>

#include "platform/content/type_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/grid_layout.h"
#include "platform/ui/localization.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll.h"
#include "platform/ui/sound_manager.h"
#include "platform/ui/ui_view.h"
#include "platform/ui/widgets.h"

namespace bb {

namespace {

// The whole text must be a number: "12px" stops before the p and fails, and an empty text, a
// leading space or a value too large for a float fail too.
bool ParseNumber(const std::string& text, float& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end;
}

// Reads args[first] and args[first + 1] without a size check, so the caller checks the count. On
// failure point.x may already be written.
bool ParsePoint(const std::vector<std::string>& args, size_t first, Vector2& point, std::string& error) {
  if (!ParseNumber(args[first], point.x) || !ParseNumber(args[first + 1], point.y)) {
    error = "\"" + args[first] + " " + args[first + 1] + "\" is not a screen point (two numbers, pixels)";
    return false;
  }
  return true;
}

bool Tap(Engine& engine, const std::vector<std::string>& args, std::string& error) {
  if (args.size() != 2) {
    error = "tap takes X Y (screen pixels from the lower-left corner)";
    return false;
  }
  Vector2 p;
  if (!ParsePoint(args, 0, p, error)) return false;
  // The command succeeds once the point is parsed; whether the tap hit anything is not reported.
  EventSystem::Of(engine).Tap(engine, p);
  return true;
}

// A click as a tap on that object would give, without looking at what covers it.
bool Click(Engine& engine, const std::vector<std::string>& args, std::string& error) {
  if (args.size() != 1) {
    error = "click takes one scene object path";
    return false;
  }
  SceneObject* o = engine.Find(args[0]);
  if (!o) {
    error = "no scene object " + args[0];
    return false;
  }
  // An inactive object is logged but does not fail the command, unlike a path that finds nothing.
  if (!o->activeInHierarchy()) {
    Log::Info("click {0}: the object is not active", args[0]);
    return true;
  }
  PointerEventData data;
  data.pointerId = -1;
  // An object without a rectangle leaves both positions at their defaults.
  if (auto* rt = RectOf(o)) data.position = data.pressPosition = Vector2(rt->Position());
  // The first match in the order Button, Toggle, PointerEvents takes the click; others on the same
  // object get nothing from this command.
  if (auto* button = o->GetComponent<Button>()) {
    if (!button->Click()) Log::Info("click {0}: the button is not interactable", args[0]);
    return true;
  }
  if (auto* toggle = o->GetComponent<Toggle>()) {
    // The log line only explains a click without effect; the click is passed on either way.
    if (!toggle->IsInteractable()) Log::Info("click {0}: the toggle is not interactable", args[0]);
    toggle->OnPointerClick(data);
    return true;
  }
  if (auto* events = o->GetComponent<PointerEvents>()) {
    // Down, up, click is the order of a real press, so listeners on any of the three events run as
    // they would for a finger.
    events->OnPointerDown(data);
    events->OnPointerUp(data);
    events->OnPointerClick(data);
    return true;
  }
  error = args[0] + " has no Button, Toggle or PointerEvents";
  return false;
}

bool ExpectText(Engine& engine, const std::vector<std::string>& args, std::string& error) {
  if (args.size() != 2) {
    error = "usage: expect text PATH \"TEXT\"";
    return false;
  }
  SceneObject* o = engine.Find(args[0]);
  // A missing object and a missing Text both give null here; `o` then tells which message fits.
  Text* text = o ? o->GetComponent<Text>() : nullptr;
  if (!text) {
    error = o ? args[0] + " has no Text" : "no scene object " + args[0];
    return false;
  }
  // The comparison is exact, so letter case and spaces count.
  if (text->text != args[1]) {
    error = "text of " + args[0] + " is \"" + text->text + "\", expected \"" + args[1] + "\"";
    return false;
  }
  return true;
}

}  // namespace

void RegisterUiTypes(TypeRegistry& r) {
  // The numbers follow the order of the enumerators in VisibilityState, so a change of that order
  // has to be repeated here.
  r.Enum<VisibilityState>("VisibilityState",
                          {{"Visible", 0}, {"Hidden", 1}, {"Showing", 2}, {"Hiding", 3}});

  r.Component<RectTransform>("RectTransform")
      .Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("sizeDelta", &RectTransform::sizeDelta)
      .Field("anchoredPosition", &RectTransform::anchoredPosition);
  r.Component<Canvas>("Canvas")
      .Field("scaleFactor", &Canvas::scaleFactor)
      .Field("overrideSorting", &Canvas::overrideSorting)
      .Field("sortingOrder", &Canvas::sortingOrder);
  // No fields to set; the entry only makes the type known by name.
  r.Component<GraphicRaycaster>("GraphicRaycaster");

  // Graphic, Selectable and UIView are registered ahead of the types that name them with Base, and
  // those types list only what they add.
  r.Component<Graphic>("Graphic")
      .Field("color", &Graphic::color)
      .Field("raycastTarget", &Graphic::raycastTarget);
  r.Component<Image>("Image")
      .Base<Graphic>()
      .Field("sprite", &Image::sprite)
      .Field("preserveAspect", &Image::preserveAspect);
  r.Component<RawImage>("RawImage")
      .Base<Graphic>()
      .Field("texture", &RawImage::texture)
      .Field("uvRect", &RawImage::uvRect);
  r.Component<Text>("Text").Base<Graphic>().Field("text", &Text::text).Field("fontSize", &Text::fontSize);

  r.Component<Selectable>("Selectable")
      .Field("interactable", &Selectable::interactable)
      .Field("targetGraphic", &Selectable::targetGraphic)
      .Field("normalColor", &Selectable::normalColor)
      .Field("disabledColor", &Selectable::disabledColor)
      .Method("SetInteractable", &Selectable::SetInteractable)
      .Method("Setup", &Selectable::Setup);
  r.Component<Button>("Button").Base<Selectable>().Field("onClick", &Button::onClick).Method("Click", &Button::Click);
  r.Component<Toggle>("Toggle")
      .Base<Selectable>()
      .Field("isOn", &Toggle::isOn)
      .Field("graphic", &Toggle::graphic)
      .Field("onValueChanged", &Toggle::onValueChanged)
      .Method("SetIsOn", &Toggle::SetIsOn);
  r.Component<Slider>("Slider")
      .Base<Selectable>()
      .Field("value", &Slider::value)
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Field("onValueChanged", &Slider::onValueChanged)
      .Method("SetValue", &Slider::SetValue);
  r.Component<PointerEvents>("PointerEvents")
      .Field("onPointerDown", &PointerEvents::onPointerDown)
      .Field("onPointerUp", &PointerEvents::onPointerUp)
      .Field("onPointerClick", &PointerEvents::onPointerClick);
  r.Component<GridLayoutGroup>("GridLayoutGroup")
      .Field("cellSize", &GridLayoutGroup::cellSize)
      .Field("spacing", &GridLayoutGroup::spacing)
      .Field("columns", &GridLayoutGroup::columns);

  // The two drag events are not registered; HorizontalScrollSnap subscribes to them in code.
  r.Component<ScrollRect>("ScrollRect")
      .Field("content", &ScrollRect::content)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical);
  // NextPage and PreviousPage count from the page closest to the scroll position, not from the
  // glide's target: on the way from page 0 to 1, a NextPage before the halfway point aims at page
  // 1 again.
  r.Component<HorizontalScrollSnap>("HorizontalScrollSnap")
      .Field("content", &HorizontalScrollSnap::content)
      .Field("pagination", &HorizontalScrollSnap::pagination)
      .Field("startingPage", &HorizontalScrollSnap::startingPage)
      .Field("transitionSpeed", &HorizontalScrollSnap::transitionSpeed)
      .Field("onPageChanged", &HorizontalScrollSnap::onPageChanged)
      .Method("ScrollToClosestPage", &HorizontalScrollSnap::ScrollToClosestPage)
      .Method("NextPage", &HorizontalScrollSnap::NextPage)
      .Method("PreviousPage", &HorizontalScrollSnap::PreviousPage);

  // Show and Hide each have an overload that takes a bool, so the casts are needed to pick the
  // animated one without arguments.
  r.Component<UIView>("UIView")
      .Field("viewName", &UIView::viewName)
      .Field("startHidden", &UIView::startHidden)
      .Field("showDuration", &UIView::showDuration)
      .Field("hideDuration", &UIView::hideDuration)
      .Field("OnVisibilityChanged", &UIView::OnVisibilityChanged)
      .Method("Show", static_cast<void (UIView::*)()>(&UIView::Show))
      .Method("Hide", static_cast<void (UIView::*)()>(&UIView::Hide))
      .Method("ShowInstantly", &UIView::ShowInstantly)
      .Method("HideInstantly", &UIView::HideInstantly);
  // The order of entries in these lists matters: Label, ImageAt, ButtonAt and SetButtonsCallbacks
  // address them by index.
  r.Component<UIPopup>("UIPopup")
      .Base<UIView>()
      .Field("labels", &UIPopup::labels)
      .Field("images", &UIPopup::images)
      .Field("buttons", &UIPopup::buttons);

  r.Component<SoundController>("SoundController")
      .Field("soundName", &SoundController::soundName)
      .Field("clip", &SoundController::clip)
      .Field("volume", &SoundController::volume)
      .Field("loop", &SoundController::loop)
      .Field("playOnStart", &SoundController::playOnStart)
      .Method("Play", &SoundController::Play)
      .Method("Stop", &SoundController::Stop);

  // Operations a scene binds without a target object.
  r.Operation("UIView.ShowView", [](Engine& e, std::string name) { UIView::ShowView(e, name); });
  // The result is dropped, so a name that matches no view is ignored silently. The `instant`
  // argument keeps its default, which means a fade.
  r.Operation("UIView.HideView", [](Engine& e, std::string name) { UIView::HideView(e, name); });
  r.Operation("SoundManager.MuteAllSounds", [](Engine& e) { SoundManager::Of(e).MuteAllSounds(); });
  r.Operation("SoundManager.UnmuteAllSounds", [](Engine& e) { SoundManager::Of(e).UnmuteAllSounds(); });
  r.Operation("Localization.SetLanguage", [](Engine& e, std::string language) {
    Localization::Of(e).SetLanguage(language);
  });

  r.Command("tap", Tap, "tap X Y   (a finger taps the screen there: pixels from the lower-left corner)");
  r.Command("click", Click, "click PATH   (the Button, Toggle or PointerEvents on that object is clicked)");
  // The name is two words, and ExpectText gets only what follows it: the path as args[0] and the
  // text as args[1].
  r.Command("expect text", ExpectText, "expect text PATH \"TEXT\"   (the Text on that object reads exactly TEXT)");

  r.Probe("language", [](Engine& e, const std::string&) { return Localization::Of(e).CurrentLanguage(); });
  // Reports the manager's flag; a controller muted or unmuted on its own does not change it.
  r.Probe("sound-muted", [](Engine& e, const std::string&) { return ToLogText(SoundManager::Of(e).muted()); });
  r.Probe("view", [](Engine& e, const std::string& name) {
    // "none" means there is no such view, which keeps it apart from "Hidden". state() also reads
    // as Hidden for a visible view under an inactive parent.
    UIView* v = UIView::Find(e, name);
    return std::string(v ? ToString(v->state()) : "none");
  });
}

}  // namespace bb
