/*
 * Registers the touch phase names, a command that feeds finger reports to the engine's Touches
 * service, and a probe that gives the number of touches in the current frame. The command checks
 * its arguments first and then hands over one report. That report stays pending until the next
 * frame begins, so the probe does not show its effect before then.
 */
#include "platform/input/types.h"

#include <charconv>

#include "platform/content/type_registry.h"
#include "platform/engine/engine.h"
#include "platform/input/touches.h"

namespace bb {

namespace {

// from_chars may stop early and still report success, so the end check is what refuses "12px".
// Leading blanks and empty text fail as well.
template <typename T>
bool Parse(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end;
}

// touch down|move|up ID X Y   (up may leave out X Y: lifted where it is)
bool TouchCommand(Engine& engine, const std::vector<std::string>& args, std::string& error) {
  const char* usage = "touch takes down|move|up ID X Y (up may leave out X Y)";
  if (args.size() != 4 && !(args.size() == 2 && args[0] == "up")) {
    error = usage;
    return false;
  }
  int id = 0;
  if (!Parse(args[1], id)) {
    error = "\"" + args[1] + "\" is not a finger id (a whole number)";
    return false;
  }
  Vector2 p(0, 0);
  if (args.size() == 4 && (!Parse(args[2], p.x) || !Parse(args[3], p.y))) {
    error = "\"" + args[2] + " " + args[3] + "\" is not a screen point (two numbers, pixels)";
    return false;
  }
  Touches& touches = Touches::Of(engine);
  if (args[0] == "down") {
    touches.Down(id, p);
  } else if (args[0] == "move") {
    // Touches would merely ignore this move, so the check turns it into an error for the caller. A
    // down still waiting for the next frame already counts.
    if (!touches.IsDown(id)) {
      error = "finger " + args[1] + " is not down";
      return false;
    }
    touches.Move(id, p);
  } else if (args[0] == "up") {
    if (!touches.IsDown(id)) {
      error = "finger " + args[1] + " is not down";
      return false;
    }
    if (args.size() == 4) touches.Up(id, p);
    else touches.Up(id);
  } else {
    error = usage;
    return false;
  }
  return true;
}

}  // namespace

void RegisterInputTypes(TypeRegistry& r) {
  // The numbers repeat the order of the enumerators in touches.h; change both together.
  r.Enum<TouchPhase>("TouchPhase", {{"Began", 0}, {"Moved", 1}, {"Stationary", 2}, {"Ended", 3}, {"Canceled", 4}});
  r.Command("touch", TouchCommand,
            "touch down|move|up ID X Y   (finger ID, screen pixels from the lower-left corner; "
            "takes effect at the next frame)");
  r.Probe("touches", [](Engine& e, const std::string&) { return std::to_string(Touches::Of(e).touchCount()); });
}

}  // namespace bb
