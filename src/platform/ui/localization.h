#pragma once
// The localization table: texts by key and language, read from content/texts/localization.json:
//
//   {"languages": ["Polish", "English"],
//    "keys": {"ACHIEVEMENT_FOX": {"Polish": "…", "English": "…"}, …}}
//
// The current language starts as the first listed one. Translate gives the key's text in the
// current language; a key that is missing, or has no text in the current language, or a current
// language the table does not list, gives the key itself and writes a warning once (per key and
// language). A damaged file is reported with its name and the place inside it and leaves the
// table empty. The file is read on first use.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/event.h"

namespace bb {

class Localization : public EngineService {
 public:
  static constexpr const char* kFile = "texts/localization.json";

  // The engine's table, read from its content folder on first use.
  static Localization& Of(Engine& engine);

  std::string Translate(const std::string& key);
  bool HasKey(const std::string& key) const { return texts_.count(key) > 0; }
  const std::string& CurrentLanguage() const { return language_; }
  // Any name is taken; one the table does not list is warned about once.
  void SetLanguage(const std::string& language);
  const std::vector<std::string>& Languages() const { return languages_; }
  Event<std::string> languageChanged;

  // Replaces the table; false (logged, table left empty) when the text is not a valid table.
  bool LoadFile(const std::filesystem::path& path);
  bool LoadText(std::string_view json, const std::string& sourceName);
  bool loaded() const { return loaded_; }

 private:
  void Clear();
  std::vector<std::string> languages_;
  std::map<std::string, std::map<std::string, std::string>> texts_;  // key -> language -> text
  std::string language_;
  bool languageChosen_ = false;
  bool loaded_ = false;
  std::set<std::string> warned_;
};

}  // namespace bb
