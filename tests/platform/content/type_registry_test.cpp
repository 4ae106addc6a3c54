/*
 * Fills a registry by hand with an enum, a record, two assets and a component, then checks two
 * things: uses of unregistered types are reported, and an object's fields come out as JSON. Each
 * test calls RegisterTestTypes on its own registry, so nothing registered in one can reach the
 * other. A type is looked up by its registered name, and the TypeInfo found goes to WriteFields
 * together with an object of that type.
 */
#include "platform/content/type_registry.h"

#include <gtest/gtest.h>

#include "platform/media/audio_clip.h"
#include "platform/media/texture.h"

namespace bb {
namespace {

enum class Animal { Fox = 0, Bear = 1 };

struct Inner {
  std::string path = "a.png";
  float scale = 0.5f;
};

class Holder : public Asset {
 public:
  std::string toyName = "Fox";
  Inner inner;
  std::vector<Inner> list;
};
// Adds no fields, so whatever is written for it has to come through Base<Holder>().
class FoxHolder : public Holder {};

// Holds one field for each kind of value under test: scalars, vectors, containers, an optional
// record, references, assets and events. RegistersDefaults reads some initialisers back, so
// changing count or animal here breaks it.
class Widget : public Component {
 public:
  bool flag = true;
  int count = 3;
  float delay = 0.15f;
  double precise = 2.5;
  std::string label = "Hi";
  Animal animal = Animal::Bear;
  Vector2 v2{1, 2};
  Vector3 v3{1, 2, 3};
  Vector4 v4{1, 2, 3, 4};
  Color colour{1, 0, 0, 1};
  Quaternion rotation{1, 0, 0, 0};
  Rect rect{0, 0, 10, 20};
  std::vector<int> numbers{1, 2};
  std::map<std::string, float> named;
  std::map<int, std::string> numbered;
  Inner inner;
  std::shared_ptr<Inner> maybe;
  Ref<SceneObject> target;
  Ref<Widget> other;
  Ref<Component> any;
  AssetRef<Holder> holder;
  std::vector<AssetRef<Holder>> holders;
  TemplateRef popup;
  std::shared_ptr<Texture> picture;
  std::shared_ptr<Sprite> sprite;
  std::shared_ptr<AudioClip> clip;
  Event<> clicked;
  Event<std::string> found;
  Event<std::string, int> tipShown;

  void Show() { ++shows; }
  void SetLabel(const std::string& s) { label = s; }
  // noexcept is part of a member function pointer's type since C++17, so this checks that Method()
  // takes such a pointer as well as the plain and const ones.
  void SetCount(int c) noexcept { count = c; }
  int Count() const { return count; }
  int shows = 0;
};

void RegisterTestTypes(TypeRegistry& r) {
  r.Enum<Animal>("Animal", {{"Fox", 0}, {"Bear", 1}});
  r.Record<Inner>("Inner").Field("path", &Inner::path).Field("scale", &Inner::scale);
  r.Asset<Holder>("Holder").Field("toyName", &Holder::toyName).Field("inner", &Holder::inner).Field("list", &Holder::list);
  // RegistersDefaults expects exactly one menu entry from this whole set, and this is the one
  // asset given extra strings.
  r.Asset<FoxHolder>("FoxHolder", "FoxHolder", "Test/Fox").Base<Holder>();
  r.Component<Widget>("Widget")
      .Field("flag", &Widget::flag)
      .Field("count", &Widget::count)
      .Field("delay", &Widget::delay)
      .Field("precise", &Widget::precise)
      .Field("label", &Widget::label)
      .Field("animal", &Widget::animal)
      .Field("v2", &Widget::v2)
      .Field("v3", &Widget::v3)
      .Field("v4", &Widget::v4)
      .Field("colour", &Widget::colour)
      .Field("rotation", &Widget::rotation)
      .Field("rect", &Widget::rect)
      .Field("numbers", &Widget::numbers)
      .Field("named", &Widget::named)
      .Field("numbered", &Widget::numbered)
      .Field("inner", &Widget::inner)
      .Field("maybe", &Widget::maybe)
      .Field("target", &Widget::target)
      .Field("other", &Widget::other)
      .Field("any", &Widget::any)
      .Field("holder", &Widget::holder)
      .Field("holders", &Widget::holders)
      .Field("popup", &Widget::popup)
      .Field("picture", &Widget::picture)
      .Field("sprite", &Widget::sprite)
      .Field("clip", &Widget::clip)
      .Field("clicked", &Widget::clicked)
      .Field("found", &Widget::found)
      .Field("tipShown", &Widget::tipShown)
      .Method("Show", &Widget::Show)
      .Method("SetLabel", &Widget::SetLabel)
      .Method("SetCount", &Widget::SetCount)
      .Method("Count", &Widget::Count);
  r.Operation("Test.Load", [](Engine&, const std::string&) {});
}

TEST(TypeRegistry, ProblemsNameWhatWasUsedButNeverRegistered) {
  TypeRegistry r;
  RegisterTestTypes(r);
  // Deliberately left out of the registry; LooseHolder uses it once directly and once as a vector
  // element, and each field must give its own problem.
  struct Loose {
    int n = 0;
  };
  struct LooseHolder : Asset {
    Loose loose;
    std::vector<Loose> many;
  };
  r.Asset<LooseHolder>("LooseHolder").Field("loose", &LooseHolder::loose).Field("many", &LooseHolder::many);
  const auto problems = r.Problems();
  ASSERT_EQ(problems.size(), 2u) << ::testing::PrintToString(problems);
  // rfind(text, 0) == 0 means "starts with text", so the rest of the message may change freely.
  EXPECT_EQ(problems[0].rfind("LooseHolder.loose takes a value of an unregistered type", 0), 0u) << problems[0];
  EXPECT_EQ(problems[1].rfind("LooseHolder.many takes", 0), 0u) << problems[1];
}

TEST(TypeRegistry, RegistersDefaults) {
  TypeRegistry r;
  RegisterTestTypes(r);
  EXPECT_TRUE(r.Problems().empty());
  const TypeInfo* w = r.Find("Widget");
  ASSERT_NE(w, nullptr);
  Widget widget;
  Json j = r.WriteFields(*w, &widget);
  // Enums are written by registered name, not as the number 1.
  EXPECT_EQ(j["animal"], "Bear");
  EXPECT_EQ(j["count"], 3);
  EXPECT_EQ(j["v3"], Json::array({1.0, 2.0, 3.0}));
  EXPECT_TRUE(j["target"].is_null());
  const TypeInfo* fox = r.Find("FoxHolder");
  FoxHolder h;
  Json hj = r.WriteFields(*fox, &h);
  EXPECT_EQ(hj["toyName"], "Fox");
  // 0.5 is exact in binary, so the float equals the double; 0.1 would not.
  EXPECT_EQ(hj["inner"]["scale"], 0.5);
  ASSERT_EQ(r.MenuEntries().size(), 1u);
}

}  // namespace
}  // namespace bb
