#pragma once
// The engine: owns the scene tree, runs the frame, keeps the services a Part reaches through the
// engine (time, clock, random numbers, settings store, folders, routines) and the per-engine state
// of the platform layers.
//
// Frame order: first-frame starts -> fixed steps due -> frame hooks -> routines waiting for the next
// frame, seconds or a condition -> late frame hooks -> drawing -> routines waiting for the end of the
// frame -> deferred destroys -> a requested scene load.

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/folders.h"
#include "platform/engine/random.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/settings_store.h"
#include "platform/engine/time.h"

namespace bb {

// Builds a scene by name. Validates everything before touching the engine: on failure it returns
// false with a message and the engine keeps its state; on success it calls engine.ReplaceScene.
class SceneLoader {
 public:
  virtual ~SceneLoader() = default;
  virtual bool LoadScene(Engine& engine, const std::string& name, std::string& error) = 0;
};

// A platform layer's per-engine state (the screen, input, tracking back end, …).
class EngineService {
 public:
  virtual ~EngineService() = default;
  // Called every frame before the first-frame starts (input collects its touches there).
  virtual void BeginFrame(Engine&) {}
  // Called where drawing goes.
  virtual void Draw(Engine&) {}
};

struct EngineOptions {
  Folders folders;
  std::unique_ptr<SettingsStore> store;  // in memory when not given
  std::unique_ptr<Clock> clock;          // the system clock when not given
  uint64_t seed = 0;
  bool seeded = false;
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine that is running (the last one made and not yet gone).
  static Engine* Current();

  // Objects. A new object is active, a root of the scene unless a parent is given.
  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
  // Deferred to the end of the frame; the caller finishes first.
  void Destroy(SceneObject* object);
  void Destroy(Component* component);
  // At once, outside the frame's iteration (scene unloading, tests).
  void DestroyImmediate(SceneObject* object);
  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
  // A root or a descendant by path "Root/Child/…"; nullptr when absent.
  SceneObject* Find(std::string_view path) const;
  template <typename T>
  T* FindComponent(bool includeInactive = false) const {
    for (const auto& r : roots_)
      if (auto* t = r->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> FindComponents(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const auto& r : roots_)
      for (auto* t : r->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
  }

  // Building many objects at once (scene files, templates): objects made while building get no
  // hooks until the outermost EndBuild, which runs creation and enabling for each built subtree in
  // tree order.
  void BeginBuild();
  void EndBuild();
  bool building() const { return buildDepth_ > 0; }

  // One frame of `deltaTime` seconds.
  void Step(float deltaTime);
  bool inFrame() const { return inFrame_; }

  // Scenes. Inside a frame the load happens at the frame's end; outside, at once. Returns false when
  // no loader is set or the loader refused (the message is logged and kept in lastSceneError()).
  void SetSceneLoader(SceneLoader* loader) { loader_ = loader; }
  bool LoadScene(const std::string& name);
  // Always at the end of a frame (this one, or the next when asked between frames), as a scene
  // binding asks for it: the handler that asked, and the objects it runs on, finish first.
  void RequestSceneLoad(const std::string& name);
  // For loaders: ends the current scene (but for survivors), builds the new one and raises sceneLoaded.
  void ReplaceScene(const std::string& name, const std::function<void()>& build);
  const std::string& sceneName() const { return sceneName_; }
  const std::string& lastSceneError() const { return lastSceneError_; }
  int sceneLoadFailures() const { return sceneLoadFailures_; }
  Event<std::string> sceneLoaded;
  // Runs once, after the first scene has loaded (start-up operations such as analytics switches).
  void AddStartupOperation(std::function<void()> operation);

  // Services.
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Clock& clock() { return *clock_; }
  void SetClock(std::unique_ptr<Clock> clock) { clock_ = std::move(clock); }
  Random& random() { return random_; }
  SettingsStore& store() { return *store_; }
  void SetStore(std::unique_ptr<SettingsStore> store) { store_ = std::move(store); }
  Folders& folders() { return folders_; }
  RoutineScheduler& routines() { return routines_; }

  // A platform layer's state, made on first use.
  template <typename T>
  T& Service() {
    auto it = services_.find(typeid(T));
    if (it == services_.end()) {
      auto made = std::make_unique<T>();
      T* raw = made.get();
      services_.emplace(typeid(T), std::move(made));
      serviceOrder_.push_back(raw);
      return *raw;
    }
    return static_cast<T&>(*it->second);
  }
  // Installs a service made elsewhere (a back end chosen by the player or a test).
  template <typename T>
  T& SetService(std::unique_ptr<T> service) {
    T* raw = service.get();
    auto it = services_.find(typeid(T));
    if (it != services_.end()) {
      std::erase(serviceOrder_, it->second.get());
      services_.erase(it);
    }
    services_.emplace(typeid(T), std::move(service));
    serviceOrder_.push_back(raw);
    return *raw;
  }
  template <typename T>
  T* FindService() const {
    auto it = services_.find(typeid(T));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

 private:
  friend class SceneObject;
  friend class Component;

  void Propagate(SceneObject* object);
  void Sync(Component* c);
  void Attach(Component* c);
  void Detach(Component* c);
  void QueueStart(Component* c);
  void RunStarts();
  template <typename F>
  void ForEachFrameComponent(F&& f);
  void CompactFrameList();
  void ProcessDestroys();
  void DestroyNow(SceneObject* object);
  void DestroyComponentNow(Component* c);
  void RunDestroyHooks(SceneObject* object);
  std::unique_ptr<SceneObject> TakeFromParent(SceneObject* object);
  void RunPendingScene();
  bool LoadSceneNow(const std::string& name);

  Folders folders_;
  std::unique_ptr<SettingsStore> store_;
  std::unique_ptr<Clock> clock_;
  Random random_;
  Time time_;
  RoutineScheduler routines_;
  std::vector<std::unique_ptr<SceneObject>> roots_;
  std::vector<Component*> frameList_;  // enabled components, in the order they were enabled
  bool frameListHoles_ = false;
  uint64_t hookPass_ = 0;  // counts the passes over frameList_
  std::vector<Ref<Component>> startQueue_;
  std::vector<Ref<SceneObject>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;
  int buildDepth_ = 0;
  std::vector<Ref<SceneObject>> built_;
  bool inFrame_ = false;
  double fixedAccumulator_ = 0;
  SceneLoader* loader_ = nullptr;
  std::string sceneName_;
  std::string pendingScene_;
  bool hasPendingScene_ = false;
  std::string lastSceneError_;
  int sceneLoadFailures_ = 0;
  std::vector<std::function<void()>> startupOperations_;
  bool firstSceneLoaded_ = false;
  std::unordered_map<std::type_index, std::unique_ptr<EngineService>> services_;
  std::vector<EngineService*> serviceOrder_;
  Engine* previous_ = nullptr;
};

}  // namespace bb
