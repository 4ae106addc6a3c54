/*
 * Owns an engine with a settable clock and a fixed seed, and advances it in frames of one length.
 */
#include "support/world.h"

namespace bb::testing {

World::World(WorldOptions options) : frameTime_(options.frameTime) {
  auto clock = std::make_unique<ManualClock>(options.clock);
  // Taken before ownership moves to the engine, so the pointer is valid only while the engine
  // lives.
  clock_ = clock.get();
  EngineOptions e;
  e.folders = std::move(options.folders);
  e.store = std::move(options.store);
  e.clock = std::move(clock);
  e.seed = options.seed;
  e.seeded = true;
  engine_ = std::make_unique<Engine>(std::move(e));
}

World::~World() { engine_.reset(); }

SceneObject* World::Create(const std::string& name, SceneObject* parent) {
  return engine_->CreateObject(name, parent);
}

void World::Step(int frames) {
  for (int i = 0; i < frames; ++i) engine_->Step(frameTime_);
}

void World::StepSeconds(double seconds) {
  // The tiny slack keeps rounding in the summed frame times from costing an extra frame.
  const double end = engine_->time().time + seconds - 1e-9;
  while (engine_->time().time < end) engine_->Step(frameTime_);
}

}  // namespace bb::testing
