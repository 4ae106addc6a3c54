/*
 * Drives the registered media types the way a session and the content loader would: by command
 * line, by probe name and by JSON. The fixture registers the types, prepares an engine with the
 * registry, and then each command test sends text through Run and compares what Probe reads back.
 * The content tests skip the engine's services and fill plain objects through the field
 * descriptions found in the registry. Refusals are checked by a piece of their error text and by
 * the state staying unchanged.
 */
#include "platform/media_types/types.h"

#include <gtest/gtest.h>

#include "platform/content/session_commands.h"
#include "platform/content/type_registry.h"
#include "platform/engine/probes.h"
#include "platform/media/audio_source.h"
#include "platform/media/camera.h"
#include "platform/media/material.h"
#include "platform/media/renderer.h"
#include "platform/media/screen.h"
#include "support/world.h"

namespace bb {
namespace {

class MediaTypes : public ::testing::Test {
 protected:
  MediaTypes() {
    RegisterMediaTypes(registry);
    registry.PrepareEngine(world.engine());
  }
  // Runs a session line; returns the handler's error ("" on success).
  std::string Run(const std::string& line) {
    std::vector<std::string> tokens;
    std::string error;
    // A line that cannot be split, a line without a matching command and a refusal by the handler
    // all come back as non-empty text, so comparing with \"\" covers the whole path.
    if (!SplitSessionLine(line, tokens, error)) return error;
    auto match = registry.commands().Find(tokens);
    if (!match.handler) return "no command";
    return (*match.handler)(world.engine(), match.args, error) ? "" : error;
  }
  std::string Probe(const std::string& name) {
    // An unknown probe reads as \"(none)\", so a missing one fails the comparison with a readable
    // value.
    return world.engine().Service<Probes>().Read(name).value_or("(none)");
  }
  Screen& screen() { return world.engine().Service<Screen>(); }

  // Members are destroyed in reverse order, so the world and its engine go first while the
  // registry they were prepared from still exists. Keep the registry declared above the world.
  TypeRegistry registry;
  testing::World world;
};

TEST_F(MediaTypes, RegisterWithoutProblems) { EXPECT_EQ(registry.Problems(), std::vector<std::string>{}); }

TEST_F(MediaTypes, ScreenCommandAndProbes) {
  EXPECT_EQ(Probe("screen"), "1080x1920 portrait");
  EXPECT_EQ(Run("screen 2400 1080"), "");
  EXPECT_EQ(Probe("screen"), "2400x1080 landscape-left");
  // A named orientation wins over the shape: 1080x2400 is taller than wide and still becomes
  // landscape-right, as 800x600 becomes portrait below.
  EXPECT_EQ(Run("screen 1080 2400 landscape-right"), "");
  EXPECT_EQ(screen().orientation(), ScreenOrientation::LandscapeRight);
  EXPECT_EQ(Run("screen 800 600 portrait"), "");
  EXPECT_EQ(Probe("screen"), "800x600 portrait");
  EXPECT_EQ(Probe("safe-area"), "0 0 800 600");

  struct Bad {
    const char* line;
    const char* error;
  };
  const Bad bad[] = {
      {"screen", "usage: screen W H"},
      {"screen 800", "usage: screen W H"},
      {"screen 800 wide", "usage: screen W H"},
      {"screen 0 600", "must be at least 1x1"},
      {"screen 100000 100000", "has a side longer than 8192 pixels"},
      {"screen 800 600 sideways", "unknown screen orientation 'sideways'"},
      {"screen 800 600 portrait extra", "usage: screen W H"},
  };
  // The second Run belongs to the failure message, which gtest evaluates only when the check
  // fails, so a passing line runs once.
  for (const Bad& b : bad) EXPECT_NE(Run(b.line).find(b.error), std::string::npos) << b.line << ": " << Run(b.line);
  EXPECT_EQ(Probe("screen"), "800x600 portrait") << "refused commands change nothing";
}

TEST_F(MediaTypes, SafeAreaCommand) {
  EXPECT_EQ(Run("screen 1080 1920"), "");
  EXPECT_EQ(Run("safe-area 0 0 1080 1728"), "");
  EXPECT_EQ(screen().safeArea(), (Rect{0, 0, 1080, 1728}));
  EXPECT_EQ(Probe("safe-area"), "0 0 1080 1728");
  // Fractions are allowed, and the probe prints whole numbers without decimals beside them.
  EXPECT_EQ(Run("safe-area 10.5 20 100 100"), "");
  EXPECT_EQ(Probe("safe-area"), "10.5 20 100 100");

  // Each rectangle misses by one pixel: width 1081 on a 1080 screen, x at -1, and 1900 + 21 = 1921
  // on a height of 1920.
  for (const char* line : {"safe-area 0 0 1081 100", "safe-area -1 0 10 10", "safe-area 0 1900 10 21"})
    EXPECT_NE(Run(line).find("does not lie on the 1080x1920 screen"), std::string::npos) << line;
  EXPECT_NE(Run("safe-area 0 0 10").find("usage: safe-area X Y W H"), std::string::npos);
  EXPECT_NE(Run("safe-area 0 0 ten 10").find("'ten' is not a number"), std::string::npos);
  EXPECT_EQ(Probe("safe-area"), "10.5 20 100 100");

  // A new screen size makes the whole screen safe again.
  EXPECT_EQ(Run("screen 1920 1080"), "");
  EXPECT_EQ(Probe("safe-area"), "0 0 1920 1080");
}

TEST_F(MediaTypes, SleepTimeoutProbe) {
  // The probe shows the raw number: -2 before anything is set, -1 for NeverSleep, and other values
  // such as 30 as they were given.
  EXPECT_EQ(Probe("sleep-timeout"), "-2");
  screen().SetSleepTimeout(SleepTimeout::NeverSleep);
  EXPECT_EQ(Probe("sleep-timeout"), "-1");
  screen().SetSleepTimeout(30);
  EXPECT_EQ(Probe("sleep-timeout"), "30");
}

// Reads the fields of a registered type from JSON, as the content loader does.
template <typename T>
std::string Read(const TypeRegistry& registry, const char* typeName, const char* json, T& into) {
  // The type is looked up by name while the fields are written into a T, so typeName must be the
  // name under which T itself is registered.
  const TypeInfo* info = registry.Find(typeName);
  if (!info) return "not registered";
  ReadContext ctx(registry);
  ctx.ReadFields(Json::parse(json), *info, &into);
  return ctx.error();
}

TEST_F(MediaTypes, CameraAudioAndMaterialFieldsFromContent) {
  Camera camera;
  // Enum values are read by name, and a colour of six hex digits gets alpha 1.
  EXPECT_EQ(Read(registry, "Camera",
                 R"({"fieldOfView": 40, "clearFlags": "Depth", "isMain": true, "backgroundColor": "#FF0000"})", camera),
            "");
  EXPECT_EQ(camera.fieldOfView, 40.f);
  EXPECT_EQ(camera.clearFlags, CameraClearFlags::Depth);
  EXPECT_TRUE(camera.isMain);
  EXPECT_EQ(camera.backgroundColor, Color(1, 0, 0, 1));
  EXPECT_EQ(camera.nearClipPlane, 0.3f) << "missing fields keep their initial values";

  AudioSource source;
  EXPECT_EQ(Read(registry, "AudioSource", R"({"playOnAwake": false, "loop": true, "volume": 0.5})", source), "");
  EXPECT_FALSE(source.playOnAwake);
  EXPECT_TRUE(source.loop);
  EXPECT_EQ(source.volume, 0.5f);

  Material material;
  // Shader values go into maps by property name; color() then returns what was stored under
  // \"_Color\".
  EXPECT_EQ(Read(registry, "Material",
                 R"({"shader": "Coloring", "floats": {"_OutlineThickness": 0.01}, "vectors": {"_Color": [1, 0.5, 0, 1]}})",
                 material),
            "");
  EXPECT_EQ(material.shader, "Coloring");
  EXPECT_FLOAT_EQ(material.GetFloat("_OutlineThickness"), 0.01f);
  EXPECT_EQ(material.color(), Color(1, 0.5f, 0, 1));

  TrailRenderer trail;
  EXPECT_EQ(Read(registry, "TrailRenderer", R"({"startWidth": 0.3, "endWidth": 0.1, "materials": []})", trail), "");
  EXPECT_FLOAT_EQ(trail.startWidth, 0.3f);

  MeshRenderer mesh;
  // The path is kept as the source and its file name without folder or extension becomes the mesh
  // name.
  EXPECT_EQ(Read(registry, "MeshRenderer", R"({"mesh": "models/Fox.obj"})", mesh), "");
  ASSERT_NE(mesh.mesh, nullptr);
  EXPECT_EQ(mesh.mesh->name, "Fox");
  EXPECT_EQ(mesh.mesh->source, "models/Fox.obj");
  EXPECT_NE(Read(registry, "MeshRenderer", R"({"mesh": 3})", mesh).find("path of a model file"), std::string::npos);
}

TEST_F(MediaTypes, RenderersShareTheRendererBase) {
  const TypeInfo* base = registry.Find("Renderer");
  // The base is dereferenced in the loop, so a missing one has to end the test here.
  ASSERT_NE(base, nullptr);
  for (const char* name : {"MeshRenderer", "SkinnedMeshRenderer", "TrailRenderer"}) {
    const TypeInfo* info = registry.Find(name);
    ASSERT_NE(info, nullptr) << name;
    EXPECT_TRUE(registry.DerivesFrom(*info, base->type)) << name;
  }
}

}  // namespace
}  // namespace bb
