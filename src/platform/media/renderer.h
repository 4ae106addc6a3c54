#pragma once
// Renderers draw their scene object with materials: rigid meshes (MeshRenderer), bone-deformed
// meshes (SkinnedMeshRenderer) and trails behind a moving object (TrailRenderer).
//
// Shared materials and instances: `sharedMaterials` are the materials as configured, usually data
// assets shared with other renderers. `material()` / `materials()` give this renderer its own copy
// of each slot on first access (named "<name> (Instance)") and put the copy in the slot, so later
// writes touch this renderer only. A material given through SetMaterial / SetMaterials is taken
// as this renderer's own and is not copied, so a material handed to several renderers that way
// stays shared by them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/media/material.h"

namespace bb {

// Triangle geometry in the object's local space; triangles index the vertices, three a triangle.
// A mesh named by a content file keeps its file (`source`, content-relative); its geometry is
// loaded by whoever draws it (headless drawing does not).
struct Mesh {
  std::string name;
  std::string source;
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector2> uv;
  std::vector<std::uint32_t> triangles;
};

class Renderer : public Component {
 public:
  // The configured materials, one per sub-mesh.
  std::vector<AssetRef<Material>> sharedMaterials;

  // Slot 0; null when there is none.
  AssetRef<Material> sharedMaterial() const;
  // Replaces slot 0 (adding it when the list is empty); the renderer's own copy of it is dropped.
  void SetSharedMaterial(AssetRef<Material> material);

  // This renderer's own copy of slot 0, made on first access; null when there is no material.
  std::shared_ptr<Material> material();
  // Puts `material` in slot 0 as this renderer's own (no copy).
  void SetMaterial(std::shared_ptr<Material> material);
  // Own copies of every slot, in order (empty slots stay null).
  std::vector<std::shared_ptr<Material>> materials();
  // Replaces every slot; the materials count as this renderer's own.
  void SetMaterials(std::vector<std::shared_ptr<Material>> materials);

  // Whether slot `index` already holds this renderer's own material.
  bool HasOwnMaterial(size_t index) const;

 private:
  std::shared_ptr<Material> OwnAt(size_t index);
  // The material each slot held when it became this renderer's own; a slot is own while it
  // still holds that material (someone replacing the slot directly makes it shared again).
  std::vector<std::shared_ptr<Material>> own_;
};

class MeshRenderer : public Renderer {
 public:
  std::shared_ptr<Mesh> mesh;
};

class SkinnedMeshRenderer : public Renderer {
 public:
  std::shared_ptr<Mesh> sharedMesh;
  std::vector<Ref<SceneObject>> bones;
  Ref<SceneObject> rootBone;
};

// A ribbon along the path the object has moved over the last `time` seconds. Its width runs from
// startWidth at the object (the newest point) to endWidth at the oldest point, times
// widthMultiplier. The path is sampled after the frame hooks, whenever the object has moved at
// least minVertexDistance since the last point.
class TrailRenderer : public Renderer {
 public:
  float time = 5.f;
  float startWidth = 1.f;
  float endWidth = 1.f;
  float widthMultiplier = 1.f;
  float minVertexDistance = 0.1f;
  bool emitting = true;
  Color startColor = Color::White();
  Color endColor = Color::White();

  // The width at `fraction` of the trail's length: 0 at the object, 1 at the oldest point.
  float WidthAt(float fraction) const;

  // Points from the oldest to the newest.
  int positionCount() const { return static_cast<int>(points_.size()); }
  Vector3 GetPosition(int index) const;
  void Clear() { points_.clear(); }

 protected:
  void OnLateFrame() override;
  void OnDisabled() override;

 private:
  struct Point {
    Vector3 position;
    double born;
  };
  std::vector<Point> points_;
};

}  // namespace bb
