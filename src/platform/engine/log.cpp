/*
 * Turns a format and its already stringified arguments into one line and hands it to the console
 * and the installed sinks. The Log templates convert their arguments through ToLogText, Emit fills
 * them in with FormatComposite, and Write delivers the result. The console switch and the sink
 * list are program-wide state shared by all callers.
 */
#include "platform/engine/log.h"

#include <algorithm>
#include <array>
#include <iostream>

namespace bb {
namespace {

struct LogState {
  std::vector<std::shared_ptr<LogSink>> sinks;
  bool console = true;
};

// Built on first use, so logging also works from another file's static initialiser.
LogState& State() {
  static LogState state;
  return state;
}

template <typename F>
std::string ShortestFloat(F value) {
  std::array<char, 64> buffer{};
  auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  if (ec != std::errc()) return "NaN";
  std::string text(buffer.data(), end);
  // to_chars spells the special values as inf and nan; log lines use their own words for them.
  if (text == "inf") return "Infinity";
  if (text == "-inf") return "-Infinity";
  if (text == "nan" || text == "-nan") return "NaN";
  return text;
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
    default: return "";
  }
}

}  // namespace

std::string ToLogText(bool value) { return value ? "True" : "False"; }
std::string ToLogText(float value) { return ShortestFloat(value); }
std::string ToLogText(double value) { return ShortestFloat(value); }
std::string ToLogText(std::string_view value) { return std::string(value); }
std::string ToLogText(const glm::vec2& v) {
  return "(" + ToLogText(v.x) + ", " + ToLogText(v.y) + ")";
}
std::string ToLogText(const glm::vec3& v) {
  return "(" + ToLogText(v.x) + ", " + ToLogText(v.y) + ", " + ToLogText(v.z) + ")";
}
std::string ToLogText(const glm::vec4& v) {
  return "(" + ToLogText(v.x) + ", " + ToLogText(v.y) + ", " + ToLogText(v.z) + ", " +
         ToLogText(v.w) + ")";
}

// Builds into result and sets out only at an exit, so out holds either the full text or the
// untouched format. With arguments a and b, "{1}-{{0}}" gives "b-{0}".
bool FormatComposite(std::string_view format, const std::vector<std::string>& args, std::string& out) {
  std::string result;
  result.reserve(format.size() + 16);
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c == '}') {
      if (i + 1 < format.size() && format[i + 1] == '}') {
        result += '}';
        ++i;
        continue;
      }
      out = std::string(format);
      return false;
    }
    if (c != '{') {
      result += c;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '{') {
      result += '{';
      ++i;
      continue;
    }
    // "{index}" or "{index:format}" / "{index,alignment}": the index is what we honour.
    size_t close = format.find('}', i + 1);
    if (close == std::string_view::npos) {
      out = std::string(format);
      return false;
    }
    std::string_view inner = format.substr(i + 1, close - i - 1);
    size_t digits = 0;
    while (digits < inner.size() && inner[digits] >= '0' && inner[digits] <= '9') ++digits;
    // For "{0:F2}" inner is "0:F2" and digits is 1; the colon makes the tail valid, and what
    // follows it is ignored.
    bool tailOk = digits == inner.size() || inner[digits] == ':' || inner[digits] == ',';
    size_t index = 0;
    // At most six digits keep the index below 1000000, so from_chars cannot overflow and its
    // result needs no check.
    if (digits == 0 || digits > 6 || !tailOk) {
      out = std::string(format);
      return false;
    }
    std::from_chars(inner.data(), inner.data() + digits, index);
    if (index >= args.size()) {
      out = std::string(format);
      return false;
    }
    result += args[index];
    // Lands on the closing brace; the loop's own increment steps past it.
    i = close;
  }
  out = std::move(result);
  return true;
}

void Log::Emit(LogLevel level, std::string_view format, std::vector<std::string> args) {
  std::string text;
  if (!FormatComposite(format, args, text)) {
    // Goes straight to Write, since Emit would parse the braces of the quoted format again. The
    // caller's line still follows, with its placeholders unfilled.
    Write(LogLevel::Warning, "Malformed log format string: " + std::string(format));
  }
  Write(level, std::move(text));
}

void Log::Write(LogLevel level, std::string text) {
  LogState& state = State();
  LogEntry entry{level, std::move(text)};
  if (state.console) {
    auto& stream = level == LogLevel::Info ? std::cout : std::cerr;
    stream << LevelName(level) << entry.text << '\n';
  }
  // A sink may remove itself while writing: write to a snapshot.
  auto sinks = state.sinks;
  // The copied pointers also keep a removed sink alive until its Write returns. A sink added
  // meanwhile first gets the next line.
  for (auto& sink : sinks) sink->Write(entry);
}

void Log::AddSink(std::shared_ptr<LogSink> sink) { State().sinks.push_back(std::move(sink)); }

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
  auto& sinks = State().sinks;
  // Drops every entry for this sink, so one added twice is gone after one call; an unknown sink
  // changes nothing.
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

void Log::SetConsole(bool on) { State().console = on; }

std::vector<std::string> CapturingLogSink::Lines() const {
  std::vector<std::string> lines;
  lines.reserve(entries.size());
  for (const auto& e : entries) lines.push_back(e.text);
  return lines;
}

bool CapturingLogSink::Contains(std::string_view text) const {
  return std::any_of(entries.begin(), entries.end(),
                     [&](const LogEntry& e) { return e.text.find(text) != std::string::npos; });
}

// Append mode keeps earlier content. A failed open leaves file_ null, which turns Write into a
// no-op and shows through IsOpen.
FileLogSink::FileLogSink(const std::string& path) { file_ = std::fopen(path.c_str(), "a"); }
FileLogSink::~FileLogSink() {
  if (file_) std::fclose(file_);
}
void FileLogSink::Write(const LogEntry& entry) {
  if (!file_) return;
  std::fprintf(file_, "%s%s\n", LevelName(entry.level), entry.text.c_str());
  // Flushed per line, so the text has left the process's buffer if it crashes next.
  std::fflush(file_);
}

ScopedLogCapture::ScopedLogCapture() : sink_(std::make_shared<CapturingLogSink>()) {
  Log::SetConsole(false);
  Log::AddSink(sink_);
}
ScopedLogCapture::~ScopedLogCapture() {
  Log::RemoveSink(sink_);
  Log::SetConsole(true);
}

}  // namespace bb
