/*
 * Pins down when and in what order the engine calls component hooks, routines, drawing,
 * destruction and scene changes. Recorder components append "tag.hook" to one shared list,
 * g_calls, and the tests compare the whole list, so an extra, absent or swapped call fails. A test
 * usually sets up its objects, clears the list, steps the world by a frame and compares. Hooks
 * that come from activation run at once, while starts, frame hooks and deferred destroys wait for
 * a step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "support/world.h"

namespace bb {
namespace {

// Shared by all recorders so that calls on different objects fall into one timeline, and global so
// that it outlives components being destroyed. Each test has to start by clearing it.
std::vector<std::string> g_calls;

// Each callback runs after its hook has been logged, so whatever the callback causes appears
// behind that hook in the list. An empty callback is skipped, since calling an empty std::function
// throws.
class Recorder : public Component {
 public:
  explicit Recorder(std::string t) : tag(std::move(t)) {}
  std::string tag;
  std::function<void(Recorder&)> onFrame;
  std::function<void(Recorder&)> onEnabled;
  std::function<void(Recorder&)> onStart;

 protected:
  void OnCreated() override { g_calls.push_back(tag + ".created"); }
  void OnEnabled() override {
    g_calls.push_back(tag + ".enabled");
    if (onEnabled) onEnabled(*this);
  }
  void OnStart() override {
    g_calls.push_back(tag + ".start");
    if (onStart) onStart(*this);
  }
  void OnFrame() override {
    g_calls.push_back(tag + ".frame");
    if (onFrame) onFrame(*this);
  }
  void OnLateFrame() override { g_calls.push_back(tag + ".late"); }
  void OnDisabled() override { g_calls.push_back(tag + ".disabled"); }
  void OnDestroyed() override { g_calls.push_back(tag + ".destroyed"); }
};

Recorder* AddRecorder(SceneObject* o, const std::string& tag) {
  return o->AddComponent<Recorder>(tag);
}

class LifecycleTest : public ::testing::Test {
 protected:
  // Runs after the world member has been built, so the list is empty when the test body begins.
  void SetUp() override { g_calls.clear(); }
  testing::World world;
};

TEST_F(LifecycleTest, BuiltSceneCreatesAndEnablesEveryObjectBeforeAnyStart) {
  Engine& e = world.engine();
  e.BeginBuild();
  SceneObject* a = e.CreateObject("A");
  AddRecorder(a, "a1");
  AddRecorder(a, "a2");
  SceneObject* child = e.CreateObject("B", a);
  AddRecorder(child, "b");
  EXPECT_TRUE(g_calls.empty()) << "no hooks while building";
  e.EndBuild();
  // Created and enabled come as a pair for each component, not as two passes over the scene, and a
  // parent's components come before its child's.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a1.created", "a1.enabled", "a2.created",
                                                "a2.enabled", "b.created", "b.enabled"}));
  g_calls.clear();
  world.Step();
  // From here on it goes phase by phase: every component starts before the first frame hook, and
  // every frame hook runs before the first late hook.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a1.start", "a2.start", "b.start", "a1.frame",
                                                "a2.frame", "b.frame", "a1.late", "a2.late",
                                                "b.late"}));
}

TEST_F(LifecycleTest, ObjectCreatedInactiveIsCreatedOnlyWhenActivated) {
  SceneObject* o = world.Create("Sleeper");
  // Must come before the recorder is added; on an active object it would be created straight away.
  o->SetActive(false);
  Recorder* r = AddRecorder(o, "s");
  world.Step(2);
  EXPECT_TRUE(g_calls.empty());
  o->SetActive(true);
  // No step lies between activation and this check: created and enabled run inside SetActive,
  // while start waits for the next frame.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"s.created", "s.enabled"}));
  world.Step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"s.created", "s.enabled", "s.start", "s.frame",
                                                "s.late"}));
  g_calls.clear();
  o->SetActive(false);
  o->SetActive(true);
  world.Step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"s.disabled", "s.enabled", "s.frame", "s.late"}))
      << "created and started once only";
  EXPECT_TRUE(r->isActiveAndEnabled());
}

TEST_F(LifecycleTest, DisabledComponentIsCreatedButStartsOnlyOnceEnabled) {
  SceneObject* o = world.Create("O");
  // With the object inactive, the component can be switched off before activation would enable it.
  o->SetActive(false);
  Recorder* r = AddRecorder(o, "r");
  r->SetEnabled(false);
  o->SetActive(true);
  world.Step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r.created"}));
  r->SetEnabled(true);
  world.Step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r.created", "r.enabled", "r.start", "r.frame",
                                                "r.late"}));
}

TEST_F(LifecycleTest, DeactivatingParentDisablesActiveDescendantsOnly) {
  SceneObject* parent = world.Create("P");
  SceneObject* child = world.Create("C", parent);
  SceneObject* off = world.Create("Off", parent);
  // Switched off before its recorder is added, so "off" never becomes enabled and must not be
  // reported as disabled with its parent.
  off->SetActive(false);
  AddRecorder(parent, "p");
  AddRecorder(child, "c");
  AddRecorder(off, "off");
  g_calls.clear();
  parent->SetActive(false);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.disabled", "c.disabled"}));
  EXPECT_FALSE(child->activeInHierarchy());
  // Only the effective state changes. The child's own flag is kept, which is how it differs from
  // the object that was switched off itself.
  EXPECT_TRUE(child->activeSelf());
}

TEST_F(LifecycleTest, DestroyInsideHandlerIsDeferredToFrameEnd) {
  SceneObject* victim = world.Create("Victim");
  AddRecorder(victim, "v");
  SceneObject* killer = world.Create("Killer");
  Recorder* k = AddRecorder(killer, "k");
  // A Ref can tell that its object is gone; the raw victim pointer can't.
  Ref<SceneObject> victimRef(victim);
  bool stillThere = false;
  k->onFrame = [&](Recorder& self) {
    self.engine().Destroy(victim);
    stillThere = static_cast<bool>(victimRef);  // the handler finishes with it present
    g_calls.push_back("k.after-destroy");
  };
  g_calls.clear();
  world.Step();
  EXPECT_TRUE(stillThere);
  EXPECT_FALSE(victimRef);
  EXPECT_EQ(world.engine().Find("Victim"), nullptr);
  // The victim still gets its late hook in the frame that destroys it. It was created first, so
  // its hooks come before the killer's.
  const std::vector<std::string> expected{"v.start", "k.start", "v.frame", "k.frame",
                                          "k.after-destroy", "v.late", "k.late", "v.disabled",
                                          "v.destroyed"};
  EXPECT_EQ(g_calls, expected);
  g_calls.clear();
  // The callback still holds the raw pointer to the destroyed victim, so it has to go before
  // another frame runs.
  k->onFrame = nullptr;
  world.Step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"k.frame", "k.late"}));
}

TEST_F(LifecycleTest, DestroyedComponentReadsAbsentAndGetsNoHooks) {
  SceneObject* o = world.Create("O");
  Recorder* r = AddRecorder(o, "r");
  Ref<Recorder> ref(r);
  world.Step();
  // Destroys the component alone; its object stays and can still be asked for components below.
  world.engine().Destroy(r);
  world.Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
  g_calls.clear();
  world.Step();
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(LifecycleTest, EnabledDuringFrameStartsNextFrame) {
  SceneObject* o = world.Create("O");
  Recorder* first = AddRecorder(o, "first");
  SceneObject* late = world.Create("Late");
  late->SetActive(false);
  AddRecorder(late, "late");
  // Runs in the frame phase, when this frame's starts are already over. The component is created
  // and enabled at once, but without a start it gets no frame or late hook in this frame.
  first->onFrame = [&](Recorder&) { late->SetActive(true); };
  g_calls.clear();
  world.Step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"first.start", "first.frame", "late.created",
                                                "late.enabled", "first.late"}));
}

TEST_F(LifecycleTest, DisabledAndEnabledAgainDuringPassGetsOneFrameHook) {
  Recorder* toggler = AddRecorder(world.Create("T"), "t");
  Recorder* later = AddRecorder(world.Create("L"), "l");
  // Gets both starts out of the way, so that the next step is an ordinary frame.
  world.Step();
  // The toggler was created first, so the other component is switched off and on while its own
  // frame hook is still to come. It must neither lose its place in the pass nor be entered twice.
  toggler->onFrame = [&](Recorder&) {
    later->SetEnabled(false);
    later->SetEnabled(true);
  };
  g_calls.clear();
  world.Step();
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "l.frame"), 1);
  // The second frame checks that the toggling left no double entry behind.
  g_calls.clear();
  toggler->onFrame = nullptr;
  world.Step();
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "l.frame"), 1);
}

TEST_F(LifecycleTest, EnabledDuringAnotherStartStartsBeforeItsFirstFrame) {
  Recorder* a = AddRecorder(world.Create("A"), "a");
  Recorder* b = AddRecorder(world.Create("B"), "b");
  // b has already been created and is merely re-enabled later, while c has never been created.
  // Both ways of becoming enabled during the start phase must lead to a start in the same phase.
  b->SetEnabled(false);
  SceneObject* c = world.Create("C");
  c->SetActive(false);
  AddRecorder(c, "c");
  a->onStart = [&](Recorder&) {
    b->SetEnabled(true);
    c->SetActive(true);
  };
  g_calls.clear();
  world.Step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.start", "b.enabled", "c.created", "c.enabled", "b.start",
                                                "c.start", "a.frame", "b.frame", "c.frame", "a.late", "b.late",
                                                "c.late"}));
}

// Frame order: starts, fixed steps, frame hooks, routines waiting for the next frame, seconds or a
// condition, late hooks, drawing, routines waiting for the end of the frame, deferred destroys.
class FixedRecorder : public Recorder {
 public:
  using Recorder::Recorder;
  bool flag = false;
  // Each entry is logged right after an await, so its place in the list shows the phase in which
  // the engine resumes the routine.
  Routine NextThenEnd() {
    co_await WaitNextFrame();
    g_calls.push_back("routine.next-frame");
    co_await WaitEndOfFrame();
    g_calls.push_back("routine.end-of-frame");
  }
  Routine Seconds() {
    // Equal to the frame time FrameOrderTest uses, so the wait is over within its first frame.
    co_await WaitSeconds(0.05);
    g_calls.push_back("routine.seconds");
  }
  Routine Until() {
    // The condition reads flag through this, so the component must live as long as the routine
    // waits.
    co_await WaitUntil([this] { return flag; });
    g_calls.push_back("routine.condition");
  }

 protected:
  void OnFixedStep() override { g_calls.push_back(tag + ".fixed"); }
};

// Marks the drawing phase in the list, as drawing has no component hook in these tests.
class DrawRecorder : public EngineService {
 public:
  void Draw(Engine&) override { g_calls.push_back("draw"); }
};

TEST(FrameOrderTest, EveryPhaseInItsPlace) {
  // A plain TEST has no LifecycleTest fixture to clear the list for it.
  g_calls.clear();
  testing::WorldOptions options;
  // 0.05 s holds two steps of 0.02 s and leaves 0.01 s, which is carried into the next frame.
  options.frameTime = 0.05f;  // two fixed steps of 0.02 s are due
  testing::World world(std::move(options));
  world.engine().Service<DrawRecorder>();
  auto* a = world.Create("A")->AddComponent<FixedRecorder>("a");
  Recorder* victim = AddRecorder(world.Create("Victim"), "v");
  // Setting the flag here lets the condition routine go on in the same frame. The victim, though
  // destroyed now, still gets its frame and late hooks and goes only after the end-of-frame
  // routine.
  a->onFrame = [&](Recorder&) {
    a->flag = true;
    world.engine().Destroy(&victim->object());
    g_calls.push_back("a.destroys-victim");
  };
  a->StartRoutine(a->NextThenEnd());
  a->StartRoutine(a->Seconds());
  a->StartRoutine(a->Until());
  g_calls.clear();
  world.Step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.start", "v.start", "a.fixed", "a.fixed", "a.frame",
                                                "a.destroys-victim", "v.frame", "routine.next-frame",
                                                "routine.seconds", "routine.condition", "a.late", "v.late", "draw",
                                                "routine.end-of-frame", "v.disabled", "v.destroyed"}));
  EXPECT_DOUBLE_EQ(world.engine().time().deltaTime, 0.05f) << "the frame time is back after the fixed steps";
  g_calls.clear();
  // Left in place, the callback would destroy the victim a second time through a dangling pointer.
  a->onFrame = nullptr;
  world.Step();  // 0.01 s left over plus 0.05: three more fixed steps are due
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.fixed", "a.fixed", "a.fixed", "a.frame", "a.late", "draw"}));
}

// Makes a scene of one object, named after the scene with "Root" added, whose recorder uses the
// scene name as tag; the call list thus shows which scene each hook belongs to.
class ReplaceLoader : public SceneLoader {
 public:
  bool LoadScene(Engine& engine, const std::string& name, std::string& error) override {
    // Returns before ReplaceScene is reached, so a failed load has touched nothing of the current
    // scene.
    if (name == "Broken") {
      error = "Broken: no such scene";
      return false;
    }
    // The lambda captures name and engine by reference, so it has to be run before LoadScene
    // returns.
    engine.ReplaceScene(name, [&] { AddRecorder(engine.CreateObject(name + "Root"), name); });
    return true;
  }
};

TEST_F(LifecycleTest, SceneLoadKeepsSurvivorsAndRaisesSceneLoaded) {
  ReplaceLoader loader;
  Engine& e = world.engine();
  // The engine is given a bare pointer, so the loader has to outlive every load made in the test.
  e.SetSceneLoader(&loader);
  std::vector<std::string> loaded;
  e.sceneLoaded.AddListener([&](const std::string& n) { loaded.push_back(n); });
  ASSERT_TRUE(e.LoadScene("One"));
  SceneObject* keeper = world.Create("Keeper");
  AddRecorder(keeper, "keeper");
  // Has to be marked before the next load; an unmarked object such as OneRoot goes with its scene.
  keeper->MarkSurvivesSceneChange();
  world.Step();
  g_calls.clear();
  ASSERT_TRUE(e.LoadScene("Two"));
  EXPECT_EQ(e.Find("OneRoot"), nullptr);
  EXPECT_NE(e.Find("Keeper"), nullptr);
  EXPECT_NE(e.Find("TwoRoot"), nullptr);
  // The old scene is torn down completely before the new one is created. The keeper has no entry
  // at all, so surviving does not disable or recreate it.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"One.disabled", "One.destroyed", "Two.created",
                                                "Two.enabled"}));
  EXPECT_EQ(loaded, (std::vector<std::string>{"One", "Two"}));

  EXPECT_FALSE(e.LoadScene("Broken"));
  EXPECT_EQ(e.sceneName(), "Two");
  EXPECT_NE(e.Find("TwoRoot"), nullptr) << "a failed load leaves the scene as it was";
  EXPECT_TRUE(world.Logged("Broken: no such scene"));
}

TEST_F(LifecycleTest, SceneRequestedInsideFrameLoadsAtItsEnd) {
  ReplaceLoader loader;
  Engine& e = world.engine();
  e.SetSceneLoader(&loader);
  e.LoadScene("One");
  world.Step();
  Recorder* r = e.Find("OneRoot")->GetComponent<Recorder>();
  // Asked for inside a hook, the load waits: One still gets its late hook, and the swap happens at
  // the end of the frame. After that step r points to a destroyed component.
  r->onFrame = [&](Recorder&) { e.LoadScene("Two"); };
  g_calls.clear();
  world.Step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"One.frame", "One.late", "One.disabled",
                                                "One.destroyed", "Two.created", "Two.enabled"}));
}

TEST_F(LifecycleTest, RequestedSceneLoadsAtTheEndOfTheNextFrame) {
  ReplaceLoader loader;
  Engine& e = world.engine();
  e.SetSceneLoader(&loader);
  e.LoadScene("One");
  world.Step();
  g_calls.clear();
  e.RequestSceneLoad("Two");  // between frames: the caller's objects stay until a frame ends
  EXPECT_NE(e.Find("OneRoot"), nullptr);
  EXPECT_TRUE(g_calls.empty());
  world.Step();
  EXPECT_EQ(e.sceneName(), "Two");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"One.frame", "One.late", "One.disabled", "One.destroyed",
                                                "Two.created", "Two.enabled"}));

  // A load made at once after a request replaces it: the latest one wins.
  e.RequestSceneLoad("One");
  ASSERT_TRUE(e.LoadScene("Three"));
  // Gives a leftover request for One its chance to run; if it were still pending, the scene would
  // now be One.
  world.Step();
  EXPECT_EQ(e.sceneName(), "Three");
}

TEST_F(LifecycleTest, StartupOperationRunsOnceAfterFirstScene) {
  ReplaceLoader loader;
  Engine& e = world.engine();
  e.SetSceneLoader(&loader);
  int runs = 0;
  std::string sceneSeen;
  e.AddStartupOperation([&] {
    ++runs;
    sceneSeen = e.sceneName();
  });
  // Two loads with no frame between them: seeing "One" proves that the operation ran before the
  // second load, not at some later step.
  e.LoadScene("One");
  e.LoadScene("Two");
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(sceneSeen, "One");
}

}  // namespace
}  // namespace bb
