/*
 * Turns the command line into a running app or a one-off command. RunPlayer registers all types,
 * then branches to new-asset, notifications, the help text, a scripted session or the interactive
 * loop. AppRun ties loader, settings store, clock and engine together for one run: the constructor
 * builds them, Start loads the first scene, and the destructor saves the store. Bad input comes
 * back as false with an error text, which the callers print before returning kExitBadInput.
 */
#include "app/player.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <charconv>
#include <csignal>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "app/register_types.h"
#include "app/session_runner.h"
#include "platform/engine/log.h"
#include "platform/engine/settings_store.h"
#include "platform/media/screen.h"
#include "platform/services/local_notifications.h"

namespace bb {

namespace fs = std::filesystem;

namespace {

// Set by the signal handler and polled once per frame by RunInteractive. The handler does nothing
// else, because little is allowed inside a signal handler; saving and teardown happen after the
// loop.
std::atomic<bool> quitRequested{false};

void OnQuitSignal(int) { quitRequested = true; }

constexpr const char* kSettingsFileName = "settings.db";

// The whole text must be used up: "0.5" passes, while "0.5s" stops at the s and is refused. Unlike
// strtod, from_chars does not depend on the locale's decimal sign.
bool ParseDouble(const std::string& text, double& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end;
}

// For an unsigned type from_chars accepts no minus sign, so "-1" fails instead of wrapping to a
// huge number.
bool ParseUnsigned(const std::string& text, uint64_t& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end && !text.empty();
}

}  // namespace

// Climbs from the executable's folder towards the root and takes the first match. From
// /repo/build/bin/brombelki it tries /repo/build/bin, then /repo/build, then /repo, where
// content/scenes is found.
fs::path DefaultContentFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // build/bin/brombelki, or an installed copy under <prefix>/bin.
    for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
      // Asks for the scenes folder too, so an unrelated folder that happens to be called content
      // does not end the search.
      if (fs::is_directory(dir / "content" / "scenes", ec)) return dir / "content";
      if (fs::is_directory(dir / "share" / "brombelki" / "content", ec)) return dir / "share" / "brombelki" / "content";
    }
  }
  // Reached when the link cannot be read or no parent matches. The result may not exist; RunPlayer
  // checks that before using it.
  return fs::current_path(ec) / "content";
}

// Reads left to right, so a repeated option overrides the earlier one. On false, options may
// already hold the values parsed before the bad argument, so callers must not go on with them.
bool ParsePlayerOptions(const std::vector<std::string>& args, PlayerOptions& options, std::string& error) {
  // Moves the caller's index onto the value, so the loop's own increment then steps past it. The
  // name refers to the args element and stays right for error texts after the index has moved.
  auto value = [&](size_t& i, const std::string& name, std::string& out) {
    if (i + 1 >= args.size()) {
      error = name + " needs a value";
      return false;
    }
    out = args[++i];
    return true;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string v;
    if (a == "--content") {
      if (!value(i, a, v)) return false;
      options.content = v;
    } else if (a == "--data") {
      if (!value(i, a, v)) return false;
      options.data = v;
    } else if (a == "--scene") {
      if (!value(i, a, v)) return false;
      options.scene = v;
    } else if (a == "--session") {
      if (!value(i, a, v)) return false;
      options.session = v;
    } else if (a == "--headless") {
      options.headless = true;
    } else if (a == "--fresh-data") {
      options.freshData = true;
    } else if (a == "--frame-time") {
      if (!value(i, a, v)) return false;
      double s = 0;
      // Written as !(s > 0) to catch NaN as well, which from_chars accepts and which fails every
      // comparison. Infinity is stopped by the upper limit.
      if (!ParseDouble(v, s) || !(s > 0) || s > 1) {
        error = "--frame-time takes seconds above 0 and at most 1, not '" + v + "'";
        return false;
      }
      options.frameTime = s;
    } else if (a == "--clock") {
      if (!value(i, a, v)) return false;
      auto when = DateTime::Parse(v);
      if (!when) {
        error = "--clock takes \"YYYY-MM-DD HH:MM:SS\", not '" + v + "'";
        return false;
      }
      options.clock = *when;
    } else if (a == "--seed") {
      if (!value(i, a, v)) return false;
      if (!ParseUnsigned(v, options.seed)) {
        error = "--seed takes a whole number, not '" + v + "'";
        return false;
      }
      // Records that a seed was given, which the number alone cannot show when it equals the
      // default.
      options.seeded = true;
    } else if (a == "--screen") {
      if (!value(i, a, v)) return false;
      int w = 0, h = 0;
      // The parsed size is thrown away: this call only reports a bad size early. The text is kept,
      // because applying it needs an engine, which AppRun::Start has.
      if (!ParseScreenSize(v, w, h, error)) return false;
      options.screen = v;
    } else if (a == "--notification") {
      // ID, then the title and the text when they are given.
      if (!value(i, a, v)) return false;
      int id = 0;
      auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), id);
      if (ec != std::errc() || end != v.data() + v.size() || v.empty()) {
        error = "--notification takes a whole-number ID, not '" + v + "'";
        return false;
      }
      // The ID stays text, since Start passes this list on as command words. Assigning a new list
      // also drops the title and text of an earlier --notification.
      options.notification = {v};
      // Takes up to two more arguments and stops at the next option: in "--notification 7 Hello
      // --headless" the title is Hello, there is no text, and --headless is parsed as usual.
      for (int k = 0; k < 2 && i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0; ++k)
        options.notification.push_back(args[++i]);
    } else {
      error = "unknown argument '" + a + "' (see --help)";
      return false;
    }
  }
  // Defaults wait until all arguments are read, since --data and --content may come in either
  // order and the default data folder is worked out from the final content folder.
  if (options.content.empty()) options.content = DefaultContentFolder();
  if (options.data.empty()) options.data = Folders::Default(options.content).persistentData;
  return true;
}

std::string PlayerHelp(const TypeRegistry& registry) {
  std::ostringstream s;
  s << "Usage: brombelki [OPTIONS]\n"
       "       brombelki new-asset \"<menu entry>\" [DIR]   write a new data asset with its defaults\n"
       "       brombelki new-asset --list                  list the menu entries\n"
       "       brombelki notifications [--data DIR] [--clock \"...\"]   list the notification schedule\n"
       "\n"
       "Options:\n"
       "  --content DIR        content folder (default: the repository's content/)\n"
       "  --data DIR           data folder: settings store, pictures, notification schedule\n"
       "                       (default: $XDG_DATA_HOME/brombelki)\n"
       "  --fresh-data         start on fresh data: remove the app's own files from the data folder first\n"
       "  --scene NAME         first scene (default: Start)\n"
       "  --session FILE       run a scripted session, then quit\n"
       "  --headless           no window; frames take --frame-time each\n"
       "  --frame-time S       headless frame time in seconds (default 1/60)\n"
       "  --clock \"YYYY-MM-DD HH:MM:SS\"   local clock at start; it then advances with frame time\n"
       "  --seed N             seed of the random numbers (a session without one uses 1)\n"
       "  --screen WxH         screen size in pixels (default 1080x1920)\n"
       "  --notification ID [\"TITLE\" \"TEXT\"]   open the app through that notification\n"
       "  --help               this text\n"
       "\n"
       "Exit codes: 0 ok, 1 a failed expectation, 2 bad arguments or content.\n"
       "\n"
       "Session commands (one a line, # comments, arguments with spaces in double quotes):\n"
       "  scene NAME | frames N | seconds S | call PATH Component.Method [ARG] | clock \"YYYY-MM-DD HH:MM:SS\"\n"
       "  restart | store KEY VALUE\n"
       "  expect log \"LINE\" | expect log-match \"REGEX\" | expect no-log \"TEXT\"\n"
       "  expect active PATH true|false | expect store KEY VALUE|absent | expect field PATH Component.field VALUE\n"
       "  expect file PATH exists|absent | expect platform NAME [ARG] VALUE | print tree|store|log|platform\n";
  // The commands registered by the other layers list themselves here, so a new one needs no edit
  // to the fixed text above.
  for (const auto& usage : registry.commands().Usages()) s << "  " << usage << "\n";
  return s.str();
}

// --- AppRun ----------------------------------------------------------------------------------------

AppRun::AppRun(const TypeRegistry& registry, const PlayerOptions& options) : registry_(registry), options_(options) {
  // The engine is built from its options first, then prepared by the registry, and the loader is
  // installed last. The loader stays a member because it must live as long as the engine it is
  // installed in.
  loader_ = std::make_unique<ContentLoader>(registry, options.content);
  EngineOptions e;
  e.folders = Folders::Under(options.data, options.content);
  e.store = SettingsStore::Open(options.data / kSettingsFileName);
  if (options.clock || options.headless) {
    // Headless time is frame time: the clock starts where asked (or now) and moves with the frames.
    auto clock = std::make_unique<ManualClock>(options.clock ? *options.clock : SystemClock().Now());
    // The raw pointer is taken before ownership moves into the engine options. It is valid only
    // while the engine lives.
    clock_ = clock.get();
    e.clock = std::move(clock);
  }
  e.seed = options.seed;
  e.seeded = options.seeded;
  engine_ = std::make_unique<Engine>(std::move(e));
  registry.PrepareEngine(*engine_);
  loader_->Install(*engine_);
}

AppRun::~AppRun() {
  // Quitting: what the app wrote is kept.
  engine_->store().Save();
  // The engine goes before the loader installed in it. The store is saved first because it is
  // reached through the engine.
  engine_.reset();
  loader_.reset();
}

// The screen size is applied before the scene loads, so the first scene already starts with it.
// The notification is opened last, when there is a scene to receive it.
bool AppRun::Start(std::string& error) {
  if (!options_.screen.empty() && !ApplyScreenOption(*engine_, options_.screen, error)) return false;
  if (!engine_->LoadScene(options_.scene)) {
    // The engine has logged why.
    error = "the first scene '" + options_.scene + "' was not loaded";
    return false;
  }
  if (!options_.notification.empty()) {
    // Reuses the session command instead of a second code path: "--notification 7 Hello" becomes
    // the words notification-open, 7, Hello.
    std::vector<std::string> tokens{"notification-open"};
    tokens.insert(tokens.end(), options_.notification.begin(), options_.notification.end());
    auto match = registry_.commands().Find(tokens);
    if (!match.handler) {
      error = "--notification: no layer registered the notification-open command";
      return false;
    }
    if (!(*match.handler)(*engine_, match.args, error)) return false;
  }
  return true;
}

// --- new-asset -------------------------------------------------------------------------------------

bool WriteNewAsset(const TypeRegistry& registry, const std::string& entry, const fs::path& folder, fs::path& written,
                   std::string& error) {
  const TypeInfo* info = registry.FindMenuEntry(entry);
  if (!info) {
    error = "no authoring entry '" + entry + "' (brombelki new-asset --list shows them)";
    return false;
  }
  // A freshly made asset carries the C++ member defaults, so the written file shows each
  // registered field with its starting value.
  std::shared_ptr<Asset> asset = info->makeAsset();
  Json doc{{"type", info->name}, {"fields", registry.WriteFields(*info, info->fromAsset(asset.get()))}};
  std::error_code ec;
  // A failure here is not checked on its own; it shows up below, when the file cannot be written.
  fs::create_directories(folder, ec);
  // An existing asset is never overwritten: the new one takes the next free name.
  fs::path path = folder / (info->defaultAssetName + ".json");
  // With the default name "Achievement" the tries are Achievement.json, "Achievement 1.json",
  // "Achievement 2.json" and so on. If the check itself fails, exists returns false and the loop
  // ends.
  for (int n = 1; fs::exists(path, ec); ++n) path = folder / (info->defaultAssetName + " " + std::to_string(n) + ".json");
  std::ofstream out(path, std::ios::binary);
  out << doc.dump(2) << "\n";
  // Closing before the test flushes the buffer, so a full disk is reported as a failure and not as
  // success.
  out.close();
  if (!out) {
    error = "cannot write " + path.string();
    return false;
  }
  written = path;
  return true;
}

int RunNewAsset(const TypeRegistry& registry, const std::vector<std::string>& args) {
  if (args.size() == 1 && args[0] == "--list") {
    for (const TypeInfo* t : registry.MenuEntries())
      std::cout << t->menuEntry << "\t" << t->name << " -> " << t->defaultAssetName << ".json\n";
    return kExitOk;
  }
  // A first argument that starts with "--" is taken for a mistyped option and gets the usage text,
  // not a menu lookup.
  if (args.empty() || args.size() > 2 || args[0].rfind("--", 0) == 0) {
    std::cerr << "usage: brombelki new-asset \"<menu entry>\" [DIR] | brombelki new-asset --list\n";
    return kExitBadInput;
  }
  fs::path written;
  std::string error;
  if (!WriteNewAsset(registry, args[0], args.size() > 1 ? fs::path(args[1]) : fs::path("."), written, error)) {
    std::cerr << error << "\n";
    return kExitBadInput;
  }
  std::cout << written.string() << "\n";
  return kExitOk;
}

// --- main ------------------------------------------------------------------------------------------

namespace {

// Uses the player's own parser, so --data, --clock and their defaults mean the same as in a normal
// run. Lines already gathered are printed even when the listing fails.
int RunNotifications(const std::vector<std::string>& args) {
  PlayerOptions options;
  std::string error;
  if (!ParsePlayerOptions(args, options, error)) {
    std::cerr << error << "\n";
    return kExitBadInput;
  }
  std::vector<std::string> lines;
  const bool ok = ListNotificationSchedule(options.data, options.clock ? *options.clock : SystemClock().Now(), lines);
  for (const auto& line : lines) std::cout << line << "\n";
  return ok ? kExitOk : kExitBadInput;
}

// What --fresh-data removes: the app's own files (the settings store, the notification schedule,
// their journals and the copies put aside as damaged) and its media folder. Nothing else in the
// folder is touched, so a mistyped --data cannot wipe a folder of other files.
void RemoveOwnData(const fs::path& data) {
  // Errors are ignored throughout: on a first run the folder may not exist, and then there is
  // simply nothing to remove.
  std::error_code ec;
  const Folders own = Folders::Under(data, {});
  fs::remove_all(own.externalMedia, ec);
  std::vector<fs::path> files;
  // Names are gathered first and removed afterwards, because it is unspecified whether a directory
  // iterator notices entries deleted during the walk.
  for (auto it = fs::directory_iterator(data, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Compares the start of the name, which covers files with an added ending: "settings.db.old"
    // matches, "my-settings.db" does not.
    if (name.rfind(kSettingsFileName, 0) == 0 || name.rfind(LocalNotifications::kScheduleFileName, 0) == 0)
      files.push_back(it->path());
  }
  for (const auto& file : files) fs::remove_all(file, ec);
}

// Without a session the app runs until it is asked to quit. There is no window back end on this
// machine, so frames are drawn headless, paced in real time.
int RunInteractive(const TypeRegistry& registry, const PlayerOptions& options) {
  AppRun run(registry, options);
  std::string error;
  if (!run.Start(error)) {
    std::cerr << error << "\n";
    return kExitBadInput;
  }
  if (!options.headless) Log::Info("No window back end here: running headless in real time (Ctrl+C quits)");
  // Installed only after Start has succeeded, so Ctrl+C during loading still ends the process in
  // the default way.
  std::signal(SIGINT, OnQuitSignal);
  std::signal(SIGTERM, OnQuitSignal);
  const auto frame = std::chrono::duration<double>(options.frameTime);
  auto next = std::chrono::steady_clock::now();
  while (!quitRequested) {
    run.engine().Step(static_cast<float>(options.frameTime));
    // The deadline advances by a fixed step instead of restarting from now, so small delays do not
    // add up. At 1/60 s the deadlines are about 16.7, 33.3 and 50 ms; if the first frame takes 40
    // ms, the next two start without a wait until the loop has caught up.
    next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(frame);
    std::this_thread::sleep_until(next);
  }
  // Returning destroys run, whose destructor saves the store; leaving through exit() would skip
  // that.
  return kExitOk;
}

}  // namespace

int RunPlayer(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  TypeRegistry registry;
  // Comes before any branch, since new-asset needs the menu entries and the help text needs the
  // registered commands.
  RegisterAllTypes(registry);

  if (!args.empty() && args[0] == "new-asset") return RunNewAsset(registry, {args.begin() + 1, args.end()});
  if (!args.empty() && args[0] == "notifications") return RunNotifications({args.begin() + 1, args.end()});
  // Looked for before parsing, so --help works even next to a bad argument. The parser itself does
  // not know the option.
  for (const auto& a : args)
    if (a == "--help" || a == "-h") {
      std::cout << PlayerHelp(registry);
      return kExitOk;
    }

  PlayerOptions options;
  std::string error;
  if (!ParsePlayerOptions(args, options, error)) {
    std::cerr << "brombelki: " << error << "\n";
    return kExitBadInput;
  }
  std::error_code ec;
  // Checked before --fresh-data takes effect, so a wrong content path ends the run with the old
  // data still in place.
  if (!fs::is_directory(options.content, ec)) {
    std::cerr << "brombelki: no content folder at " << options.content.string() << "\n";
    return kExitBadInput;
  }
  if (options.freshData) RemoveOwnData(options.data);
  // An existing folder is not an error here. The call follows the removal and precedes the opening
  // of the settings store inside it.
  fs::create_directories(options.data, ec);
  if (ec) {
    std::cerr << "brombelki: cannot use the data folder " << options.data.string() << ": " << ec.message() << "\n";
    return kExitBadInput;
  }

  // A session brings its own exit code, which can report a failed expectation; without one the app
  // runs until a signal arrives.
  if (!options.session.empty()) {
    SessionRunner runner(registry, options, std::cout, std::cerr);
    return runner.RunFile(options.session);
  }
  return RunInteractive(registry, options);
}

}  // namespace bb
