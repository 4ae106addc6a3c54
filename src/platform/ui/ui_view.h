#pragma once
// The UI view framework: views shown and hidden with a fade animation or instantly, and popups
// fetched from templates by name.
//
// A view's state is Visible, Hidden, Showing or Hiding. Showing activates the view's object and
// fades its alpha up over `showDuration`; hiding fades it down over `hideDuration` and then
// deactivates the object (a fetched popup is discarded instead). While a fade runs the view raises
// OnVisibilityChanged with the current alpha every frame; strictly between 0 and 1 during the
// fade, exactly 1 when shown and exactly 0 when hidden. Show or hide with a zero duration, or
// instantly, raises the end value once. Showing a view that is visible or showing does nothing
// (likewise for hiding); a show during a hide (or the other way round) turns the fade round from
// the current alpha. A view whose object is inactive in the hierarchy reads as Hidden.
// If the view's object is deactivated from outside during a fade, the fade ends at its target.
//
// Popups (UIPopup, a view) come from templates registered with the engine's Templates service:
// the template's top object carries the UIPopup, which lists the popup's labels, images and
// buttons. Popups::Get makes a fresh instance each time, hidden, under the popup canvas: a root
// canvas object named "PopupCanvas" (sorting order 100, with a graphic raycaster, surviving scene
// changes), made on first use unless the scene already has a root canvas of that name. Popups are
// drawn over other canvases; the one shown last is on top. A fetched popup is destroyed by the
// framework at the end of the frame in which it becomes hidden.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/event.h"
#include "platform/engine/routine.h"

namespace bb {

class Button;
class Canvas;
class Image;
class Sprite;
class Text;

enum class VisibilityState { Visible, Hidden, Showing, Hiding };
const char* ToString(VisibilityState state);

class UIView : public Component {
 public:
  std::string viewName;     // views are found by it
  bool startHidden = false; // hidden instantly when first created
  float showDuration = 0.3f;
  float hideDuration = 0.3f;
  Event<float> OnVisibilityChanged;

  // Animated.
  void Show();
  void Hide();
  void ShowInstantly();
  void HideInstantly();
  void Show(bool instant) { instant ? ShowInstantly() : Show(); }
  void Hide(bool instant) { instant ? HideInstantly() : Hide(); }

  VisibilityState state() const;
  bool IsVisible() const { return state() == VisibilityState::Visible; }
  bool IsHidden() const { return state() == VisibilityState::Hidden; }
  bool IsShowing() const { return state() == VisibilityState::Showing; }
  bool IsHiding() const { return state() == VisibilityState::Hiding; }
  // 0 hidden … 1 fully visible.
  float alpha() const;

  // The first view (active or not) with that name; nullptr when none.
  static UIView* Find(Engine& engine, const std::string& name);
  // Show or hide a view by name; false when there is none.
  static bool ShowView(Engine& engine, const std::string& name, bool instant = false);
  static bool HideView(Engine& engine, const std::string& name, bool instant = false);

 protected:
  void OnCreated() override;
  void OnDisabled() override;
  // Called once the view has become fully hidden (after the alpha-0 event).
  virtual void OnHidden();

 private:
  friend class Popups;
  void StartFade(bool show);
  void Finish(bool shown);
  Routine Fade(bool show);

  VisibilityState state_ = VisibilityState::Visible;
  float alpha_ = 1;
  RoutineHandle fade_;
};

class UIPopup : public UIView {
 public:
  std::vector<Ref<Text>> labels;
  std::vector<Ref<Image>> images;
  std::vector<Ref<Button>> buttons;

  // The template name it was fetched by ("" for a popup placed in a scene).
  const std::string& popupName() const { return popupName_; }
  bool fetched() const { return fetched_; }

  // nullptr when the index is out of range or the entry is gone.
  Text* Label(size_t index) const;
  Image* ImageAt(size_t index) const;
  Button* ButtonAt(size_t index) const;
  // Set the text of label `index` / the sprite of image `index`; false when there is none.
  bool SetLabelText(size_t index, const std::string& text);
  bool SetImageSprite(size_t index, std::shared_ptr<Sprite> sprite);
  // Button k calls callbacks[k] when clicked (earlier callbacks set this way are replaced;
  // listeners from the template stay). Extra callbacks are ignored, missing ones leave the
  // button without a callback.
  void SetButtonsCallbacks(std::vector<std::function<void()>> callbacks);

 protected:
  void OnHidden() override;

 private:
  friend class Popups;
  std::string popupName_;
  bool fetched_ = false;
  std::vector<std::pair<Ref<Button>, ListenerId>> callbackIds_;
};

class Popups : public EngineService {
 public:
  static constexpr const char* kCanvasName = "PopupCanvas";
  static constexpr int kCanvasSortingOrder = 100;

  // A fresh, hidden instance of the template `name` under the popup canvas; nullptr (with one
  // warning per name) when no template has that name or its top object carries no UIPopup.
  UIPopup* Get(Engine& engine, const std::string& name);
  // The popup canvas, made when missing.
  Canvas* PopupCanvas(Engine& engine);

  static Popups& Of(Engine& engine) { return engine.Service<Popups>(); }
  static UIPopup* GetPopup(Engine& engine, const std::string& name) { return Of(engine).Get(engine, name); }

 private:
  Ref<Canvas> canvas_;
  std::set<std::string> warned_;
};

}  // namespace bb
