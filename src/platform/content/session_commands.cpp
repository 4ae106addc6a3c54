/*
 * Maps runs of leading words to handlers and cuts session lines into tokens. SplitSessionLine
 * produces the token list that Find takes. Find picks the handler and its arguments but leaves the
 * call to its caller, and the handler pointer it returns points into the map held here.
 */
#include "platform/content/session_commands.h"

#include <sstream>

namespace bb {

void SessionCommands::Register(const std::string& words, Handler handler, std::string usage) {
  if (usage.empty()) usage = words;
  entries_[words] = Entry{std::move(handler), std::move(usage)};
}

SessionCommands::Match SessionCommands::Find(const std::vector<std::string>& tokens) const {
  Match best;
  std::string words;
  // Goes on after a match so that a longer one replaces it: with "expect" and "expect log"
  // registered, the tokens expect, log, x end with x as the one argument.
  for (size_t n = 1; n <= tokens.size(); ++n) {
    if (n > 1) words += ' ';
    words += tokens[n - 1];
    auto it = entries_.find(words);
    if (it != entries_.end()) {
      best.handler = &it->second.handler;
      best.words = words;
      best.args.assign(tokens.begin() + static_cast<std::ptrdiff_t>(n), tokens.end());
    }
  }
  return best;
}

std::vector<std::string> SessionCommands::Usages() const {
  std::vector<std::string> out;
  for (const auto& [words, entry] : entries_) out.push_back(entry.usage);
  return out;
}

bool SplitSessionLine(const std::string& line, std::vector<std::string>& tokens, std::string& error,
                      std::vector<bool>* quoted) {
  tokens.clear();
  if (quoted) quoted->clear();
  size_t i = 0;
  const size_t n = line.size();
  while (i < n) {
    while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= n) break;
    std::string token;
    const bool isQuoted = line[i] == '"';
    if (line[i] == '#') break;
    if (isQuoted) {
      ++i;
      bool closed = false;
      while (i < n) {
        char c = line[i];
        if (c == '\\' && i + 1 < n && (line[i + 1] == '"' || line[i + 1] == '\\')) {
          token += line[i + 1];
          i += 2;
          continue;
        }
        if (c == '"') {
          closed = true;
          ++i;
          break;
        }
        token += c;
        ++i;
      }
      if (!closed) {
        error = "unterminated quote";
        return false;
      }
    } else {
      while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') token += line[i++];
    }
    tokens.push_back(std::move(token));
    if (quoted) quoted->push_back(isQuoted);
  }
  return true;
}

}  // namespace bb
