#pragma once
// The player: runs the app from a content folder with its data in a data folder, in a window or
// headless, optionally driven by a scripted session.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/content/content_loader.h"
#include "platform/content/type_registry.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"

namespace bb {

// Exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitExpectation = 1;
inline constexpr int kExitBadInput = 2;

struct PlayerOptions {
  std::filesystem::path content;  // default: the repository's content/
  std::filesystem::path data;     // default: $XDG_DATA_HOME/brombelki
  std::string scene = "Start";    // the first scene
  std::filesystem::path session;
  bool headless = false;
  double frameTime = 1.0 / 60.0;
  std::optional<DateTime> clock;  // the local clock at start
  uint64_t seed = 0;
  bool seeded = false;
  std::string screen;             // "WxH"
  bool freshData = false;
  std::vector<std::string> notification;  // ID TITLE TEXT: opened through that notification
};

// The content folder found beside the program (build/bin/brombelki -> <repository>/content).
std::filesystem::path DefaultContentFolder();

// Parses the options after the program name. False with a message on bad arguments.
bool ParsePlayerOptions(const std::vector<std::string>& args, PlayerOptions& options, std::string& error);
std::string PlayerHelp(const TypeRegistry& registry);

// One run of the app: an engine on the data folder with the content loaded into it. Ending the run
// is quitting the app: the settings store is saved.
class AppRun {
 public:
  AppRun(const TypeRegistry& registry, const PlayerOptions& options);
  ~AppRun();
  AppRun(const AppRun&) = delete;
  AppRun& operator=(const AppRun&) = delete;

  Engine& engine() { return *engine_; }
  ContentLoader& loader() { return *loader_; }
  // The clock a session can set; null when the run uses the system clock.
  ManualClock* manualClock() { return clock_; }
  // Loads the first scene (and opens the app through --notification); false with a message.
  bool Start(std::string& error);

 private:
  const TypeRegistry& registry_;
  PlayerOptions options_;
  std::unique_ptr<ContentLoader> loader_;  // outlives the engine
  std::unique_ptr<Engine> engine_;
  ManualClock* clock_ = nullptr;
};

// `brombelki new-asset "<menu entry>" [DIR]` and `brombelki new-asset --list`.
int RunNewAsset(const TypeRegistry& registry, const std::vector<std::string>& args);
// Writes a new asset of the kind behind `entry` with its defaults into `folder`; the path written.
bool WriteNewAsset(const TypeRegistry& registry, const std::string& entry, const std::filesystem::path& folder,
                   std::filesystem::path& written, std::string& error);

// main(): the whole command line.
int RunPlayer(int argc, char** argv);

}  // namespace bb
