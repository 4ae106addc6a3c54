#pragma once
// The type registry: every component, plain record and data-asset kind that content files may
// name, with its fields (under the names the files use, initial values from the C++ member
// initialisers), its bases and the operations a scene may bind to an event. Scene, template and
// asset loading, `new-asset`, `call` and `expect field` all go through it, so no type needs
// loading code of its own.
//
// Registration (chained, next to the classes, in each folder's Register<Folder>Types):
//   r.Component<ToyScanController>("ToyScanController")
//       .Field("objectTracker", &ToyScanController::objectTracker)
//       .Field("OnImageTrackingStartEvent", &ToyScanController::OnImageTrackingStartEvent)
//       .Method("ShowPopup", &ToyScanController::ShowPopup);
//   r.Record<ImageTargetData>("ImageTargetData").Field("path", &ImageTargetData::path);
//   r.Asset<FoxToyScanDataHolder>("FoxToyScanDataHolder", "FoxToyScanDataHolder", "ToyScan/Fox")
//       .Base<GenericToyScanDataHolder>();
//   r.Enum<ModelType>("ModelType", {{"Fox", 0}, {"Bear", 1}});
//
// Sections: 1. value codecs (how one C++ value type reads from and writes to JSON)
//           2. type descriptions  3. the builder  4. the registry.

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content/session_commands.h"
#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/templates.h"

namespace bb {

// Objects keep the order of their keys: files are written in field order and read in file order.
using Json = nlohmann::ordered_json;

class Engine;
class Texture;
class Sprite;
struct AudioClip;
class TypeRegistry;
struct TypeInfo;

// ---------------------------------------------------------------------------------------------
// 1. Value codecs
// ---------------------------------------------------------------------------------------------

// A bound call receives its arguments as pointers to values of the listed types.
using BoundCall = std::function<void(const void* const* args)>;

// What an event hands its listeners: the decayed types of its arguments.
struct EventSignature {
  std::vector<std::type_index> args;
};

// Where values are read. It tracks the JSON pointer for messages, keeps the first error, and
// resolves what needs more than the value itself (references, pictures, listeners). The base
// class refuses references; the content loader and the session runner override what they offer.
class ReadContext {
 public:
  explicit ReadContext(const TypeRegistry& registry) : registry_(registry) {}
  virtual ~ReadContext() = default;
  ReadContext(const ReadContext&) = delete;
  ReadContext& operator=(const ReadContext&) = delete;

  const TypeRegistry& registry() const { return registry_; }

  // The JSON pointer of the value being read ("" = the document).
  const std::string& pointer() const { return pointer_; }
  class Scope {
   public:
    Scope(ReadContext& ctx, std::string_view token);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    ReadContext& ctx_;
    size_t length_;
  };
  Scope At(std::string_view token) { return Scope(*this, token); }
  Scope At(size_t index) { return Scope(*this, std::to_string(index)); }

  // Keeps the first error only: "<pointer>: expected <what>, found <a description of found>".
  bool Expected(std::string_view what, const Json& found);
  // Keeps the first error only: "<pointer>: <message>".
  bool Fail(std::string_view message);
  // The same for a value read earlier, at `pointer` (references resolved once a file is read).
  bool FailAt(const std::string& pointer, std::string_view message);
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  // The pointer where the first error was found.
  const std::string& errorPointer() const { return errorPointer_; }

  // References. `j` is the value as the file has it.
  virtual bool ReadObjectRef(const Json& j, Ref<SceneObject>& slot);
  // `matches` tells whether a component is of the wanted type; `typeName` names it in messages.
  virtual bool ReadComponentRef(const Json& j, const std::string& typeName,
                                const std::function<bool(bb::Component*)>& matches,
                                std::function<void(bb::Component*)> assign);
  // `assign` returns false when the asset is not of the wanted kind.
  virtual bool ReadAssetRef(const Json& j, const std::type_info& kind,
                            std::function<bool(const std::shared_ptr<bb::Asset>&)> assign);
  virtual bool ReadTemplateRef(const Json& j, TemplateRef& slot);
  virtual bool ReadTexture(const Json& j, std::shared_ptr<Texture>& slot);
  virtual bool ReadSprite(const Json& j, std::shared_ptr<Sprite>& slot);
  virtual bool ReadAudioClip(const Json& j, std::shared_ptr<AudioClip>& slot);
  // Scene-bound listeners of an event field; `add` attaches one listener to the event.
  virtual bool ReadListeners(const Json& j, const EventSignature& signature,
                             std::function<void(BoundCall, Object* owner, std::string description)> add);

  // Records and registered custom value kinds, by C++ type.
  bool ReadOther(const Json& j, std::type_index type, void* value);
  // The fields of a registered type from a JSON object. Unknown names are errors; missing ones
  // keep their values, unless every field is required (data asset files, which list them all as
  // `new-asset` writes them, nested records included).
  bool ReadFields(const Json& j, const TypeInfo& info, void* self);
  void RequireEveryField(bool on) { everyField_ = on; }

 protected:
  // Lets a reader move the pointer to a place read earlier.
  std::string& pointerRef() { return pointer_; }

 private:
  const TypeRegistry& registry_;
  std::string pointer_;
  std::string error_;
  std::string errorPointer_;
  bool everyField_ = false;
};

// How one C++ value type reads from and writes to JSON, type-erased.
class ValueCodec {
 public:
  virtual ~ValueCodec() = default;
  virtual std::type_index type() const = 0;
  // "a number", "a list of ImageTargetData", … (what an error says was expected).
  virtual std::string Describe(const TypeRegistry& registry) const = 0;
  virtual bool Read(ReadContext& ctx, const Json& j, void* value) const = 0;
  virtual Json Write(const TypeRegistry& registry, const void* value) const = 0;
  // A default value of the type (constant arguments, expectations).
  virtual std::shared_ptr<void> Make() const = 0;
};

template <typename T>
const ValueCodec& CodecOf();

namespace detail {

template <typename T> struct IsVector : std::false_type {};
template <typename T, typename A> struct IsVector<std::vector<T, A>> : std::true_type { using Element = T; };
template <typename T> struct IsStringMap : std::false_type {};
template <typename T, typename C, typename A>
struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type { using Element = T; };
template <typename T> struct IsIntMap : std::false_type {};
template <typename T, typename C, typename A>
struct IsIntMap<std::map<int, T, C, A>> : std::true_type { using Element = T; };
template <typename T> struct IsRef : std::false_type {};
template <typename T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };
template <typename T> struct IsShared : std::false_type {};
template <typename T> struct IsShared<std::shared_ptr<T>> : std::true_type { using Target = T; };
template <typename T> struct IsEvent : std::false_type {};
template <typename... A> struct IsEvent<Event<A...>> : std::true_type {};

template <typename T> inline constexpr bool kIsVec = false;
template <> inline constexpr bool kIsVec<Vector2> = true;
template <> inline constexpr bool kIsVec<Vector3> = true;
template <> inline constexpr bool kIsVec<Vector4> = true;

// Non-template parts, in type_registry.cpp.
bool ReadBool(ReadContext& ctx, const Json& j, bool& v);
bool ReadInteger(ReadContext& ctx, const Json& j, int64_t min, int64_t max, int64_t& v);
bool ReadNumber(ReadContext& ctx, const Json& j, double& v);
bool ReadString(ReadContext& ctx, const Json& j, std::string& v);
bool ReadFloats(ReadContext& ctx, const Json& j, size_t minCount, size_t maxCount, float* out,
                std::string_view what);
bool ReadColor(ReadContext& ctx, const Json& j, Color& v);
bool ReadEnum(ReadContext& ctx, const Json& j, std::type_index type, int64_t& v);
Json WriteEnum(const TypeRegistry& r, std::type_index type, int64_t v);
Json WriteOther(const TypeRegistry& r, std::type_index type, const void* value);
std::string DescribeOther(const TypeRegistry& r, std::type_index type);
std::string DescribeEnum(const TypeRegistry& r, std::type_index type);
std::string TypeNameOf(const TypeRegistry& r, const std::type_info& type);
Json WriteObjectRef(const SceneObject* o);
Json WriteComponentRef(const TypeRegistry& r, const bb::Component* c);
Json WriteAssetRef(const bb::Asset* a);
Json WriteTextureRef(const Texture* t);
Json WriteSpriteRef(const Sprite* s);
Json WriteAudioClipRef(const AudioClip* c);
std::string KindOf(const Json& j);
// A float as the double its shortest text reads as (0.2f is written 0.2, not 0.20000000298023224).
double FloatValue(float v);
bool HasCustomValue(const TypeRegistry& r, std::type_index type);

template <typename T>
struct Traits;

// Records by value and custom kinds registered with TypeRegistry::Value.
template <typename T>
struct Traits {
  static std::string Describe(const TypeRegistry& r) { return DescribeOther(r, typeid(T)); }
  static bool Read(ReadContext& ctx, const Json& j, T& v) { return ctx.ReadOther(j, typeid(T), &v); }
  static Json Write(const TypeRegistry& r, const T& v) { return WriteOther(r, typeid(T), &v); }
};

template <>
struct Traits<bool> {
  static std::string Describe(const TypeRegistry&) { return "true or false"; }
  static bool Read(ReadContext& ctx, const Json& j, bool& v) { return ReadBool(ctx, j, v); }
  static Json Write(const TypeRegistry&, bool v) { return v; }
};

template <typename T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct Traits<T> {
  static std::string Describe(const TypeRegistry&) { return "a whole number"; }
  static bool Read(ReadContext& ctx, const Json& j, T& v) {
    int64_t n = 0;
    constexpr int64_t lo = static_cast<int64_t>(std::numeric_limits<T>::min());
    constexpr int64_t hi = std::numeric_limits<T>::max() > static_cast<uint64_t>(INT64_MAX)
                               ? INT64_MAX
                               : static_cast<int64_t>(std::numeric_limits<T>::max());
    if (!ReadInteger(ctx, j, lo, hi, n)) return false;
    v = static_cast<T>(n);
    return true;
  }
  static Json Write(const TypeRegistry&, T v) { return v; }
};

template <typename T>
  requires std::is_floating_point_v<T>
struct Traits<T> {
  static std::string Describe(const TypeRegistry&) { return "a number"; }
  static bool Read(ReadContext& ctx, const Json& j, T& v) {
    double d = 0;
    if (!ReadNumber(ctx, j, d)) return false;
    // Converting a value the type cannot hold is undefined; refuse it like any other bad value.
    if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<T>::max())))
      return ctx.Expected("a number within the range of a " + std::string(sizeof(T) == 4 ? "float" : "double"), j);
    v = static_cast<T>(d);
    return true;
  }
  static Json Write(const TypeRegistry&, T v) {
    if constexpr (std::is_same_v<T, float>)
      return FloatValue(v);
    else
      return static_cast<double>(v);
  }
};

template <>
struct Traits<std::string> {
  static std::string Describe(const TypeRegistry&) { return "a string"; }
  static bool Read(ReadContext& ctx, const Json& j, std::string& v) { return ReadString(ctx, j, v); }
  static Json Write(const TypeRegistry&, const std::string& v) { return v; }
};

template <typename T>
  requires std::is_enum_v<T>
struct Traits<T> {
  static std::string Describe(const TypeRegistry& r) { return DescribeEnum(r, typeid(T)); }
  static bool Read(ReadContext& ctx, const Json& j, T& v) {
    int64_t n = 0;
    if (!ReadEnum(ctx, j, typeid(T), n)) return false;
    v = static_cast<T>(n);
    return true;
  }
  static Json Write(const TypeRegistry& r, T v) { return WriteEnum(r, typeid(T), static_cast<int64_t>(v)); }
};

template <typename T>
  requires kIsVec<T>
struct Traits<T> {
  static constexpr size_t N = sizeof(T) / sizeof(float);
  static std::string Describe(const TypeRegistry&) { return "an array of " + std::to_string(N) + " numbers"; }
  static bool Read(ReadContext& ctx, const Json& j, T& v) {
    float f[4] = {};
    if (!ReadFloats(ctx, j, N, N, f, Describe(ctx.registry()))) return false;
    for (size_t i = 0; i < N; ++i) v[static_cast<int>(i)] = f[i];
    return true;
  }
  static Json Write(const TypeRegistry&, const T& v) {
    Json a = Json::array();
    for (size_t i = 0; i < N; ++i) a.push_back(FloatValue(v[static_cast<int>(i)]));
    return a;
  }
};

template <>
struct Traits<Quaternion> {
  static std::string Describe(const TypeRegistry&) { return "an array of 3 Euler angles in degrees"; }
  static bool Read(ReadContext& ctx, const Json& j, Quaternion& v) {
    float f[3] = {};
    if (!ReadFloats(ctx, j, 3, 3, f, Describe(ctx.registry()))) return false;
    v = QuaternionFromEuler({f[0], f[1], f[2]});
    return true;
  }
  static Json Write(const TypeRegistry&, const Quaternion& v) {
    const Vector3 e = EulerFromQuaternion(v);
    return Json::array({FloatValue(e.x), FloatValue(e.y), FloatValue(e.z)});
  }
};

template <>
struct Traits<Color> {
  static std::string Describe(const TypeRegistry&) {
    return "a colour: an array of 3 or 4 numbers in [0, 1] or \"#RRGGBB\" / \"#RRGGBBAA\"";
  }
  static bool Read(ReadContext& ctx, const Json& j, Color& v) { return ReadColor(ctx, j, v); }
  static Json Write(const TypeRegistry&, const Color& v) {
    return Json::array({FloatValue(v.r), FloatValue(v.g), FloatValue(v.b), FloatValue(v.a)});
  }
};

template <>
struct Traits<Rect> {
  static std::string Describe(const TypeRegistry&) { return "an array of 4 numbers (x, y, width, height)"; }
  static bool Read(ReadContext& ctx, const Json& j, Rect& v) {
    float f[4] = {};
    if (!ReadFloats(ctx, j, 4, 4, f, Describe(ctx.registry()))) return false;
    v = Rect{f[0], f[1], f[2], f[3]};
    return true;
  }
  static Json Write(const TypeRegistry&, const Rect& v) {
    return Json::array({FloatValue(v.x), FloatValue(v.y), FloatValue(v.width), FloatValue(v.height)});
  }
};

template <typename T>
  requires IsVector<T>::value
struct Traits<T> {
  using E = typename IsVector<T>::Element;
  static std::string Describe(const TypeRegistry& r) { return "a list of " + Traits<E>::Describe(r); }
  static bool Read(ReadContext& ctx, const Json& j, T& v) {
    if (!j.is_array()) return ctx.Expected(Describe(ctx.registry()), j);
    T out(j.size());  // sized first: deferred references keep pointing at stable elements
    for (size_t i = 0; i < j.size(); ++i) {
      auto at = ctx.At(i);
      if (!Traits<E>::Read(ctx, j[i], out[i])) return false;
    }
    v = std::move(out);
    return true;
  }
  static Json Write(const TypeRegistry& r, const T& v) {
    Json a = Json::array();
    for (const auto& e : v) a.push_back(Traits<E>::Write(r, e));
    return a;
  }
};

template <typename T>
  requires IsStringMap<T>::value
struct Traits<T> {
  using E = typename IsStringMap<T>::Element;
  static std::string Describe(const TypeRegistry& r) { return "an object whose values are " + Traits<E>::Describe(r); }
  static bool Read(ReadContext& ctx, const Json& j, T& v) {
    if (!j.is_object()) return ctx.Expected(Describe(ctx.registry()), j);
    v.clear();
    for (auto it = j.begin(); it != j.end(); ++it) {
      auto at = ctx.At(it.key());
      if (!Traits<E>::Read(ctx, it.value(), v[it.key()])) return false;
    }
    return true;
  }
  static Json Write(const TypeRegistry& r, const T& v) {
    Json o = Json::object();
    for (const auto& [k, e] : v) o[k] = Traits<E>::Write(r, e);
    return o;
  }
};

bool ParseIntKey(ReadContext& ctx, const std::string& key, int& out);

template <typename T>
  requires IsIntMap<T>::value
struct Traits<T> {
  using E = typename IsIntMap<T>::Element;
  static std::string Describe(const TypeRegistry& r) {
    return "an object with whole-number keys whose values are " + Traits<E>::Describe(r);
  }
  static bool Read(ReadContext& ctx, const Json& j, T& v) {
    if (!j.is_object()) return ctx.Expected(Describe(ctx.registry()), j);
    v.clear();
    for (auto it = j.begin(); it != j.end(); ++it) {
      auto at = ctx.At(it.key());
      int key = 0;
      if (!ParseIntKey(ctx, it.key(), key)) return false;
      if (!Traits<E>::Read(ctx, it.value(), v[key])) return false;
    }
    return true;
  }
  static Json Write(const TypeRegistry& r, const T& v) {
    Json o = Json::object();
    for (const auto& [k, e] : v) o[std::to_string(k)] = Traits<E>::Write(r, e);
    return o;
  }
};

template <>
struct Traits<Ref<SceneObject>> {
  static std::string Describe(const TypeRegistry&) { return "a path to a scene object or null"; }
  static bool Read(ReadContext& ctx, const Json& j, Ref<SceneObject>& v) { return ctx.ReadObjectRef(j, v); }
  static Json Write(const TypeRegistry&, const Ref<SceneObject>& v) { return WriteObjectRef(v.get()); }
};

template <typename T>
  requires(IsRef<T>::value && !std::is_same_v<T, Ref<SceneObject>>)
struct Traits<T> {
  using C = typename IsRef<T>::Target;
  static_assert(std::is_base_of_v<bb::Component, C>, "Ref fields name scene objects or components");
  static std::string Describe(const TypeRegistry& r) {
    return "a reference to a " + TypeNameOf(r, typeid(C)) + " component (a path, or {\"path\", \"component\"}) or null";
  }
  static bool Read(ReadContext& ctx, const Json& j, T& v) {
    v.reset();
    T* slot = &v;
    return ctx.ReadComponentRef(
        j, TypeNameOf(ctx.registry(), typeid(C)),
        [](bb::Component* c) { return dynamic_cast<C*>(c) != nullptr; },
        [slot](bb::Component* c) { *slot = T(dynamic_cast<C*>(c)); });
  }
  static Json Write(const TypeRegistry& r, const T& v) { return WriteComponentRef(r, v.get()); }
};

template <>
struct Traits<TemplateRef> {
  static std::string Describe(const TypeRegistry&) { return "a template name or null"; }
  static bool Read(ReadContext& ctx, const Json& j, TemplateRef& v) { return ctx.ReadTemplateRef(j, v); }
  static Json Write(const TypeRegistry&, const TemplateRef& v) { return v.empty() ? Json(nullptr) : Json(v.name); }
};

template <>
struct Traits<std::shared_ptr<Texture>> {
  static std::string Describe(const TypeRegistry&) { return "a picture path inside the content folder or null"; }
  static bool Read(ReadContext& ctx, const Json& j, std::shared_ptr<Texture>& v) { return ctx.ReadTexture(j, v); }
  static Json Write(const TypeRegistry&, const std::shared_ptr<Texture>& v) { return WriteTextureRef(v.get()); }
};

template <>
struct Traits<std::shared_ptr<Sprite>> {
  static std::string Describe(const TypeRegistry&) {
    return "a picture path inside the content folder, {\"texture\", \"rect\"} or null";
  }
  static bool Read(ReadContext& ctx, const Json& j, std::shared_ptr<Sprite>& v) { return ctx.ReadSprite(j, v); }
  static Json Write(const TypeRegistry&, const std::shared_ptr<Sprite>& v) { return WriteSpriteRef(v.get()); }
};

template <>
struct Traits<std::shared_ptr<AudioClip>> {
  static std::string Describe(const TypeRegistry&) { return "a sound file path inside the content folder or null"; }
  static bool Read(ReadContext& ctx, const Json& j, std::shared_ptr<AudioClip>& v) { return ctx.ReadAudioClip(j, v); }
  static Json Write(const TypeRegistry&, const std::shared_ptr<AudioClip>& v) { return WriteAudioClipRef(v.get()); }
};

// Shared pointers: data assets by name; otherwise a custom kind, or a record that may be null.
template <typename T>
  requires(IsShared<T>::value && !std::is_same_v<T, std::shared_ptr<Texture>> &&
           !std::is_same_v<T, std::shared_ptr<Sprite>> && !std::is_same_v<T, std::shared_ptr<AudioClip>>)
struct Traits<T> {
  using A = typename IsShared<T>::Target;
  static std::string Describe(const TypeRegistry& r) {
    if constexpr (std::is_base_of_v<bb::Asset, A>)
      return "the name of a " + TypeNameOf(r, typeid(A)) + " asset or null";
    else if (HasCustomValue(r, typeid(T)))
      return DescribeOther(r, typeid(T));
    else
      return DescribeOther(r, typeid(A)) + " or null";
  }
  static bool Read(ReadContext& ctx, const Json& j, T& v) {
    if constexpr (std::is_base_of_v<bb::Asset, A>) {
      v.reset();
      T* slot = &v;
      return ctx.ReadAssetRef(j, typeid(A), [slot](const std::shared_ptr<bb::Asset>& a) {
        auto typed = std::dynamic_pointer_cast<A>(a);
        if (a && !typed) return false;
        *slot = std::move(typed);
        return true;
      });
    } else {
      if (HasCustomValue(ctx.registry(), typeid(T))) return ctx.ReadOther(j, typeid(T), &v);
      if constexpr (std::is_default_constructible_v<A>) {
        if (j.is_null()) {
          v.reset();
          return true;
        }
        auto made = std::make_shared<A>();
        if (!ctx.ReadOther(j, typeid(A), made.get())) return false;
        v = std::move(made);
        return true;
      } else {
        return ctx.ReadOther(j, typeid(T), &v);
      }
    }
  }
  static Json Write(const TypeRegistry& r, const T& v) {
    if constexpr (std::is_base_of_v<bb::Asset, A>) {
      return WriteAssetRef(v.get());
    } else {
      if (HasCustomValue(r, typeid(T))) return WriteOther(r, typeid(T), &v);
      if (!v) return nullptr;
      return WriteOther(r, typeid(A), v.get());
    }
  }
};

template <typename... Args>
struct Traits<Event<Args...>> {
  static std::string Describe(const TypeRegistry&) {
    return "a list of listeners ({\"target\", \"component\", \"method\", optional \"argument\"})";
  }
  static bool Read(ReadContext& ctx, const Json& j, Event<Args...>& v) {
    Event<Args...>* event = &v;
    EventSignature signature{{std::type_index(typeid(std::decay_t<Args>))...}};
    return ctx.ReadListeners(j, signature, [event](BoundCall call, Object* owner, std::string description) {
      event->AddBoundListener(
          [call = std::move(call)](const Args&... args) {
            const void* pointers[sizeof...(Args) + 1] = {static_cast<const void*>(&args)..., nullptr};
            call(pointers);
          },
          owner, std::move(description));
    });
  }
  static Json Write(const TypeRegistry&, const Event<Args...>& v) {
    Json a = Json::array();
    for (const auto& d : v.BoundDescriptions()) a.push_back(d);
    return a;
  }
};

template <typename T>
class TypedCodec final : public ValueCodec {
 public:
  std::type_index type() const override { return typeid(T); }
  std::string Describe(const TypeRegistry& r) const override { return Traits<T>::Describe(r); }
  bool Read(ReadContext& ctx, const Json& j, void* value) const override {
    return Traits<T>::Read(ctx, j, *static_cast<T*>(value));
  }
  Json Write(const TypeRegistry& r, const void* value) const override {
    return Traits<T>::Write(r, *static_cast<const T*>(value));
  }
  std::shared_ptr<void> Make() const override {
    if constexpr (std::is_default_constructible_v<T>)
      return std::make_shared<T>();
    else
      return nullptr;
  }
};

}  // namespace detail

template <typename T>
const ValueCodec& CodecOf() {
  static const detail::TypedCodec<T> codec;
  return codec;
}

// ---------------------------------------------------------------------------------------------
// 2. Type descriptions
// ---------------------------------------------------------------------------------------------

enum class TypeKind { Component, Record, Asset };

struct FieldInfo {
  std::string name;
  const ValueCodec* codec = nullptr;
  // From a pointer to the registered type to the field.
  std::function<void*(void* self)> access;
};

struct MethodInfo {
  std::string name;
  std::vector<std::type_index> params;
  std::vector<const ValueCodec*> codecs;  // one per parameter
  std::function<void(void* self, const void* const* args)> invoke;
};

struct BaseInfo {
  std::type_index type;
  void* (*upcast)(void* self);  // pointer to the registered type -> pointer to the base
};

struct TypeInfo {
  TypeKind kind = TypeKind::Record;
  std::string name;
  std::type_index type = typeid(void);
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  std::vector<BaseInfo> bases;

  // Components.
  std::function<std::unique_ptr<bb::Component>()> makeComponent;
  void* (*fromComponent)(bb::Component*) = nullptr;  // null when the component is not one
  // Data assets.
  std::function<std::shared_ptr<bb::Asset>()> makeAsset;
  void* (*fromAsset)(bb::Asset*) = nullptr;
  std::string defaultAssetName;
  std::string menuEntry;  // "" when there is no authoring entry
  // Records (and every kind): a default-constructed value.
  std::function<std::shared_ptr<void>()> makeValue;
};

struct EnumInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::vector<std::pair<std::string, int64_t>> values;
};

// A value kind the built-in codecs do not know (meshes, render textures…), registered by its layer.
struct CustomValueInfo {
  std::string description;
  std::function<bool(ReadContext&, const Json&, void*)> read;
  std::function<Json(const void*)> write;
};

// A static operation a scene may bind (scene transitions) with its parameters.
struct OperationInfo {
  std::string name;
  std::vector<std::type_index> params;
  std::vector<const ValueCodec*> codecs;
  std::function<void(Engine&, const void* const* args)> invoke;
};

// ---------------------------------------------------------------------------------------------
// 3. The builder
// ---------------------------------------------------------------------------------------------

namespace detail {
template <typename... P, typename F>
MethodInfo MakeInvoker(std::string name, F call) {
  MethodInfo m;
  m.name = std::move(name);
  m.params = {std::type_index(typeid(std::decay_t<P>))...};
  m.codecs = {&CodecOf<std::decay_t<P>>()...};
  m.invoke = [call](void* self, const void* const* args) {
    [&]<size_t... I>(std::index_sequence<I...>) {
      call(self, *static_cast<const std::decay_t<P>*>(args[I])...);
    }(std::index_sequence_for<P...>{});
  };
  return m;
}
}  // namespace detail

template <typename T>
class TypeBuilder {
 public:
  TypeBuilder(TypeRegistry& registry, TypeInfo& info) : registry_(&registry), info_(&info) {}

  // A field under `name`; M may be a member of T or of one of its C++ bases.
  template <typename M, typename C>
    requires(!std::is_function_v<M> && std::is_base_of_v<C, T>)
  TypeBuilder& Field(std::string name, M C::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.codec = &CodecOf<M>();
    f.access = [member](void* self) -> void* { return &(static_cast<C*>(static_cast<T*>(self))->*member); };
    info_->fields.push_back(std::move(f));
    return *this;
  }

  // An operation a scene may bind: no parameter or one (any field value type); a return value is
  // ignored.
  template <typename C, typename R, typename... P>
    requires std::is_base_of_v<C, T>
  TypeBuilder& Method(std::string name, R (C::*fn)(P...)) {
    info_->methods.push_back(detail::MakeInvoker<P...>(std::move(name), [fn](void* self, const std::decay_t<P>&... a) {
      (static_cast<C*>(static_cast<T*>(self))->*fn)(a...);
    }));
    return *this;
  }
  template <typename C, typename R, typename... P>
    requires std::is_base_of_v<C, T>
  TypeBuilder& Method(std::string name, R (C::*fn)(P...) const) {
    info_->methods.push_back(detail::MakeInvoker<P...>(std::move(name), [fn](void* self, const std::decay_t<P>&... a) {
      (static_cast<const C*>(static_cast<T*>(self))->*fn)(a...);
    }));
    return *this;
  }

  template <typename C, typename R, typename... P>
    requires std::is_base_of_v<C, T>
  TypeBuilder& Method(std::string name, R (C::*fn)(P...) noexcept) {
    R (C::*plain)(P...) = fn;
    return Method(std::move(name), plain);
  }

  // A registered base type: its fields and methods belong to T too, and references to the base
  // accept T.
  template <typename B>
    requires std::is_base_of_v<B, T>
  TypeBuilder& Base() {
    info_->bases.push_back(BaseInfo{typeid(B), [](void* self) -> void* { return static_cast<B*>(static_cast<T*>(self)); }});
    return *this;
  }

  TypeInfo& info() { return *info_; }

 private:
  TypeRegistry* registry_;
  TypeInfo* info_;
};

// ---------------------------------------------------------------------------------------------
// 4. The registry
// ---------------------------------------------------------------------------------------------

class TypeRegistry {
 public:
  TypeRegistry();
  ~TypeRegistry();
  TypeRegistry(const TypeRegistry&) = delete;
  TypeRegistry& operator=(const TypeRegistry&) = delete;

  template <typename T>
    requires(std::is_base_of_v<bb::Component, T> && std::is_default_constructible_v<T>)
  TypeBuilder<T> Component(std::string name) {
    TypeInfo& info = Add(TypeKind::Component, std::move(name), typeid(T));
    info.makeComponent = [] { return std::unique_ptr<bb::Component>(std::make_unique<T>()); };
    info.fromComponent = [](bb::Component* c) -> void* { return dynamic_cast<T*>(c); };
    info.makeValue = nullptr;
    return TypeBuilder<T>(*this, info);
  }

  template <typename T>
    requires std::is_default_constructible_v<T>
  TypeBuilder<T> Record(std::string name) {
    TypeInfo& info = Add(TypeKind::Record, std::move(name), typeid(T));
    info.makeValue = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
    return TypeBuilder<T>(*this, info);
  }

  // `defaultName`: the file name `new-asset` writes (the kind's name when empty); `menuEntry`: the
  // authoring entry ("ToyScan/Fox"), none when empty.
  template <typename T>
    requires(std::is_base_of_v<bb::Asset, T> && std::is_default_constructible_v<T>)
  TypeBuilder<T> Asset(std::string name, std::string defaultName = {}, std::string menuEntry = {}) {
    TypeInfo& info = Add(TypeKind::Asset, name, typeid(T));
    info.makeAsset = [] { return std::static_pointer_cast<bb::Asset>(std::make_shared<T>()); };
    info.fromAsset = [](bb::Asset* a) -> void* { return dynamic_cast<T*>(a); };
    info.defaultAssetName = defaultName.empty() ? name : std::move(defaultName);
    info.menuEntry = std::move(menuEntry);
    return TypeBuilder<T>(*this, info);
  }

  template <typename E>
    requires std::is_enum_v<E>
  void Enum(std::string name, std::initializer_list<std::pair<std::string, int64_t>> values) {
    AddEnum(std::move(name), typeid(E), std::vector<std::pair<std::string, int64_t>>(values));
  }

  // A value kind of a layer's own, read and written by the given functions.
  template <typename T>
  void Value(std::string description, std::function<bool(ReadContext&, const Json&, T&)> read,
             std::function<Json(const T&)> write) {
    CustomValueInfo info;
    info.description = std::move(description);
    info.read = [read = std::move(read)](ReadContext& ctx, const Json& j, void* v) { return read(ctx, j, *static_cast<T*>(v)); };
    info.write = [write = std::move(write)](const void* v) { return write(*static_cast<const T*>(v)); };
    customValues_[typeid(T)] = std::move(info);
  }

  // A static operation a scene may bind without a target, e.g. "SceneManager.LoadScene";
  // `fn` is void(Engine&) or void(Engine&, P).
  template <typename... P>
  void Operation(std::string name, std::function<void(Engine&, P...)> fn) {
    OperationInfo op;
    op.name = name;
    op.params = {std::type_index(typeid(std::decay_t<P>))...};
    op.codecs = {&CodecOf<std::decay_t<P>>()...};
    op.invoke = [fn = std::move(fn)](Engine& engine, const void* const* args) {
      [&]<size_t... I>(std::index_sequence<I...>) {
        fn(engine, *static_cast<const std::decay_t<P>*>(args[I])...);
      }(std::index_sequence_for<P...>{});
    };
    operations_[std::move(name)] = std::move(op);
  }
  template <typename F>
  void Operation(std::string name, F fn) {
    Operation(std::move(name), std::function(std::move(fn)));
  }

  // Run once after the first scene has loaded in every engine the player makes.
  void StartupOperation(std::string name, std::function<void(Engine&)> fn);
  // Run on every new engine before its first scene (install services, probes, back ends).
  void OnEngineStart(std::function<void(Engine&)> fn);
  // A probe for `expect platform NAME VALUE` / `print platform`, installed in every engine.
  void Probe(std::string name, std::function<std::string(Engine&, const std::string& argument)> read);
  // Session commands and expectations (see session_commands.h).
  SessionCommands& commands() { return commands_; }
  const SessionCommands& commands() const { return commands_; }
  void Command(const std::string& words, SessionCommands::Handler handler, std::string usage = {}) {
    commands_.Register(words, std::move(handler), std::move(usage));
  }

  // Look-ups.
  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  // The most derived registered type of a component (nullptr when none is registered).
  const TypeInfo* Of(const bb::Component& component) const;
  const TypeInfo* Of(const bb::Asset& asset) const;
  const EnumInfo* FindEnum(std::type_index type) const;
  const EnumInfo* FindEnum(std::string_view name) const;
  const CustomValueInfo* FindValue(std::type_index type) const;
  const OperationInfo* FindOperation(std::string_view name) const;
  const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }
  // Asset kinds with an authoring entry, sorted by entry.
  std::vector<const TypeInfo*> MenuEntries() const;
  const TypeInfo* FindMenuEntry(std::string_view entry) const;
  const std::map<std::string, OperationInfo>& operations() const { return operations_; }

  // True when `type` is `base` or registers it as a base (directly or further up).
  bool DerivesFrom(const TypeInfo& type, std::type_index base) const;

  // Every field of a registered type, bases first, with a pointer to it inside `self` (a pointer
  // to the registered type). A derived field hides a base field of the same name.
  struct BoundField {
    const FieldInfo* field;
    void* value;
  };
  std::vector<BoundField> Fields(const TypeInfo& info, void* self) const;
  std::optional<BoundField> FindField(const TypeInfo& info, void* self, std::string_view name) const;
  struct BoundMethod {
    const MethodInfo* method;
    void* self;
  };
  std::optional<BoundMethod> FindMethod(const TypeInfo& info, void* self, std::string_view name) const;

  // The fields of `self` as one JSON object (what `new-asset` writes).
  Json WriteFields(const TypeInfo& info, const void* self) const;

  // Registration mistakes found afterwards: a base type, or a field's or method parameter's record
  // or enum type, used but never registered; two types under one name. Empty when all is well.
  std::vector<std::string> Problems() const;

  // Installs the probes and start-up operations and runs the engine-start hooks on `engine`.
  void PrepareEngine(Engine& engine) const;

 private:
  TypeInfo& Add(TypeKind kind, std::string name, std::type_index type);
  void AddEnum(std::string name, std::type_index type, std::vector<std::pair<std::string, int64_t>> values);

  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::map<std::string, TypeInfo*, std::less<>> byName_;
  std::map<std::type_index, TypeInfo*> byType_;
  std::vector<std::unique_ptr<EnumInfo>> enums_;
  std::map<std::type_index, EnumInfo*> enumsByType_;
  std::map<std::type_index, CustomValueInfo> customValues_;
  std::map<std::string, OperationInfo> operations_;
  std::vector<std::pair<std::string, std::function<void(Engine&)>>> startup_;
  std::vector<std::function<void(Engine&)>> engineStart_;
  std::map<std::string, std::function<std::string(Engine&, const std::string&)>> probes_;
  std::vector<std::string> duplicates_;
  SessionCommands commands_;
};

}  // namespace bb
