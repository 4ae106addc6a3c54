#pragma once
// Scripted sessions: a text file, one command a line, "#" starts a comment, arguments with spaces
// in double quotes. The runner owns the app's runs (a `restart` ends one and starts the next on
// the same data folder) and the commands of the content layer; every other layer's commands come
// from the registry's SessionCommands.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "app/player.h"
#include "platform/content/session_commands.h"
#include "platform/engine/log.h"

namespace bb {

class SessionRunner {
 public:
  // The seed of a session's random numbers when the player was given no --seed.
  static constexpr uint64_t kSessionSeed = 1;

  SessionRunner(const TypeRegistry& registry, PlayerOptions options, std::ostream& out, std::ostream& err);
  ~SessionRunner();

  // Runs the file; the exit code (0, 1 for a failed expectation, 2 for bad input or content).
  int RunFile(const std::filesystem::path& file);
  // Runs the lines; `label` names them in messages.
  int RunText(const std::string& text, const std::string& label);

  AppRun* run() { return run_.get(); }

 private:
  struct Line {
    int number = 0;
    std::string text;
    std::vector<std::string> tokens;
    std::vector<bool> quoted;
  };
  bool StartRun(std::string& error);
  void EndRun();
  int Execute(const Line& line, const std::string& label);
  void RegisterBuiltins();
  void Step(int frames);

  // Built-in commands (bool + error, as SessionCommands handlers).
  bool Scene(const std::vector<std::string>& a, std::string& error);
  bool Frames(const std::vector<std::string>& a, std::string& error);
  bool Seconds(const std::vector<std::string>& a, std::string& error);
  bool Call(const std::vector<std::string>& a, std::string& error);
  bool SetClock(const std::vector<std::string>& a, std::string& error);
  bool Restart(const std::vector<std::string>& a, std::string& error);
  bool Store(const std::vector<std::string>& a, std::string& error);
  bool ExpectLog(const std::vector<std::string>& a, std::string& error);
  bool ExpectLogMatch(const std::vector<std::string>& a, std::string& error);
  bool ExpectNoLog(const std::vector<std::string>& a, std::string& error);
  bool ExpectActive(const std::vector<std::string>& a, std::string& error);
  bool ExpectStore(const std::vector<std::string>& a, std::string& error);
  bool ExpectField(const std::vector<std::string>& a, std::string& error);
  bool ExpectFile(const std::vector<std::string>& a, std::string& error);
  bool ExpectPlatform(const std::vector<std::string>& a, std::string& error);
  bool Print(const std::vector<std::string>& a, std::string& error);

  // The value a session argument stands for: quoted text is a string, anything else is read as
  // JSON when it can be (numbers, true/false, arrays), else as a string.
  Json ArgumentValue(size_t tokenIndex) const;
  std::string RecentLog(size_t from) const;

  const TypeRegistry& registry_;
  PlayerOptions options_;
  std::ostream& out_;
  std::ostream& err_;
  std::unique_ptr<AppRun> run_;
  SessionCommands builtins_;
  std::shared_ptr<CapturingLogSink> log_;
  size_t logCursor_ = 0;  // searches start here: just after the last line matched
  const Line* current_ = nullptr;
  size_t argOffset_ = 0;  // tokens before the current command's arguments
  int sceneFailures_ = 0;
};

}  // namespace bb
