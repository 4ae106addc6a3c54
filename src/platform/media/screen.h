#pragma once
// The device screen: its size in pixels, the safe area (the part not covered by notches, rounded
// corners or system bars), its orientation and how soon it may go to sleep. A window back end or
// a session sets it; components read it through `engine.Service<Screen>()`.
//
// Screen pixels have their origin at the lower-left corner, x to the right and y upwards (the
// safe area's x and y are its lower-left corner). A new screen is 1080 x 1920, portrait, with the
// whole screen safe and the system's sleep setting.

#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/engine.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"

namespace bb {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

// "portrait", "portrait-upside-down", "landscape-left", "landscape-right".
std::string ToString(ScreenOrientation orientation);
// Also takes "landscape" for landscape-left; nullopt for anything else.
std::optional<ScreenOrientation> ParseScreenOrientation(std::string_view text);
inline bool IsPortrait(ScreenOrientation o) {
  return o == ScreenOrientation::Portrait || o == ScreenOrientation::PortraitUpsideDown;
}

// Sleep timeout values: seconds of inactivity before the screen dims, or one of these.
struct SleepTimeout {
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;
};

// The longest screen side taken (an 8K display fits); the headless screen picture is allocated at
// the screen's size, so a mistyped size must not reserve gigabytes.
inline constexpr int kMaxScreenSide = 8192;

class Screen : public EngineService {
 public:
  int width() const { return width_; }
  int height() const { return height_; }
  float aspect() const { return height_ > 0 ? static_cast<float>(width_) / height_ : 0.f; }
  const Rect& safeArea() const { return safeArea_; }
  ScreenOrientation orientation() const { return orientation_; }
  int sleepTimeout() const { return sleepTimeout_; }

  // A new size makes the whole screen safe again (a rotated device reports a new safe area
  // afterwards). Sides below 1 or above kMaxScreenSide pixels are refused with a warning.
  // Without an orientation, a screen wider than high is landscape-left and any other portrait.
  void SetSize(int width, int height, std::optional<ScreenOrientation> orientation = std::nullopt);
  void SetOrientation(ScreenOrientation orientation);
  // Taken as given; the session command checks that it lies on the screen.
  void SetSafeArea(const Rect& area);
  void SetSleepTimeout(int value);

  // Raised after the size, orientation or safe area changed (not for the sleep timeout).
  Event<> changed;

 private:
  int width_ = 1080;
  int height_ = 1920;
  Rect safeArea_{0, 0, 1080, 1920};
  ScreenOrientation orientation_ = ScreenOrientation::Portrait;
  int sleepTimeout_ = SleepTimeout::SystemSetting;
};

// "WxH" (as the player's --screen option takes it), e.g. "1080x1920"; false with a message for
// anything else, including sides below 1 or above kMaxScreenSide.
bool ParseScreenSize(std::string_view text, int& width, int& height, std::string& error);
// Parses "WxH" and applies it to the engine's screen.
bool ApplyScreenOption(Engine& engine, std::string_view text, std::string& error);

}  // namespace bb
