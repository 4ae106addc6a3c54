#pragma once
// Scripted-session commands by their leading words ("scene", "expect log", "tap"). Each layer
// registers its own; the session runner matches the longest registered run of leading words and
// hands the handler the rest of the line, split into arguments (quotes removed).
//
// A handler returns false with `error` set when it cannot do what the line asks. For a command
// whose first word is "expect" that is a failed expectation (the run exits 1, `error` says what was
// found); for any other command it is bad input (the run exits 2).

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bb {

class Engine;

class SessionCommands {
 public:
  using Handler = std::function<bool(Engine&, const std::vector<std::string>& args, std::string& error)>;

  // `words`: the leading words separated by single spaces, e.g. "expect text". `usage` is shown
  // by `brombelki --help` and in error messages, e.g. "expect text PATH \"TEXT\"".
  // A handler refusing its arguments says so with an error that starts "usage: "; on an
  // `expect` line that makes the session bad (exit 2) rather than failed (exit 1).
  void Register(const std::string& words, Handler handler, std::string usage = {});

  struct Match {
    const Handler* handler = nullptr;
    std::string words;             // the registered words that matched
    std::vector<std::string> args;  // the tokens after them
  };
  // The registered command with the most leading words equal to the first tokens; handler null
  // when none matches.
  Match Find(const std::vector<std::string>& tokens) const;
  bool Has(const std::string& words) const { return entries_.count(words) > 0; }
  // "words -> usage", sorted by words.
  std::vector<std::string> Usages() const;

 private:
  struct Entry {
    Handler handler;
    std::string usage;
  };
  std::map<std::string, Entry> entries_;
};

// Splits a session line into tokens: spaces separate, double quotes group (a quote inside is
// written \" and a backslash \\), an unquoted word starting with "#" begins a comment that runs
// to the end of the line. `quoted` (optional) tells which tokens were quoted. Returns false on an
// unterminated quote.
bool SplitSessionLine(const std::string& line, std::vector<std::string>& tokens, std::string& error,
                      std::vector<bool>* quoted = nullptr);

}  // namespace bb
