/*
 * Exercises the engine's small building blocks: log formatting and file output, rotations and
 * parent changes, random ranges, lower-casing, and dates. Tests that touch scene objects build
 * their own World. Log sinks are shared by the whole process, so tests that log hold a
 * ScopedLogCapture, and the file sink is taken out again after each use. Rotation results are
 * compared within a tolerance because they pass through float trigonometry.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/engine/math.h"
#include "platform/engine/random.h"
#include "platform/engine/text.h"
#include "support/world.h"

namespace bb {
namespace {

TEST(LogFormatTest, CompositeFormats) {
  struct Case {
    std::string format;
    std::vector<std::string> args;
    std::string expected;
    bool ok;
  };
  // A doubled brace gives one literal brace, so the "}}}" in the first case is the end of {1}
  // followed by an escaped "}". Where ok is false, expected is the format itself: a bad format
  // must come back whole, with no argument filled in.
  const std::vector<Case> cases = {
      {"Found target {{id = {0}, name = {1}}}", {"3", "Fox"}, "Found target {id = 3, name = Fox}", true},
      {"{1} before {0}", {"a", "b"}, "b before a", true},
      {"{0}{0}", {"x"}, "xx", true},
      {"no args", {}, "no args", true},
      {"{{}}", {}, "{}", true},
      {"{0:F2} ignores its format", {"1"}, "1 ignores its format", true},
      {"lone { brace", {"a"}, "lone { brace", false},
      {"lone } brace", {"a"}, "lone } brace", false},
      {"{1} has no argument", {"a"}, "{1} has no argument", false},
      {"{x} is no index", {"a"}, "{x} is no index", false},
      {"{0", {"a"}, "{0", false},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(FormatComposite(c.format, c.args, out), c.ok) << c.format;
    EXPECT_EQ(out, c.expected) << c.format;
  }
}

TEST(LogFormatTest, ArgumentTexts) {
  EXPECT_EQ(ToLogText(true), "True");
  EXPECT_EQ(ToLogText(false), "False");
  EXPECT_EQ(ToLogText(-42), "-42");
  // The text is the shortest that reads back as the same float. Widened to double first, 0.1f
  // would print as 0.10000000149011612.
  EXPECT_EQ(ToLogText(0.1f), "0.1");
  EXPECT_EQ(ToLogText(1.0f), "1");
  // This is 0.3f widened to double; as a double it must keep all its digits rather than shrink to
  // 0.3.
  EXPECT_EQ(ToLogText(0.30000001192092896), "0.30000001192092896");
  EXPECT_EQ(ToLogText(1.5), "1.5");
  EXPECT_EQ(ToLogText(Vector2(0.5f, 2.f)), "(0.5, 2)");
}

TEST(LogFormatTest, MalformedFormatIsLoggedAsItStandsWithAWarning) {
  ScopedLogCapture capture;
  // The unclosed {1 spoils the whole format, so even the valid {0} is not replaced by 7.
  Log::Info("Load target {0} into {1", 7);
  Log::Info("Lost target {{id = {0}, name = {1}}}", 3, std::string("Fox"));
  Log::Info("flag {0}", true);
  const auto lines = capture.sink().Lines();
  // Three calls give four lines, since the warning about the bad format comes before the line
  // itself. The ASSERT guards the indexing below.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(capture.sink().entries[0].level, LogLevel::Warning);
  EXPECT_EQ(lines[1], "Load target {0} into {1");
  EXPECT_EQ(lines[2], "Lost target {id = 3, name = Fox}");
  EXPECT_EQ(lines[3], "flag True");
}

TEST(LogSinkTest, FileSinkAppendsEveryLineWithItsLevel) {
  // The process id keeps test runs going on at the same time out of each other's file.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("brombelki-log-" + std::to_string(::getpid()) + ".txt");
  // The sink appends, so a file left by an earlier run would add lines to the text compared below.
  std::filesystem::remove(file);
  ScopedLogCapture quiet;
  for (int run = 0; run < 2; ++run) {  // a second sink on the same file appends to it
    auto sink = std::make_shared<FileLogSink>(file.string());
    ASSERT_TRUE(sink->IsOpen());
    Log::AddSink(sink);
    Log::Info("Found target {{id = {0}, name = {1}}}", run, "Fox");
    Log::Warning("careful");
    // If the first sink stayed registered, the second run's lines could reach the file through
    // both sinks.
    Log::RemoveSink(sink);
  }
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  // Warnings carry their level as a prefix, while info lines stand bare.
  EXPECT_EQ(text.str(),
            "Found target {id = 0, name = Fox}\nwarning: careful\nFound target {id = 1, name = Fox}\nwarning: careful\n");
  std::filesystem::remove(file);

  // The file was just removed, so a path below it has no folder to be created in and opening must
  // fail.
  FileLogSink nowhere((file / "no such folder" / "log.txt").string());
  EXPECT_FALSE(nowhere.IsOpen());
  nowhere.Write({LogLevel::Error, "dropped"});  // no file: nothing happens
}

TEST(TransformTest, EulerAnglesApplyZThenXThenY) {
  // z by 90 takes x to y; x by 90 then takes y to z; y by 90 then takes z to x.
  const Quaternion q = QuaternionFromEuler({90, 90, 90});
  const Vector3 v = q * Vector3(1, 0, 0);
  EXPECT_NEAR(v.x, 1, 1e-5);
  EXPECT_NEAR(v.y, 0, 1e-5);
  EXPECT_NEAR(v.z, 0, 1e-5);
  const Vector3 w = QuaternionFromEuler({0, 0, 90}) * Vector3(1, 0, 0);
  EXPECT_NEAR(w.y, 1, 1e-5);
  for (const Vector3 e : {Vector3(10, 20, 30), Vector3(350, 45, 5), Vector3(0, 270, 180)}) {
    // Several angle triples can describe one rotation, so the angles that come back may differ
    // from e. The rotations are compared instead: q and -q turn alike, hence a dot product of 1 or
    // -1 both count as equal.
    const Vector3 back = EulerFromQuaternion(QuaternionFromEuler(e));
    const Quaternion a = QuaternionFromEuler(e), b = QuaternionFromEuler(back);
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.f, 1e-5) << e.x << "," << e.y << "," << e.z;
  }
}

TEST(TransformTest, NlerpIsNormalisedClampedAndTakesTheShorterWay) {
  const Quaternion a = IdentityRotation();
  const Quaternion b = QuaternionFromEuler({0, 0, 90});
  // Reads the turn from where the x axis ends up, which works here because a and b differ only by
  // a turn about z.
  const auto angleAboutZ = [](const Quaternion& q) {
    const Vector3 x = q * Vector3(1, 0, 0);
    return glm::degrees(std::atan2(x.y, x.x));
  };
  EXPECT_NEAR(angleAboutZ(Nlerp(a, b, 0.5f)), 45, 1e-3);
  // A plain blend would be too short: at 0.3 between 0 and 90 degrees its length is about 0.936.
  EXPECT_NEAR(glm::length(Nlerp(a, b, 0.3f)), 1, 1e-6);
  EXPECT_NEAR(angleAboutZ(Nlerp(a, b, 2)), 90, 1e-3);  // t past 1 stays at the end
  EXPECT_NEAR(angleAboutZ(Nlerp(a, b, -1)), 0, 1e-3);
  // -b is the same rotation as b: the halfway point is still 45 degrees, not a turn the long way.
  EXPECT_NEAR(angleAboutZ(Nlerp(a, -b, 0.5f)), 45, 1e-3);
}

TEST(TransformTest, ReparentingKeepsWorldPlacementAndSiblingOrder) {
  testing::World world;
  SceneObject* a = world.Create("A");
  a->SetLocalPosition({10, 0, 0});
  a->SetLocalEulerAngles({0, 90, 0});
  a->SetLocalScale({2, 2, 2});
  SceneObject* b = world.Create("B");
  b->SetLocalPosition({1, 2, 3});
  // true keeps the world placement, so the local values must be worked out anew against a's shift,
  // turn and scale. To keep a world scale of 1 under a parent scaled by 2, b's local scale has to
  // become 0.5.
  b->SetParent(a, true);
  const Vector3 p = b->position();
  EXPECT_NEAR(p.x, 1, 1e-4);
  EXPECT_NEAR(p.y, 2, 1e-4);
  EXPECT_NEAR(p.z, 3, 1e-4);
  EXPECT_NEAR(b->lossyScale().x, 1, 1e-5);
  SceneObject* c = world.Create("C");
  c->SetLocalPosition({1, 0, 0});
  // false keeps the local values: (1, 0, 0) is doubled to (2, 0, 0), turned by 90 about y to (0,
  // 0, -2), then moved by 10 along x to (10, 0, -2).
  c->SetParent(a, false);
  EXPECT_NEAR(c->position().x, 10, 1e-4);
  EXPECT_NEAR(c->position().z, -2, 1e-4);
  SceneObject* d = world.Create("D", a);
  // d was added last, behind b and c; moving it to the front pushes b from 0 to 1.
  d->SetSiblingIndex(0);
  EXPECT_EQ(a->GetChild(0), d);
  EXPECT_EQ(b->GetSiblingIndex(), 1);
  EXPECT_EQ(world.engine().Find("A/C"), c);
  EXPECT_EQ(c->Path(), "A/C");
  a->SetParent(d);  // its own descendant: refused
  EXPECT_EQ(a->parent(), nullptr);
}

TEST(RandomTest, FloatRangesIncludeBothEndsIntegerRangesExcludeMax) {
  Random r(7);
  std::set<int> ints;
  // The seed is fixed, so the result repeats from run to run, and 2000 draws leave practically no
  // chance of one of three values not turning up.
  for (int i = 0; i < 2000; ++i) ints.insert(r.Range(0, 3));
  EXPECT_EQ(ints, (std::set<int>{0, 1, 2}));
  // An empty range gives its lower bound.
  EXPECT_EQ(r.Range(5, 5), 5);
  for (int i = 0; i < 2000; ++i) {
    const float f = r.Range(1.f, 2.f);
    ASSERT_GE(f, 1.f);
    ASSERT_LE(f, 2.f);
  }
  Random a(3), b(3);
  EXPECT_EQ(a.Range(0, 1000000), b.Range(0, 1000000));
}

TEST(TextTest, LowerCaseFoldsPolishGreekAndCyrillicCapitalsAndKeepsTheRest) {
  // The multiplication sign lies in the middle of the accented Latin capitals in Unicode, so
  // folding that block by a fixed offset would wrongly change it.
  const std::pair<std::string, std::string> cases[] = {
      {"FOX", "fox"},
      {"ŻÓŁW ĄĘŚĆŃŹ", "żółw ąęśćńź"},
      {"ÀÉÎÕÜ Ÿ ×", "àéîõü ÿ ×"},
      {"ΑΒΓ ЖЁЯ", "αβγ жёя"},
      {"İ 3€ 😀", "İ 3€ 😀"},         // no small letter of its own; three and four bytes untouched
      {"A\xC5", "a\xC5"},            // a sequence cut short stays as it is
  };
  for (const auto& [text, lower] : cases) EXPECT_EQ(LowerCase(text), lower) << text;
  EXPECT_TRUE(ContainsIgnoringCase("Przypomnienie: ŻÓŁW", "żółw"));
  EXPECT_FALSE(ContainsIgnoringCase("Lis", "lisy"));
}

TEST(ClockTest, DateArithmeticAndParsing) {
  const auto d = DateTime::Parse("2026-12-31 18:30:00");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->AddDays(1).ToString(), "2027-01-01 18:30:00");
  // 2028 is a leap year, so 29 February exists and the next day is 1 March. A date without a time
  // means midnight.
  EXPECT_EQ(DateTime::Parse("2028-02-29")->AddDays(1).ToString(), "2028-03-01 00:00:00");
  // 2027 is no leap year: the day is checked against its month and year, not just against 31.
  EXPECT_FALSE(DateTime::Parse("2027-02-29 10:00:00"));
  EXPECT_FALSE(DateTime::Parse("yesterday"));
  EXPECT_FALSE(DateTime::Parse("2026-12-23 25:00:00"));
  ManualClock clock(*d);
  // 18:30:00 plus 90.5 s is 18:31:30.5; the text drops the half second.
  clock.Advance(90.5);
  EXPECT_EQ(clock.Now().ToString(), "2026-12-31 18:31:30");
}

}  // namespace
}  // namespace bb
