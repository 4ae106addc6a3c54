/*
 * Builds a test world around a content loader: the constructor fills the type registry, creates
 * the loader and connects both to the engine, and later calls pass scenes, templates and assets
 * through that loader. The calls that can fail share one error string, which they clear first, so
 * it describes the latest of them.
 */
#include "support/content_world.h"

#include <cstdlib>

namespace bb::testing {

std::filesystem::path RepositoryContent() {
  // The environment variable wins over the source path compiled into the binary, so a build run
  // elsewhere can still find its content.
  if (const char* source = std::getenv("BROMBELKI_SOURCE_DIR")) return std::filesystem::path(source) / "content";
  // tests/support/content_world.cpp -> the repository.
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "content";
}

ContentWorld::ContentWorld(std::initializer_list<RegisterFunction> registerTypes, WorldOptions options,
                           std::filesystem::path content)
    : World(std::move(options)) {
  // The registry is filled before PrepareEngine is called on it, so the engine is prepared with
  // these types known.
  for (const auto& r : registerTypes) r(ContentParts::registry);
  ContentParts::loader = std::make_unique<ContentLoader>(ContentParts::registry,
                                                         content.empty() ? RepositoryContent() : content);
  ContentParts::registry.PrepareEngine(engine());
  ContentParts::loader->Install(engine());
}

bool ContentWorld::LoadScene(const std::string& json, const std::string& name) {
  error_.clear();
  return loader().LoadSceneText(engine(), name, json, "scenes/" + name + ".json", error_);
}

bool ContentWorld::LoadSceneFile(const std::string& name) {
  error_.clear();
  return loader().LoadScene(engine(), name, error_);
}

void ContentWorld::AddTemplate(const std::string& name, const std::string& json) {
  loader().AddTemplateText(name, json);
  // Registered now so that code instantiating it by name finds it.
  Templates& templates = engine().Service<Templates>();
  // A name the engine already has is not installed again.
  if (!templates.Has(name)) loader().Install(engine());
}

void ContentWorld::AddAsset(const std::string& name, const std::string& json) { loader().AddAssetText(name, json); }

SceneObject* ContentWorld::Instantiate(const std::string& templateName, SceneObject* parent) {
  error_.clear();
  return loader().InstantiateTemplate(engine(), templateName, parent, error_);
}

}  // namespace bb::testing
