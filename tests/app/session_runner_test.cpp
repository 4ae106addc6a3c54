/*
 * Runs small session scripts against a throwaway content folder and checks exit codes, error text,
 * log lines and what stays on disk. The fixture writes two scenes, and its Run() gives a script to
 * a new SessionRunner; other tests go through the command line with RunPlayer or parse options
 * directly. Exit code 0 means that the script held, 1 that an expectation was not met, and 2 that
 * the input or content was bad. Runs within one test share the data folder, so what one run stores
 * is there for the next.
 */
#include "app/session_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/register_types.h"
#include "platform/content/content_loader.h"
#include "platform/engine/log.h"
#include "platform/services/local_notifications.h"
#include "support/content_world.h"

namespace bb {
namespace {

namespace fs = std::filesystem;

// A content folder and a data folder of the test's own, and a runner over them.
class SessionTest : public ::testing::Test {
 protected:
  // Types are registered before a test body runs, so a test can add its own operations to the
  // registry or build a loader over it straight away.
  SessionTest() {
    RegisterAllTypes(registry);
    // A parameterised test's name holds a "/": one folder per test, not a folder inside another.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    // The process id keeps test processes that run at the same time out of each other's folders.
    root = fs::temp_directory_path() / ("brombelki-session-" + std::to_string(::getpid()) + "-" + name);
    // A folder left by an earlier process that had the same id would bring in old scenes and an
    // old store.
    fs::remove_all(root);
    // Start is where a run begins when options.scene is not set, so even a script without a scene
    // command needs this file.
    Write("scenes/Start.json", R"({"objects": [{"name": "Home"}]})");
    // Label and Volume give the expectations a text and a number to read. Go asks for a scene that
    // the fixture does not write, which the missing-scene test relies on.
    Write("scenes/Good.json", R"({"objects": [
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
        {"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "Hej"}}]},
        {"name": "Volume", "components": [{"type": "RectTransform"}, {"type": "Slider", "fields": {"value": 0.5}}]},
        {"name": "Go", "components": [{"type": "RectTransform"}, {"type": "Button", "fields": {
          "onClick": [{"operation": "SceneManager.LoadScene", "argument": "Missing"}]}}]}]}]})");
    options.content = root / "content";
    options.data = root / "data";
    options.headless = true;
    // A fixed clock makes printed times and the arithmetic on frames predictable.
    options.clock = DateTime{2026, 12, 23, 18, 30, 0};
  }
  ~SessionTest() override { fs::remove_all(root); }

  void Write(const std::string& relative, const std::string& text) {
    const fs::path path = root / "content" / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  // Empties both streams first, so a check on err or out sees the latest run alone. The runner is
  // new for each call, while registry, options and the data folder carry over. The name
  // test.session is what error messages put before the line number.
  int Run(const std::string& session) {
    out.str("");
    err.str("");
    SessionRunner runner(registry, options, out, err);
    return runner.RunText(session, "test.session");
  }

  // Declared first and so destroyed last: it is in place before the constructor body registers
  // types and outlives the registry.
  ScopedLogCapture capture;
  TypeRegistry registry;
  fs::path root;
  PlayerOptions options;
  std::ostringstream out, err;
};

TEST_F(SessionTest, ExpectationsPassAndFailWithTheLineAndWhatWasFound) {
  EXPECT_EQ(Run("scene Good\nexpect text Canvas/Label \"Hej\"\nexpect field Canvas/Volume Slider.value 0.5\n"), 0)
      << err.str();
  EXPECT_EQ(Run("scene Good\n# a comment\n\nexpect field Canvas/Volume Slider.value 0.75\n"), 1);
  EXPECT_NE(err.str().find("test.session:4: expect field Canvas/Volume Slider.value 0.75"), std::string::npos)
      << err.str();
  EXPECT_NE(err.str().find("found: 0.5"), std::string::npos) << err.str();
  // An object that is not there makes the expectation fail with 1; it does not count as bad input.
  EXPECT_EQ(Run("expect active Nowhere true\n"), 1);
  EXPECT_NE(err.str().find("no object at 'Nowhere'"), std::string::npos) << err.str();
}

// The first match is on the second line, so the no-log that follows starts after it and does not
// see "notification 1" on the line before.
TEST_F(SessionTest, LogExpectationsSearchForwardFromTheLastMatch) {
  const std::string calls = "call Canvas/Volume Slider.SetValue 1\n";
  // The scene logs nothing of its own; lines come from the notification command.
  EXPECT_EQ(Run("notification-open 1 \"A\" \"B\"\nnotification-open 2 \"C\" \"D\"\n"
                "expect log-match \"notification 2\"\nexpect no-log \"notification 1\"\n"),
            0)
      << err.str();
  // The first expectation uses up the one matching line. The second looks at what comes after it,
  // finds nothing and fails.
  EXPECT_EQ(Run("notification-open 1 \"A\" \"B\"\nexpect log-match \"notification 1\"\n"
                "expect log-match \"notification 1\"\n"),
            1);
}

TEST_F(SessionTest, BadInputIsRefusedBeforeTheAppRuns) {
  EXPECT_EQ(Run("scene Good\nfly away\n"), 2);
  EXPECT_NE(err.str().find("test.session:2: unknown command 'fly'"), std::string::npos) << err.str();
  EXPECT_EQ(Run("expect log \"unterminated\n"), 2);
  EXPECT_EQ(Run("frames many\n"), 2);
  // More than a signed 32-bit integer holds (2147483647), so it has to be refused, not wrapped to
  // a negative count.
  EXPECT_EQ(Run("frames 3000000000\n"), 2);
  // 1e300 is a valid finite double, so checking that the text is a number would not be enough; the
  // size has to be checked too.
  EXPECT_EQ(Run("seconds 1e300\n"), 2);
  EXPECT_EQ(Run("call Canvas/Volume Slider.Nope\n"), 2);
}

TEST_F(SessionTest, RestartKeepsTheStoreAndTheDataFolder) {
  // Name is stored with quotes and expected without them: the quotes delimit the argument and are
  // not part of the value. After the restart the scene is Start again, while both stored values
  // remain.
  EXPECT_EQ(Run("store Count 5\nstore Name \"7\"\nrestart\nexpect store Count 5\nexpect store Name 7\n"
                "expect platform scene Start\nexpect file settings.db exists\n"),
            0)
      << err.str();
  // This run has its own runner, so Count can come only from the data folder.
  EXPECT_EQ(Run("expect store Count 5\n"), 0) << "a later run reads what the earlier one saved";
}

TEST_F(SessionTest, PrintShowsTheTreeTheStoreTheLogAndThePlatform) {
  EXPECT_EQ(Run("scene Good\nstore Count 5\nnotification-open 1 \"A\" \"B\"\n"
                "print tree\nprint store\nprint log\nprint platform\n"),
            0)
      << err.str();
  const std::string text = out.str();
  // The leading line breaks tie a part to the start of a line. In the tree, indentation grows by
  // two spaces per level: Canvas has two, its child Label four. The Canvas part leaves its bracket
  // open, so further components may follow.
  for (const char* part : {"scene Good\n", "\n  Canvas (RectTransform, Canvas", "\n    Label (RectTransform, Text)\n",
                           "\nCount = 5\n", "\nOpened through notification 1: \"A\" \"B\"\n", "\nscene = Good\n",
                           "\nclock = 2026-12-23 18:30:00\n"})
    EXPECT_NE(text.find(part), std::string::npos) << part << " in:\n" << text;
  // A topic that print does not know is bad input, hence 2.
  EXPECT_EQ(Run("print everything\n"), 2);
}

TEST_F(SessionTest, NotificationOptionOpensOnlyTheFirstRun) {
  options.notification = {"3", "Hej", "Czas na zabawę"};
  // The first expectation matches the opening line and moves the log position past it. After the
  // restart, no-log searches from there, so a second opening would be found and fail the run.
  EXPECT_EQ(Run("expect log-match \"^Opened through notification 3\"\nrestart\n"
                "expect no-log \"Opened through notification\"\n"),
            0)
      << err.str();
}

TEST_F(SessionTest, ASceneBoundToAPressLoadsOnceTheClickIsOver) {
  // The press loads the scene; the click goes on to release and click the same object.
  Write("scenes/Pad.json", R"({"objects": [{"name": "Pad", "components": [{"type": "PointerEvents", "fields": {
    "onPointerDown": [{"operation": "SceneManager.LoadScene", "argument": "Start"}]}}]}]})");
  // Right after the click the scene is still Pad, though the press has already asked for Start.
  // The change happens in the next frame, when no handler of Pad is still running.
  EXPECT_EQ(Run("scene Pad\nclick Pad\nexpect platform scene Pad\nframes 1\nexpect platform scene Start\n"), 0)
      << err.str();
}

TEST_F(SessionTest, ASceneTheAppAsksForThatIsMissingEndsTheRun) {
  // The click asks for the scene Missing and the following frame tries to load it. The failure
  // comes from the app and not from a script line, yet it ends the run with 2, not 1.
  EXPECT_EQ(Run("scene Good\nclick Canvas/Go\nframes 1\n"), 2);
  EXPECT_TRUE(capture.sink().Contains("No scene named 'Missing'"));
}

// Damaged files: one clear message naming the file and the place, exit 2, and the scene that
// was there stays.
struct Damage {
  const char* name;
  // Relative to the content folder, as Write() takes it.
  const char* file;
  const char* text;
  // A part of the expected error, searched for as a substring; it holds the place in the file, the
  // reason or both.
  const char* message;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name for a parameter
// instead of its raw bytes.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class DamagedContentTest : public SessionTest, public ::testing::WithParamInterface<Damage> {};

// The cyclic template and the broken asset are written for all cases, though one case refers to
// each. In the other cases they must not add an error, so damaged content that no loaded scene
// uses goes unreported here.
TEST_P(DamagedContentTest, IsReportedOnceAndExitsWithTwo) {
  Write(GetParam().file, GetParam().text);
  Write("templates/Cycle.json", R"({"name": "Cycle", "children": [{"template": "Cycle"}]})");
  Write("assets/ToyScan/Broken.json", R"({"type": "FoxToyScanDataHolder", "fields": {"toyName": 3}})");
  EXPECT_EQ(Run("scene Good\nscene Bad\n"), 2);
  EXPECT_NE(err.str().find("test.session:2: scene Bad"), std::string::npos) << err.str();
  int errors = 0;
  std::string message;
  for (const auto& e : capture.sink().entries)
    if (e.level == LogLevel::Error) {
      ++errors;
      message = e.text;
    }
  // Exactly one error: a problem logged both where it is found and by a caller further up would
  // count as two.
  EXPECT_EQ(errors, 1);
  EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedContentTest,
    ::testing::Values(
        Damage{"Syntax", "scenes/Bad.json", "{\"objects\": [\n  {\"name\": \"A\",}\n]}", "scenes/Bad.json: line 2"},
        Damage{"UnknownType", "scenes/Bad.json", R"({"objects": [{"name": "A", "components": [{"type": "Txt"}]}]})",
               "scenes/Bad.json: /objects/0/components/0/type: unknown component type 'Txt'"},
        Damage{"UnknownField", "scenes/Bad.json",
               R"({"objects": [{"name": "A", "components": [{"type": "Text", "fields": {"txt": "x"}}]}]})",
               "/objects/0/components/0/fields/txt: Text has no field 'txt'"},
        Damage{"WrongKind", "scenes/Bad.json",
               R"({"objects": [{"name": "A", "components": [{"type": "Text", "fields": {"fontSize": "big"}}]}]})",
               "/objects/0/components/0/fields/fontSize: expected a whole number, found the string \"big\""},
        Damage{"Dangling", "scenes/Bad.json",
               R"({"objects": [{"name": "A", "components": [{"type": "Button", "fields": {"targetGraphic": "A/B"}}]}]})",
               "/objects/0/components/0/fields/targetGraphic: no object at 'A/B'"},
        Damage{"TemplateCycle", "scenes/Bad.json", R"({"objects": [{"name": "A", "children": [{"template": "Cycle"}]}]})",
               "templates/Cycle.json: /children/0/template: template reference cycle: Cycle -> Cycle"},
        Damage{"BadAsset", "scenes/Bad.json",
               R"({"objects": [{"name": "A", "components": [{"type": "ToyScanController", "fields": {"dataHolders": ["Broken"]}}]}]})",
               "assets/ToyScan/Broken.json: /fields/toyName: expected a string"}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// Every authoring entry writes an asset with its defaults that loads back as it was written.
TEST_F(SessionTest, NewAssetsLoadBackUnchanged) {
  ContentLoader loader(registry, options.content);
  // With no entries the loop below would pass without testing anything.
  ASSERT_FALSE(registry.MenuEntries().empty());
  for (const TypeInfo* kind : registry.MenuEntries()) {
    SCOPED_TRACE(kind->menuEntry);
    fs::path written;
    std::string error;
    ASSERT_TRUE(WriteNewAsset(registry, kind->menuEntry, root / "new", written, error)) << error;
    EXPECT_EQ(written.filename(), kind->defaultAssetName + ".json");
    std::ifstream in(written);
    std::stringstream text;
    text << in.rdbuf();
    auto asset = loader.ParseAssetText(text.str(), kind->defaultAssetName, written.string(), error);
    ASSERT_TRUE(asset) << error;
    const TypeInfo* info = registry.Of(*asset);
    // The types must agree before the next line uses info to convert the asset pointer.
    ASSERT_EQ(info, kind);
    // Compares the fields in the file with those written again from the loaded object, so a field
    // that is lost or changed on the way shows up.
    EXPECT_EQ(Json::parse(text.str())["fields"], registry.WriteFields(*info, info->fromAsset(asset.get())));
  }
  fs::path again;
  std::string error;
  // The loop above has already written this asset into the same folder, so the second one gets the
  // number 1 in its name.
  ASSERT_TRUE(WriteNewAsset(registry, "ToyScan/Fox", root / "new", again, error));
  EXPECT_EQ(again.filename(), "FoxToyScanDataHolder 1.json") << "an existing asset is never overwritten";
  // An entry that is not registered fails; it does not create a file under a made-up name.
  EXPECT_FALSE(WriteNewAsset(registry, "ToyScan/Wolf", root / "new", again, error));
}

TEST_F(SessionTest, StartUpOperationsRunOnceAfterTheFirstSceneOfEachStart) {
  std::vector<std::string> seen;
  // Captures seen by reference; the runs below finish while it is still alive.
  registry.StartupOperation("Test.Once", [&seen](Engine& engine) { seen.push_back(engine.sceneName()); });
  EXPECT_EQ(Run("scene Good\nscene Start\nrestart\n"), 0) << err.str();
  // Start is loaded three times: at the start, by the script and by the restart. The load by the
  // script adds nothing, which leaves two entries.
  EXPECT_EQ(seen, (std::vector<std::string>{"Start", "Start"}));
}

TEST_F(SessionTest, OptionsTakeEffect) {
  options.scene = "Good";
  options.screen = "800x600";
  // Four frames of 0.25 seconds make one second, which takes the clock from 18:30:00 to 18:30:01.
  options.frameTime = 0.25;
  EXPECT_EQ(Run("expect platform scene Good\nexpect platform screen \"800x600 landscape-left\"\n"
                "frames 4\nexpect platform clock \"2026-12-23 18:30:01\"\n"),
            0)
      << err.str();
  options.seed = 7;
  options.seeded = true;
  // Builds a new app for each draw, so the generator starts afresh. The wide range makes it
  // unlikely that two numbers agree by chance.
  auto draw = [&] {
    AppRun run(registry, options);
    return run.engine().random().Range(0, 1000000);
  };
  EXPECT_EQ(draw(), draw()) << "the same seed gives the same numbers";
}

// Goes through RunPlayer with real argument lists, so the exit code covers option parsing, content
// loading and the session together.
TEST_F(SessionTest, PlayerExitCodes) {
  const fs::path sessions = root / "sessions";
  fs::create_directories(sessions);
  std::ofstream(sessions / "ok.session") << "scene Good\nexpect text Canvas/Label \"Hej\"\n";
  std::ofstream(sessions / "fails.session") << "scene Good\nexpect text Canvas/Label \"Hello\"\n";
  std::ofstream(sessions / "bad.session") << "scene Good\nfly away\n";
  std::ofstream(sessions / "missing-scene.session") << "scene Nowhere\n";
  // Lines that cannot be expectations at all are bad sessions, not failed ones.
  std::ofstream(sessions / "bad-expect-arguments.session") << "scene Good\nexpect text Canvas/Label\n";
  std::ofstream(sessions / "bad-expect-regex.session") << "scene Good\nexpect log-match \"(\"\n";
  std::ofstream(sessions / "bad-expect-probe.session") << "scene Good\nexpect platform no-such-probe x\n";
  std::ofstream(sessions / "bad-expect-field.session") << "scene Good\nexpect field Canvas/Label Text.colour 1\n";
  // The path is well formed but no such object exists, so this is a failed expectation (1), unlike
  // the bad-expect sessions above (2).
  std::ofstream(sessions / "failed-expect-object.session") << "scene Good\nexpect active Canvas/Nobody true\n";
  const std::string content = options.content.string(), data = options.data.string();
  auto run = [&](const std::string& session) {
    return std::vector<std::string>{"--headless", "--content", content, "--data", data, "--session",
                                    (sessions / session).string()};
  };
  struct Case {
    std::vector<std::string> args;
    int code;
  };
  // The file none.session is not written above, so its case covers a session file that cannot be
  // opened. The content and scene cases use a good session, so their 2 comes from the options.
  const std::vector<Case> cases = {
      {{"--help"}, 0},
      {run("ok.session"), 0},
      {run("fails.session"), 1},
      {run("bad.session"), 2},
      {run("missing-scene.session"), 2},
      {run("bad-expect-arguments.session"), 2},
      {run("bad-expect-regex.session"), 2},
      {run("bad-expect-probe.session"), 2},
      {run("bad-expect-field.session"), 2},
      {run("failed-expect-object.session"), 1},
      {run("none.session"), 2},
      {{"--headless", "--bogus"}, 2},
      {{"--headless", "--content", (root / "no content").string(), "--session", (sessions / "ok.session").string()}, 2},
      {{"--headless", "--content", content, "--data", data, "--scene", "Nowhere", "--session",
        (sessions / "ok.session").string()},
       2},
      {{"new-asset", "--list"}, 0},
      {{"new-asset", "No/Such"}, 2},
  };
  for (const Case& c : cases) {
    // The first argument is the program's name, as in main().
    std::vector<std::string> args{"brombelki"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    // The pointers reach into the strings of args, so args must be complete before this loop and
    // must not change until RunPlayer returns.
    for (auto& a : args) argv.push_back(a.data());
    EXPECT_EQ(RunPlayer(static_cast<int>(argv.size()), argv.data()), c.code) << ::testing::PrintToString(c.args);
  }
}

TEST(PlayerOptions, AreCheckedBeforeAnythingRuns) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
  };
  // The refused cases are a value of the wrong form (tomorrow, 800, x), a value out of range (0,
  // -1), an option without its value and an unknown option. A notification needs a numeric id;
  // title and text may be left out.
  const Case cases[] = {
      {{"--headless", "--frame-time", "0.02", "--seed", "7", "--screen", "800x600", "--scene", "Demo"}, true},
      {{"--clock", "2026-12-24 08:00:00"}, true},
      {{"--clock", "tomorrow"}, false},
      {{"--frame-time", "0"}, false},
      {{"--seed", "-1"}, false},
      {{"--screen", "800"}, false},
      {{"--data"}, false},
      {{"--colour"}, false},
      {{"--notification", "3"}, true},
      {{"--notification", "3", "Hej", "Tekst", "--headless"}, true},
      {{"--notification", "x"}, false},
      {{"--notification"}, false},
  };
  for (const auto& c : cases) {
    // New options for each case, so nothing parsed earlier can affect the result.
    PlayerOptions options;
    std::string error;
    EXPECT_EQ(ParsePlayerOptions(c.args, options, error), c.ok) << c.args[0] << ": " << error;
  }
}

TEST(PlayerOptions, NotificationTakesAnIdAndOptionallyTitleAndText) {
  PlayerOptions options;
  std::string error;
  // The word after the id starts with dashes, so it is read as the next option and not as the
  // title.
  ASSERT_TRUE(ParsePlayerOptions({"--notification", "3", "--headless"}, options, error)) << error;
  EXPECT_EQ(options.notification, std::vector<std::string>{"3"});
  EXPECT_TRUE(options.headless);
  // Parsed into the same options: the new values replace the earlier id 3 and are not added after
  // it.
  ASSERT_TRUE(ParsePlayerOptions({"--notification", "4", "Lis", "Czas na zabawę"}, options, error)) << error;
  EXPECT_EQ(options.notification, (std::vector<std::string>{"4", "Lis", "Czas na zabawę"}));
}

// --fresh-data removes what the app keeps in the data folder and nothing else.
TEST_F(SessionTest, FreshDataRemovesOnlyTheAppsOwnFiles) {
  // Leaves Key in the store, so the later session's "absent" holds only if the stored data is gone
  // before the app reads it.
  EXPECT_EQ(Run("scene Good\nstore Key 5\n"), kExitOk) << err.str();
  fs::create_directories(options.data / "media" / "BROMBELKI");
  std::ofstream(options.data / "media" / "BROMBELKI" / "shot.png") << "x";
  std::ofstream(options.data / "notes.txt") << "not the app's";
  // A set-aside copy of the store, with a time stamp after the name, is also to be removed.
  std::ofstream(options.data / "settings.db.corrupt-20261201-101010") << "x";
  const fs::path sessionFile = root / "fresh.session";
  std::ofstream(sessionFile) << "scene Good\nexpect store Key absent\n";
  std::vector<std::string> args{"brombelki", "--headless", "--fresh-data", "--content", options.content.string(),
                                "--data", options.data.string(), "--session", sessionFile.string()};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  EXPECT_EQ(RunPlayer(static_cast<int>(argv.size()), argv.data()), kExitOk);
  EXPECT_TRUE(fs::exists(options.data / "notes.txt"));
  EXPECT_FALSE(fs::exists(options.data / "media" / "BROMBELKI" / "shot.png"));
  EXPECT_FALSE(fs::exists(options.data / "settings.db.corrupt-20261201-101010"));
}

// `brombelki notifications` prints the schedule of a data folder; a damaged one is bad input.
TEST_F(SessionTest, TheNotificationsCommandListsTheSchedule) {
  // Runs the command with std::cout redirected and returns its exit code, with the text in
  // printed.
  auto list = [&](std::string& printed) {
    std::vector<std::string> args{"brombelki", "notifications", "--data", options.data.string(), "--clock",
                                  "2026-12-23 18:30:00"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    std::ostringstream captured;
    auto* saved = std::cout.rdbuf(captured.rdbuf());
    const int code = RunPlayer(static_cast<int>(argv.size()), argv.data());
    // The stream must get its own buffer back before captured goes out of scope, or later output
    // would be written to a destroyed buffer.
    std::cout.rdbuf(saved);
    printed = captured.str();
    return code;
  };
  // The fixture creates the content folder but not this one, and no run has done so here.
  fs::create_directories(options.data);
  {
    // The inner scope ends the use of the schedule before the command opens the same file.
    auto schedule = NotificationSchedule::Open(options.data / LocalNotifications::kScheduleFileName);
    ScheduledNotification entry;
    entry.id = 1;
    entry.channelId = "android_channel";
    entry.notification.title = "Lis";
    entry.notification.text = "Zagraj";
    // Two days after the clock passed to the command, so the entry is still to come and is listed
    // as scheduled.
    entry.notification.fireTime = {2026, 12, 25, 17, 0, 0};
    entry.notification.repeatIntervalSeconds = 3 * 86400;
    schedule->Put(entry);
  }
  std::string printed;
  EXPECT_EQ(list(printed), kExitOk);
  EXPECT_NE(printed.find("notification 1: scheduled, fires 2026-12-25 17:00:00"), std::string::npos) << printed;
  // Truncation replaces the whole file, so no valid part of the schedule is left to read.
  std::ofstream(options.data / LocalNotifications::kScheduleFileName, std::ios::trunc) << "this is no schedule";
  EXPECT_EQ(list(printed), kExitBadInput);
  EXPECT_NE(printed.find("Cannot read the notification schedule"), std::string::npos) << printed;
}

// Every file the app ships reads with the whole registry, including the ones no scene uses yet.
TEST(ShippedContentFiles, EverySceneTemplateAndAssetReads) {
  TypeRegistry registry;
  RegisterAllTypes(registry);
  EXPECT_EQ(registry.Problems(), std::vector<std::string>{});
  ContentLoader loader(registry, testing::RepositoryContent());
  std::string error;
  // Expectations in the three loops, not assertions, so one run names all broken files and not
  // just the first.
  for (const auto& name : loader.SceneNames()) EXPECT_TRUE(loader.CheckScene(name, error)) << error;
  for (const auto& name : loader.TemplateNames()) EXPECT_TRUE(loader.CheckTemplate(name, error)) << error;
  for (const auto& name : loader.AssetNames()) EXPECT_TRUE(loader.LoadAsset(name, error)) << error;
  // Guards against a wrong content path, where empty lists would let the loops pass.
  EXPECT_GT(loader.AssetNames().size(), 10u);
}

}  // namespace
}  // namespace bb
