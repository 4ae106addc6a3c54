#pragma once
// A World that loads its scene, templates and data assets from JSON text, through the same type
// registry and loader the player uses:
//   ContentWorld world({RegisterUiTypes, RegisterShellTypes});
//   ASSERT_TRUE(world.LoadScene(R"({"objects": [{"name": "Canvas", "components": [...]}]})")) << world.error();
//   auto* text = world.Get<Text>("Canvas/Label");
// Files not given as text come from the repository's content/ folder (BROMBELKI_SOURCE_DIR).

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "platform/content/content_loader.h"
#include "platform/content/type_registry.h"
#include "support/world.h"

namespace bb::testing {

using RegisterFunction = std::function<void(TypeRegistry&)>;

namespace detail {
// Built before the World and gone after it: the engine refers to the loader until its end.
struct ContentParts {
  TypeRegistry registry;
  std::unique_ptr<ContentLoader> loader;
};
}  // namespace detail

class ContentWorld : private detail::ContentParts, public World {
 public:
  // `content`: the folder files are looked up in (default: the repository's content/).
  explicit ContentWorld(std::initializer_list<RegisterFunction> registerTypes = {}, WorldOptions options = {},
                        std::filesystem::path content = {});

  TypeRegistry& registry() { return ContentParts::registry; }
  ContentLoader& loader() { return *ContentParts::loader; }

  // Replaces the scene with the one in `json`; false (and error()) when the text is refused.
  bool LoadScene(const std::string& json, const std::string& name = "Test");
  // A scene file of the content folder by name.
  bool LoadSceneFile(const std::string& name);
  const std::string& error() const { return error_; }

  void AddTemplate(const std::string& name, const std::string& json);
  void AddAsset(const std::string& name, const std::string& json);
  SceneObject* Instantiate(const std::string& templateName, SceneObject* parent = nullptr);

  SceneObject* Find(const std::string& path) { return engine().Find(path); }
  // The first component of type T on the object at `path`; nullptr when either is missing.
  template <typename T>
  T* Get(const std::string& path) {
    SceneObject* o = Find(path);
    return o ? o->GetComponent<T>() : nullptr;
  }

 private:
  std::string error_;
};

// The repository's content folder.
std::filesystem::path RepositoryContent();

}  // namespace bb::testing
