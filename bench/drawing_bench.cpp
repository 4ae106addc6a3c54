// Headless frames on a portrait phone screen (1080 x 1920): what drawing costs a session frame,
// with and without a UI painter (which makes the screen clear every frame), and reading the
// screen back for a screenshot. Also the per-frame material writes of a live-painted model, and
// moving many audio sources on.

#include <benchmark/benchmark.h>

#include "platform/media/audio_source.h"
#include "platform/media/camera.h"
#include "platform/media/graphics.h"
#include "platform/media/material.h"
#include "platform/media/screen.h"
#include "platform/media/screen_capture.h"
#include "support/world.h"

namespace {

void SetUpScene(bb::testing::World& world, bool painter) {
  world.engine().Service<bb::Screen>().SetSize(1080, 1920);
  world.Make<bb::Camera>("Main")->isMain = true;
  auto* preview = world.Make<bb::Camera>("Preview");
  preview->targetTexture = bb::RenderTexture::Make(1080, 1920);
  if (painter)
    world.engine().Service<bb::Graphics>().AddScreenPainter(
        [](bb::Engine&, bb::Texture& screen) { screen.SetPixel(0, 0, {255, 255, 255, 255}); });
  world.Step();
}

void BM_HeadlessFrame(benchmark::State& state) {
  bb::testing::World world;
  SetUpScene(world, state.range(0) != 0);
  for (auto _ : state) world.engine().Step(1.f / 60.f);
}
BENCHMARK(BM_HeadlessFrame)->Arg(0)->Arg(1)->ArgName("painter")->Unit(benchmark::kMicrosecond);

void BM_CaptureScreen(benchmark::State& state) {
  bb::testing::World world;
  SetUpScene(world, false);
  for (auto _ : state) benchmark::DoNotOptimize(bb::CaptureScreen(world.engine()));
}
BENCHMARK(BM_CaptureScreen)->Unit(benchmark::kMillisecond);

void BM_MaterialFrameWrites(benchmark::State& state) {
  auto material = bb::Material::Make("Coloring");
  auto texture = bb::RenderTexture::Make(4, 4);
  bb::Matrix4 m(1.f);
  for (auto _ : state) {
    m[3][0] += 1e-6f;
    material->SetMatrix("_UvPints", m);
    material->SetMatrix("_RenderingViewMatrix", m);
    material->SetMatrix("_RenderingProjectMatrix", m);
    material->SetTexture("_MainTex", texture);
    material->SetFloat("_Orientation", 1.f);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MaterialFrameWrites);

void BM_AudioSources(benchmark::State& state) {
  bb::testing::World world;
  auto clip = std::make_shared<bb::AudioClip>();
  clip->length = 3.f;
  for (int i = 0; i < state.range(0); ++i) {
    auto* s = world.Make<bb::AudioSource>("Source");
    s->clip = clip;
    s->loop = true;
  }
  for (auto _ : state) world.engine().Step(1.f / 60.f);
}
BENCHMARK(BM_AudioSources)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
