#pragma once
// Scenes, templates and data assets from the content folder's JSON files:
//   scenes/<Name>.json      {"objects": [OBJECT, ...]}
//   templates/<Name>.json   OBJECT
//   assets/**/<Name>.json   {"type": "<asset kind>", "fields": {...}}   (named by the file stem)
// OBJECT = {"name", "active", "survives", "position", "rotation", "scale", "components": [{"type",
// "enabled", "fields"}], "children": [OBJECT | {"template": "<Name>", overrides...}]}.
//
// A load first reads and checks the whole file (and every template and asset it reaches) into a
// plan of objects and components; only when nothing is wrong does the plan enter the engine, so a
// bad file leaves the engine as it was. The first problem is reported as
// "<file>: <JSON pointer>: <what was expected and what was found>".

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/type_registry.h"
#include "platform/engine/engine.h"

namespace bb {

class ContentLoader : public SceneLoader {
 public:
  ContentLoader(const TypeRegistry& registry, std::filesystem::path content);
  ~ContentLoader() override;
  ContentLoader(const ContentLoader&) = delete;
  ContentLoader& operator=(const ContentLoader&) = delete;

  const TypeRegistry& registry() const { return registry_; }
  const std::filesystem::path& content() const { return content_; }

  // Becomes the engine's scene loader and registers every template file with its Templates
  // service. The loader must outlive the engine.
  void Install(Engine& engine);

  // SceneLoader: scenes/<name>.json.
  bool LoadScene(Engine& engine, const std::string& name, std::string& error) override;
  // A scene given as text; `label` stands for the file name in messages.
  bool LoadSceneText(Engine& engine, const std::string& name, std::string_view text, const std::string& label,
                     std::string& error);
  // Checks a scene without any engine: everything a load would check.
  bool CheckScene(const std::string& name, std::string& error);
  bool CheckSceneText(std::string_view text, const std::string& label, std::string& error);

  // A fresh copy of templates/<name>.json under `parent` (hooks run once it stands); nullptr and a
  // message when the template is missing or bad.
  SceneObject* InstantiateTemplate(Engine& engine, const std::string& name, SceneObject* parent, std::string& error);
  bool CheckTemplate(const std::string& name, std::string& error);

  // The data asset named `name` (shared: one object per name); nullptr and a message when missing or bad.
  std::shared_ptr<Asset> LoadAsset(const std::string& name, std::string& error);
  // An asset from text, not cached (new-asset's read-back, fuzzing).
  std::shared_ptr<Asset> ParseAssetText(std::string_view text, const std::string& name, const std::string& label,
                                        std::string& error);

  // Pictures and sound files by content-relative path (shared: one object per path).
  std::shared_ptr<Texture> LoadTexture(const std::string& path, std::string& error);
  std::shared_ptr<AudioClip> LoadClip(const std::string& path, std::string& error);

  // Files given in memory instead of on disk (tests): they take precedence over the folder's.
  void AddTemplateText(const std::string& name, std::string text);
  void AddAssetText(const std::string& name, std::string text);

  std::vector<std::string> SceneNames() const;
  std::vector<std::string> TemplateNames() const;
  std::vector<std::string> AssetNames() const;

 private:
  friend class FileContext;
  struct Plan;
  struct PlanNode;
  struct CachedJson;

  bool ParseFile(const std::filesystem::path& path, const std::string& label, Json& out, std::string& error) const;
  static bool ParseText(std::string_view text, const std::string& label, Json& out, std::string& error);
  bool PlanScene(const Json& doc, const std::string& label, Engine* engine, Plan& plan, std::string& error);
  bool PlanTemplate(const std::string& name, Engine* engine, Plan& plan, std::vector<std::string>& embedChain,
                    std::unique_ptr<PlanNode>& top, std::string& error);
  const Json* TemplateJson(const std::string& name, std::string& label, std::string& error);
  void Build(Engine& engine, Plan& plan, SceneObject* parent);
  std::shared_ptr<Asset> LoadAssetInternal(const std::string& name, std::string& error, bool& inOtherFile);
  bool ContentPath(const std::string& relative, std::filesystem::path& out, std::string& error) const;
  void IndexAssets();

  const TypeRegistry& registry_;
  std::filesystem::path content_;
  std::map<std::string, std::vector<std::filesystem::path>> assetFiles_;  // by stem
  std::map<std::string, std::string> assetTexts_;
  std::map<std::string, std::string> templateTexts_;
  std::map<std::string, std::shared_ptr<Asset>> assets_;
  std::set<std::string> assetsLoading_;
  std::map<std::string, std::unique_ptr<CachedJson>> templates_;
  std::map<std::string, std::string> templateChecks_;  // name -> "" when good, else the error
  std::set<std::string> templatesChecking_;
  std::set<std::string> templateFailuresLogged_;
  std::map<std::string, std::shared_ptr<Texture>> textures_;
  std::map<std::string, std::shared_ptr<AudioClip>> clips_;
};

}  // namespace bb
