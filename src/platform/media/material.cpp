/*
 * Stores a material's named parameters in one sorted map per value kind and reads them back with a
 * default for unset names. Every setter goes through Put, which writes the entry and moves the
 * version on; the getters and Has go through Find, which returns null for an unset name. Colours
 * have no map of their own and pass through the vector one, so a colour is looked up or listed as
 * a Vector.
 */
#include "platform/media/material.h"

namespace bb {

Material::Material(std::string name_, std::string shader_) : shader(std::move(shader_)) {
  // The name is an inherited member, so it can't be set in the initialiser list.
  name = std::move(name_);
}

std::shared_ptr<Material> Material::Clone() const {
  auto copy = std::make_shared<Material>(*this);
  copy->name = name + " (Instance)";
  // The copy counts its own writes, so versions compare only within one material: a source at 5
  // and its new copy at 0 hold equal parameters.
  copy->version_ = 0;
  return copy;
}

template <typename T>
void Material::Put(ByName<T>& slots, std::string_view name, T value) {
  // The maps' std::less<> lets find take the string_view as it is; a std::string key is built only
  // for a new name.
  if (auto it = slots.find(name); it != slots.end()) {
    it->second = std::move(value);
  } else {
    slots.emplace(std::string(name), std::move(value));
  }
  // Counts writes, not changes: setting the same value twice moves it by 2.
  ++version_;
}

template <typename T>
const T* Material::Find(const ByName<T>& slots, std::string_view name) {
  auto it = slots.find(name);
  return it == slots.end() ? nullptr : &it->second;
}

void Material::SetFloat(std::string_view n, float value) {
  Put(floats, n, value);
}
float Material::GetFloat(std::string_view n) const {
  const float* v = Find(floats, n);
  return v ? *v : 0.f;
}
void Material::SetColor(std::string_view n, const Color& value) { SetVector(n, value.ToVector()); }
Color Material::GetColor(std::string_view n) const { return Color::FromVector(GetVector(n)); }
void Material::SetVector(std::string_view n, const Vector4& value) {
  Put(vectors, n, value);
}
Vector4 Material::GetVector(std::string_view n) const {
  const Vector4* v = Find(vectors, n);
  return v ? *v : Vector4(0.f);
}
void Material::SetMatrix(std::string_view n, const Matrix4& value) {
  Put(matrices, n, value);
}
Matrix4 Material::GetMatrix(std::string_view n) const {
  const Matrix4* v = Find(matrices, n);
  return v ? *v : Matrix4(1.f);
}
void Material::SetTexture(std::string_view n, std::shared_ptr<Texture> value) {
  Put(textures, n, std::move(value));
}
std::shared_ptr<Texture> Material::GetTexture(std::string_view n) const {
  // A stored null reads the same as an unset name here; only Has tells them apart.
  const auto* v = Find(textures, n);
  return v ? *v : nullptr;
}
void Material::SetBuffer(std::string_view n, std::shared_ptr<GraphicsBuffer> value) {
  Put(buffers, n, std::move(value));
}
std::shared_ptr<GraphicsBuffer> Material::GetBuffer(std::string_view n) const {
  const auto* v = Find(buffers, n);
  return v ? *v : nullptr;
}

bool Material::Has(MaterialParameterKind kind, std::string_view n) const {
  switch (kind) {
    case MaterialParameterKind::Float: return Find(floats, n) != nullptr;
    case MaterialParameterKind::Vector: return Find(vectors, n) != nullptr;
    case MaterialParameterKind::Matrix: return Find(matrices, n) != nullptr;
    case MaterialParameterKind::Texture: return Find(textures, n) != nullptr;
    case MaterialParameterKind::Buffer: return Find(buffers, n) != nullptr;
  }
  return false;
}

// One name may be set under several kinds at once, since the maps are independent.
bool Material::HasProperty(std::string_view n) const {
  for (auto kind : {MaterialParameterKind::Float, MaterialParameterKind::Vector, MaterialParameterKind::Matrix,
                    MaterialParameterKind::Texture, MaterialParameterKind::Buffer})
    if (Has(kind, n)) return true;
  return false;
}

std::vector<std::string> Material::ParameterNames(MaterialParameterKind kind) const {
  std::vector<std::string> out;
  auto collect = [&out](const auto& slots) {
    // std::map iterates in key order, so the names need no sorting.
    for (const auto& [name, value] : slots) out.push_back(name);
  };
  switch (kind) {
    case MaterialParameterKind::Float: collect(floats); break;
    case MaterialParameterKind::Vector: collect(vectors); break;
    case MaterialParameterKind::Matrix: collect(matrices); break;
    case MaterialParameterKind::Texture: collect(textures); break;
    case MaterialParameterKind::Buffer: collect(buffers); break;
  }
  return out;
}

std::string Material::ToString() const { return name.empty() ? "(none)" : name; }

// No materials give "[]"; an unnamed one reads "(none)", unlike an absent one.
std::string MaterialsText(std::span<const std::shared_ptr<Material>> materials) {
  std::string out = "[";
  for (size_t i = 0; i < materials.size(); ++i) {
    if (i) out += ", ";
    out += materials[i] ? materials[i]->ToString() : "null";
  }
  return out + "]";
}

}  // namespace bb
