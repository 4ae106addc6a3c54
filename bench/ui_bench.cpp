// The UI's per-frame costs: the layout pass over every rectangle and a tap's raycast, on a screen
// of a few hundred widgets nested a few levels deep, as the app's screens are.
#include <benchmark/benchmark.h>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"
#include "support/world.h"

namespace {

// `panels` panels, each a column of `depth` nested boxes with a button at the bottom.
void BuildScreen(bb::testing::World& world, int panels, int depth) {
  bb::SceneObject* canvas = world.Create("Canvas");
  canvas->AddComponent<bb::RectTransform>();
  canvas->AddComponent<bb::Canvas>();
  canvas->AddComponent<bb::GraphicRaycaster>();
  for (int i = 0; i < panels; ++i) {
    bb::SceneObject* parent = canvas;
    for (int d = 0; d < depth; ++d) {
      bb::SceneObject* o = world.Create("Box", parent);
      auto* rt = o->AddComponent<bb::RectTransform>();
      rt->anchorMin = {0.05f, 0.05f};
      rt->anchorMax = {0.95f, 0.95f};
      rt->sizeDelta = {0, 0};
      rt->anchoredPosition = {static_cast<float>(i % 7), 0};
      o->AddComponent<bb::Image>();
      parent = o;
    }
    parent->AddComponent<bb::Button>();
  }
}

void BM_LayoutPass(benchmark::State& state) {
  bb::testing::World world;
  BuildScreen(world, static_cast<int>(state.range(0)), 8);
  for (auto _ : state) bb::RectTransform::UpdateAllLayouts(world.engine());
  state.SetItemsProcessed(state.iterations() * state.range(0) * 8);
}
BENCHMARK(BM_LayoutPass)->Arg(25)->Arg(100);

void BM_Tap(benchmark::State& state) {
  bb::testing::World world;
  BuildScreen(world, static_cast<int>(state.range(0)), 8);
  auto& events = bb::EventSystem::Of(world.engine());
  for (auto _ : state) benchmark::DoNotOptimize(events.Tap(world.engine(), {540, 960}));
}
BENCHMARK(BM_Tap)->Arg(25)->Arg(100);

void BM_Frame(benchmark::State& state) {
  bb::testing::World world;
  BuildScreen(world, static_cast<int>(state.range(0)), 8);
  for (auto _ : state) world.Step();
}
BENCHMARK(BM_Frame)->Arg(25)->Arg(100);

}  // namespace
