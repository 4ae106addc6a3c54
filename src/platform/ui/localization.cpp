/*
 * Loads a table of texts from JSON and looks up a key's text in the current language. Of triggers
 * one load of the default file; LoadFile reads the bytes and passes them to LoadText, which checks
 * the document and replaces the table. Translate and SetLanguage work on that table and share one
 * set of warnings already given, so a repeated miss is logged once.
 */
#include "platform/ui/localization.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine/log.h"

namespace bb {

namespace {
// One step of a JSON pointer ("~" and "/" escaped), for error messages.
std::string EscapePointer(const std::string& step) {
  std::string out;
  // Works on single characters, so the "~" of an added escape is not escaped again: "a/b~c"
  // becomes "a~1b~0c".
  for (char c : step) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}
}  // namespace

Localization& Localization::Of(Engine& engine) {
  Localization& l = engine.Service<Localization>();
  if (!l.loaded_) {
    l.loaded_ = true;  // one attempt, even when the file is missing or damaged
    const auto path = engine.folders().content / kFile;
    std::error_code ec;
    // The error code overload does not throw; a failed check counts as a missing file. With an
    // empty content folder the path would be relative to the working directory, so that case is
    // ruled out first.
    if (engine.folders().content.empty() || !std::filesystem::exists(path, ec)) {
      Log::Warning("Localization: no table at {0}; keys are shown as they are", path.string());
    } else {
      l.LoadFile(path);
    }
  }
  return l;
}

// Keeps the language, whether it was chosen, and the warnings given, so a choice made through
// SetLanguage outlives a reload.
void Localization::Clear() {
  languages_.clear();
  texts_.clear();
}

bool Localization::LoadFile(const std::filesystem::path& path) {
  loaded_ = true;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Clear();
    Log::Error("Localization: cannot read {0}", path.string());
    return false;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  return LoadText(buffer.str(), path.string());
}

bool Localization::LoadText(std::string_view json, const std::string& sourceName) {
  loaded_ = true;
  Clear();
  auto fail = [&](const std::string& where, const std::string& what) {
    Clear();
    Log::Error("Localization: {0} at {1}: {2}", sourceName, where.empty() ? "/" : where, what);
    return false;
  };
  // With exceptions off, broken input gives a discarded value instead of a throw.
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded()) return fail("", "not valid JSON");
  if (!doc.is_object()) return fail("", "expected an object with \"languages\" and \"keys\"");
  std::vector<std::string> languages;
  if (doc.contains("languages")) {
    const auto& list = doc["languages"];
    if (!list.is_array()) return fail("/languages", "expected an array of language names");
    for (size_t i = 0; i < list.size(); ++i) {
      if (!list[i].is_string()) return fail("/languages/" + std::to_string(i), "expected a string");
      languages.push_back(list[i].get<std::string>());
    }
  }
  std::map<std::string, std::map<std::string, std::string>> texts;
  if (doc.contains("keys")) {
    const auto& keys = doc["keys"];
    if (!keys.is_object()) return fail("/keys", "expected an object of keys");
    for (const auto& [key, perLanguage] : keys.items()) {
      const std::string where = "/keys/" + EscapePointer(key);
      if (!perLanguage.is_object()) return fail(where, "expected an object of texts by language");
      for (const auto& [language, text] : perLanguage.items()) {
        if (!text.is_string())
          return fail(where + "/" + EscapePointer(language), "expected a string");
        texts[key][language] = text.get<std::string>();
      }
    }
  }
  // Reached only once the whole document has passed, so a bad entry late in the file leaves no
  // partial table.
  languages_ = std::move(languages);
  texts_ = std::move(texts);
  // This changes the language without invoking languageChanged.
  if (!languageChosen_) language_ = languages_.empty() ? std::string() : languages_.front();
  return true;
}

void Localization::SetLanguage(const std::string& language) {
  languageChosen_ = true;
  if (std::find(languages_.begin(), languages_.end(), language) == languages_.end() &&
      warned_.insert("language\n" + language).second)
    Log::Warning("Localization: no language \"{0}\" in the table", language);
  const bool changed = language != language_;
  language_ = language;
  // Invoked after language_ is set, so a listener that calls Translate gets the new language.
  if (changed) languageChanged.Invoke(language_);
}

std::string Localization::Translate(const std::string& key) {
  auto it = texts_.find(key);
  if (it == texts_.end()) {
    if (warned_.insert("key\n" + key).second) Log::Warning("Localization: no key \"{0}\"", key);
    return key;
  }
  auto text = it->second.find(language_);
  if (text == it->second.end()) {
    if (warned_.insert("text\n" + key + "\n" + language_).second)
      Log::Warning("Localization: key \"{0}\" has no text in \"{1}\"", key, language_);
    return key;
  }
  return text->second;
}

}  // namespace bb
