/*
 * Plays a scripted session against the app and turns the outcome into an exit code. RunText splits
 * and looks up every line before StartRun creates the AppRun; Execute then hands each line to its
 * handler, a member function from builtins_ or one from the registry. While a handler runs,
 * current_ and argOffset_ lead it back to the raw tokens and their quoting. The options and the
 * captured log belong to the runner and not to the run, so the clock, the seed and the log cursor
 * carry over a restart.
 */
#include "app/session_runner.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <ostream>
#include <regex>
#include <sstream>

#include "platform/engine/probes.h"

namespace bb {

namespace fs = std::filesystem;

namespace {

// The whole text must be the number: "12x" stops before the end and fails, as do "", "+5" and a
// value too large for long long.
bool ParseInt(const std::string& text, long long& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end && !text.empty();
}

// As ParseInt, but from_chars also takes "inf" and "nan" here, so a caller that needs a finite
// number has to check for it.
bool ParseNumber(const std::string& text, double& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end && !text.empty();
}

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// Values compared as a session means them: numbers within a small tolerance.
bool JsonNear(const Json& a, const Json& b) {
  // The tolerance is absolute up to 1 and relative above it: 0.5 and 0.50005 are equal (the limit
  // is 0.0001), and so are 20000 and 20001 (the limit is about 2). Integers get the same slack, as
  // both sides are compared as doubles.
  if (a.is_number() && b.is_number()) {
    const double x = a.get<double>(), y = b.get<double>();
    return std::fabs(x - y) <= 1e-4 * std::max(1.0, std::max(std::fabs(x), std::fabs(y)));
  }
  if (a.is_array() && b.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!JsonNear(a[i], b[i])) return false;
    return true;
  }
  if (a.is_object() && b.is_object()) {
    // With equal sizes, finding each key of a in b is enough: b cannot hold an extra one.
    if (a.size() != b.size()) return false;
    for (auto it = a.begin(); it != a.end(); ++it)
      if (!b.contains(it.key()) || !JsonNear(it.value(), b[it.key()])) return false;
    return true;
  }
  return a == b;
}

// The replace handler puts a substitute character for invalid UTF-8; the default handler would
// throw while a failure message is being built.
std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Values for `call` and `expect field`, with references into the running scene.
class LiveContext : public ReadContext {
 public:
  LiveContext(const TypeRegistry& registry, AppRun& run) : ReadContext(registry), run_(run) {}

  bool ReadObjectRef(const Json& j, Ref<SceneObject>& slot) override {
    slot.reset();
    if (j.is_null()) return true;
    if (!j.is_string()) return Expected("a path to a scene object or null", j);
    SceneObject* o = run_.engine().Find(j.get<std::string>());
    if (!o) return Fail("no object at '" + j.get<std::string>() + "'");
    slot = Ref<SceneObject>(o);
    return true;
  }
  // Takes "path" or {"path": ..., "component": ...}. Of the object's components the first one that
  // passes matches is assigned, so the component name is needed when an object has several that
  // fit. Null succeeds without calling assign.
  bool ReadComponentRef(const Json& j, const std::string& typeName, const std::function<bool(Component*)>& matches,
                        std::function<void(Component*)> assign) override {
    if (j.is_null()) return true;
    std::string path, component;
    if (j.is_string()) {
      path = j.get<std::string>();
    } else if (j.is_object() && j.contains("path") && j["path"].is_string()) {
      path = j["path"].get<std::string>();
      if (j.contains("component") && j["component"].is_string()) component = j["component"].get<std::string>();
    } else {
      return Expected("a reference to a " + typeName + " component", j);
    }
    SceneObject* o = run_.engine().Find(path);
    if (!o) return Fail("no object at '" + path + "'");
    const TypeInfo* named = component.empty() ? nullptr : registry().Find(component);
    for (const auto& c : o->components())
      if ((!named || (named->fromComponent && named->fromComponent(c.get()))) && matches(c.get())) {
        assign(c.get());
        return true;
      }
    return Fail("'" + path + "' has no " + (component.empty() ? typeName : component) + " component");
  }
  bool ReadAssetRef(const Json& j, const std::type_info&,
                    std::function<bool(const std::shared_ptr<Asset>&)> assign) override {
    if (j.is_null()) return assign(nullptr);
    if (!j.is_string()) return Expected("an asset name", j);
    std::string error;
    auto asset = run_.loader().LoadAsset(j.get<std::string>(), error);
    if (!asset) return Fail(error);
    // The asset did load; assign refuses it when it does not fit the slot, hence a message of its
    // own.
    if (!assign(asset)) return Fail("'" + j.get<std::string>() + "' is an asset of another kind");
    return true;
  }
  bool ReadTexture(const Json& j, std::shared_ptr<Texture>& slot) override {
    slot.reset();
    if (j.is_null()) return true;
    if (!j.is_string()) return Expected("a picture path", j);
    std::string error;
    slot = run_.loader().LoadTexture(j.get<std::string>(), error);
    return slot ? true : Fail(error);
  }
  bool ReadAudioClip(const Json& j, std::shared_ptr<AudioClip>& slot) override {
    slot.reset();
    if (j.is_null()) return true;
    if (!j.is_string()) return Expected("a sound file path", j);
    std::string error;
    slot = run_.loader().LoadClip(j.get<std::string>(), error);
    return slot ? true : Fail(error);
  }

 private:
  AppRun& run_;
};

// "Component.member" -> the object's component of that registered type and the member's name.
bool FindComponent(const TypeRegistry& registry, Engine& engine, const std::string& path, const std::string& qualified,
                   Component*& component, const TypeInfo*& type, std::string& member, std::string& error) {
  // Splits at the first dot: "Menu.Open" gives type "Menu" and member "Open", while "Menu",
  // ".Open" and "Menu." are refused.
  const size_t dot = qualified.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == qualified.size()) {
    error = "usage: expected Component.name, found '" + qualified + "'";
    return false;
  }
  const std::string typeName = qualified.substr(0, dot);
  member = qualified.substr(dot + 1);
  const TypeInfo* named = registry.Find(typeName);
  // These messages start with "usage: ", which Execute reads as a bad line (exit code 2). The
  // missing object or component below has no such prefix, so under expect it counts as a failed
  // expectation (1).
  if (!named || named->kind != TypeKind::Component) {
    error = "usage: unknown component type '" + typeName + "'";
    return false;
  }
  SceneObject* o = engine.Find(path);
  if (!o) {
    error = "no object at '" + path + "'";
    return false;
  }
  for (const auto& c : o->components()) {
    if (c->IsDestroyed() || !named->fromComponent(c.get())) continue;
    component = c.get();
    // The component may be of a more derived type than the one named. Its own registered type is
    // preferred, so that the members are looked up there; the named type serves when it has none.
    type = registry.Of(*c);
    if (!type) type = named;
    return true;
  }
  error = "'" + path + "' has no " + typeName + " component";
  return false;
}

// One line an object, two spaces a level, for example "  Menu [inactive] (Button, Image
// (disabled))". Destroyed objects and components are left out; a type that is not registered shows
// its TypeName().
void PrintTree(std::ostream& out, const TypeRegistry& registry, const SceneObject& o, int depth) {
  out << std::string(static_cast<size_t>(depth) * 2, ' ') << o.name();
  if (!o.activeSelf()) out << " [inactive]";
  if (o.survivesSceneChange()) out << " [survives]";
  std::string parts;
  for (const auto& c : o.components()) {
    if (c->IsDestroyed()) continue;
    const TypeInfo* t = registry.Of(*c);
    parts += (parts.empty() ? "" : ", ") + (t ? t->name : c->TypeName()) + (c->enabled() ? "" : " (disabled)");
  }
  if (!parts.empty()) out << " (" << parts << ")";
  out << "\n";
  for (const auto& child : o.children())
    if (!child->IsDestroyed()) PrintTree(out, registry, *child, depth + 1);
}

}  // namespace

SessionRunner::SessionRunner(const TypeRegistry& registry, PlayerOptions options, std::ostream& out, std::ostream& err)
    : registry_(registry), options_(std::move(options)), out_(out), err_(err) {
  // A session replays the same way every time: without --seed its random numbers start from a
  // fixed seed, like the test world's.
  if (!options_.seeded) {
    options_.seeded = true;
    options_.seed = kSessionSeed;
  }
  // The sink is in place before the first run starts, so lines logged during startup can be
  // expected too.
  log_ = std::make_shared<CapturingLogSink>();
  Log::AddSink(log_);
  RegisterBuiltins();
}

SessionRunner::~SessionRunner() {
  // The run ends while the sink is still attached, so that what it logs on the way out is
  // captured. After a completed session there is no run left and EndRun does nothing.
  EndRun();
  Log::RemoveSink(log_);
}

bool SessionRunner::StartRun(std::string& error) {
  run_ = std::make_unique<AppRun>(registry_, options_);
  // The failure count belongs to one engine, so the baseline starts over with each run. It is read
  // again after Start, and Execute reports just the failures that come later.
  sceneFailures_ = 0;
  if (!run_->Start(error)) return false;
  sceneFailures_ = run_->engine().sceneLoadFailures();
  // --notification opened the first run only: a restart is the user opening the app again.
  options_.notification.clear();
  return true;
}

void SessionRunner::EndRun() {
  if (!run_) return;
  // A restart reopens the app where the clock has got to.
  if (run_->manualClock()) options_.clock = run_->manualClock()->Now();
  // Last, because the manual clock read above is reached through the run.
  run_.reset();
}

void SessionRunner::RegisterBuiltins() {
  auto add = [this](const std::string& words, bool (SessionRunner::*fn)(const std::vector<std::string>&, std::string&),
                    std::string usage) {
    // Adapts a member function to the handler signature. The Engine argument is dropped: the
    // commands go through run_, which restart replaces in mid-command. The captured this stays
    // valid because a runner can be neither copied nor moved.
    builtins_.Register(
        words, [this, fn](Engine&, const std::vector<std::string>& a, std::string& e) { return (this->*fn)(a, e); },
        std::move(usage));
  };
  add("scene", &SessionRunner::Scene, "scene NAME");
  add("frames", &SessionRunner::Frames, "frames N");
  add("seconds", &SessionRunner::Seconds, "seconds S");
  add("call", &SessionRunner::Call, "call PATH Component.Method [ARG]");
  add("clock", &SessionRunner::SetClock, "clock \"YYYY-MM-DD HH:MM:SS\"");
  add("restart", &SessionRunner::Restart, "restart");
  add("store", &SessionRunner::Store, "store KEY VALUE");
  add("expect log", &SessionRunner::ExpectLog, "expect log \"LINE\"");
  add("expect log-match", &SessionRunner::ExpectLogMatch, "expect log-match \"REGEX\"");
  add("expect no-log", &SessionRunner::ExpectNoLog, "expect no-log \"TEXT\"");
  add("expect active", &SessionRunner::ExpectActive, "expect active PATH true|false");
  add("expect store", &SessionRunner::ExpectStore, "expect store KEY VALUE|absent");
  add("expect field", &SessionRunner::ExpectField, "expect field PATH Component.field VALUE");
  add("expect file", &SessionRunner::ExpectFile, "expect file PATH exists|absent");
  add("expect platform", &SessionRunner::ExpectPlatform, "expect platform NAME [ARG] VALUE");
  add("print", &SessionRunner::Print, "print tree|store|log|platform");
}

int SessionRunner::RunFile(const fs::path& file) {
  // Binary mode keeps the "\r" of Windows line ends on every platform; RunText strips it.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    err_ << file.string() << ": the session file cannot be read\n";
    return kExitBadInput;
  }
  std::ostringstream s;
  s << in.rdbuf();
  return RunText(s.str(), file.string());
}

int SessionRunner::RunText(const std::string& text, const std::string& label) {
  // Every line is checked before the app starts: a typo fails at once, not after a long run.
  std::vector<Line> lines;
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    Line line;
    line.number = number;
    line.text = raw;
    while (!line.text.empty() && (line.text.back() == '\r' || line.text.back() == ' ')) line.text.pop_back();
    std::string error;
    if (!SplitSessionLine(line.text, line.tokens, error, &line.quoted)) {
      err_ << label << ":" << number << ": " << error << "\n";
      return kExitBadInput;
    }
    // Blank lines and comments leave no tokens. They have been counted already, so the numbers in
    // messages match the file.
    if (line.tokens.empty()) continue;
    auto own = builtins_.Find(line.tokens);
    auto layer = registry_.commands().Find(line.tokens);
    // Just the command words are looked up here. Wrong argument counts and values are found by the
    // handler when the line runs, after the app has started.
    if (!own.handler && !layer.handler) {
      err_ << label << ":" << number << ": unknown command '" << line.tokens[0] << "' (see brombelki --help)\n";
      return kExitBadInput;
    }
    lines.push_back(std::move(line));
  }

  std::string error;
  if (!StartRun(error)) {
    err_ << label << ": the app did not start: " << error << "\n";
    return kExitBadInput;
  }
  for (const Line& line : lines) {
    const int code = Execute(line, label);
    // The first line that fails ends the session with its code; the lines after it do not run, and
    // the run stays in run_.
    if (code != kExitOk) return code;
  }
  EndRun();
  return kExitOk;
}

int SessionRunner::Execute(const Line& line, const std::string& label) {
  auto own = builtins_.Find(line.tokens);
  auto layer = registry_.commands().Find(line.tokens);
  // The longer match wins ("expect text" over "expect"); on a tie the content layer's own.
  const bool useOwn = own.handler && (!layer.handler || own.words.size() >= layer.words.size());
  const SessionCommands::Match& match = useOwn ? own : layer;
  current_ = &line;
  // The command words come before the arguments: "expect field PATH C.f 3" has 5 tokens and 3
  // arguments, so the offset is 2. Handlers add it to an argument's index to find that argument in
  // tokens and quoted.
  argOffset_ = line.tokens.size() - match.args.size();
  std::string error;
  const bool ok = (*match.handler)(run_->engine(), match.args, error);
  current_ = nullptr;
  // An expectation that did not hold fails the session (1); a line that cannot be an expectation
  // at all (its handler answers "usage: …") is a bad session (2), as any other bad line.
  const bool expectation = line.tokens[0] == "expect" && error.rfind("usage: ", 0) != 0;
  if (!ok) {
    err_ << label << ":" << line.number << ": " << line.text << "\n  " << (expectation ? "found: " : "") << error
         << "\n";
    return expectation ? kExitExpectation : kExitBadInput;
  }
  // A scene the app itself asked for (a button, a transition) that could not load is bad content.
  if (run_ && run_->engine().sceneLoadFailures() > sceneFailures_) {
    err_ << label << ":" << line.number << ": " << line.text << "\n  the scene the app asked for was not loaded\n";
    return kExitBadInput;
  }
  return kExitOk;
}

// Each step is given the same frame time, however long the frame really took.
void SessionRunner::Step(int frames) {
  for (int i = 0; i < frames; ++i) run_->engine().Step(static_cast<float>(options_.frameTime));
}

Json SessionRunner::ArgumentValue(size_t tokenIndex) const {
  // tokenIndex counts arguments, not tokens. current_ is set just while a handler runs, so this
  // must not be called at any other time.
  const size_t i = argOffset_ + tokenIndex;
  const std::string& text = current_->tokens[i];
  if (current_->quoted[i]) return text;
  // Parses without exceptions. An unquoted 3 becomes a number and true a boolean; Fox is not JSON
  // and comes back as a string, as does a quoted "3".
  Json parsed = Json::parse(text, nullptr, false);
  if (parsed.is_discarded()) return text;
  return parsed;
}

std::string SessionRunner::RecentLog(size_t from) const {
  std::string out;
  const auto& entries = log_->entries;
  // At most the last eight lines, and none before from: with 20 entries, from = 2 starts at 12 and
  // from = 15 starts at 15. With from = 20 there is nothing to show.
  const size_t start = entries.size() > from + 8 ? entries.size() - 8 : from;
  if (start >= entries.size()) return "no log lines after the last one matched";
  out = "the log after the last line matched ends with:";
  for (size_t i = start; i < entries.size(); ++i) out += "\n    " + entries[i].text;
  return out;
}

// --- commands --------------------------------------------------------------------------------------

bool SessionRunner::Scene(const std::vector<std::string>& a, std::string& error) {
  if (a.size() != 1) {
    error = "usage: scene NAME";
    return false;
  }
  if (!run_->engine().LoadScene(a[0])) {
    // The engine has logged why, once.
    error = "the scene '" + a[0] + "' was not loaded";
    sceneFailures_ = run_->engine().sceneLoadFailures();
    return false;
  }
  return true;
}

bool SessionRunner::Frames(const std::vector<std::string>& a, std::string& error) {
  long long n = 0;
  if (a.size() != 1 || !ParseInt(a[0], n) || n < 0 || n > std::numeric_limits<int>::max()) {
    error = "usage: frames N (a whole number, 0 or more)";
    return false;
  }
  Step(static_cast<int>(n));
  return true;
}

bool SessionRunner::Seconds(const std::vector<std::string>& a, std::string& error) {
  // With 60 frames a second, 0.5 gives 30 frames and 0.51 gives 31 (30.6 rounded up). The 1e-9
  // taken off keeps a quotient that lands a hair above 30 from costing an extra frame. NaN passes
  // the s < 0 test and is caught by isfinite.
  double s = 0;
  if (a.size() != 1 || !ParseNumber(a[0], s) || s < 0 || !std::isfinite(s)) {
    error = "usage: seconds S (0 or more)";
    return false;
  }
  // Whole frames until at least S seconds have passed.
  const double frames = std::ceil(s / options_.frameTime - 1e-9);
  // Checked while still a double: casting a value beyond the int range would be undefined.
  if (frames > std::numeric_limits<int>::max()) {
    error = "seconds " + a[0] + " is more frames than a run can step";
    return false;
  }
  Step(static_cast<int>(frames));
  return true;
}

bool SessionRunner::Call(const std::vector<std::string>& a, std::string& error) {
  if (a.size() < 2 || a.size() > 3) {
    error = "usage: call PATH Component.Method [ARG]";
    return false;
  }
  Component* component = nullptr;
  const TypeInfo* type = nullptr;
  std::string method;
  // Finds the component first, then the method on its actual type. Nothing is invoked until the
  // argument count and the argument itself have been accepted.
  if (!FindComponent(registry_, run_->engine(), a[0], a[1], component, type, method, error)) return false;
  auto bound = registry_.FindMethod(*type, type->fromComponent(component), method);
  if (!bound) {
    error = type->name + " has no bindable method '" + method + "'";
    return false;
  }
  const MethodInfo& m = *bound->method;
  if (a.size() == 2) {
    if (!m.params.empty()) {
      error = a[1] + " takes an argument";
      return false;
    }
    m.invoke(bound->self, nullptr);
    return true;
  }
  if (m.params.size() != 1) {
    error = a[1] + " takes no argument";
    return false;
  }
  // The parameter's codec makes an empty value and fills it from the argument. invoke gets just a
  // pointer to it, so value has to live until the call returns.
  std::shared_ptr<void> value = m.codecs[0]->Make();
  LiveContext ctx(registry_, *run_);
  const Json arg = ArgumentValue(2);
  if (!value || !m.codecs[0]->Read(ctx, arg, value.get())) {
    error = "the argument: " + (ctx.failed() ? ctx.error() : "expected " + m.codecs[0]->Describe(registry_));
    return false;
  }
  const void* args[1] = {value.get()};
  m.invoke(bound->self, args);
  return true;
}

bool SessionRunner::SetClock(const std::vector<std::string>& a, std::string& error) {
  auto when = a.size() == 1 ? DateTime::Parse(a[0]) : std::nullopt;
  if (!when) {
    error = "usage: clock \"YYYY-MM-DD HH:MM:SS\"";
    return false;
  }
  if (ManualClock* clock = run_->manualClock()) {
    clock->Set(*when);
  } else {
    error = "the clock can only be set in a headless run or one started with --clock";
    return false;
  }
  // Kept for the next run as well; EndRun later replaces it with the time the clock has reached by
  // then.
  options_.clock = *when;
  return true;
}

bool SessionRunner::Restart(const std::vector<std::string>& a, std::string& error) {
  if (!a.empty()) {
    error = "usage: restart";
    return false;
  }
  // The old run has to end first: that saves its settings and hands on its clock, and the new run
  // opens the same data folder.
  EndRun();
  if (!StartRun(error)) {
    error = "the app did not start again: " + error;
    return false;
  }
  return true;
}

bool SessionRunner::Store(const std::vector<std::string>& a, std::string& error) {
  if (a.size() != 2) {
    error = "usage: store KEY VALUE (a quoted VALUE is always a string)";
    return false;
  }
  SettingsStore& store = run_->engine().store();
  // An unquoted whole number that fits 32 bits is stored as an int, anything else as a string: 5
  // is an int, while "5" in quotes, 1.5 and 3000000000 are strings.
  long long n = 0;
  if (!current_->quoted[argOffset_ + 1] && ParseInt(a[1], n) && n >= INT32_MIN && n <= INT32_MAX)
    store.SetInt(a[0], static_cast<int>(n));
  else
    store.SetString(a[0], a[1]);
  store.Save();
  return true;
}

bool SessionRunner::ExpectLog(const std::vector<std::string>& a, std::string& error) {
  if (a.size() != 1) {
    error = "usage: expect log \"LINE\"";
    return false;
  }
  const auto& entries = log_->entries;
  // The whole line must be equal. A match moves the cursor past it, so expectations follow the
  // log's order: after B of A, B, C is matched, A can no longer be found. A failed search leaves
  // the cursor alone. The cursor also survives a restart, since the log does.
  for (size_t i = logCursor_; i < entries.size(); ++i)
    if (entries[i].text == a[0]) {
      logCursor_ = i + 1;
      return true;
    }
  error = "no log line equal to " + Quote(a[0]) + "; " + RecentLog(logCursor_);
  return false;
}

bool SessionRunner::ExpectLogMatch(const std::vector<std::string>& a, std::string& error) {
  if (a.size() != 1) {
    error = "usage: expect log-match \"REGEX\"";
    return false;
  }
  std::regex pattern;
  try {
    // Compiled when the line runs. A bad pattern is answered with "usage: " and so ends in exit
    // code 2, not as a failed expectation.
    pattern = std::regex(a[0], std::regex::ECMAScript);
  } catch (const std::regex_error& e) {
    error = "usage: expect log-match \"REGEX\", and " + Quote(a[0]) + " is not a regular expression (" + e.what() + ")";
    return false;
  }
  const auto& entries = log_->entries;
  // regex_search accepts a match anywhere in the line; the pattern needs ^ and $ to cover all of
  // it. The cursor moves as in ExpectLog.
  for (size_t i = logCursor_; i < entries.size(); ++i)
    if (std::regex_search(entries[i].text, pattern)) {
      logCursor_ = i + 1;
      return true;
    }
  error = "no log line matching " + Quote(a[0]) + "; " + RecentLog(logCursor_);
  return false;
}

bool SessionRunner::ExpectNoLog(const std::vector<std::string>& a, std::string& error) {
  if (a.size() != 1) {
    error = "usage: expect no-log \"TEXT\"";
    return false;
  }
  const auto& entries = log_->entries;
  // Looks for the text inside the lines logged since the last match up to now, and does not move
  // the cursor. Lines before that match are not considered, so the place of this command in the
  // session matters.
  for (size_t i = logCursor_; i < entries.size(); ++i)
    if (entries[i].text.find(a[0]) != std::string::npos) {
      error = "the log line " + Quote(entries[i].text);
      return false;
    }
  return true;
}

bool SessionRunner::ExpectActive(const std::vector<std::string>& a, std::string& error) {
  if (a.size() != 2 || (a[1] != "true" && a[1] != "false")) {
    error = "usage: expect active PATH true|false";
    return false;
  }
  SceneObject* o = run_->engine().Find(a[0]);
  if (!o) {
    error = "no object at '" + a[0] + "'";
    return false;
  }
  // The effective state counts, ancestors included: an object whose own flag is on below an
  // inactive parent is "false", and the message tells the two cases apart.
  const bool active = o->activeInHierarchy();
  if (active == (a[1] == "true")) return true;
  error = std::string(active ? "true" : "false") +
          (active ? "" : o->activeSelf() ? " (its own flag is on, an ancestor is inactive)" : " (its own flag is off)");
  return false;
}

bool SessionRunner::ExpectStore(const std::vector<std::string>& a, std::string& error) {
  if (a.size() != 2) {
    error = "usage: expect store KEY VALUE|absent";
    return false;
  }
  const auto value = run_->engine().store().Describe(a[0]);
  // Unquoted absent means that the key has no value; "absent" in quotes is compared with the
  // stored text like any other value.
  if (a[1] == "absent" && !current_->quoted[argOffset_ + 1]) {
    if (!value) return true;
    error = Quote(*value);
    return false;
  }
  if (value && *value == a[1]) return true;
  error = value ? Quote(*value) : "absent";
  return false;
}

bool SessionRunner::ExpectField(const std::vector<std::string>& a, std::string& error) {
  if (a.size() != 3) {
    error = "usage: expect field PATH Component.field VALUE";
    return false;
  }
  Component* component = nullptr;
  const TypeInfo* type = nullptr;
  std::string field;
  if (!FindComponent(registry_, run_->engine(), a[0], a[1], component, type, field, error)) return false;
  auto bound = registry_.FindField(*type, type->fromComponent(component), field);
  if (!bound) {
    // A misspelled field is a mistake in the session, so the prefix makes it exit code 2; a wrong
    // value below gives 1.
    error = "usage: " + type->name + " has no field '" + field + "'";
    return false;
  }
  const ValueCodec& codec = *bound->field->codec;
  const Json actual = codec.Write(registry_, bound->value);
  Json expected = ArgumentValue(2);
  // The expected value in the field's own form ("Fox" and 0 name the same enum value).
  if (std::shared_ptr<void> holder = codec.Make()) {
    LiveContext ctx(registry_, *run_);
    // Read and Write bring the expected value into the form that actual has. When Read refuses it,
    // the plain JSON value is compared instead.
    if (codec.Read(ctx, expected, holder.get())) expected = codec.Write(registry_, holder.get());
  }
  if (JsonNear(actual, expected)) return true;
  error = Dump(actual);
  return false;
}

bool SessionRunner::ExpectFile(const std::vector<std::string>& a, std::string& error) {
  if (a.size() != 2 || (a[1] != "exists" && a[1] != "absent")) {
    error = "usage: expect file PATH exists|absent (PATH inside the data folder)";
    return false;
  }
  const fs::path path = fs::path(a[0]).is_absolute() ? fs::path(a[0]) : options_.data / a[0];
  std::error_code ec;
  // The error_code overload does not throw; if the path cannot be examined, it returns false and
  // the file counts as absent.
  const bool exists = fs::exists(path, ec);
  if (exists == (a[1] == "exists")) return true;
  error = exists ? "it exists" : "it is absent";
  return false;
}

bool SessionRunner::ExpectPlatform(const std::vector<std::string>& a, std::string& error) {
  if (a.size() != 2 && a.size() != 3) {
    error = "usage: expect platform NAME [ARG] VALUE";
    return false;
  }
  // With three arguments the middle one goes to the probe; with two the probe gets an empty text.
  // The expected value is the last one either way.
  const std::string argument = a.size() == 3 ? a[1] : "";
  auto value = run_->engine().Service<Probes>().Read(a[0], argument);
  if (!value) {
    error = "usage: no platform probe named '" + a[0] + "'";
    return false;
  }
  // Probe values are texts and must be equal to the letter; the number tolerance of expect field
  // does not apply.
  if (*value == a.back()) return true;
  error = Quote(*value);
  return false;
}

bool SessionRunner::Print(const std::vector<std::string>& a, std::string& error) {
  if (a.size() != 1) {
    error = "usage: print tree|store|log|platform";
    return false;
  }
  Engine& engine = run_->engine();
  if (a[0] == "tree") {
    out_ << "scene " << engine.sceneName() << "\n";
    for (const auto& root : engine.roots())
      if (!root->IsDestroyed()) PrintTree(out_, registry_, *root, 1);
  } else if (a[0] == "store") {
    for (const auto& key : engine.store().Keys()) out_ << key << " = " << engine.store().Describe(key).value_or("") << "\n";
  } else if (a[0] == "log") {
    // The entire captured log, earlier runs included, wherever the cursor stands.
    for (const auto& e : log_->entries) out_ << e.text << "\n";
  } else if (a[0] == "platform") {
    for (const auto& [name, read] : engine.Service<Probes>().readers()) out_ << name << " = " << read("") << "\n";
  } else {
    error = "usage: print tree|store|log|platform";
    return false;
  }
  out_.flush();
  return true;
}

}  // namespace bb
