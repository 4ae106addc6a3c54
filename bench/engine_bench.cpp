// Engine hot paths: per-component frame hooks, event raises, routine resumption.
#include <benchmark/benchmark.h>

#include "platform/engine/engine.h"
#include "support/world.h"

namespace bb {
namespace {

class Ticker : public Component {
 public:
  int frames = 0;

 protected:
  void OnFrame() override { ++frames; }
  void OnLateFrame() override { ++frames; }
};

// One frame of a scene of 10,000 components, 10 per object; the counter reports time per component.
void BM_FrameHooksPerComponent(benchmark::State& state) {
  testing::World world;
  constexpr int kComponents = 10000;
  for (int i = 0; i < kComponents / 10; ++i) {
    SceneObject* o = world.Create("O");
    for (int j = 0; j < 10; ++j) o->AddComponent<Ticker>();
  }
  world.Step();
  for (auto _ : state) world.Step();
  // Seconds per component and frame (printed with an SI suffix, "6n" = 6 ns).
  state.counters["per_component"] = benchmark::Counter(
      kComponents, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameHooksPerComponent);

class Hearer : public Component {
 public:
  int heard = 0;
  void OnName(const std::string& name) { heard += static_cast<int>(name.size()); }
};

void BM_RaiseToTenListeners(benchmark::State& state) {
  testing::World world;
  Event<std::string> event;
  for (int i = 0; i < 10; ++i) event.AddListener(world.Make<Hearer>("H"), &Hearer::OnName);
  const std::string name = "Fox";
  for (auto _ : state) event.Invoke(name);
}
BENCHMARK(BM_RaiseToTenListeners);

class Waiter : public Component {
 public:
  long resumed = 0;
  Routine Loop() {
    for (;;) {
      co_await WaitNextFrame();
      ++resumed;
    }
  }
};

// One frame in which 10,000 routines each resume once.
void BM_ResumeTenThousandRoutines(benchmark::State& state) {
  testing::World world;
  Waiter* w = world.Make<Waiter>("W");
  for (int i = 0; i < 10000; ++i) w->StartRoutine(w->Loop());
  world.Step();
  for (auto _ : state) world.Step();
  benchmark::DoNotOptimize(w->resumed);
}
BENCHMARK(BM_ResumeTenThousandRoutines)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bb
