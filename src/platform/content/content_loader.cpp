/*
 * Turns JSON scenes, templates and data assets into live engine objects in two phases. First a
 * FileContext reads the document into a Plan: a tree of PlanNodes with their components already
 * created and filled, while references and listeners are only collected. Its Finish then resolves
 * those by path inside the same file. Only a plan that succeeded completely reaches Build, which
 * creates the objects, fills object references and runs the binds, so a bad file changes nothing
 * in the engine. Checks run the same planning with a null engine and drop the plan. Parsed
 * templates, assets, textures and clips are cached in the loader and shared by later loads.
 */
#include "platform/content/content_loader.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/engine/log.h"
#include "platform/engine/templates.h"
#include "platform/media/audio_clip.h"
#include "platform/media/picture_file.h"
#include "platform/media/texture.h"

namespace bb {

namespace fs = std::filesystem;

// Deeper trees than this are refused rather than risking the stack.
constexpr int kMaxDepth = 200;

// One object as planned, before the engine knows of it. Nodes and components sit behind unique_ptr
// because pending references keep raw pointers to them, and those must stay valid while the
// surrounding vectors grow or a node moves to its parent.
struct ContentLoader::PlanNode {
  std::string name;
  bool active = true;
  // Accepted as true only on a root of a scene; PlanObject rejects it elsewhere, and Build looks
  // at it on the roots alone.
  bool survives = false;
  Vector3 position{0, 0, 0};
  Quaternion rotation{1, 0, 0, 0};
  Vector3 scale{1, 1, 1};
  struct Part {
    // The type the file asked for. ResolveListener looks up methods on this type, even when the
    // listener names the component by another type it also matches.
    const TypeInfo* type = nullptr;
    // Created and filled during planning. Build moves it into the object, so it is empty
    // afterwards and a plan can be built only once.
    std::unique_ptr<Component> component;
    bool enabled = true;
  };
  std::vector<Part> components;
  std::vector<std::unique_ptr<PlanNode>> children;
  // Null until Build creates the object. Object references and binds read it, so they must run
  // after the whole tree is built.
  SceneObject* built = nullptr;
};

// What a load builds: the objects, and what can only be set once they exist.
struct ContentLoader::Plan {
  // Owns every node that the two lists below point to, so the plan must outlive its own Build.
  std::vector<std::unique_ptr<PlanNode>> roots;
  // Each slot lies in a planned component or in a listener's constant argument. It is filled late
  // because the object it names does not exist while the file is read.
  std::vector<std::pair<Ref<SceneObject>*, PlanNode*>> objectRefs;
  // Run last by Build, one per listener, when every node has its object and the engine is known.
  std::vector<std::function<void(Engine&)>> binds;
};

// The outcome of parsing one template: a non-empty error means the document is not usable. Entries
// are held by pointer, so a document handed out by TemplateJson stays in place when more templates
// are cached during nested planning.
struct ContentLoader::CachedJson {
  Json doc;
  std::string label;
  std::string error;
};

namespace {

// Gives the name used in error messages. The basic types are tested first, then registered types
// and enums; for anything else the result is the language's own type name, which differs between
// compilers.
std::string TypeText(const TypeRegistry& r, std::type_index t) {
  if (t == typeid(std::string)) return "string";
  if (t == typeid(int)) return "int";
  if (t == typeid(float)) return "float";
  if (t == typeid(double)) return "double";
  if (t == typeid(bool)) return "bool";
  if (t == typeid(Ref<SceneObject>)) return "SceneObject";
  if (const TypeInfo* info = r.Find(t)) return info->name;
  if (const EnumInfo* info = r.FindEnum(t)) return info->name;
  return t.name();
}

// Formats a parameter list, for example "(int, string)", or "()" when there are no parameters.
std::string TypesText(const TypeRegistry& r, const std::vector<std::type_index>& types) {
  std::string out = "(";
  for (size_t i = 0; i < types.size(); ++i) out += (i ? ", " : "") + TypeText(r, types[i]);
  return out + ")";
}

// Binary mode keeps the bytes as they are on disk, so the positions reported by ParseText match
// the file. The flag tells only whether the file opened; an empty file gives ok and an empty
// string.
std::string ReadWholeFile(const fs::path& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  if (!ok) return {};
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Stops at the first key outside the list, so a misspelt key is an error instead of being ignored.
// Callers make sure that the value is an object first.
bool CheckKeys(ReadContext& ctx, const Json& j, std::initializer_list<const char*> allowed) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return it.key() == a; })) {
      std::string list;
      for (const char* a : allowed) list += std::string(list.empty() ? "" : ", ") + a;
      // Must stay alive until Fail has run, so that the error points at the offending key and not
      // at the object around it.
      auto at = ctx.At(it.key());
      return ctx.Fail("unknown key '" + it.key() + "' (expected " + list + ")");
    }
  }
  return true;
}

}  // namespace

// Reads one file (a scene, a template or an asset): values, references within the file's scope,
// and the files it reaches.
class FileContext : public ReadContext {
 public:
  using PlanNode = ContentLoader::PlanNode;
  using Plan = ContentLoader::Plan;

  // The null arguments choose the mode. Without an engine the content is only checked; without a
  // plan the file is a data asset, which may not refer to objects or components or bind listeners.
  FileContext(ContentLoader& loader, std::string label, Engine* engine, Plan* plan, std::vector<std::string>* chain)
      : ReadContext(loader.registry()), loader_(loader), label_(std::move(label)), engine_(engine), plan_(plan),
        chain_(chain) {}

  // A foreign error already starts with the label of the file it came from, so this file's label
  // is not put in front of it.
  std::string FullError() const { return foreign_.empty() ? label_ + ": " + error() : foreign_; }
  // An error found in another file, reported as that file reported it.
  bool FailForeign(const std::string& full) {
    // The first error wins. Fail is still called so that failed() becomes true and reading stops;
    // its placeholder text is not shown, because FullError prefers the foreign message.
    if (!failed()) {
      foreign_ = full;
      Fail("(in another file)");
    }
    return false;
  }

  // Filled by the callers between planning and Finish: all roots for a scene, the single top
  // object for a template.
  std::vector<PlanNode*> scope;  // the objects paths start from

  // --- objects -----------------------------------------------------------------------------------

  bool PlanObject(const Json& j, std::unique_ptr<PlanNode>& out, bool sceneRoot, int depth) {
    // The root has depth 0 and each level of children adds 1, so depth 200 is still accepted and
    // 201 is refused.
    if (depth > kMaxDepth) return Fail("objects are nested too deeply");
    if (!j.is_object()) return Expected("an object {\"name\", \"components\", \"children\"}", j);
    // Tested before the key check because an embedded template allows a different set of keys,
    // with no components or children of its own.
    if (j.contains("template")) return PlanEmbed(j, out);
    if (!CheckKeys(*this, j, {"name", "active", "survives", "position", "rotation", "scale", "components", "children"}))
      return false;
    auto node = std::make_unique<PlanNode>();
    if (!j.contains("name")) return Fail("an object needs a \"name\"");
    {
      auto at = At("name");
      if (!CodecOf<std::string>().Read(*this, j["name"], &node->name)) return false;
    }
    if (!ReadPlacement(j, *node)) return false;
    if (j.contains("survives")) {
      auto at = At("survives");
      if (!CodecOf<bool>().Read(*this, j["survives"], &node->survives)) return false;
      // Templates are planned with sceneRoot false, so their top object cannot ask for this
      // either. Writing false is accepted anywhere.
      if (node->survives && !sceneRoot) return Fail("only a root object of a scene can survive scene changes");
    }
    if (j.contains("components")) {
      auto at = At("components");
      const Json& list = j["components"];
      if (!list.is_array()) return Expected("a list of components", list);
      for (size_t i = 0; i < list.size(); ++i) {
        auto ati = At(i);
        if (!PlanComponent(list[i], *node)) return false;
      }
    }
    if (j.contains("children")) {
      auto at = At("children");
      const Json& list = j["children"];
      if (!list.is_array()) return Expected("a list of objects", list);
      for (size_t i = 0; i < list.size(); ++i) {
        auto ati = At(i);
        std::unique_ptr<PlanNode> child;
        if (!PlanObject(list[i], child, false, depth + 1)) return false;
        node->children.push_back(std::move(child));
      }
    }
    // Handed over only when everything below it was read, so a failed call leaves the caller's
    // pointer as it was.
    out = std::move(node);
    return true;
  }

  // Absent keys leave the node's values alone. PlanEmbed depends on this: an embed that gives only
  // "position" keeps the rotation, scale and active flag that the template set.
  bool ReadPlacement(const Json& j, PlanNode& node) {
    if (j.contains("active")) {
      auto at = At("active");
      if (!CodecOf<bool>().Read(*this, j["active"], &node.active)) return false;
    }
    if (j.contains("position")) {
      auto at = At("position");
      if (!CodecOf<Vector3>().Read(*this, j["position"], &node.position)) return false;
    }
    if (j.contains("rotation")) {
      auto at = At("rotation");
      if (!CodecOf<Quaternion>().Read(*this, j["rotation"], &node.rotation)) return false;
    }
    if (j.contains("scale")) {
      auto at = At("scale");
      if (!CodecOf<Vector3>().Read(*this, j["scale"], &node.scale)) return false;
    }
    return true;
  }

  // Plans the named template in place of this object, then lays the embed's own name and placement
  // over the template's top object.
  bool PlanEmbed(const Json& j, std::unique_ptr<PlanNode>& out) {
    if (!CheckKeys(*this, j, {"template", "name", "active", "position", "rotation", "scale"})) return false;
    std::string name;
    {
      auto at = At("template");
      if (!CodecOf<std::string>().Read(*this, j["template"], &name)) return false;
      std::string error;
      std::vector<std::string> own;
      std::vector<std::string>& chain = chain_ ? *chain_ : own;
      // The chain holds the templates being planned right now, outermost first. If A embeds B and
      // B embeds A, the chain is A, B when A turns up again, and the message reads "A -> B -> A".
      // Without this test the planning would recurse without end.
      if (std::find(chain.begin(), chain.end(), name) != chain.end()) {
        std::string cycle;
        for (const auto& c : chain) cycle += c + " -> ";
        return Fail("template reference cycle: " + cycle + name);
      }
      std::string label;
      // Asked for here first so that an unknown name is reported at this file's "template" key.
      // Errors found while planning the template go through FailForeign instead and keep the
      // template's own label.
      if (!loader_.TemplateJson(name, label, error)) return Fail(error);
      if (!loader_.PlanTemplate(name, engine_, *plan_, chain, out, error)) return FailForeign(error);
    }
    if (j.contains("name")) {
      auto at = At("name");
      // The template's inner references were already resolved inside PlanTemplate, under its own
      // names, so renaming does not break them. Paths in the embedding file are resolved later and
      // must use the new name.
      if (!CodecOf<std::string>().Read(*this, j["name"], &out->name)) return false;
    }
    return ReadPlacement(j, *out);
  }

  bool PlanComponent(const Json& j, PlanNode& node) {
    if (!j.is_object()) return Expected("a component {\"type\", \"enabled\", \"fields\"}", j);
    if (!CheckKeys(*this, j, {"type", "enabled", "fields"})) return false;
    if (!j.contains("type")) return Fail("a component needs a \"type\"");
    std::string typeName;
    const TypeInfo* info = nullptr;
    {
      auto at = At("type");
      if (!CodecOf<std::string>().Read(*this, j["type"], &typeName)) return false;
      info = registry().Find(typeName);
      if (!info) return Fail("unknown component type '" + typeName + "'");
      if (info->kind != TypeKind::Component) return Fail("'" + typeName + "' is not a component type");
    }
    PlanNode::Part part;
    part.type = info;
    // The real component is made while planning, so that field values are read straight into it
    // and pending references can keep the addresses of its fields.
    part.component = info->makeComponent();
    if (j.contains("enabled")) {
      auto at = At("enabled");
      if (!CodecOf<bool>().Read(*this, j["enabled"], &part.enabled)) return false;
    }
    if (j.contains("fields")) {
      auto at = At("fields");
      // Without "fields" the component keeps the values it was created with. The conversion gives
      // ReadFields the pointer form that this type's fields are described for.
      if (!ReadFields(j["fields"], *info, info->fromComponent(part.component.get()))) return false;
    }
    node.components.push_back(std::move(part));
    return true;
  }

  // --- references ------------------------------------------------------------------------------

  bool ReadObjectRef(const Json& j, Ref<SceneObject>& slot) override {
    // Cleared first, so null in the file and a reference still waiting to be resolved both leave
    // an empty slot.
    slot.reset();
    if (j.is_null()) return true;
    if (!j.is_string()) return Expected("a path to a scene object or null", j);
    if (!plan_) return Fail("a data asset cannot refer to scene objects");
    // The place in the file is stored along with the path, because Finish runs after reading has
    // moved on and the error must still name this spot.
    objects_.push_back({&slot, j.get<std::string>(), pointer()});
    return true;
  }

  bool ReadComponentRef(const Json& j, const std::string& typeName, const std::function<bool(Component*)>& matches,
                        std::function<void(Component*)> assign) override {
    // With null the assign function is not called at all, so the field keeps what it held.
    if (j.is_null()) return true;
    if (!plan_) return Fail("a data asset cannot refer to components");
    PendingComponent p;
    p.fieldType = typeName;
    p.matches = matches;
    p.assign = std::move(assign);
    p.pointer = pointer();
    // A plain path takes the first component on that object that fits the field. The object form
    // can also name the component type, which is needed when several would fit.
    if (j.is_string()) {
      p.path = j.get<std::string>();
    } else if (j.is_object()) {
      if (!CheckKeys(*this, j, {"path", "component"})) return false;
      if (!j.contains("path") || !j["path"].is_string())
        return Expected("a reference {\"path\": \"Root/Child\", \"component\": \"" + typeName + "\"}", j);
      p.path = j["path"].get<std::string>();
      if (j.contains("component")) {
        auto at = At("component");
        if (!CodecOf<std::string>().Read(*this, j["component"], &p.component)) return false;
      }
    } else {
      return Expected("a reference to a " + typeName + " component (a path, or {\"path\", \"component\"}) or null", j);
    }
    components_.push_back(std::move(p));
    return true;
  }

  bool ReadAssetRef(const Json& j, const std::type_info& kind,
                    std::function<bool(const std::shared_ptr<Asset>&)> assign) override {
    // Null goes through assign too, so the field is really set to no asset.
    if (j.is_null()) return assign(nullptr);
    const std::string kindName = detail::TypeNameOf(registry(), kind);
    if (!j.is_string()) return Expected("the name of a " + kindName + " asset or null", j);
    const std::string name = j.get<std::string>();
    std::string error;
    bool elsewhere = false;
    // The asset is loaded at once, not queued, so assets that refer to other assets load depth
    // first. The elsewhere flag tells whether the fault lies in the other asset's file or in the
    // name written here.
    std::shared_ptr<Asset> asset = loader_.LoadAssetInternal(name, error, elsewhere);
    if (!asset) return elsewhere ? FailForeign(error) : Fail(error);
    // The loader looks assets up by name only, so the kind is checked here: assign refuses an
    // asset that does not fit the field.
    if (!assign(asset)) {
      const TypeInfo* actual = registry().Of(*asset);
      return Fail("expected a " + kindName + " asset, '" + name + "' is a " + (actual ? actual->name : "other kind"));
    }
    return true;
  }

  bool ReadTemplateRef(const Json& j, TemplateRef& slot) override {
    slot = {};
    if (j.is_null()) return true;
    if (!j.is_string()) return Expected("a template name or null", j);
    const std::string name = j.get<std::string>();
    std::string label, error;
    if (!loader_.TemplateJson(name, label, error)) {
      if (engine_ && engine_->Service<Templates>().Has(name)) {
        slot.name = name;  // made in code
        return true;
      }
      return Fail(error);
    }
    // The field stores just a name, yet the template is planned once as a trial, so a broken
    // template fails the load that mentions it and not a later spawn.
    if (!loader_.CheckTemplate(name, error)) return FailForeign(error);
    slot.name = name;
    return true;
  }

  bool ReadTexture(const Json& j, std::shared_ptr<Texture>& slot) override {
    slot.reset();
    if (j.is_null()) return true;
    if (!j.is_string()) return Expected("a picture path inside the content folder or null", j);
    std::string error;
    slot = loader_.LoadTexture(j.get<std::string>(), error);
    return slot ? true : Fail(error);
  }

  bool ReadSprite(const Json& j, std::shared_ptr<Sprite>& slot) override {
    slot.reset();
    if (j.is_null()) return true;
    std::string path;
    Rect rect;
    bool hasRect = false;
    if (j.is_string()) {
      path = j.get<std::string>();
    } else if (j.is_object()) {
      if (!CheckKeys(*this, j, {"texture", "rect"})) return false;
      if (!j.contains("texture")) return Fail("a sprite needs a \"texture\"");
      {
        auto at = At("texture");
        if (!CodecOf<std::string>().Read(*this, j["texture"], &path)) return false;
      }
      if (j.contains("rect")) {
        auto at = At("rect");
        if (!CodecOf<Rect>().Read(*this, j["rect"], &rect)) return false;
        hasRect = true;
      }
    } else {
      return Expected("a picture path, {\"texture\", \"rect\"} or null", j);
    }
    std::string error;
    std::shared_ptr<Texture> texture = loader_.LoadTexture(path, error);
    if (!texture) return Fail(error);
    // Fractions are cut off towards zero: 10.9 becomes 10. A value of 5e9 is held to 1000000000,
    // which fits an int, whose usual limit is 2147483647; converting an out-of-range float
    // directly is undefined in C++.
    if (hasRect) {
      // The sprite clips its rectangle to the picture; a value past an int must not wrap first.
      const auto pixels = [](float v) { return static_cast<int>(std::clamp(v, -1e9f, 1e9f)); };
      slot = std::make_shared<Sprite>(
          texture, PixelRect{pixels(rect.x), pixels(rect.y), pixels(rect.width), pixels(rect.height)}, texture->name());
    } else {
      slot = std::make_shared<Sprite>(Sprite::FromTexture(texture));
    }
    return true;
  }

  bool ReadAudioClip(const Json& j, std::shared_ptr<AudioClip>& slot) override {
    slot.reset();
    if (j.is_null()) return true;
    if (!j.is_string()) return Expected("a sound file path inside the content folder or null", j);
    std::string error;
    slot = loader_.LoadClip(j.get<std::string>(), error);
    return slot ? true : Fail(error);
  }

  bool ReadListeners(const Json& j, const EventSignature& signature,
                     std::function<void(BoundCall, Object*, std::string)> add) override {
    if (j.is_null()) return true;
    if (!j.is_array()) return Expected("a list of listeners", j);
    // An empty list is fine in a data asset, since there is nothing to bind.
    if (!plan_ && !j.empty()) return Fail("a data asset cannot bind listeners");
    for (size_t i = 0; i < j.size(); ++i) {
      auto at = At(i);
      if (!j[i].is_object())
        return Expected("a listener {\"target\", \"component\", \"method\", \"argument\"} or {\"operation\", \"argument\"}",
                        j[i]);
      // Kept as a copy and resolved in Finish, because the target may be an object that comes
      // later in the file and the argument's type is known only once the method is found.
      listeners_.push_back({j[i], signature, add, pointer()});
    }
    return true;
  }

  // Resolves the references collected while reading; the file's objects are all planned by now.
  bool Finish() {
    // Nothing pending is looked at after a read error, so the first error stays the one reported.
    if (failed()) return false;
    // Listeners go first because reading a constant argument can queue further component and
    // object references, which the next two loops then pick up. Looping by index instead of by
    // iterator allows the lists to grow meanwhile.
    for (size_t i = 0; i < listeners_.size(); ++i)
      if (!ResolveListener(listeners_[i])) return false;
    for (size_t i = 0; i < components_.size(); ++i)
      if (!ResolveComponent(components_[i])) return false;
    for (size_t i = 0; i < objects_.size(); ++i) {
      PlanNode* node = Resolve(objects_[i].path);
      if (!node) return FailAt(objects_[i].pointer, Dangling(objects_[i].path));
      // Only the pairing is stored; Build writes the slot once the node has its object. The plan
      // is not null here, since ReadObjectRef queues nothing without one.
      plan_->objectRefs.emplace_back(objects_[i].slot, node);
    }
    return true;
  }

 private:
  struct PendingObject {
    Ref<SceneObject>* slot;
    std::string path;
    std::string pointer;
  };
  struct PendingComponent {
    std::string path;
    std::string component;  // the type named in the file, "" when only the path is given
    std::string fieldType;
    // Tells whether a component fits the field, and is asked before assign is called.
    std::function<bool(Component*)> matches;
    std::function<void(Component*)> assign;
    std::string pointer;
  };
  struct PendingListener {
    Json binding;
    EventSignature signature;
    std::function<void(BoundCall, Object*, std::string)> add;
    std::string pointer;
  };

  static std::string Dangling(const std::string& path) {
    return "no object at '" + path + "' (a reference must name an object of this file by its path)";
  }

  // Splits at every slash and walks down by name: "Root/Child" gives "Root", sought among the
  // scope, then "Child" among its children. Among equal names the first wins, with no return to
  // try a later twin. An empty part is a name like any other, so "Root/" looks for a child with an
  // empty name. Returns null when any step finds nothing.
  PlanNode* Resolve(const std::string& path) const {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
      const size_t slash = path.find('/', start);
      parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    PlanNode* node = nullptr;
    for (PlanNode* root : scope)
      if (root->name == parts[0]) {
        node = root;
        break;
      }
    for (size_t i = 1; node && i < parts.size(); ++i) {
      PlanNode* next = nullptr;
      for (const auto& child : node->children)
        if (child->name == parts[i]) {
          next = child.get();
          break;
        }
      node = next;
    }
    return node;
  }

  // Searches the object's components in file order. It can assign during planning because the
  // component already exists, unlike a scene object, which has to wait for Build.
  bool ResolveComponent(PendingComponent& p) {
    PlanNode* node = Resolve(p.path);
    if (!node) return FailAt(p.pointer, Dangling(p.path));
    const TypeInfo* named = nullptr;
    if (!p.component.empty()) {
      named = registry().Find(p.component);
      if (!named || named->kind != TypeKind::Component)
        return FailAt(p.pointer + "/component", "unknown component type '" + p.component + "'");
    }
    for (auto& part : node->components) {
      Component* c = part.component.get();
      // A null result means that the component is not of the named type.
      if (named && !named->fromComponent(c)) continue;
      // When the file named a type, the first component of that type has to fit the field,
      // otherwise it is an error. Without a named type, unsuitable components are skipped until
      // one fits.
      if (!p.matches(c)) {
        if (named) return FailAt(p.pointer, "'" + p.path + "' has a " + p.component + ", which is not a " + p.fieldType);
        continue;
      }
      p.assign(c);
      return true;
    }
    return FailAt(p.pointer, "'" + p.path + "' has no " + (named ? p.component : p.fieldType) + " component");
  }

  // The call a listener makes: a constant argument, the event's own arguments, or none.
  bool MakeCall(const PendingListener& p, const std::string& what, const std::vector<std::type_index>& params,
                const std::vector<const ValueCodec*>& codecs, std::function<void(const void* const*)> invoke,
                BoundCall& call, std::string& description) {
    const Json& binding = p.binding;
    if (binding.contains("argument")) {
      // One constant can fill exactly one parameter. For a method with an int and a string the
      // message says that it takes "(int, string), not one argument".
      if (params.size() != 1)
        return FailAt(p.pointer + "/argument", what + " takes " + TypesText(registry(), params) + ", not one argument");
      // Storage for the constant, of the parameter's own type. The call below captures it, so the
      // value lives as long as the listener does.
      std::shared_ptr<void> holder = codecs[0]->Make();
      if (!holder) return FailAt(p.pointer + "/argument", what + " cannot take a constant argument");
      {
        // Read at the argument's own place so that errors name it.
        auto at = AtPointer(p.pointer + "/argument");
        if (!codecs[0]->Read(*this, binding["argument"], holder.get())) {
          // A codec may return false without reporting anything; this makes sure that there is a
          // message, and leaves a more precise one alone.
          if (!failed()) Expected(codecs[0]->Describe(registry()), binding["argument"]);
          return false;
        }
      }
      const Json& argument = binding["argument"];
      // The text for the listener's description: a simple value is written out, as in "Panel
      // SetActive(false)", a list or object becomes "(...)". Bytes that are not valid UTF-8 are
      // replaced, because the default handling would throw.
      description += "(" +
                     (argument.is_primitive() ? argument.dump(-1, ' ', false, Json::error_handler_t::replace)
                                              : std::string("...")) +
                     ")";
      // The event's own arguments are ignored in favour of the constant.
      call = [invoke, holder](const void* const*) {
        const void* args[1] = {holder.get()};
        invoke(args);
      };
      return true;
    }
    // A method without parameters can listen to any event, whatever the event passes.
    if (params.empty()) {
      call = [invoke](const void* const*) { invoke(nullptr); };
      return true;
    }
    // The types must be equal in number, order and kind, because the pointers are handed on
    // unconverted. An event that gives an int does not fit a method that takes a float.
    if (params != p.signature.args)
      return FailAt(p.pointer, what + " takes " + TypesText(registry(), params) + " but the event gives " +
                                   TypesText(registry(), p.signature.args) + "; give an \"argument\"");
    call = [invoke](const void* const* args) { invoke(args); };
    return true;
  }

  // Moves the pointer to `target` for a while (used for values read after the file).
  class PointerSwap {
   public:
    // Keeps a copy of the current pointer and puts it back on destruction, so swaps can nest:
    // MakeCall moves to the argument while ResolveListener holds the listener's place.
    PointerSwap(FileContext& ctx, std::string target) : ctx_(ctx), saved_(ctx.pointerRef()) {
      ctx_.pointerRef() = std::move(target);
    }
    ~PointerSwap() { ctx_.pointerRef() = saved_; }

   private:
    FileContext& ctx_;
    std::string saved_;
  };
  // The result is constructed directly in the caller's variable, as C++17 guarantees, so the
  // destructor runs once, at the end of the caller's scope. The caller must keep it in a named
  // variable or the swap ends at once.
  PointerSwap AtPointer(std::string target) { return PointerSwap(*this, std::move(target)); }

  // Handles three forms: a global operation, a method of the target object itself, and a method of
  // one of its components. Each builds a call through MakeCall and queues a bind that hands it to
  // the event.
  bool ResolveListener(const PendingListener& p) {
    const Json& binding = p.binding;
    auto at = AtPointer(p.pointer);
    if (!CheckKeys(*this, binding, {"target", "component", "method", "argument", "operation"})) return false;
    BoundCall call;
    if (binding.contains("operation")) {
      if (binding.contains("target") || binding.contains("component") || binding.contains("method"))
        return FailAt(p.pointer, "a listener has either an \"operation\" or a \"target\" with a \"method\"");
      if (!binding["operation"].is_string()) return FailAt(p.pointer + "/operation", "expected an operation name");
      const std::string name = binding["operation"].get<std::string>();
      const OperationInfo* op = registry().FindOperation(name);
      if (!op) return FailAt(p.pointer + "/operation", "unknown operation '" + name + "'");
      std::string description = name;
      // The engine may be null while planning, so the call gets a shared slot that the bind fills
      // in. Until then the call does nothing.
      auto engineSlot = std::make_shared<Engine*>(nullptr);
      if (!MakeCall(p, name, op->params, op->codecs,
                    [op, engineSlot](const void* const* args) {
                      if (*engineSlot) op->invoke(**engineSlot, args);
                    },
                    call, description))
        return false;
      // Captures copies, because the FileContext and its pending lists are gone by the time Build
      // runs the binds.
      plan_->binds.push_back([add = p.add, call, description, engineSlot](Engine& engine) {
        *engineSlot = &engine;
        add(call, nullptr, description);
      });
      return true;
    }
    if (!binding.contains("target") || !binding["target"].is_string())
      return FailAt(p.pointer, "a listener needs a \"target\" path (or an \"operation\")");
    if (!binding.contains("method") || !binding["method"].is_string())
      return FailAt(p.pointer, "a listener needs a \"method\" name");
    const std::string target = binding["target"].get<std::string>();
    const std::string method = binding["method"].get<std::string>();
    PlanNode* node = Resolve(target);
    if (!node) return FailAt(p.pointer + "/target", Dangling(target));

    if (!binding.contains("component")) {
      // The target object itself.
      std::string description = target + " " + method;
      // The same arrangement as for operations: the object does not exist yet, so the call holds a
      // shared reference that the bind fills. The reference is tested at each call, so an empty
      // one makes the call do nothing.
      auto objectSlot = std::make_shared<Ref<SceneObject>>();
      if (method == "SetActive") {
        if (!MakeCall(p, "SetActive", {typeid(bool)}, {&CodecOf<bool>()},
                      [objectSlot](const void* const* args) {
                        if (SceneObject* o = objectSlot->get()) o->SetActive(*static_cast<const bool*>(args[0]));
                      },
                      call, description))
          return false;
      } else if (method == "Destroy") {
        if (!MakeCall(p, "Destroy", {}, {},
                      [objectSlot](const void* const*) {
                        if (SceneObject* o = objectSlot->get()) o->engine().Destroy(o);
                      },
                      call, description))
          return false;
      } else {
        // Without "component" there is no type to search for the method, so any other name gets a
        // hint to add that key.
        return FailAt(p.pointer + "/method", "an object's own methods are SetActive and Destroy; for '" + method +
                                                 "' name the \"component\"");
      }
      // The node pointer may be captured because the plan still owns the node while binds run, and
      // its object has been built by then.
      plan_->binds.push_back([add = p.add, call, description, objectSlot, node](Engine&) {
        *objectSlot = Ref<SceneObject>(node->built);
        add(call, node->built, description);
      });
      return true;
    }

    if (!binding["component"].is_string()) return FailAt(p.pointer + "/component", "expected a component type name");
    const std::string componentName = binding["component"].get<std::string>();
    const TypeInfo* named = registry().Find(componentName);
    if (!named || named->kind != TypeKind::Component)
      return FailAt(p.pointer + "/component", "unknown component type '" + componentName + "'");
    Component* component = nullptr;
    const TypeInfo* actual = nullptr;
    // The first component that matches the named type is taken. Its actual type is kept as well,
    // since the method lookup below starts from that.
    for (auto& part : node->components)
      if (named->fromComponent(part.component.get())) {
        component = part.component.get();
        actual = part.type;
        break;
      }
    if (!component) return FailAt(p.pointer + "/target", "'" + target + "' has no " + componentName + " component");
    // The lookup returns the method together with the pointer to call it on. The call has to use
    // that pointer and not the component's address, as the two need not be equal.
    auto bound = registry().FindMethod(*actual, actual->fromComponent(component), method);
    if (!bound) return FailAt(p.pointer + "/method", componentName + " has no bindable method '" + method + "'");
    const MethodInfo* m = bound->method;
    void* self = bound->self;
    std::string description = target + " " + componentName + "." + method;
    if (!MakeCall(p, componentName + "." + method, m->params, m->codecs,
                  [m, self](const void* const* args) { m->invoke(self, args); }, call, description))
      return false;
    // The component was created during planning and moves into its object unchanged, so its
    // address can be captured here, before Build runs.
    plan_->binds.push_back([add = p.add, call, description, component](Engine&) { add(call, component, description); });
    return true;
  }

  ContentLoader& loader_;
  std::string label_;
  Engine* engine_;
  Plan* plan_;
  std::vector<std::string>* chain_;
  std::string foreign_;
  std::vector<PendingObject> objects_;
  std::vector<PendingComponent> components_;
  std::vector<PendingListener> listeners_;
};

// --- ContentLoader -------------------------------------------------------------------------------

ContentLoader::ContentLoader(const TypeRegistry& registry, fs::path content)
    : registry_(registry), content_(std::move(content)) {
  // The asset folder is scanned once, here; a file added to it later is not found by name.
  IndexAssets();
}

// Defined here and not in the header because the template cache owns CachedJson through
// unique_ptr, and destroying that needs the complete type.
ContentLoader::~ContentLoader() = default;

// Assets are indexed by file name without extension, whatever their subfolder: a/Sword.json and
// b/Sword.json both land under "Sword". The clash is reported only when that name is loaded.
void ContentLoader::IndexAssets() {
  std::error_code ec;
  const fs::path root = content_ / "assets";
  if (!fs::is_directory(root, ec)) return;
  // With an error code the walk simply ends at a problem instead of throwing.
  for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec) && it->path().extension() == ".json")
      assetFiles_[it->path().stem().string()].push_back(it->path());
  }
  // Directory order is unspecified; sorting makes the message about duplicate names list the same
  // paths each time.
  for (auto& [name, files] : assetFiles_) std::sort(files.begin(), files.end());
}

// Registers a maker for each template known at this moment. The makers capture this loader, so it
// must outlive their use by the engine.
void ContentLoader::Install(Engine& engine) {
  engine.SetSceneLoader(this);
  Templates& templates = engine.Service<Templates>();
  for (const auto& name : TemplateNames()) {
    templates.Register(name, [this, name](Engine& e, SceneObject* parent) -> SceneObject* {
      std::string error;
      SceneObject* top = InstantiateTemplate(e, name, parent, error);
      // Logged once per name: insert reports success only the first time, so a template spawned
      // repeatedly does not flood the log. Every failed call still returns null.
      if (!top && templateFailuresLogged_.insert(name).second) Log::Write(LogLevel::Error, error);
      return top;
    });
  }
}

bool ContentLoader::ParseText(std::string_view text, const std::string& label, Json& out, std::string& error) {
  try {
    out = Json::parse(text.begin(), text.end());
    return true;
  } catch (const Json::parse_error& e) {
    // Line and column of the byte where parsing stopped.
    size_t line = 1, column = 1;
    const size_t end = std::min<size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
    for (size_t i = 0; i < end; ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    std::string what = e.what();
    // nlohmann's text: "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..."
    const size_t colon = what.find(": ");
    // Cuts the library's prefix, which carries its own position, and keeps the text from "syntax
    // error" on. If the separator is not there, the whole text stays.
    if (colon != std::string::npos) what = what.substr(colon + 2);
    error = label + ": line " + std::to_string(line) + ", column " + std::to_string(column) + ": not valid JSON (" +
            what + ")";
  } catch (const std::exception& e) {
    error = label + ": not valid JSON (" + e.what() + ")";
  }
  return false;
}

bool ContentLoader::ParseFile(const fs::path& path, const std::string& label, Json& out, std::string& error) const {
  bool ok = false;
  const std::string text = ReadWholeFile(path, ok);
  if (!ok) {
    error = label + ": the file cannot be read";
    return false;
  }
  return ParseText(text, label, out, error);
}

bool ContentLoader::PlanScene(const Json& doc, const std::string& label, Engine* engine, Plan& plan,
                              std::string& error) {
  std::vector<std::string> chain;
  FileContext ctx(*this, label, engine, &plan, &chain);
  bool ok = true;
  if (!doc.is_object()) {
    ok = ctx.Expected("a scene {\"objects\": [...]}", doc);
  } else if (!CheckKeys(ctx, doc, {"objects"})) {
    ok = false;
  } else if (!doc.contains("objects") || !doc["objects"].is_array()) {
    auto at = ctx.At("objects");
    // A missing key is passed on as null, so that both cases can share one message.
    ok = ctx.Expected("a list of objects", doc.contains("objects") ? doc["objects"] : Json());
  } else {
    auto at = ctx.At("objects");
    const Json& list = doc["objects"];
    // Stops at the first object that fails; its error is the one reported.
    for (size_t i = 0; ok && i < list.size(); ++i) {
      auto ati = ctx.At(i);
      std::unique_ptr<PlanNode> node;
      ok = ctx.PlanObject(list[i], node, true, 0);
      if (ok) plan.roots.push_back(std::move(node));
    }
  }
  if (ok) {
    // The scope is filled only after all roots are planned, so an object can refer to one that
    // comes later in the list.
    for (auto& r : plan.roots) ctx.scope.push_back(r.get());
    ok = ctx.Finish();
  }
  if (!ok) error = ctx.FullError();
  return ok;
}

// Returns the parsed template, reading it on first use. The pointer belongs to the cache and
// becomes invalid when AddTemplateText replaces that name.
const Json* ContentLoader::TemplateJson(const std::string& name, std::string& label, std::string& error) {
  auto it = templates_.find(name);
  if (it == templates_.end()) {
    auto cached = std::make_unique<CachedJson>();
    auto text = templateTexts_.find(name);
    const fs::path path = content_ / "templates" / (name + ".json");
    cached->label = text != templateTexts_.end() ? "templates/" + name + ".json" : path.string();
    std::error_code ec;
    // A text added in code takes precedence over a file of the same name.
    if (text != templateTexts_.end()) {
      // The result is not tested here because the error is stored in the cache entry and examined
      // below. Thus a template with a syntax error is parsed once and reports the same error each
      // time.
      ParseText(text->second, cached->label, cached->doc, cached->error);
    } else if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
               !fs::is_regular_file(path, ec)) {
      cached->error = "no template named '" + name + "'";
      // A missing template may appear later (tests add texts), so it is not cached.
      error = cached->error;
      return nullptr;
    } else {
      ParseFile(path, cached->label, cached->doc, cached->error);
    }
    it = templates_.emplace(name, std::move(cached)).first;
  }
  label = it->second->label;
  if (!it->second->error.empty()) {
    error = it->second->error;
    return nullptr;
  }
  return &it->second->doc;
}

bool ContentLoader::PlanTemplate(const std::string& name, Engine* engine, Plan& plan, std::vector<std::string>& chain,
                                 std::unique_ptr<PlanNode>& top, std::string& error) {
  std::string label;
  const Json* doc = TemplateJson(name, label, error);
  if (!doc) return false;
  // Pushed before planning so that embeds further down see this template as in progress, and
  // popped on success and failure alike, since siblings share the same chain.
  chain.push_back(name);
  FileContext ctx(*this, label, engine, &plan, &chain);
  bool ok = ctx.PlanObject(*doc, top, false, 0);
  if (ok) {
    // Only the template's own top object is in scope, so its references cannot reach into the file
    // that embeds it.
    ctx.scope.push_back(top.get());
    ok = ctx.Finish();
  }
  chain.pop_back();
  if (!ok) error = ctx.FullError();
  return ok;
}

bool ContentLoader::CheckTemplate(const std::string& name, std::string& error) {
  // Verdicts are remembered per name; an empty text means that the template passed.
  if (auto it = templateChecks_.find(name); it != templateChecks_.end()) {
    error = it->second;
    return error.empty();
  }
  // A template that refers to itself (or to one that refers back) through a field is fine: only
  // embedding makes a cycle.
  if (templatesChecking_.count(name)) return true;
  // Marks the check as running while PlanTemplate may come back here through template fields. It
  // has to be removed afterwards whatever the outcome, or later lookups would take the unfinished
  // mark for a pass.
  templatesChecking_.insert(name);
  Plan plan;
  std::vector<std::string> chain;
  std::unique_ptr<PlanNode> top;
  // Planned without an engine; the plan is thrown away on return, so no scene object is made.
  const bool ok = PlanTemplate(name, nullptr, plan, chain, top, error);
  templatesChecking_.erase(name);
  templateChecks_[name] = ok ? std::string() : error;
  return ok;
}

// Turns a finished plan into objects, parents before children. It has no way to report failure:
// everything that can be wrong in a file must have been caught in planning.
void ContentLoader::Build(Engine& engine, Plan& plan, SceneObject* parent) {
  std::function<void(PlanNode&, SceneObject*)> build = [&](PlanNode& node, SceneObject* under) {
    SceneObject* o = engine.CreateObject(node.name, under);
    o->SetLocalPosition(node.position);
    o->SetLocalRotation(node.rotation);
    o->SetLocalScale(node.scale);
    for (auto& part : node.components) {
      // Ownership passes to the object. Queued slots and listeners already point at this very
      // instance, so it must not be replaced by a copy.
      Component* c = o->AddComponent(std::move(part.component));
      if (!part.enabled) c->SetEnabled(false);
    }
    if (!node.active) o->SetActive(false);
    node.built = o;
    for (auto& child : node.children) build(*child, o);
  };
  for (auto& root : plan.roots) build(*root, parent);
  for (auto& root : plan.roots)
    if (root->survives && root->built) root->built->MarkSurvivesSceneChange();
  // Waits until all roots are built, because a path may lead to an object created later than the
  // one that refers to it.
  for (auto& [slot, node] : plan.objectRefs) *slot = Ref<SceneObject>(node->built);
  // Comes after the references, so a constant argument that refers to an object is filled before
  // any listener is added.
  for (auto& bind : plan.binds) bind(engine);
}

// Parsing and planning are finished before ReplaceScene is called, so on any error the current
// scene stays as it is.
bool ContentLoader::LoadScene(Engine& engine, const std::string& name, std::string& error) {
  const fs::path path = content_ / "scenes" / (name + ".json");
  std::error_code ec;
  if (name.empty() || name.find('/') != std::string::npos || !fs::is_regular_file(path, ec)) {
    error = "No scene named '" + name + "' (" + path.string() + " does not exist)";
    return false;
  }
  Json doc;
  if (!ParseFile(path, path.string(), doc, error)) return false;
  Plan plan;
  if (!PlanScene(doc, path.string(), &engine, plan, error)) return false;
  // The callback refers to the local plan, so it must run before ReplaceScene returns.
  engine.ReplaceScene(name, [&] { Build(engine, plan, nullptr); });
  return true;
}

bool ContentLoader::LoadSceneText(Engine& engine, const std::string& name, std::string_view text,
                                  const std::string& label, std::string& error) {
  Json doc;
  if (!ParseText(text, label, doc, error)) return false;
  Plan plan;
  if (!PlanScene(doc, label, &engine, plan, error)) return false;
  engine.ReplaceScene(name, [&] { Build(engine, plan, nullptr); });
  return true;
}

// Takes the same path as LoadScene up to the plan, then stops: no engine is involved and the
// current scene is not touched.
bool ContentLoader::CheckScene(const std::string& name, std::string& error) {
  const fs::path path = content_ / "scenes" / (name + ".json");
  Json doc;
  if (!ParseFile(path, path.string(), doc, error)) return false;
  Plan plan;
  return PlanScene(doc, path.string(), nullptr, plan, error);
}

bool ContentLoader::CheckSceneText(std::string_view text, const std::string& label, std::string& error) {
  Json doc;
  if (!ParseText(text, label, doc, error)) return false;
  Plan plan;
  return PlanScene(doc, label, nullptr, plan, error);
}

// Plans the template afresh for each instance, since Build empties a plan of its components; only
// the parsed JSON is reused. Returns null with the error set if planning fails, before anything is
// created.
SceneObject* ContentLoader::InstantiateTemplate(Engine& engine, const std::string& name, SceneObject* parent,
                                                std::string& error) {
  Plan plan;
  std::vector<std::string> chain;
  std::unique_ptr<PlanNode> top;
  if (!PlanTemplate(name, &engine, plan, chain, top, error)) return nullptr;
  // Build works on the plan's roots, so the top object is moved there after its references have
  // been resolved; the move does not change the node's address.
  plan.roots.push_back(std::move(top));
  engine.BeginBuild();
  Build(engine, plan, parent);
  engine.EndBuild();
  // Read from the plan, which still owns the node at this point.
  return plan.roots.front()->built;
}

std::shared_ptr<Asset> ContentLoader::LoadAsset(const std::string& name, std::string& error) {
  bool elsewhere = false;
  return LoadAssetInternal(name, error, elsewhere);
}

std::shared_ptr<Asset> ContentLoader::LoadAssetInternal(const std::string& name, std::string& error, bool& elsewhere) {
  elsewhere = false;
  // Assets are shared: every reference to a name gets the same instance, until AddAssetText drops
  // it from the cache.
  if (auto it = assets_.find(name); it != assets_.end()) return it->second;
  // References between assets are followed while loading, so if A refers to B and B back to A, A
  // is still in this set when it is asked for again. Unlike template fields, such a loop could not
  // finish loading and is an error.
  if (assetsLoading_.count(name)) {
    error = "the data asset '" + name + "' refers back to itself (asset reference cycle)";
    return nullptr;
  }
  std::string text, label;
  // An added text is used before any file, and also settles a name that several files share.
  if (auto t = assetTexts_.find(name); t != assetTexts_.end()) {
    text = t->second;
    label = "assets/" + name + ".json";
  } else {
    auto f = assetFiles_.find(name);
    if (f == assetFiles_.end()) {
      error = "no data asset named '" + name + "' (no assets/**/" + name + ".json)";
      return nullptr;
    }
    if (f->second.size() > 1) {
      error = "two data assets are named '" + name + "': " + f->second[0].string() + " and " + f->second[1].string();
      return nullptr;
    }
    label = f->second[0].string();
    bool ok = false;
    text = ReadWholeFile(f->second[0], ok);
    if (!ok) {
      // The message already carries the other file's label, so the caller should pass it on as it
      // is.
      elsewhere = true;
      error = label + ": the file cannot be read";
      return nullptr;
    }
  }
  assetsLoading_.insert(name);
  std::shared_ptr<Asset> asset = ParseAssetText(text, name, label, error);
  // Removed on failure too, or the next attempt would be mistaken for a cycle.
  assetsLoading_.erase(name);
  if (!asset) {
    elsewhere = true;
    return nullptr;
  }
  // Only successful loads are kept; a failed asset is read and parsed again on the next request.
  assets_[name] = asset;
  return asset;
}

std::shared_ptr<Asset> ContentLoader::ParseAssetText(std::string_view text, const std::string& name,
                                                     const std::string& label, std::string& error) {
  Json doc;
  if (!ParseText(text, label, doc, error)) return nullptr;
  // With no engine, plan or chain, the context refuses non-null object and component references
  // and non-empty listener lists. For that reason Finish need not be called.
  FileContext ctx(*this, label, nullptr, nullptr, nullptr);
  if (!doc.is_object()) {
    ctx.Expected("a data asset {\"type\", \"fields\"}", doc);
    error = ctx.FullError();
    return nullptr;
  }
  if (!CheckKeys(ctx, doc, {"type", "fields"})) {
    error = ctx.FullError();
    return nullptr;
  }
  std::string kind;
  {
    auto at = ctx.At("type");
    if (!doc.contains("type")) {
      ctx.Fail("a data asset needs a \"type\"");
    } else if (CodecOf<std::string>().Read(ctx, doc["type"], &kind)) {
      const TypeInfo* info = registry_.Find(kind);
      if (!info || info->kind != TypeKind::Asset) ctx.Fail("unknown data asset kind '" + kind + "'");
    }
  }
  if (ctx.failed()) {
    error = ctx.FullError();
    return nullptr;
  }
  const TypeInfo* info = registry_.Find(kind);
  std::shared_ptr<Asset> asset = info->makeAsset();
  asset->name = name;
  {
    auto at = ctx.At("fields");
    // Has to be set before the fields are read. Component fields are read without this setting.
    ctx.RequireEveryField(true);
    if (!doc.contains("fields")) ctx.Fail("a data asset needs its \"fields\"");
    else ctx.ReadFields(doc["fields"], *info, info->fromAsset(asset.get()));
  }
  if (ctx.failed()) {
    error = ctx.FullError();
    return nullptr;
  }
  return asset;
}

// Dropping the parsed document and the check verdict for this name makes the next use read the new
// text. Makers are not added here: Install registers the names known when it runs.
void ContentLoader::AddTemplateText(const std::string& name, std::string text) {
  templateTexts_[name] = std::move(text);
  templates_.erase(name);
  templateChecks_.erase(name);
}

void ContentLoader::AddAssetText(const std::string& name, std::string text) {
  assetTexts_[name] = std::move(text);
  // Holders of the old asset keep it alive through their shared pointer; only later loads see the
  // new text.
  assets_.erase(name);
}

std::vector<std::string> ContentLoader::SceneNames() const {
  std::vector<std::string> out;
  std::error_code ec;
  // A missing folder sets the error code, so the loop is not entered and the list stays empty.
  for (auto it = fs::directory_iterator(content_ / "scenes", ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    if (it->path().extension() == ".json") out.push_back(it->path().stem().string());
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> ContentLoader::TemplateNames() const {
  // The set merges names from texts and files, drops duplicates and gives them in sorted order.
  std::set<std::string> names;
  for (const auto& [n, t] : templateTexts_) names.insert(n);
  std::error_code ec;
  for (auto it = fs::directory_iterator(content_ / "templates", ec); !ec && it != fs::directory_iterator();
       it.increment(ec))
    if (it->path().extension() == ".json") names.insert(it->path().stem().string());
  return {names.begin(), names.end()};
}

std::vector<std::string> ContentLoader::AssetNames() const {
  std::set<std::string> names;
  for (const auto& [n, t] : assetTexts_) names.insert(n);
  // Taken from the index built at construction, so a name shared by several files is listed once
  // although loading it from those files fails.
  for (const auto& [n, files] : assetFiles_) names.insert(n);
  return {names.begin(), names.end()};
}

// Judges the path by its text alone: empty, absolute or with a ".." part is refused, so even
// "a/../b.png" fails although it would end up inside the folder. A name that merely contains dots,
// such as "..b", passes.
bool ContentLoader::ContentPath(const std::string& relative, fs::path& out, std::string& error) const {
  const fs::path rel(relative);
  if (relative.empty() || rel.is_absolute() ||
      std::any_of(rel.begin(), rel.end(), [](const fs::path& part) { return part == ".."; })) {
    error = "expected a path inside the content folder, found \"" + relative + "\"";
    return false;
  }
  out = content_ / rel;
  return true;
}

std::shared_ptr<Texture> ContentLoader::LoadTexture(const std::string& path, std::string& error) {
  // The key is the path exactly as written, so two spellings of one file are loaded separately.
  // Only paths that passed the checks below get into the cache, which is why it can be asked
  // first.
  if (auto it = textures_.find(path); it != textures_.end()) return it->second;
  fs::path file;
  if (!ContentPath(path, file, error)) return nullptr;
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    error = "no picture at '" + path + "' in the content folder";
    return nullptr;
  }
  PictureResult result = LoadPicture(file);
  if (!result.ok()) {
    error = "the picture '" + path + "' cannot be used: " + result.error;
    return nullptr;
  }
  // Failures are not stored, so a picture that was missing or broken is tried again on the next
  // request.
  textures_[path] = result.texture;
  return result.texture;
}

// Works as LoadTexture does, with its own cache: one clip per path as written, shared by all
// fields that name it.
std::shared_ptr<AudioClip> ContentLoader::LoadClip(const std::string& path, std::string& error) {
  if (auto it = clips_.find(path); it != clips_.end()) return it->second;
  fs::path file;
  if (!ContentPath(path, file, error)) return nullptr;
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    error = "no sound file at '" + path + "' in the content folder";
    return nullptr;
  }
  AudioClipResult result = LoadAudioClip(file);
  if (!result.ok()) {
    error = "the sound file '" + path + "' cannot be used: " + result.error;
    return nullptr;
  }
  clips_[path] = result.clip;
  return result.clip;
}

}  // namespace bb
