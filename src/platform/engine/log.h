#pragma once
// Engine log: composite format strings ("{0}", "{1}", doubled braces for literal braces) written to
// any number of sinks (console, file, a capturing sink for tests and sessions).

#include <charconv>
#include <concepts>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace bb {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level = LogLevel::Info;
  std::string text;
};

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(const LogEntry& entry) = 0;
};

// How an argument reads in a log line: flags as True / False, integers in decimal, floats in
// their shortest round-trip form with a dot, vectors as "(x, y)".
std::string ToLogText(bool value);
std::string ToLogText(float value);
std::string ToLogText(double value);
std::string ToLogText(std::string_view value);
std::string ToLogText(const glm::vec2& value);
std::string ToLogText(const glm::vec3& value);
std::string ToLogText(const glm::vec4& value);
inline std::string ToLogText(const std::string& value) { return value; }
inline std::string ToLogText(const char* value) { return value ? value : ""; }
template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char>)
std::string ToLogText(T value) {
  return std::to_string(value);
}
template <typename T>
  requires std::is_enum_v<T>
std::string ToLogText(T value) {
  return std::to_string(static_cast<std::underlying_type_t<T>>(value));
}
template <typename T>
  requires requires(const T& t) {
    { t.ToString() } -> std::convertible_to<std::string>;
  }
std::string ToLogText(const T& value) {
  return value.ToString();
}

// Replaces "{n}" by args[n]; "{{" and "}}" are literal braces. Returns false (and leaves `out` as
// the format itself) when the format is malformed: a lone brace, a bad index or one with no argument.
bool FormatComposite(std::string_view format, const std::vector<std::string>& args, std::string& out);

class Log {
 public:
  template <typename... Args>
  static void Info(std::string_view format, const Args&... args) {
    Emit(LogLevel::Info, format, {ToLogText(args)...});
  }
  template <typename... Args>
  static void Warning(std::string_view format, const Args&... args) {
    Emit(LogLevel::Warning, format, {ToLogText(args)...});
  }
  template <typename... Args>
  static void Error(std::string_view format, const Args&... args) {
    Emit(LogLevel::Error, format, {ToLogText(args)...});
  }
  // A line as it stands, no formatting.
  static void Write(LogLevel level, std::string text);

  static void AddSink(std::shared_ptr<LogSink> sink);
  static void RemoveSink(const std::shared_ptr<LogSink>& sink);
  // Console output on or off (on by default); tests switch it off.
  static void SetConsole(bool on);

 private:
  static void Emit(LogLevel level, std::string_view format, std::vector<std::string> args);
};

// Keeps every line written while it is installed; tests and sessions read it.
class CapturingLogSink : public LogSink {
 public:
  void Write(const LogEntry& entry) override { entries.push_back(entry); }
  std::vector<std::string> Lines() const;
  bool Contains(std::string_view text) const;
  void Clear() { entries.clear(); }
  std::vector<LogEntry> entries;
};

// Appends every line to a file.
class FileLogSink : public LogSink {
 public:
  explicit FileLogSink(const std::string& path);
  ~FileLogSink() override;
  void Write(const LogEntry& entry) override;
  bool IsOpen() const { return file_ != nullptr; }

 private:
  std::FILE* file_ = nullptr;
};

// Installs a capturing sink for its lifetime and silences the console.
class ScopedLogCapture {
 public:
  ScopedLogCapture();
  ~ScopedLogCapture();
  CapturingLogSink& sink() { return *sink_; }

 private:
  std::shared_ptr<CapturingLogSink> sink_;
};

}  // namespace bb
