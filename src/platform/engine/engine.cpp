/*
 * Runs the object tree: it builds and destroys scene objects, decides when their components' hooks
 * run, and swaps one scene for another. Sync turns changes of activity into created, enabled and
 * disabled hooks and maintains the frame list, which Step walks for the fixed, frame and late
 * passes. Hooks may create, disable or destroy other objects, so loops here use Ref handles or
 * indexes and recheck flags as they go. Destroy, and scene loads asked for during a frame, wait
 * until drawing is over.
 */
#include "platform/engine/engine.h"

#include <algorithm>

#include "platform/engine/log.h"

namespace bb {
namespace {
Engine* g_current = nullptr;
}

Engine::Engine(EngineOptions options)
    : folders_(std::move(options.folders)),
      store_(options.store ? std::move(options.store) : SettingsStore::InMemory()),
      clock_(options.clock ? std::move(options.clock) : std::make_unique<SystemClock>()),
      random_(options.seeded ? options.seed : std::random_device{}()) {
  // The newest engine becomes the current one and remembers its predecessor, so destroying engines
  // in reverse order of creation restores each in turn.
  previous_ = g_current;
  g_current = this;
}

Engine::~Engine() {
  // Ending the app: every object gets its disabled and destroyed hooks, then the services go.
  while (!roots_.empty()) DestroyImmediate(roots_.back().get());
  routines_.StopAll();
  serviceOrder_.clear();
  services_.clear();
  if (g_current == this) g_current = previous_;
}

Engine* Engine::Current() { return g_current; }

SceneObject* Engine::CreateObject(std::string name, SceneObject* parent) {
  std::unique_ptr<SceneObject> object(new SceneObject(this, std::move(name)));
  SceneObject* raw = object.get();
  // Objects made inside a build are marked pending, which makes Sync and Propagate pass over them
  // until EndBuild has the complete tree.
  if (buildDepth_ > 0) {
    raw->pendingBuild_ = true;
    built_.emplace_back(raw);
  }
  raw->parent_ = parent;
  if (parent) {
    parent->children_.push_back(std::move(object));
  } else {
    roots_.push_back(std::move(object));
  }
  return raw;
}

// For "A/B/C" it looks for a root named A and hands "B/C" to that root's own Find. If that fails,
// a later root with the same name is still tried.
SceneObject* Engine::Find(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (const auto& root : roots_) {
    if (root->destroyed_ || root->name() != first) continue;
    if (slash == std::string_view::npos) return root.get();
    if (SceneObject* found = root->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

void Engine::BeginBuild() { ++buildDepth_; }

void Engine::EndBuild() {
  // Builds nest: just the outermost EndBuild goes on, and one without a matching BeginBuild is
  // ignored.
  if (buildDepth_ == 0 || --buildDepth_ > 0) return;
  std::vector<Ref<SceneObject>> built;
  // Swapped out first, so that builds started by hooks below record into a fresh list. The pending
  // flags are then all cleared before the first hook runs.
  built.swap(built_);
  for (auto& ref : built)
    if (ref) ref->pendingBuild_ = false;
  // The subtrees whose top was built here, in the order they were made.
  for (auto& ref : built) {
    SceneObject* o = ref.get();
    if (!o) continue;
    bool topOfBuild = true;
    // An object with an ancestor from the same build is reached through that ancestor. If A and
    // its child B were both built, only A is propagated here.
    for (SceneObject* p = o->parent_; p; p = p->parent_)
      if (std::any_of(built.begin(), built.end(), [p](const Ref<SceneObject>& r) { return r.get() == p; })) {
        topOfBuild = false;
        break;
      }
    if (topOfBuild) Propagate(o);
  }
}

// Brings every component of the subtree in line with its object's state, in tree order.
void Engine::Propagate(SceneObject* object) {
  if (!object || object->pendingBuild_ || object->destroyed_) return;
  // Hooks can add, remove or destroy components and children, so the walk uses copied lists of
  // handles. A child that a hook has moved to another parent is skipped below.
  Ref<SceneObject> self(object);
  std::vector<Ref<Component>> components;
  components.reserve(object->components_.size());
  for (auto& c : object->components_) components.emplace_back(c.get());
  for (auto& c : components)
    if (Component* comp = c.get(); comp && self) Sync(comp);
  if (!self) return;
  std::vector<Ref<SceneObject>> children;
  children.reserve(object->children_.size());
  for (auto& child : object->children_) children.emplace_back(child.get());
  for (auto& child : children)
    if (SceneObject* c = child.get(); c && c->parent_ == object) Propagate(c);
}

// Compares what the component has been told with what should hold now, and calls the hooks that
// close the gap. Flags and the frame list are updated before each hook, so a nested Sync from
// inside it sees the new state.
void Engine::Sync(Component* c) {
  if (c->destroyed_) return;
  SceneObject* o = c->object_;
  if (o->pendingBuild_ || o->destroyed_) return;
  Ref<Component> self(c);
  // Creation depends on the object being active, not on the component's own flag, so a disabled
  // component on an active object still gets OnCreated.
  if (!c->created_ && o->activeInHierarchy()) {
    c->created_ = true;
    c->OnCreated();
    if (!self || c->destroyed_) return;
  }
  // Read again because OnCreated may have deactivated the object.
  const bool active = o->activeInHierarchy();
  const bool want = active && c->enabled_ && c->created_;
  if (want && !c->enabledState_) {
    c->enabledState_ = true;
    Attach(c);
    if (!c->started_) QueueStart(c);
    c->OnEnabled();
  } else if (!want && c->enabledState_) {
    c->enabledState_ = false;
    Detach(c);
    c->OnDisabled();
  }
  // Routines end when the object becomes inactive; disabling just the component leaves them
  // running.
  if (self && !o->activeInHierarchy()) routines_.StopAllOf(c);
}

void Engine::Attach(Component* c) {
  c->frameListIndex_ = frameList_.size();
  frameList_.push_back(c);
}

void Engine::Detach(Component* c) {
  if (c->frameListIndex_ < frameList_.size() && frameList_[c->frameListIndex_] == c) {
    // A hole is left instead of erasing, because a pass may be walking the list by index and
    // erasing would make it skip the next component.
    frameList_[c->frameListIndex_] = nullptr;
    frameListHoles_ = true;
  }
  c->frameListIndex_ = static_cast<size_t>(-1);
}

// Closes the holes while keeping the order: [A, null, C] becomes [A, C] and C's stored index drops
// from 2 to 1. It must not run during a pass over the list.
void Engine::CompactFrameList() {
  if (!frameListHoles_) return;
  size_t out = 0;
  for (size_t i = 0; i < frameList_.size(); ++i) {
    if (Component* c = frameList_[i]) {
      c->frameListIndex_ = out;
      frameList_[out++] = c;
    }
  }
  frameList_.resize(out);
  frameListHoles_ = false;
}

void Engine::QueueStart(Component* c) {
  if (c->startQueued_) return;
  c->startQueued_ = true;
  startQueue_.emplace_back(c);
}

void Engine::RunStarts() {
  // Starts may enable further components; those start in the same pass.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i].get();
    if (!c) continue;
    // Cleared even when the start is skipped below, so a component disabled before its first frame
    // can be queued again by Sync when it is next enabled.
    c->startQueued_ = false;
    if (c->started_ || !c->enabledState_ || c->destroyed_) continue;
    c->started_ = true;
    c->OnStart();
  }
  startQueue_.clear();
}

template <typename F>
void Engine::ForEachFrameComponent(F&& f) {
  // Components enabled during the pass have not started yet, so they are skipped this frame. One
  // disabled and enabled again during the pass moves to the end of the list: the pass number keeps
  // it from being called twice.
  const uint64_t pass = ++hookPass_;
  // The size is read on each turn and the pointer copied out, since a hook that enables a
  // component can grow and reallocate the list.
  for (size_t i = 0; i < frameList_.size(); ++i) {
    Component* c = frameList_[i];
    if (!c || !c->started_ || c->hookPass_ == pass) continue;
    c->hookPass_ = pass;
    f(c);
  }
}

void Engine::Step(float deltaTime) {
  inFrame_ = true;
  ++time_.frameCount;
  time_.deltaTime = deltaTime;
  time_.frameDeltaTime = deltaTime;
  time_.time += deltaTime;
  clock_->Advance(deltaTime);
  routines_.frame = time_.frameCount;
  routines_.time = time_.time;
  routines_.phase = 0;

  for (size_t i = 0; i < serviceOrder_.size(); ++i) serviceOrder_[i]->BeginFrame(*this);
  RunStarts();

  fixedAccumulator_ += deltaTime;
  const double step = time_.fixedDeltaTime > 0 ? time_.fixedDeltaTime : 0.02;
  // Leftover time carries over: a 0.05 frame with a 0.02 step runs two fixed steps and keeps 0.01.
  // The small tolerance lets a frame time that rounding left just short of the step still count.
  while (fixedAccumulator_ >= step - 1e-7) {
    fixedAccumulator_ -= step;
    time_.inFixedStep = true;
    // Fixed hooks and fixed-step routines see the step length as deltaTime; the frame's value is
    // put back after each step, while frameDeltaTime stays unchanged.
    time_.deltaTime = static_cast<float>(step);
    ForEachFrameComponent([](Component* c) { c->OnFixedStep(); });
    routines_.RunFixedStep(time_.frameCount);
    time_.inFixedStep = false;
    time_.deltaTime = deltaTime;
  }

  ForEachFrameComponent([](Component* c) { c->OnFrame(); });
  routines_.RunAfterFrame(time_.frameCount, time_.time);
  ForEachFrameComponent([](Component* c) { c->OnLateFrame(); });
  for (size_t i = 0; i < serviceOrder_.size(); ++i) serviceOrder_[i]->Draw(*this);
  routines_.RunEndOfFrame(time_.frameCount);
  // Destroys come after the late pass and drawing, so an object queued earlier in the frame takes
  // part until here. Compaction follows to remove the holes they leave.
  ProcessDestroys();
  CompactFrameList();
  inFrame_ = false;
  RunPendingScene();
}

void Engine::Destroy(SceneObject* object) {
  if (!object || object->destroyQueued_ || object->destroyed_) return;
  // The flag keeps repeated requests from queuing the object twice.
  object->destroyQueued_ = true;
  destroyObjects_.emplace_back(object);
}

void Engine::Destroy(Component* component) {
  if (!component || component->destroyQueued_ || component->destroyed_) return;
  component->destroyQueued_ = true;
  destroyComponents_.emplace_back(component);
}

void Engine::ProcessDestroys() {
  // Hooks run by these destroys may queue more, so it repeats until both lists are empty. Swapping
  // each list out keeps new entries from disturbing the loop.
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    std::vector<Ref<Component>> components;
    components.swap(destroyComponents_);
    for (auto& c : components)
      if (Component* comp = c.get()) DestroyComponentNow(comp);
    std::vector<Ref<SceneObject>> objects;
    objects.swap(destroyObjects_);
    for (auto& o : objects)
      if (SceneObject* obj = o.get()) DestroyNow(obj);
  }
}

void Engine::DestroyImmediate(SceneObject* object) {
  if (object && !object->destroyed_) DestroyNow(object);
}

namespace {
void CollectSubtree(SceneObject* o, std::vector<Ref<SceneObject>>& out) {
  out.emplace_back(o);
  for (const auto& child : o->children()) CollectSubtree(child.get(), out);
}
}  // namespace

void Engine::RunDestroyHooks(SceneObject* object) {
  std::vector<Ref<SceneObject>> subtree;
  CollectSubtree(object, subtree);
  // Disabled hooks for the whole subtree first, then destroyed hooks.
  for (auto& ref : subtree) {
    SceneObject* o = ref.get();
    if (!o) continue;
    // Set before the disabled hooks, so Sync can no longer create or enable a component on this
    // object.
    o->destroyed_ = true;
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->enabledState_) {
        c->enabledState_ = false;
        Detach(c);
        c->OnDisabled();
      }
    }
  }
  for (auto& ref : subtree) {
    SceneObject* o = ref.get();
    if (!o) continue;
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->destroyed_) continue;
      routines_.StopAllOf(c);
      // A component whose object was never active was never created, so it gets no destroyed hook.
      if (c->created_) c->OnDestroyed();
      c->destroyed_ = true;
      c->InvalidateHandle();
    }
  }
  for (auto& ref : subtree)
    if (SceneObject* o = ref.get()) o->InvalidateHandle();
}

void Engine::DestroyNow(SceneObject* object) {
  SceneObject* parent = object->parent_;
  Ref<SceneObject> parentRef(parent);
  RunDestroyHooks(object);
  // The hooks may have moved it; find it where it is now.
  std::unique_ptr<SceneObject> owned = TakeFromParent(object);
  // Parents own their children, so this frees the whole subtree, after its hooks have run.
  owned.reset();
  (void)parentRef;
}

void Engine::DestroyComponentNow(Component* c) {
  if (c->enabledState_) {
    c->enabledState_ = false;
    Detach(c);
    c->OnDisabled();
  }
  routines_.StopAllOf(c);
  if (c->created_ && !c->destroyed_) c->OnDestroyed();
  c->destroyed_ = true;
  c->InvalidateHandle();
  auto& list = c->object_->components_;
  auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
  // Erasing the owning pointer frees the component, so c must not be used after this.
  if (it != list.end()) list.erase(it);
}

std::unique_ptr<SceneObject> Engine::TakeFromParent(SceneObject* object) {
  auto& list = object->parent_ ? object->parent_->children_ : roots_;
  auto it = std::find_if(list.begin(), list.end(), [object](const auto& p) { return p.get() == object; });
  if (it == list.end()) return nullptr;
  // Moved out before the erase, which would otherwise delete the object; the caller now owns it.
  std::unique_ptr<SceneObject> owned = std::move(*it);
  list.erase(it);
  return owned;
}

// Inside a frame, true means only that the load is queued; a later failure shows up in
// lastSceneError_ and the failure count.
bool Engine::LoadScene(const std::string& name) {
  if (inFrame_) {
    pendingScene_ = name;
    hasPendingScene_ = true;
    return true;
  }
  hasPendingScene_ = false;  // the latest request wins, as inside a frame
  return LoadSceneNow(name);
}

// Unlike LoadScene, this defers even between frames. A second request replaces the first.
void Engine::RequestSceneLoad(const std::string& name) {
  pendingScene_ = name;
  hasPendingScene_ = true;
}

void Engine::RunPendingScene() {
  if (!hasPendingScene_) return;
  // Cleared before loading, so a request made during the load survives for the end of the next
  // frame.
  hasPendingScene_ = false;
  LoadSceneNow(pendingScene_);
}

bool Engine::LoadSceneNow(const std::string& name) {
  std::string error;
  if (!loader_) {
    error = "No scene loader: cannot load scene '" + name + "'";
  } else if (loader_->LoadScene(*this, name, error)) {
    return true;
  }
  // Covers a loader that fails without giving a reason.
  if (error.empty()) error = "Scene '" + name + "' could not be loaded";
  lastSceneError_ = error;
  ++sceneLoadFailures_;
  Log::Write(LogLevel::Error, error);
  return false;
}

// Destroys the roots not marked to survive, then builds the new scene as one build, so its hooks
// first run when all of it exists.
void Engine::ReplaceScene(const std::string& name, const std::function<void()>& build) {
  std::vector<Ref<SceneObject>> leaving;
  for (const auto& root : roots_)
    if (!root->survives_) leaving.emplace_back(root.get());
  for (auto& ref : leaving)
    if (SceneObject* o = ref.get()) DestroyImmediate(o);
  // Pending destroys of the old scene are done with; survivors' pending ones still hold.
  BeginBuild();
  build();
  EndBuild();
  // Set after EndBuild, so hooks run there still find the previous name; sceneLoaded listeners
  // find the new one.
  sceneName_ = name;
  sceneLoaded.Invoke(name);
  if (!firstSceneLoaded_) {
    firstSceneLoaded_ = true;
    // The flag is already set and the list moved out, so an operation that tries to add another
    // has no effect on this loop.
    auto operations = std::move(startupOperations_);
    startupOperations_.clear();
    for (auto& op : operations) op();
  }
}

void Engine::AddStartupOperation(std::function<void()> operation) {
  // After the first scene an operation is dropped, not run at once.
  if (firstSceneLoaded_) return;
  startupOperations_.push_back(std::move(operation));
}

}  // namespace bb
