/*
 * Tests how an event calls and drops its listeners, and how a component type keeps to a single
 * instance. Listeners are called in the order they were added, and changes made while an event is
 * being raised are the delicate part: removals count at once, additions only from the next raise.
 * Destroyed objects must drop out of both mechanisms by themselves, which the tests check by
 * destroying an owner and stepping the world.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/single_instance.h"
#include "support/world.h"

namespace bb {
namespace {

class Listener : public Component {
 public:
  std::vector<std::string> heard;
  Event<std::string>* source = nullptr;
  void OnName(const std::string& name) { heard.push_back(name); }
  void OnNameByValue(std::string name) { heard.push_back("v:" + name); }
  void RemoveSelf(const std::string& name) {
    heard.push_back("remove:" + name);
    source->RemoveListener(this, &Listener::OnName);
  }
};

TEST(EventTest, ListenersByIdentity) {
  testing::World world;
  Event<std::string> event;
  Listener* l = world.Make<Listener>("L");
  event.AddListener(l, &Listener::OnName);
  event.AddListener(l, &Listener::OnName);
  event.AddListener(l, &Listener::OnNameByValue);
  event.Invoke("Fox");
  EXPECT_EQ(l->heard, (std::vector<std::string>{"Fox", "Fox", "v:Fox"})) << "adding twice calls twice";
  l->heard.clear();
  // Identity is the object plus the method, so this one call drops both OnName entries while
  // OnNameByValue on the same object stays.
  event.RemoveListener(l, &Listener::OnName);
  event.Invoke("Bear");
  EXPECT_EQ(l->heard, (std::vector<std::string>{"v:Bear"}));
}

TEST(EventTest, RemovalDuringRaiseSkipsLaterCallsButRaiseGoesOn) {
  testing::World world;
  Event<std::string> event;
  Listener* a = world.Make<Listener>("A");
  Listener* b = world.Make<Listener>("B");
  a->source = &event;
  // a removes b's listener during the raise; b comes later in the raise and must not hear it.
  b->source = &event;
  event.AddListener(a, &Listener::OnName);
  // Has to sit between a and b: added after b, it would run too late to keep b from hearing this
  // raise.
  event.AddListener([&](const std::string&) { event.RemoveListener(b, &Listener::OnName); });
  event.AddListener(b, &Listener::OnName);
  int lateAdded = 0;
  // Each raise adds another counter. The second raise calls the one from the first and adds a
  // second, which is not called yet, hence 1 and not 2.
  event.AddListener([&](const std::string&) {
    event.AddListener([&](const std::string&) { ++lateAdded; });
  });
  event.Invoke("Lion");
  EXPECT_EQ(a->heard, (std::vector<std::string>{"Lion"}));
  EXPECT_TRUE(b->heard.empty());
  EXPECT_EQ(lateAdded, 0) << "added during the raise: called from the next raise on";
  event.Invoke("Lion");
  EXPECT_EQ(lateAdded, 1);
}

TEST(EventTest, ListenerOfDestroyedOwnerIsSkipped) {
  testing::World world;
  Event<std::string> event;
  Listener* l = world.Make<Listener>("L");
  int plain = 0;
  event.AddListener(l, &Listener::OnName);
  // The lambda never touches l; passing l as owner is what silences it, so plain staying 0 shows
  // the owner is checked for callables too.
  event.AddListener([&](const std::string&) { ++plain; }, l);
  world.engine().Destroy(&l->object());
  // Destruction is deferred, so the listener is really gone only after this step.
  world.Step();
  event.Invoke("Turtle");  // must not touch the freed listener
  EXPECT_EQ(plain, 0);
  EXPECT_EQ(event.ListenerCount(), 0u);
}

TEST(EventTest, CallableListenersRemovedByIdAndBoundOnesSurviveRemoveAll) {
  Event<int> event;
  std::vector<int> got;
  // Lambdas can't be compared, so the returned id is the handle for removing one.
  ListenerId id = event.AddListener([&](const int& n) { got.push_back(n); });
  event.AddBoundListener([&](const int& n) { got.push_back(100 + n); }, nullptr, "scene");
  event.Invoke(1);
  event.RemoveListener(id);
  event.Invoke(2);
  event.AddListener([&](const int& n) { got.push_back(200 + n); });
  event.RemoveAllListeners();
  event.Invoke(3);
  // Raise 1 reaches both listeners (1, 101); raise 2 only the bound one (102). RemoveAllListeners
  // then takes the 200 one but not the bound one, leaving 103.
  EXPECT_EQ(got, (std::vector<int>{1, 101, 102, 103}));
}

// Having the policy as a template argument makes three distinct types, each with its own instance
// slot, so the policies can be tested side by side in one world.
template <InstancePolicy P>
class Manager : public Component {
 public:
  static Manager* Instance() { return SingleInstance<Manager>::Get(); }
  bool registered = false;

 protected:
  void OnCreated() override { registered = SingleInstance<Manager>::Register(this, P); }
};

TEST(SingleInstanceTest, ThreePolicies) {
  testing::World world;
  using First = Manager<InstancePolicy::FirstWins>;
  using Remove = Manager<InstancePolicy::FirstWinsRemoveLater>;
  using Last = Manager<InstancePolicy::LastWins>;

  First* f1 = world.Make<First>("f1");
  First* f2 = world.Make<First>("f2");
  Remove* r1 = world.Make<Remove>("r1");
  // Held as a Ref because this one is destroyed during the step, after which a raw pointer would
  // dangle.
  Ref<Remove> r2(world.Make<Remove>("r2"));
  Last* l1 = world.Make<Last>("l1");
  Last* l2 = world.Make<Last>("l2");
  world.Step();

  EXPECT_EQ(First::Instance(), f1);
  EXPECT_FALSE(f2->registered);
  EXPECT_NE(world.engine().Find("f2")->GetComponent<First>(), nullptr) << "stays, unregistered";
  EXPECT_EQ(Remove::Instance(), r1);
  EXPECT_FALSE(r2) << "a later one removes itself";
  EXPECT_EQ(Last::Instance(), l2);
  (void)l1;

  // f2 is still alive here, yet it is not promoted: it lost its chance when it registered.
  world.engine().Destroy(&f1->object());
  world.Step();
  EXPECT_EQ(First::Instance(), nullptr) << "a destroyed instance counts as none";
}

}  // namespace
}  // namespace bb
