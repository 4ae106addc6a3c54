#pragma once
// Materials: a shader name and named parameters of five kinds (float, colour/vector, 4x4 matrix,
// texture, graphics buffer) that the drawing back end hands to the shader. A material is a data
// asset: every renderer and component that refers to the same material file shares one Material,
// so writing a parameter changes it for all of them. A renderer's `material()` gives it a copy of
// its own instead (see renderer.h).
//
// Colours and vectors share one store, as on a GPU: SetColor("_Color", c) then
// GetVector("_Color") reads (r, g, b, a). Reading a parameter that was never set gives 0, a
// transparent black colour, the identity matrix or a null texture / buffer. Names are compared
// exactly; setting a parameter that exists already allocates nothing.
//
// Matrices are glm's (column-major): row r of m is (m[0][r], m[1][r], m[2][r], m[3][r]).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/math.h"
#include "platform/media/render_texture.h"
#include "platform/media/texture.h"

namespace bb {

enum class MaterialParameterKind { Float, Vector, Matrix, Texture, Buffer };

class Material : public Asset {
 public:
  Material() = default;
  explicit Material(std::string name, std::string shader = {});
  static std::shared_ptr<Material> Make(std::string name, std::string shader = {}) {
    return std::make_shared<Material>(std::move(name), std::move(shader));
  }
  // A copy with every parameter, named "<name> (Instance)"; textures and buffers are shared.
  std::shared_ptr<Material> Clone() const;

  std::string shader;  // the shader's name as the scenes give it

  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetColor(std::string_view name, const Color& value);
  Color GetColor(std::string_view name) const;
  void SetVector(std::string_view name, const Vector4& value);
  Vector4 GetVector(std::string_view name) const;
  void SetMatrix(std::string_view name, const Matrix4& value);
  Matrix4 GetMatrix(std::string_view name) const;
  void SetTexture(std::string_view name, std::shared_ptr<Texture> value);
  std::shared_ptr<Texture> GetTexture(std::string_view name) const;
  void SetBuffer(std::string_view name, std::shared_ptr<GraphicsBuffer> value);
  std::shared_ptr<GraphicsBuffer> GetBuffer(std::string_view name) const;

  bool Has(MaterialParameterKind kind, std::string_view name) const;
  // Any kind.
  bool HasProperty(std::string_view name) const;
  // The names set so far, of one kind, sorted.
  std::vector<std::string> ParameterNames(MaterialParameterKind kind) const;

  // The usual main colour "_Color" and main texture "_MainTex".
  Color color() const { return GetColor("_Color"); }
  void SetColor(const Color& value) { SetColor("_Color", value); }
  std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(std::shared_ptr<Texture> value) { SetTexture("_MainTex", std::move(value)); }

  // Moves on with every write, so a GPU back end re-uploads only materials that changed.
  std::uint64_t version() const { return version_; }
  // The material's name; "(none)" when it has none.
  std::string ToString() const;

 // The parameters by name. Content files fill floats, vectors (colours are vectors r, g, b, a)
  // and textures; writing them directly is fine but does not move version().
  template <typename T>
  using ByName = std::map<std::string, T, std::less<>>;
  ByName<float> floats;
  ByName<Vector4> vectors;
  ByName<Matrix4> matrices;
  ByName<std::shared_ptr<Texture>> textures;
  ByName<std::shared_ptr<GraphicsBuffer>> buffers;

 private:
  template <typename T>
  void Put(ByName<T>& slots, std::string_view name, T value);
  template <typename T>
  static const T* Find(const ByName<T>& slots, std::string_view name);

  std::uint64_t version_ = 0;
};

// The text form of a collection of materials, as log lines show it: "[Fur (Instance), Eyes]";
// an absent entry reads "null".
std::string MaterialsText(std::span<const std::shared_ptr<Material>> materials);

}  // namespace bb
