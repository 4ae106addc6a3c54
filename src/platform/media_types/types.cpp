/*
 * Connects the media layer to the type registry, which gets the content names of its types with
 * the members they stand for, two commands and three probes. The commands parse and check their
 * arguments in full before they touch the Screen service, so a refused command leaves the screen
 * as it was. The probes turn that same service's state into text. Meshes have their own reader and
 * writer because content holds them as a path string.
 */
#include "platform/media_types/types.h"

#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "platform/content/type_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/media/audio_source.h"
#include "platform/media/camera.h"
#include "platform/media/material.h"
#include "platform/media/renderer.h"
#include "platform/media/screen.h"

namespace bb {
namespace {

constexpr const char* kScreenUsage =
    "screen W H [portrait|portrait-upside-down|landscape|landscape-left|landscape-right]";
constexpr const char* kSafeAreaUsage = "safe-area X Y W H";

// Takes the text only if the whole of it is a number that fits an int: "12px" stops early at the p
// and fails, as do a leading plus sign or space.
bool ParseInt(const std::string& text, int& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

bool ParseFloat(const std::string& text, float& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // The comparison of out with itself refuses NaN, which from_chars accepts as "nan". NaN would
  // slip through the bounds test in SafeAreaCommand, where its comparisons would all be false;
  // infinity passes here but fails there.
  return !text.empty() && ec == std::errc() && end == text.data() + text.size() && out == out;
}

bool ScreenCommand(Engine& engine, const std::vector<std::string>& args, std::string& error) {
  int w = 0, h = 0;
  if (args.size() < 2 || args.size() > 3 || !ParseInt(args[0], w) || !ParseInt(args[1], h)) {
    error = std::string("usage: ") + kScreenUsage;
    return false;
  }
  // SetSize refuses bad sides too, but with a logged warning; testing here and below lets the
  // command return an error to its caller.
  if (w < 1 || h < 1) {
    error = "screen size " + args[0] + "x" + args[1] + " must be at least 1x1";
    return false;
  }
  if (w > kMaxScreenSide || h > kMaxScreenSide) {
    error = "screen size " + args[0] + "x" + args[1] + " has a side longer than " + std::to_string(kMaxScreenSide) +
            " pixels";
    return false;
  }
  // Stays empty when two arguments are given, which makes SetSize choose from the sides: 1920 x
  // 1080 becomes landscape-left.
  std::optional<ScreenOrientation> orientation;
  if (args.size() == 3) {
    orientation = ParseScreenOrientation(args[2]);
    if (!orientation) {
      error = "unknown screen orientation '" + args[2] + "'; usage: " + kScreenUsage;
      return false;
    }
  }
  engine.Service<Screen>().SetSize(w, h, orientation);
  return true;
}

// Run this after the screen command: the area is checked against the present size, and a new size
// makes the whole screen safe again.
bool SafeAreaCommand(Engine& engine, const std::vector<std::string>& args, std::string& error) {
  if (args.size() != 4) {
    error = std::string("usage: ") + kSafeAreaUsage;
    return false;
  }
  float v[4] = {};
  for (size_t i = 0; i < 4; ++i)
    if (!ParseFloat(args[i], v[i])) {
      error = "'" + args[i] + "' is not a number; usage: " + kSafeAreaUsage;
      return false;
    }
  Screen& screen = engine.Service<Screen>();
  const Rect area{v[0], v[1], v[2], v[3]};
  // Touching the far edges is allowed, so 0 0 1080 1920 fits a 1080 x 1920 screen, while x 1 with
  // width 1080 ends at 1081 and is refused.
  if (area.x < 0 || area.y < 0 || area.width < 0 || area.height < 0 || area.x + area.width > screen.width() ||
      area.y + area.height > screen.height()) {
    error = "safe area " + area.ToString() + " does not lie on the " + std::to_string(screen.width()) + "x" +
            std::to_string(screen.height()) + " screen";
    return false;
  }
  screen.SetSafeArea(area);
  return true;
}

// A mesh in a content file is the content-relative path of its model file.
bool ReadMesh(ReadContext& ctx, const Json& j, std::shared_ptr<Mesh>& mesh) {
  // Null is a valid value that clears the mesh, unlike an empty string, which is refused below.
  if (j.is_null()) {
    mesh = nullptr;
    return true;
  }
  if (!j.is_string() || j.get<std::string>().empty())
    return ctx.Expected("the content-relative path of a model file, or null", j);
  // Only the path and a name derived from it are set; no model file is opened here. Each call
  // makes a new Mesh, even for a path read before.
  auto made = std::make_shared<Mesh>();
  made->source = j.get<std::string>();
  const size_t slash = made->source.find_last_of('/');
  made->name = made->source.substr(slash == std::string::npos ? 0 : slash + 1);
  // Cuts at the last dot, so "models/hero.v2.fbx" is named "hero.v2". A dot in first place is
  // kept, since cutting there would leave an empty name.
  if (const size_t dot = made->name.find_last_of('.'); dot != std::string::npos && dot > 0)
    made->name.resize(dot);
  mesh = std::move(made);
  return true;
}

Json WriteMesh(const std::shared_ptr<Mesh>& mesh) {
  // Null is written as JSON null, which ReadMesh turns back into a null mesh.
  if (!mesh) return nullptr;
  return mesh->source.empty() ? Json(mesh->name) : Json(mesh->source);
}

}  // namespace

// The quoted names are the keys by which content and sessions reach these members. A C++ member
// can be renamed freely, but changing its string breaks content that uses it.
void RegisterMediaTypes(TypeRegistry& r) {
  // The numbers stand for the enum's values and must be kept in step with them.
  r.Enum<CameraClearFlags>("CameraClearFlags", {{"SolidColor", 0}, {"Depth", 1}, {"Nothing", 2}});
  r.Value<std::shared_ptr<Mesh>>("the content-relative path of a model file", ReadMesh, WriteMesh);

  r.Component<Camera>("Camera")
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("clearFlags", &Camera::clearFlags)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("depth", &Camera::depth)
      .Field("isMain", &Camera::isMain);

  r.Component<AudioSource>("AudioSource")
      .Field("clip", &AudioSource::clip)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("loop", &AudioSource::loop)
      .Field("mute", &AudioSource::mute)
      .Field("volume", &AudioSource::volume)
      .Method("Play", &AudioSource::Play)
      .Method("PlayDelayed", &AudioSource::PlayDelayed)
      .Method("Stop", &AudioSource::Stop)
      .Method("Pause", &AudioSource::Pause)
      .Method("UnPause", &AudioSource::UnPause);
  r.Component<AudioListener>("AudioListener");

  r.Asset<Material>("Material")
      .Field("shader", &Material::shader)
      .Field("floats", &Material::floats)
      .Field("vectors", &Material::vectors)
      .Field("textures", &Material::textures);

  // The content name differs from the member here: "materials" fills sharedMaterials. The three
  // renderers below name Renderer as their base instead of listing that field again.
  r.Component<Renderer>("Renderer").Field("materials", &Renderer::sharedMaterials);
  r.Component<MeshRenderer>("MeshRenderer").Base<Renderer>().Field("mesh", &MeshRenderer::mesh);
  r.Component<SkinnedMeshRenderer>("SkinnedMeshRenderer")
      .Base<Renderer>()
      .Field("sharedMesh", &SkinnedMeshRenderer::sharedMesh)
      .Field("bones", &SkinnedMeshRenderer::bones)
      .Field("rootBone", &SkinnedMeshRenderer::rootBone);
  r.Component<TrailRenderer>("TrailRenderer")
      .Base<Renderer>()
      .Field("time", &TrailRenderer::time)
      .Field("startWidth", &TrailRenderer::startWidth)
      .Field("endWidth", &TrailRenderer::endWidth)
      .Field("widthMultiplier", &TrailRenderer::widthMultiplier)
      .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
      .Field("emitting", &TrailRenderer::emitting)
      .Field("startColor", &TrailRenderer::startColor)
      .Field("endColor", &TrailRenderer::endColor)
      .Method("Clear", &TrailRenderer::Clear);

  r.Command("screen", ScreenCommand, kScreenUsage);
  r.Command("safe-area", SafeAreaCommand, kSafeAreaUsage);
  // The probes ignore their text argument and look the service up at each call, so they report the
  // present state.
  r.Probe("screen", [](Engine& e, const std::string&) {
    const Screen& s = e.Service<Screen>();
    return std::to_string(s.width()) + "x" + std::to_string(s.height()) + " " + ToString(s.orientation());
  });
  r.Probe("safe-area", [](Engine& e, const std::string&) {
    const Rect& a = e.Service<Screen>().safeArea();
    return ToLogText(a.x) + " " + ToLogText(a.y) + " " + ToLogText(a.width) + " " + ToLogText(a.height);
  });
  r.Probe("sleep-timeout",
          [](Engine& e, const std::string&) { return std::to_string(e.Service<Screen>().sleepTimeout()); });
}

}  // namespace bb
