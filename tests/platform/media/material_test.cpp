/*
 * Checks material parameters, typed graphics buffers, the per-renderer material instances and the
 * points of a trail. The central rule is about sharing: asking a renderer for its material puts a
 * private copy in the slot, so later changes leave the shared original alone, while a material
 * handed over with SetMaterial is used as it is. The renderer tests therefore compare pointers, to
 * see which object sits in a slot, as well as parameter values.
 */
#include "platform/media/material.h"

#include <gtest/gtest.h>

#include "platform/media/renderer.h"
#include "support/world.h"

namespace bb {
namespace {

TEST(Material, ParametersByKindWithDefaults) {
  Material m("Fur", "Standard");
  // Reading an absent parameter does not fail; it gives a neutral value: zero, the clear colour,
  // the identity matrix or null.
  EXPECT_EQ(m.GetFloat("_Missing"), 0.f);
  EXPECT_EQ(m.GetColor("_Missing"), Color::Clear());
  EXPECT_EQ(m.GetMatrix("_Missing"), Matrix4(1.f));
  EXPECT_EQ(m.GetTexture("_Missing"), nullptr);
  EXPECT_EQ(m.GetBuffer("_Missing"), nullptr);
  EXPECT_FALSE(m.HasProperty("_Missing"));

  m.SetFloat("_OutlineThickness", 0.01f);
  // The second write replaces the first, so the name is listed once below and 0.02 is read back.
  m.SetFloat("_OutlineThickness", 0.02f);
  // Without a name the colour goes to "_Color", where GetVector finds it below.
  m.SetColor({0.5f, 0.25f, 1.f, 1.f});
  Matrix4 rows(1.f);
  rows[0][2] = 7;  // column 0, row 2
  m.SetMatrix("_UvPints", rows);
  auto texture = Texture::Create(2, 2);
  m.SetMainTexture(texture);
  auto buffer = GraphicsBuffer::Make(4, 4);
  m.SetBuffer("_MyCustomBuffer", buffer);

  EXPECT_EQ(m.GetFloat("_OutlineThickness"), 0.02f);
  EXPECT_EQ(m.ParameterNames(MaterialParameterKind::Float), std::vector<std::string>{"_OutlineThickness"});
  EXPECT_EQ(m.GetVector("_Color"), Vector4(0.5f, 0.25f, 1.f, 1.f));  // colours and vectors share a store
  EXPECT_EQ(m.GetMatrix("_UvPints")[0][2], 7.f);
  EXPECT_EQ(m.mainTexture(), texture);
  EXPECT_EQ(m.GetBuffer("_MyCustomBuffer"), buffer);
  EXPECT_TRUE(m.Has(MaterialParameterKind::Matrix, "_UvPints"));
  EXPECT_FALSE(m.Has(MaterialParameterKind::Float, "_UvPints"));
}

TEST(Material, VersionMovesWithEveryWriteAndCloneCopiesParameters) {
  auto m = Material::Make("Fur");
  const auto v0 = m->version();
  m->SetFloat("_A", 1);
  // Just the rise is checked, not its size, so callers may compare versions but not count writes
  // by them.
  EXPECT_GT(m->version(), v0);
  auto copy = m->Clone();
  EXPECT_EQ(copy->name, "Fur (Instance)");
  EXPECT_EQ(copy->GetFloat("_A"), 1.f);
  copy->SetFloat("_A", 2);
  EXPECT_EQ(m->GetFloat("_A"), 1.f);
}

TEST(Material, TextFormOfACollection) {
  std::vector<std::shared_ptr<Material>> list{Material::Make("Fur")->Clone(), nullptr, Material::Make("Eyes")};
  EXPECT_EQ(MaterialsText(list), "[Fur (Instance), null, Eyes]");
  EXPECT_EQ(MaterialsText({}), "[]");
}

TEST(GraphicsBuffer, UploadAndReadBack) {
  struct ColorData {
    float r, g, b;
  };
  auto buffer = GraphicsBuffer::Make(2, sizeof(ColorData));
  // A new buffer reads as zeros before any upload.
  EXPECT_EQ(buffer->GetData<ColorData>()[1].g, 0.f);
  buffer->SetData(std::vector<ColorData>{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});  // one too many: cut off
  auto back = buffer->GetData<ColorData>();
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].b, 6.f);
  // After release the buffer holds nothing: reads give an empty list and uploads are ignored.
  buffer->Release();
  EXPECT_TRUE(buffer->GetData<ColorData>().empty());
  buffer->SetData(std::vector<ColorData>{{1, 2, 3}});  // no effect, no crash
}

// Both renderers start with the same fur material, so a change that leaks from one to the other
// can be seen.
class RendererMaterials : public ::testing::Test {
 protected:
  testing::World world;
  AssetRef<Material> fur = Material::Make("Fur");
  AssetRef<Material> eyes = Material::Make("Eyes");
  SkinnedMeshRenderer* body = world.Make<SkinnedMeshRenderer>("Body");
  MeshRenderer* hat = world.Make<MeshRenderer>("Hat");
  void SetUp() override {
    body->sharedMaterials = {fur, eyes};
    hat->sharedMaterials = {fur};
  }
};

TEST_F(RendererMaterials, EachRendererGetsItsOwnInstanceOnFirstAccess) {
  // The call itself changes the renderer: both slots now hold the copies, which is why
  // sharedMaterial returns the copy afterwards.
  auto bodyOwn = body->materials();
  ASSERT_EQ(bodyOwn.size(), 2u);
  EXPECT_EQ(bodyOwn[0]->name, "Fur (Instance)");
  EXPECT_EQ(body->sharedMaterial(), bodyOwn[0]) << "the instance takes the slot";
  EXPECT_EQ(body->material(), bodyOwn[0]) << "made once";

  bodyOwn[0]->SetColor({1, 0, 0, 1});
  // Fur has never been given a colour, so it still answers with the default.
  EXPECT_EQ(fur->color(), Color::Clear());
  EXPECT_EQ(hat->sharedMaterial(), fur);
  EXPECT_NE(hat->material(), bodyOwn[0]);
  EXPECT_EQ(hat->material()->color(), Color::Clear());
}

TEST_F(RendererMaterials, AMaterialGivenToSeveralRenderersStaysShared) {
  auto coloring = Material::Make("Coloring");
  body->SetMaterial(coloring);
  hat->SetMaterial(coloring);
  // SetMaterial makes the given object count as the renderer's own, so material() returns it
  // without copying and the write reaches the hat too.
  body->material()->SetFloat("_OutlineThickness", 0.01f);
  EXPECT_EQ(hat->material(), coloring);
  EXPECT_EQ(coloring->GetFloat("_OutlineThickness"), 0.01f);
  EXPECT_EQ(body->sharedMaterials.size(), 2u) << "only slot 0 is replaced";
}

TEST_F(RendererMaterials, ReplacingASlotMakesItSharedAgain) {
  auto own = hat->material();
  hat->SetSharedMaterial(fur);
  EXPECT_FALSE(hat->HasOwnMaterial(0));
  auto again = hat->material();
  EXPECT_NE(again, own);
  EXPECT_NE(again, fur);
  // No setter runs here, so material() has to notice by itself that the slot no longer holds the
  // instance it made earlier.
  hat->sharedMaterials[0] = eyes;  // written directly, as a scene file would
  EXPECT_EQ(hat->material()->name, "Eyes (Instance)");
}

TEST(Renderer, WithoutMaterialsThereIsNothingToInstance) {
  testing::World world;
  auto* r = world.Make<MeshRenderer>("Empty");
  EXPECT_EQ(r->material(), nullptr);
  EXPECT_TRUE(r->materials().empty());
  r->sharedMaterials = {nullptr};
  // An empty slot stays in the list as null, which keeps list positions equal to slot numbers.
  EXPECT_EQ(r->materials(), std::vector<std::shared_ptr<Material>>{nullptr});
}

TEST(TrailRenderer, WidthsAndPathPoints) {
  testing::World world(testing::WithFrameTime(0.5f));
  auto* trail = world.Make<TrailRenderer>("Trail");
  trail->startWidth = 0.2f;
  trail->endWidth = 0.1f;
  trail->widthMultiplier = 2;
  trail->time = 1.f;
  // The width runs linearly from start to end and is then multiplied: half way, (0.2 + 0.1) / 2 *
  // 2 = 0.3.
  EXPECT_FLOAT_EQ(trail->WidthAt(0), 0.4f);
  EXPECT_FLOAT_EQ(trail->WidthAt(1), 0.2f);
  EXPECT_FLOAT_EQ(trail->WidthAt(0.5f), 0.3f);

  world.Step();  // t = 0.5, at the origin
  trail->object().SetPosition({0.05f, 0, 0});
  world.Step();  // closer than minVertexDistance: no point
  EXPECT_EQ(trail->positionCount(), 1);
  trail->object().SetPosition({1, 0, 0});
  world.Step();  // t = 1.5: first point still young enough (1.0 old)
  EXPECT_EQ(trail->positionCount(), 2);
  EXPECT_EQ(trail->GetPosition(1), Vector3(1, 0, 0));
  trail->object().SetPosition({2, 0, 0});
  world.Step();  // t = 2: the first point (born 0.5) has gone
  ASSERT_EQ(trail->positionCount(), 2);
  EXPECT_EQ(trail->GetPosition(0), Vector3(1, 0, 0));
  trail->emitting = false;
  // Points keep ageing while nothing is emitted. The newest was born at 2 and is exactly 1.0 old
  // at 3, which still counts as young enough, so the third step, to 3.5, is needed to empty the
  // trail.
  world.Step(3);
  EXPECT_EQ(trail->positionCount(), 0);
}

}  // namespace
}  // namespace bb
