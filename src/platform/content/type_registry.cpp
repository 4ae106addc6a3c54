/*
 * Moves values between JSON and C++ objects by means of type descriptions registered at run time.
 * Types, enums, probes and start hooks are added first; reading then walks a JSON object key by
 * key, finds the field in the type or its bases, and lets the field's codec fill the memory.
 * Codecs call back into the detail helpers and ReadContext, which recurse for nested records. One
 * ReadContext carries the current JSON pointer and the first error through the whole read. Writing
 * takes the same route backwards, and PrepareEngine hands the registered hooks, probes and startup
 * operations to an engine.
 */
#include "platform/content/type_registry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

#include "platform/engine/engine.h"
#include "platform/engine/probes.h"
#include "platform/media/audio_clip.h"
#include "platform/media/texture.h"

namespace bb {

namespace {

// JSON pointer escaping: "~" -> "~0", "/" -> "~1".
std::string EscapeToken(std::string_view token) {
  // Works in one pass, so the "~" it adds is not escaped again: "a/b~c" becomes "a~1b~0c".
  std::string out;
  for (char c : token) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

// Limits quoted file content in messages to 40 bytes: 37 of the text plus three dots.
std::string Shorten(std::string text) {
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return text;
}

}  // namespace

// --- ReadContext ---------------------------------------------------------------------------------

ReadContext::Scope::Scope(ReadContext& ctx, std::string_view token) : ctx_(ctx), length_(ctx.pointer_.size()) {
  // The length before this step was saved in the initializer list. Scopes must therefore end in
  // the reverse order of their creation, which nested local variables do by themselves.
  ctx_.pointer_ += '/';
  ctx_.pointer_ += EscapeToken(token);
}

ReadContext::Scope::~Scope() { ctx_.pointer_.resize(length_); }

// Returns false like Fail, so a reader can report and give up in one return statement.
bool ReadContext::Expected(std::string_view what, const Json& found) {
  std::string message = "expected ";
  message += what;
  message += ", found ";
  message += detail::KindOf(found);
  return Fail(message);
}

// Keeps the first error and ignores later ones, because outer readers may report again while the
// failure travels up. An error at the document root, where the pointer is empty, is shown at "/".
bool ReadContext::Fail(std::string_view message) {
  if (error_.empty()) {
    errorPointer_ = pointer_;
    error_ = (pointer_.empty() ? std::string("/") : pointer_) + ": " + std::string(message);
  }
  return false;
}

// Reports at a place other than the one being read by swapping the pointer for the length of the
// call. The swap back matters because open scopes still count on the old length.
bool ReadContext::FailAt(const std::string& pointer, std::string_view message) {
  const std::string saved = pointer_;
  pointer_ = pointer;
  Fail(message);
  pointer_ = saved;
  return false;
}

// The slot is cleared before the check, so it ends up empty on failure as well as for null.
bool ReadContext::ReadObjectRef(const Json& j, Ref<SceneObject>& slot) {
  slot.reset();
  if (j.is_null()) return true;
  return Fail("references to scene objects cannot be used here");
}

// For null it succeeds without calling either callback, so clearing an earlier value is left to
// the caller.
bool ReadContext::ReadComponentRef(const Json& j, const std::string&, const std::function<bool(bb::Component*)>&,
                                   std::function<void(bb::Component*)>) {
  if (j.is_null()) return true;
  return Fail("references to components cannot be used here");
}

// Null goes through the assign callback, since the slot itself is not visible here; its answer
// becomes the result.
bool ReadContext::ReadAssetRef(const Json& j, const std::type_info&,
                               std::function<bool(const std::shared_ptr<bb::Asset>&)> assign) {
  if (j.is_null()) return assign(nullptr);
  return Fail("references to data assets cannot be used here");
}

// Stores the name alone and does not check that such a template exists.
bool ReadContext::ReadTemplateRef(const Json& j, TemplateRef& slot) {
  slot = {};
  if (j.is_null()) return true;
  if (!j.is_string()) return Expected("a template name or null", j);
  slot.name = j.get<std::string>();
  return true;
}

bool ReadContext::ReadTexture(const Json& j, std::shared_ptr<Texture>& slot) {
  slot.reset();
  if (j.is_null()) return true;
  return Fail("pictures cannot be used here");
}

bool ReadContext::ReadSprite(const Json& j, std::shared_ptr<Sprite>& slot) {
  slot.reset();
  if (j.is_null()) return true;
  return Fail("pictures cannot be used here");
}

bool ReadContext::ReadAudioClip(const Json& j, std::shared_ptr<AudioClip>& slot) {
  slot.reset();
  if (j.is_null()) return true;
  return Fail("sound files cannot be used here");
}

// An empty array passes along with null because it names no listener, so nothing needs binding.
bool ReadContext::ReadListeners(const Json& j, const EventSignature&,
                                std::function<void(BoundCall, Object*, std::string)>) {
  if (j.is_null() || (j.is_array() && j.empty())) return true;
  return Fail("scene-bound listeners cannot be used here");
}

// The fallback for types without a reader of their own. A custom value reader wins over a
// field-by-field read, and of the registered types just the Record kind is accepted: a component
// or asset type cannot be read in place as a value.
bool ReadContext::ReadOther(const Json& j, std::type_index type, void* value) {
  if (const CustomValueInfo* custom = registry_.FindValue(type)) return custom->read(*this, j, value);
  const TypeInfo* info = registry_.Find(type);
  if (!info || info->kind != TypeKind::Record)
    return Fail("a value of type " + ShortTypeName(type.name()) + " cannot be read: the type is not registered");
  if (!j.is_object()) return Expected("an object with the fields of " + info->name, j);
  return ReadFields(j, *info, value);
}

// Fills the object in the order the JSON gives its keys. Fields absent from the JSON keep their
// present values, and when a key fails, those read before it stay written, so the object should be
// dropped after a false result.
bool ReadContext::ReadFields(const Json& j, const TypeInfo& info, void* self) {
  if (!j.is_object()) return Expected("an object with the fields of " + info.name, j);
  for (auto it = j.begin(); it != j.end(); ++it) {
    auto field = registry_.FindField(info, self, it.key());
    // Opened before the unknown-field check so that its message points at the offending key, not
    // at the enclosing object.
    auto at = At(it.key());
    if (!field) return Fail(info.name + " has no field '" + it.key() + "'");
    if (!field->field->codec->Read(*this, it.value(), field->value)) {
      // A codec may return false without a message. Its description then supplies one, while a
      // more exact error from deeper down is left alone.
      if (!failed()) Expected(field->field->codec->Describe(registry_), it.value());
      return false;
    }
  }
  // Runs after the loop has closed its scopes, so a missing field is reported at the object that
  // lacks it. Inherited fields count too.
  if (everyField_)
    for (const auto& f : registry_.Fields(info, self))
      if (!j.contains(f.field->name)) return Fail(info.name + " is missing its field '" + f.field->name + "'");
  return true;
}

// --- value helpers -------------------------------------------------------------------------------

namespace detail {

std::string KindOf(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return j.get<bool>() ? "true" : "false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "the number " + j.dump();
    // The replace handler puts a substitute character where the text is not valid UTF-8; the
    // default handler would throw while an error message is being built.
    case Json::value_t::string: return "the string " + Shorten(j.dump(-1, ' ', false, Json::error_handler_t::replace));
    case Json::value_t::array: return "an array of " + std::to_string(j.size());
    case Json::value_t::object: return "an object";
    default: return "a binary value";
  }
}

// Widens a float so that it prints as briefly as it did as a float. A plain cast turns 0.1f into
// 0.10000000149011612; going through its shortest text "0.1" gives the double 0.1. If the
// conversion fails, the plain cast remains.
double FloatValue(float v) {
  if (!std::isfinite(v)) return static_cast<double>(v);
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof text, v);
  double d = static_cast<double>(v);
  if (ec == std::errc()) std::from_chars(text, end, d);
  return d;
}

bool HasCustomValue(const TypeRegistry& r, std::type_index type) { return r.FindValue(type) != nullptr; }

bool ReadBool(ReadContext& ctx, const Json& j, bool& v) {
  if (!j.is_boolean()) return ctx.Expected("true or false", j);
  v = j.get<bool>();
  return true;
}

// Leaves v untouched on failure. With a range of -128 to 127, 200 is refused in the unsigned
// branch, -200 in the signed one and 3.5 in the float one, while 3.0 becomes 3.
bool ReadInteger(ReadContext& ctx, const Json& j, int64_t min, int64_t max, int64_t& v) {
  auto range = [&] { return "a whole number from " + std::to_string(min) + " to " + std::to_string(max); };
  // Must come before the signed test, because is_number_integer is also true for unsigned values
  // and reading a huge one as int64_t would wrap.
  if (j.is_number_unsigned()) {
    const uint64_t u = j.get<uint64_t>();
    if (u > static_cast<uint64_t>(max)) return ctx.Expected(range(), j);
    v = static_cast<int64_t>(u);
    return true;
  }
  if (j.is_number_integer()) {
    const int64_t n = j.get<int64_t>();
    if (n < min || n > max) return ctx.Expected(range(), j);
    v = n;
    return true;
  }
  if (j.is_number_float()) {
    const double d = j.get<double>();
    // 3.0 is a whole number as a file writer may have written it.
    if (std::isfinite(d) && d == std::floor(d) && d >= static_cast<double>(min) && d <= static_cast<double>(max)) {
      v = static_cast<int64_t>(d);
      return true;
    }
    return ctx.Expected(range(), j);
  }
  return ctx.Expected("a whole number", j);
}

// Takes whole numbers as well as fractions, so 5 is read as 5.0.
bool ReadNumber(ReadContext& ctx, const Json& j, double& v) {
  if (!j.is_number()) return ctx.Expected("a number", j);
  v = j.get<double>();
  return true;
}

bool ReadString(ReadContext& ctx, const Json& j, std::string& v) {
  if (!j.is_string()) return ctx.Expected("a string", j);
  v = j.get<std::string>();
  return true;
}

// The out array needs room for maxCount floats. Elements the JSON does not give are left alone,
// which lets callers preset defaults; a failure part way leaves the earlier elements written.
bool ReadFloats(ReadContext& ctx, const Json& j, size_t minCount, size_t maxCount, float* out, std::string_view what) {
  if (!j.is_array() || j.size() < minCount || j.size() > maxCount) return ctx.Expected(what, j);
  for (size_t i = 0; i < j.size(); ++i) {
    // Written as a negated "<=" so that NaN, which fails every comparison, is refused too. The
    // check comes before the narrowing to float below.
    if (!j[i].is_number() || !(std::fabs(j[i].get<double>()) <= std::numeric_limits<float>::max())) {
      auto at = ctx.At(i);
      return ctx.Expected(j[i].is_number() ? "a number within the range of a float" : "a number", j[i]);
    }
    out[i] = j[i].get<float>();
  }
  return true;
}

// Accepts hex text or an array of three or four numbers, with alpha 1 when it is not given. Array
// numbers are not clamped to 0..1; they need only fit a float.
bool ReadColor(ReadContext& ctx, const Json& j, Color& v) {
  const std::string what = Traits<Color>::Describe(ctx.registry());
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      float c[4] = {0, 0, 0, 1};
      // Each step takes two hex digits after the "#". "#FF8000" has size 7, so i runs 0 to 2 and
      // gives 1, 128/255 (about 0.502) and 0; a fourth pair in nine-character text sets alpha.
      for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        unsigned value = 0;
        auto [p, ec] = std::from_chars(s.data() + 1 + i * 2, s.data() + 3 + i * 2, value, 16);
        // from_chars stops at the first character that is not a hex digit, so "1G" parses as 1 but
        // ends one short; comparing the end catches that.
        if (ec != std::errc() || p != s.data() + 3 + i * 2) return ctx.Expected(what, j);
        c[i] = static_cast<float>(value) / 255.f;
      }
      v = Color{c[0], c[1], c[2], c[3]};
      return true;
    }
    return ctx.Expected(what, j);
  }
  float c[4] = {0, 0, 0, 1};
  if (!ReadFloats(ctx, j, 3, 4, c, what)) return false;
  v = Color{c[0], c[1], c[2], c[3]};
  return true;
}

// Names must match exactly, case included. A number must equal a listed value, so a combination of
// flags passes only if it is listed itself, and 1.0 is refused although ReadInteger would take it.
bool ReadEnum(ReadContext& ctx, const Json& j, std::type_index type, int64_t& v) {
  const EnumInfo* info = ctx.registry().FindEnum(type);
  if (!info) return ctx.Fail("the enum type " + ShortTypeName(type.name()) + " is not registered");
  if (j.is_string()) {
    const std::string name = j.get<std::string>();
    for (const auto& [n, value] : info->values)
      if (n == name) {
        v = value;
        return true;
      }
    return ctx.Expected(DescribeEnum(ctx.registry(), type), j);
  }
  if (j.is_number_integer() || j.is_number_unsigned()) {
    const int64_t n = j.is_number_unsigned() ? static_cast<int64_t>(j.get<uint64_t>()) : j.get<int64_t>();
    for (const auto& [name, value] : info->values)
      if (value == n) {
        v = n;
        return true;
      }
  }
  return ctx.Expected(DescribeEnum(ctx.registry(), type), j);
}

// For an enum E with two values this gives "a E (A = 0, B = 1, by name or number)".
std::string DescribeEnum(const TypeRegistry& r, std::type_index type) {
  const EnumInfo* info = r.FindEnum(type);
  // TypeRegistry::Problems searches descriptions for the word "unregistered", so keep it in this
  // text and in the one DescribeOther returns.
  if (!info) return "a value of an unregistered enum";
  std::string out = "a " + info->name + " (";
  for (size_t i = 0; i < info->values.size(); ++i) {
    if (i) out += ", ";
    out += info->values[i].first + " = " + std::to_string(info->values[i].second);
  }
  return out + ", by name or number)";
}

// When several names share a value, the first one listed is written. A value without a name is
// written as its number.
Json WriteEnum(const TypeRegistry& r, std::type_index type, int64_t v) {
  if (const EnumInfo* info = r.FindEnum(type))
    for (const auto& [name, value] : info->values)
      if (value == v) return name;
  return v;
}

// Looks for a custom value before a registered type, the same order as ReadOther, so both
// directions use the same form. An unregistered type becomes null.
Json WriteOther(const TypeRegistry& r, std::type_index type, const void* value) {
  if (const CustomValueInfo* custom = r.FindValue(type)) return custom->write(value);
  if (const TypeInfo* info = r.Find(type)) return r.WriteFields(*info, value);
  return nullptr;
}

std::string DescribeOther(const TypeRegistry& r, std::type_index type) {
  if (const CustomValueInfo* custom = r.FindValue(type)) return custom->description;
  if (const TypeInfo* info = r.Find(type)) return "an object with the fields of " + info->name;
  return "a value of an unregistered type";
}

std::string TypeNameOf(const TypeRegistry& r, const std::type_info& type) {
  if (const TypeInfo* info = r.Find(std::type_index(type))) return info->name;
  if (const EnumInfo* info = r.FindEnum(std::type_index(type))) return info->name;
  return ShortTypeName(type.name());
}

// Writes references as the object's path, not its contents, so objects that refer to each other
// cannot cause endless recursion.
Json WriteObjectRef(const SceneObject* o) {
  if (!o) return nullptr;
  return o->Path();
}

Json WriteComponentRef(const TypeRegistry& r, const bb::Component* c) {
  if (!c) return nullptr;
  const TypeInfo* info = r.Of(*c);
  // The path alone would not tell which component of the object is meant, so the type name goes
  // with it. The JSON library turns this list of string-led pairs into an object, not an array.
  return Json{{"path", c->object().Path()}, {"component", info ? info->name : c->TypeName()}};
}

Json WriteAssetRef(const bb::Asset* a) {
  if (!a) return nullptr;
  return a->name;
}

Json WriteTextureRef(const Texture* t) {
  if (!t) return nullptr;
  return t->name();
}

Json WriteSpriteRef(const Sprite* s) {
  if (!s) return nullptr;
  return s->name();
}

Json WriteAudioClipRef(const AudioClip* c) {
  if (!c) return nullptr;
  return c->name;
}

// JSON object keys are strings, so integer keys need parsing. The whole key must be consumed:
// "12x" and "+5" are refused, as are numbers too large for int. After a failure, out may have
// changed, since "12x" has already stored 12.
bool ParseIntKey(ReadContext& ctx, const std::string& key, int& out) {
  auto [p, ec] = std::from_chars(key.data(), key.data() + key.size(), out);
  if (ec != std::errc() || p != key.data() + key.size() || key.empty())
    return ctx.Fail("expected a whole number as the key, found \"" + Shorten(key) + "\"");
  return true;
}

}  // namespace detail

// --- TypeRegistry --------------------------------------------------------------------------------

TypeRegistry::TypeRegistry() = default;
TypeRegistry::~TypeRegistry() = default;

TypeInfo& TypeRegistry::Add(TypeKind kind, std::string name, std::type_index type) {
  // A clash is noted for Problems instead of stopping registration. The later type then takes over
  // the lookups by name and type, while the earlier one stays in the list of types.
  if (byName_.count(name) || byType_.count(type)) duplicates_.push_back(name);
  auto info = std::make_unique<TypeInfo>();
  info->kind = kind;
  info->name = name;
  info->type = type;
  // Taken before the move below empties info. The object lives on the heap, so this pointer and
  // the returned reference stay valid as the list grows.
  TypeInfo* raw = info.get();
  types_.push_back(std::move(info));
  byName_[name] = raw;
  byType_[type] = raw;
  return *raw;
}

void TypeRegistry::AddEnum(std::string name, std::type_index type, std::vector<std::pair<std::string, int64_t>> values) {
  if (enumsByType_.count(type)) duplicates_.push_back(name);
  auto info = std::make_unique<EnumInfo>();
  info->name = std::move(name);
  info->type = type;
  info->values = std::move(values);
  enumsByType_[type] = info.get();
  enums_.push_back(std::move(info));
}

// Just stores the function; PrepareEngine later queues it with each engine it is given.
void TypeRegistry::StartupOperation(std::string name, std::function<void(Engine&)> fn) {
  startup_.emplace_back(std::move(name), std::move(fn));
}

void TypeRegistry::OnEngineStart(std::function<void(Engine&)> fn) { engineStart_.push_back(std::move(fn)); }

// Registering a name again replaces the earlier probe.
void TypeRegistry::Probe(std::string name, std::function<std::string(Engine&, const std::string&)> read) {
  probes_[std::move(name)] = std::move(read);
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

// typeid looks at the object's actual class, so a component seen through its base reference finds
// its own entry. There is no fallback to a registered base: an unregistered subclass gives null.
const TypeInfo* TypeRegistry::Of(const bb::Component& component) const { return Find(std::type_index(typeid(component))); }

const TypeInfo* TypeRegistry::Of(const bb::Asset& asset) const { return Find(std::type_index(typeid(asset))); }

const EnumInfo* TypeRegistry::FindEnum(std::type_index type) const {
  auto it = enumsByType_.find(type);
  return it == enumsByType_.end() ? nullptr : it->second;
}

const EnumInfo* TypeRegistry::FindEnum(std::string_view name) const {
  for (const auto& e : enums_)
    if (e->name == name) return e.get();
  return nullptr;
}

const CustomValueInfo* TypeRegistry::FindValue(std::type_index type) const {
  auto it = customValues_.find(type);
  return it == customValues_.end() ? nullptr : &it->second;
}

const OperationInfo* TypeRegistry::FindOperation(std::string_view name) const {
  auto it = operations_.find(std::string(name));
  return it == operations_.end() ? nullptr : &it->second;
}

std::vector<const TypeInfo*> TypeRegistry::MenuEntries() const {
  std::vector<const TypeInfo*> out;
  for (const auto& t : types_)
    if (t->kind == TypeKind::Asset && !t->menuEntry.empty()) out.push_back(t.get());
  // Sorted by menu text, so the result does not depend on registration order unless two entries
  // are equal.
  std::sort(out.begin(), out.end(), [](const TypeInfo* a, const TypeInfo* b) { return a->menuEntry < b->menuEntry; });
  return out;
}

const TypeInfo* TypeRegistry::FindMenuEntry(std::string_view entry) const {
  // The test for an empty menu entry keeps an empty search text from matching assets that have
  // none.
  for (const auto& t : types_)
    if (t->kind == TypeKind::Asset && !t->menuEntry.empty() && t->menuEntry == entry) return t.get();
  return nullptr;
}

// A type counts as derived from itself. The search goes depth first through registered bases; an
// unregistered base can still match by its type, but its own bases are unknown and not followed.
bool TypeRegistry::DerivesFrom(const TypeInfo& type, std::type_index base) const {
  if (type.type == base) return true;
  for (const auto& b : type.bases) {
    if (b.type == base) return true;
    if (const TypeInfo* bi = Find(b.type); bi && DerivesFrom(*bi, base)) return true;
  }
  return false;
}

// Lists inherited fields first, then the type's own, each bound to its address inside self. self
// must point to a real object of exactly the described type. The results point into the TypeInfo
// and the object, so they must not outlive either.
std::vector<TypeRegistry::BoundField> TypeRegistry::Fields(const TypeInfo& info, void* self) const {
  std::vector<BoundField> out;
  for (const auto& b : info.bases)
    if (const TypeInfo* bi = Find(b.type))
      for (const auto& f : Fields(*bi, b.upcast(self))) out.push_back(f);
  for (const auto& f : info.fields) {
    BoundField bound{&f, f.access(self)};
    // A field that repeats an inherited name takes over that position instead of being added: a
    // base with a and b and a derived type with b and c give a, the derived b, c.
    auto same = std::find_if(out.begin(), out.end(), [&](const BoundField& o) { return o.field->name == f.name; });
    if (same != out.end())
      *same = bound;
    else
      out.push_back(bound);
  }
  return out;
}

// Looks at own fields before the bases, so a redeclared name finds the derived field, as in
// Fields. The upcast is needed because a base part may start at a different address than the whole
// object.
std::optional<TypeRegistry::BoundField> TypeRegistry::FindField(const TypeInfo& info, void* self,
                                                                std::string_view name) const {
  for (const auto& f : info.fields)
    if (f.name == name) return BoundField{&f, f.access(self)};
  for (const auto& b : info.bases)
    if (const TypeInfo* bi = Find(b.type))
      if (auto found = FindField(*bi, b.upcast(self), name)) return found;
  return std::nullopt;
}

// Unlike FindField it accepts a null self, for asking whether a method exists without having an
// object; the upcast is then skipped and the result carries null.
std::optional<TypeRegistry::BoundMethod> TypeRegistry::FindMethod(const TypeInfo& info, void* self,
                                                                  std::string_view name) const {
  for (const auto& m : info.methods)
    if (m.name == name) return BoundMethod{&m, self};
  for (const auto& b : info.bases)
    if (const TypeInfo* bi = Find(b.type))
      if (auto found = FindMethod(*bi, self ? b.upcast(self) : nullptr, name)) return found;
  return std::nullopt;
}

Json TypeRegistry::WriteFields(const TypeInfo& info, const void* self) const {
  Json out = Json::object();
  // The cast is there because field access takes a mutable pointer; the values are only handed to
  // Write.
  for (const auto& f : Fields(info, const_cast<void*>(self))) out[f.field->name] = f.field->codec->Write(*this, f.value);
  return out;
}

// Call it once registration is complete: bases and value types are looked up now, so types may be
// registered in any order, but one not yet added is reported.
std::vector<std::string> TypeRegistry::Problems() const {
  std::vector<std::string> out;
  for (const auto& d : duplicates_) out.push_back("the type name or C++ type of '" + d + "' is registered twice");
  for (const auto& t : types_)
    for (const auto& b : t->bases)
      if (!Find(b.type)) out.push_back(t->name + " names an unregistered base type (" + ShortTypeName(b.type.name()) + ")");
  // A field or a method parameter whose value type (or element type) nobody registered: the codec
  // can only describe it as unregistered, and a file could never give it.
  auto check = [&](const std::string& where, const ValueCodec& codec) {
    const std::string described = codec.Describe(*this);
    if (described.find("unregistered") != std::string::npos) out.push_back(where + " takes " + described);
  };
  for (const auto& t : types_) {
    for (const auto& f : t->fields) check(t->name + "." + f.name, *f.codec);
    for (const auto& m : t->methods)
      for (const ValueCodec* codec : m.codecs) check(t->name + "." + m.name + "()", *codec);
  }
  return out;
}

// Start hooks run at once and before the rest, so they can set up the engine first; startup
// operations are only queued with it. The queued functions and probes hold the engine by reference
// and must not be called after it is gone.
void TypeRegistry::PrepareEngine(Engine& engine) const {
  for (const auto& hook : engineStart_) hook(engine);
  Probes& probes = engine.Service<Probes>();
  for (const auto& probe : probes_) {
    // Copied so that the closure owns its function and does not depend on this registry's map.
    auto read = probe.second;
    probes.Register(probe.first, [&engine, read](const std::string& argument) { return read(engine, argument); });
  }
  for (const auto& operation : startup_) {
    auto fn = operation.second;
    engine.AddStartupOperation([&engine, fn] { fn(engine); });
  }
}

}  // namespace bb
