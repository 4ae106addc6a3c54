#pragma once
// Templates: object trees instantiated on demand (popups, thumbnails, pages, buttons). Content
// files register theirs by name; tests may register builders written in code. Each instantiation
// is a fresh tree whose references inside the template point into the new copy.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace bb {

class Templates : public EngineService {
 public:
  // Builds the tree under `parent` (a root when nullptr) and returns its top object; it runs
  // inside the engine's build, so hooks run once the whole tree stands.
  using Builder = std::function<SceneObject*(Engine&, SceneObject* parent)>;

  void Register(const std::string& name, Builder builder) { builders_[name] = std::move(builder); }
  bool Has(const std::string& name) const { return builders_.count(name) > 0; }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& [n, b] : builders_) names.push_back(n);
    return names;
  }
  // nullptr when no template has that name.
  SceneObject* Instantiate(Engine& engine, const std::string& name, SceneObject* parent = nullptr) {
    auto it = builders_.find(name);
    if (it == builders_.end()) return nullptr;
    engine.BeginBuild();
    SceneObject* top = it->second(engine, parent);
    engine.EndBuild();
    return top;
  }

 private:
  std::map<std::string, Builder> builders_;
};

// A reference to a template by name, as a component field holds it.
struct TemplateRef {
  std::string name;
  bool empty() const { return name.empty(); }
  SceneObject* Instantiate(Engine& engine, SceneObject* parent = nullptr) const {
    return name.empty() ? nullptr : engine.Service<Templates>().Instantiate(engine, name, parent);
  }
};

}  // namespace bb
