#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/engine/math.h"
#include "platform/engine/random.h"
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
  EXPECT_EQ(ToLogText(0.1f), "0.1");
  EXPECT_EQ(ToLogText(1.0f), "1");
  EXPECT_EQ(ToLogText(0.30000001192092896), "0.30000001192092896");
  EXPECT_EQ(ToLogText(1.5), "1.5");
  EXPECT_EQ(ToLogText(Vector2(0.5f, 2.f)), "(0.5, 2)");
}

TEST(LogFormatTest, MalformedFormatIsLoggedAsItStandsWithAWarning) {
  ScopedLogCapture capture;
  Log::Info("Load target {0} into {1", 7);
  Log::Info("Lost target {{id = {0}, name = {1}}}", 3, std::string("Fox"));
  Log::Info("flag {0}", true);
  const auto lines = capture.sink().Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(capture.sink().entries[0].level, LogLevel::Warning);
  EXPECT_EQ(lines[1], "Load target {0} into {1");
  EXPECT_EQ(lines[2], "Lost target {id = 3, name = Fox}");
  EXPECT_EQ(lines[3], "flag True");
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
    const Vector3 back = EulerFromQuaternion(QuaternionFromEuler(e));
    const Quaternion a = QuaternionFromEuler(e), b = QuaternionFromEuler(back);
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.f, 1e-5) << e.x << "," << e.y << "," << e.z;
  }
}

TEST(TransformTest, ReparentingKeepsWorldPlacementAndSiblingOrder) {
  testing::World world;
  SceneObject* a = world.Create("A");
  a->SetLocalPosition({10, 0, 0});
  a->SetLocalEulerAngles({0, 90, 0});
  a->SetLocalScale({2, 2, 2});
  SceneObject* b = world.Create("B");
  b->SetLocalPosition({1, 2, 3});
  b->SetParent(a, true);
  const Vector3 p = b->position();
  EXPECT_NEAR(p.x, 1, 1e-4);
  EXPECT_NEAR(p.y, 2, 1e-4);
  EXPECT_NEAR(p.z, 3, 1e-4);
  EXPECT_NEAR(b->lossyScale().x, 1, 1e-5);
  SceneObject* c = world.Create("C");
  c->SetLocalPosition({1, 0, 0});
  c->SetParent(a, false);
  EXPECT_NEAR(c->position().x, 10, 1e-4);
  EXPECT_NEAR(c->position().z, -2, 1e-4);
  SceneObject* d = world.Create("D", a);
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
  for (int i = 0; i < 2000; ++i) ints.insert(r.Range(0, 3));
  EXPECT_EQ(ints, (std::set<int>{0, 1, 2}));
  EXPECT_EQ(r.Range(5, 5), 5);
  for (int i = 0; i < 2000; ++i) {
    const float f = r.Range(1.f, 2.f);
    ASSERT_GE(f, 1.f);
    ASSERT_LE(f, 2.f);
  }
  Random a(3), b(3);
  EXPECT_EQ(a.Range(0, 1000000), b.Range(0, 1000000));
}

TEST(ClockTest, DateArithmeticAndParsing) {
  const auto d = DateTime::Parse("2026-12-31 18:30:00");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->AddDays(1).ToString(), "2027-01-01 18:30:00");
  EXPECT_EQ(DateTime::Parse("2028-02-29")->AddDays(1).ToString(), "2028-03-01 00:00:00");
  EXPECT_FALSE(DateTime::Parse("2027-02-29 10:00:00"));
  EXPECT_FALSE(DateTime::Parse("yesterday"));
  EXPECT_FALSE(DateTime::Parse("2026-12-23 25:00:00"));
  ManualClock clock(*d);
  clock.Advance(90.5);
  EXPECT_EQ(clock.Now().ToString(), "2026-12-31 18:31:30");
}

}  // namespace
}  // namespace bb
