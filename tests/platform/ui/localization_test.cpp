/*
 * Checks how Localization loads a JSON table, picks a language, translates keys and reports what
 * it cannot find. Most tests feed the table in as text through LoadText, while the last one lets
 * the first Translate read it from the content folder. Each case uses a new World, because the
 * loaded table and the log being counted belong to that world.
 */
#include "platform/ui/localization.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "support/world.h"

namespace bb {
namespace {

// The order of "languages" matters, since the first one becomes current after loading. ONLY_POLISH
// lacks an English text on purpose, to reach the missing-text path.
constexpr const char* kTable = R"({
  "languages": ["Polish", "English"],
  "keys": {
    "GREETING": {"Polish": "Cześć", "English": "Hello"},
    "ONLY_POLISH": {"Polish": "Tylko po polsku"}
  }
})";

// Counts matching log lines, not occurrences: a line that holds the text twice still adds one.
int Count(const testing::World& world, const std::string& text) {
  int n = 0;
  for (const auto& line : world.Lines()) n += line.find(text) != std::string::npos;
  return n;
}

TEST(Localization, TranslatesIntoTheCurrentLanguage) {
  testing::World world;
  Localization& l = Localization::Of(world.engine());
  ASSERT_TRUE(l.LoadText(kTable, "localization.json"));
  EXPECT_EQ(l.CurrentLanguage(), "Polish");  // the first listed
  EXPECT_EQ(l.Translate("GREETING"), "Cześć");
  std::vector<std::string> changes;
  l.languageChanged.AddListener([&](const std::string& s) { changes.push_back(s); });
  l.SetLanguage("English");
  // Setting the language that is already current raises no event, so the list of changes ends up
  // with one entry.
  l.SetLanguage("English");
  EXPECT_EQ(l.Translate("GREETING"), "Hello");
  EXPECT_EQ(changes, std::vector<std::string>{"English"});
  EXPECT_EQ(l.Languages(), (std::vector<std::string>{"Polish", "English"}));
}

TEST(Localization, MissingKeysAndLanguagesShowTheKeyAndAreLoggedOnce) {
  testing::World world;
  Localization& l = Localization::Of(world.engine());
  ASSERT_TRUE(l.LoadText(kTable, "localization.json"));
  EXPECT_EQ(l.Translate("NOPE"), "NOPE");
  EXPECT_EQ(l.Translate("NOPE"), "NOPE");
  EXPECT_EQ(Count(world, "no key \"NOPE\""), 1);

  l.SetLanguage("English");
  EXPECT_EQ(l.Translate("ONLY_POLISH"), "ONLY_POLISH");
  EXPECT_EQ(l.Translate("ONLY_POLISH"), "ONLY_POLISH");
  EXPECT_EQ(Count(world, "key \"ONLY_POLISH\" has no text in \"English\""), 1);

  // Polish in between makes the second switch to Klingon a real change, so the single warning
  // shows that the language itself is remembered as reported. An unlisted language still becomes
  // current, and each key then translates to itself.
  l.SetLanguage("Klingon");
  l.SetLanguage("Polish");
  l.SetLanguage("Klingon");
  EXPECT_EQ(Count(world, "no language \"Klingon\""), 1);
  EXPECT_EQ(l.CurrentLanguage(), "Klingon");
  EXPECT_EQ(l.Translate("GREETING"), "GREETING");
}

TEST(Localization, DamagedTablesAreReportedWithTheirPlaceAndLeaveItEmpty) {
  struct Case {
    const char* json;
    const char* message;
  };
  // Places are JSON Pointers, in which a slash inside a key is escaped as ~1: key "A/B" is
  // reported as /keys/A~1B.
  const Case cases[] = {
      {"{", "t.json at /: not valid JSON"},
      {"[]", "t.json at /: expected an object"},
      {R"({"languages": "Polish"})", "t.json at /languages: expected an array"},
      {R"({"languages": ["Polish", 3]})", "t.json at /languages/1: expected a string"},
      {R"({"keys": {"A/B": {"Polish": 1}}})", "t.json at /keys/A~1B/Polish: expected a string"},
      {R"({"keys": {"A": "x"}})", "t.json at /keys/A: expected an object of texts by language"},
  };
  for (const Case& c : cases) {
    testing::World world;
    Localization& l = Localization::Of(world.engine());
    // A good table goes in first, so the checks below show that a failed load clears the earlier
    // keys instead of keeping them.
    ASSERT_TRUE(l.LoadText(kTable, "good"));
    EXPECT_FALSE(l.LoadText(c.json, "t.json")) << c.json;
    EXPECT_TRUE(world.Logged(c.message)) << c.json;
    EXPECT_FALSE(l.HasKey("GREETING"));
    EXPECT_EQ(l.Translate("GREETING"), "GREETING");
  }
}

TEST(Localization, ReadsTheContentFileOnFirstUse) {
  // A folder of this process's own, so two builds testing at once do not share it.
  const auto dir = std::filesystem::temp_directory_path() / ("bb_localization_test-" + std::to_string(::getpid()));
  // The folder and table have to exist before the first Translate, which is what triggers the
  // read.
  std::filesystem::create_directories(dir / "texts");
  std::ofstream(dir / "texts" / "localization.json") << kTable;
  testing::WorldOptions options;
  options.folders.content = dir;
  testing::World world(std::move(options));
  EXPECT_EQ(Localization::Of(world.engine()).Translate("GREETING"), "Cześć");
  std::filesystem::remove_all(dir);

  testing::World bare;  // no content folder: keys as they are, one warning
  EXPECT_EQ(Localization::Of(bare.engine()).Translate("GREETING"), "GREETING");
  EXPECT_TRUE(bare.Logged("Localization: no table at"));
}

}  // namespace
}  // namespace bb
