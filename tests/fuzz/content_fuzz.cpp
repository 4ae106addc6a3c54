// The content loader on arbitrary text, read as a scene, a template and a data asset: each must
// load or be refused with a message naming the place, never crash, leak or touch memory it does
// not own. A scene that is accepted is also built into an engine, so the references and
// listeners it resolved are set on live objects.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/register_types.h"
#include "platform/content/content_loader.h"
#include "platform/content/type_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace {

[[noreturn]] void Fail() { __builtin_trap(); }

struct Setup {
  bb::TypeRegistry registry;
  std::unique_ptr<bb::ContentLoader> loader;
  Setup() {
    bb::Log::SetConsole(false);
    bb::RegisterAllTypes(registry);
    // The repository's content, so that the seeds' assets and templates resolve.
    const auto content = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "content";
    loader = std::make_unique<bb::ContentLoader>(registry, content);
  }
};

Setup& Get() {
  static Setup setup;
  return setup;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Setup& s = Get();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;

  // A refusal names the file it found the problem in.
  if (!s.loader->CheckSceneText(text, "fuzz.json", error) && error.find(".json: ") == std::string::npos) Fail();

  error.clear();
  if (!s.loader->ParseAssetText(text, "Fuzz", "fuzz-asset.json", error) && error.empty()) Fail();

  error.clear();
  s.loader->AddTemplateText("FuzzTemplate", std::string(text));
  if (!s.loader->CheckTemplate("FuzzTemplate", error) && error.empty()) Fail();

  // Into an engine: a refused scene leaves the one before it, an accepted one replaces it.
  bb::Engine engine;
  s.registry.PrepareEngine(engine);
  s.loader->Install(engine);
  error.clear();
  if (!s.loader->LoadSceneText(engine, "Before", R"({"objects": [{"name": "Before"}]})", "before.json", error)) Fail();
  error.clear();
  const bool loaded = s.loader->LoadSceneText(engine, "Fuzz", text, "fuzz.json", error);
  if (loaded != (engine.sceneName() == "Fuzz")) Fail();
  if (!loaded && (error.empty() || !engine.Find("Before"))) Fail();
  return 0;
}
