/*
 * Holds the screen's size, safe area and orientation, and turns option text into them. Text is
 * parsed and range-checked first, then handed to the engine's Screen service, whose setters store
 * the values and raise `changed` so listeners can read the new state.
 */
#include "platform/media/screen.h"

#include <charconv>

#include "platform/engine/log.h"

namespace bb {

std::string ToString(ScreenOrientation orientation) {
  switch (orientation) {
    case ScreenOrientation::Portrait: return "portrait";
    case ScreenOrientation::PortraitUpsideDown: return "portrait-upside-down";
    case ScreenOrientation::LandscapeLeft: return "landscape-left";
    case ScreenOrientation::LandscapeRight: return "landscape-right";
  }
  return "portrait";
}

std::optional<ScreenOrientation> ParseScreenOrientation(std::string_view text) {
  if (text == "portrait") return ScreenOrientation::Portrait;
  if (text == "portrait-upside-down") return ScreenOrientation::PortraitUpsideDown;
  // Plain "landscape" is an accepted alias; ToString writes it back as "landscape-left".
  if (text == "landscape" || text == "landscape-left") return ScreenOrientation::LandscapeLeft;
  if (text == "landscape-right") return ScreenOrientation::LandscapeRight;
  return std::nullopt;
}

void Screen::SetSize(int width, int height, std::optional<ScreenOrientation> orientation) {
  // A refused size leaves the state untouched and raises no event.
  if (width < 1 || height < 1 || width > kMaxScreenSide || height > kMaxScreenSide) {
    Log::Warning("Screen size {0}x{1} refused: both sides must be from 1 to {2} pixels", width, height,
                 kMaxScreenSide);
    return;
  }
  width_ = width;
  height_ = height;
  // A new size resets the safe area to the full screen, so a custom area has to be set after the
  // size.
  safeArea_ = Rect{0, 0, static_cast<float>(width), static_cast<float>(height)};
  // Without a given orientation the shape decides: 1920x1080 becomes landscape-left, while a
  // square such as 800x800 counts as portrait.
  orientation_ = orientation ? *orientation
                             : (width > height ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait);
  changed.Invoke();
}

void Screen::SetOrientation(ScreenOrientation orientation) {
  if (orientation == orientation_) return;
  // Width and height are not swapped here; only the orientation value changes.
  orientation_ = orientation;
  changed.Invoke();
}

void Screen::SetSafeArea(const Rect& area) {
  if (area == safeArea_) return;
  safeArea_ = area;
  changed.Invoke();
}

void Screen::SetSleepTimeout(int value) { sleepTimeout_ = value; }

// `width` and `height` are written only on success and `error` only on failure, so callers may
// keep defaults in them.
bool ParseScreenSize(std::string_view text, int& width, int& height, std::string& error) {
  const size_t x = text.find('x');
  auto number = [](std::string_view s, int& out) {
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole piece must be consumed: "1080x1920px" fails here, as does "10x20x30", whose second
    // piece is "20x30". A number too large for int fails through `ec`.
    return ec == std::errc() && end == s.data() + s.size();
  };
  int w = 0, h = 0;
  if (x == std::string_view::npos || !number(text.substr(0, x), w) || !number(text.substr(x + 1), h)) {
    error = "screen size '" + std::string(text) + "' is not of the form WIDTHxHEIGHT (e.g. 1080x1920)";
    return false;
  }
  // A minus sign parses as a number, so "-5x10" gets this message and not the one about the form.
  if (w < 1 || h < 1) {
    error = "screen size '" + std::string(text) + "' must be at least 1x1";
    return false;
  }
  if (w > kMaxScreenSide || h > kMaxScreenSide) {
    error = "screen size '" + std::string(text) + "' has a side longer than " + std::to_string(kMaxScreenSide) +
            " pixels";
    return false;
  }
  width = w;
  height = h;
  return true;
}

bool ApplyScreenOption(Engine& engine, std::string_view text, std::string& error) {
  int w = 0, h = 0;
  if (!ParseScreenSize(text, w, h, error)) return false;
  // The limits were already checked with the same bounds as SetSize, and the orientation follows
  // from the shape.
  engine.Service<Screen>().SetSize(w, h);
  return true;
}

}  // namespace bb
