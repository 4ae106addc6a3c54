#pragma once
// The test harness: an engine with an in-memory store, a manual clock, seeded random numbers and a
// captured log, stepped with a fixed frame time.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace bb::testing {

struct WorldOptions {
  DateTime clock{2026, 12, 23, 18, 30, 0};
  uint64_t seed = 1;
  float frameTime = 1.f / 60.f;
  std::unique_ptr<SettingsStore> store;  // in memory when not given
  Folders folders;
};

// The default options with another frame time.
inline WorldOptions WithFrameTime(float seconds) {
  WorldOptions options;
  options.frameTime = seconds;
  return options;
}

class World {
 public:
  explicit World(WorldOptions options = {});
  ~World();

  Engine& engine() { return *engine_; }
  SceneObject* Create(const std::string& name, SceneObject* parent = nullptr);
  template <typename T, typename... A>
  T* Add(SceneObject* object, A&&... args) {
    return object->AddComponent<T>(std::forward<A>(args)...);
  }
  // A new object with one component of type T.
  template <typename T>
  T* Make(const std::string& name, SceneObject* parent = nullptr) {
    return Create(name, parent)->AddComponent<T>();
  }

  void Step(int frames = 1);
  void StepSeconds(double seconds);  // whole frames until at least `seconds` have passed
  float frameTime() const { return frameTime_; }

  std::vector<std::string> Lines() const { return capture_.sink().Lines(); }
  bool Logged(const std::string& text) const { return capture_.sink().Contains(text); }
  void ClearLog() { capture_.sink().Clear(); }
  CapturingLogSink& log() { return capture_.sink(); }
  SettingsStore& store() { return engine_->store(); }
  ManualClock& clock() { return *clock_; }

 private:
  mutable ScopedLogCapture capture_;
  ManualClock* clock_ = nullptr;
  float frameTime_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace bb::testing
