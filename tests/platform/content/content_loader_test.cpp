/*
 * Checks how JSON text for scenes, data assets and templates becomes live objects, and how faulty
 * text is refused. A small set of types is registered under the names the JSON uses, and the
 * fixture's world takes scenes, assets and templates as strings. Good scenes are loaded and their
 * objects inspected: field values, references, event listeners, template copies and survivors.
 * Faulty ones run through a table of cases that compares the error message and checks that the
 * previous scene is still there. The last tests parse asset text directly, where a missing field
 * is an error.
 */
#include "platform/content/content_loader.h"

#include <gtest/gtest.h>

#include "support/content_world.h"

namespace bb {
namespace {

enum class Mood { Calm = 0, Happy = 1 };

// A scene may leave out part of an Entry, as "optional": {"key": "o"} does. Inside a data asset
// both fields are required.
struct Entry {
  std::string key;
  int value = 0;
};

class Card : public Asset {
 public:
  std::string title = "none";
  std::vector<Entry> entries;
};
// Adds no fields; it gives the kind checks a second asset type. A SpecialCard may fill a field
// meant for a Card, while a plain Card is refused where a SpecialCard is wanted.
class SpecialCard : public Card {};

// Carries fields of the kinds the loader is tested on, plus methods for listeners to call. Those
// methods append to calls, so a test can read back what ran, with which arguments and in what
// order.
class Panel : public Component {
 public:
  int count = 1;
  float speed = 0.5f;
  std::string label = "x";
  Mood mood = Mood::Calm;
  Vector3 offset{0, 0, 0};
  Color tint = Color::White();
  std::vector<Entry> entries;
  std::map<std::string, int> named;
  std::shared_ptr<Entry> optional;
  Ref<SceneObject> target;
  Ref<Panel> partner;
  std::vector<Ref<Panel>> others;
  AssetRef<Card> card;
  AssetRef<SpecialCard> special;
  TemplateRef popup;
  Event<> clicked;
  // The payload decides what may be bound: this event gives a string, so Say fits, while Count is
  // refused because it takes an int. Count can still be bound when the listener brings its own
  // argument.
  Event<std::string> found;
  Event<std::string, int> pair;

  std::vector<std::string> calls;
  void Ping() { calls.push_back("Ping"); }
  void Say(const std::string& s) { calls.push_back("Say " + s); }
  void Count(int n) { calls.push_back("Count " + std::to_string(n)); }
  void Pair(const std::string& s, int n) { calls.push_back("Pair " + s + " " + std::to_string(n)); }
  // In the scene text the argument is an object path, and it arrives here as a reference: "A" is
  // logged as "Point A".
  void Point(Ref<SceneObject> o) { calls.push_back(std::string("Point ") + (o ? o->name() : "none")); }

 protected:
  void OnCreated() override { created = true; }

 public:
  // Not registered as a field, so content can't set it; true means that OnCreated ran.
  bool created = false;
};

class Special : public Panel {};

std::vector<std::string>& OperationCalls() {
  // Static because the registered operation has no test object to write to. The list outlives a
  // single test, so a test that checks it must clear it first.
  static std::vector<std::string> calls;
  return calls;
}

// The strings are the names that scene and asset text uses and that error messages quote. Members
// not listed here, such as calls, can't be set from content.
void RegisterTestTypes(TypeRegistry& r) {
  r.Enum<Mood>("Mood", {{"Calm", 0}, {"Happy", 1}});
  r.Record<Entry>("Entry").Field("key", &Entry::key).Field("value", &Entry::value);
  r.Asset<Card>("Card").Field("title", &Card::title).Field("entries", &Card::entries);
  // Base<Card>() brings in title and entries, so a SpecialCard file without a title is still
  // reported as missing that field.
  r.Asset<SpecialCard>("SpecialCard", "SpecialCardData", "Cards/Special").Base<Card>();
  r.Component<Panel>("Panel")
      .Field("count", &Panel::count)
      .Field("speed", &Panel::speed)
      .Field("label", &Panel::label)
      .Field("mood", &Panel::mood)
      .Field("offset", &Panel::offset)
      .Field("tint", &Panel::tint)
      .Field("entries", &Panel::entries)
      .Field("named", &Panel::named)
      .Field("optional", &Panel::optional)
      .Field("target", &Panel::target)
      .Field("partner", &Panel::partner)
      .Field("others", &Panel::others)
      .Field("card", &Panel::card)
      .Field("special", &Panel::special)
      .Field("popup", &Panel::popup)
      .Field("clicked", &Panel::clicked)
      .Field("found", &Panel::found)
      .Field("pair", &Panel::pair)
      .Method("Ping", &Panel::Ping)
      .Method("Say", &Panel::Say)
      .Method("Count", &Panel::Count)
      .Method("Pair", &Panel::Pair)
      .Method("Point", &Panel::Point);
  r.Component<Special>("Special").Base<Panel>();
  r.Operation("Test.Record", [](Engine&, const std::string& s) { OperationCalls().push_back(s); });
  r.Operation("SceneManager.LoadScene", [](Engine& e, const std::string& s) { e.LoadScene(s); });
}

class ContentLoaderTest : public ::testing::Test {
 protected:
  // The content folder is meant not to exist: the tests hand their content over as text, so no
  // result should depend on files on disk.
  ContentLoaderTest() : world({RegisterTestTypes}, {}, std::filesystem::path("/nonexistent-content")) {}
  testing::ContentWorld world;
};

// Root's Panel refers to Root/Child, which the text lists after it, so paths have to be resolved
// against the whole tree and not just the objects read so far. partner names its component type,
// while others gives bare paths. Child has no plain Panel; its Special is accepted there because
// it derives from Panel.
TEST_F(ContentLoaderTest, FieldsOfEveryKindAreRead) {
  world.AddAsset("Deck", R"({"type": "SpecialCard", "fields": {"title": "Deck", "entries": [{"key": "a", "value": 2}]}})");
  ASSERT_TRUE(world.LoadScene(R"({"objects": [
    {"name": "Root", "position": [1, 2, 3], "components": [
      {"type": "Panel", "fields": {
        "count": 7, "speed": 2.5, "label": "hello", "mood": "Happy", "offset": [1, 2, 3], "tint": "#FF000080",
        "entries": [{"key": "k", "value": 4}], "named": {"a": 1}, "optional": {"key": "o"},
        "target": "Root/Child", "partner": {"path": "Root/Child", "component": "Special"},
        "others": ["Root/Child", "Root"], "card": "Deck"}}],
     "children": [{"name": "Child", "active": false, "components": [{"type": "Special", "fields": {"mood": 1}}]}]}
  ]})")) << world.error();
  auto* panel = world.Get<Panel>("Root");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->count, 7);
  EXPECT_FLOAT_EQ(panel->speed, 2.5f);
  EXPECT_EQ(panel->label, "hello");
  EXPECT_EQ(panel->mood, Mood::Happy);
  EXPECT_EQ(panel->offset, Vector3(1, 2, 3));
  // The last two hex digits of #FF000080 are the alpha: 0x80 is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(panel->tint.a, 128 / 255.f, 1e-6);
  ASSERT_EQ(panel->entries.size(), 1u);
  EXPECT_EQ(panel->entries[0].value, 4);
  EXPECT_EQ(panel->named.at("a"), 1);
  ASSERT_TRUE(panel->optional);
  EXPECT_EQ(panel->optional->key, "o");
  SceneObject* child = world.Find("Root/Child");
  ASSERT_NE(child, nullptr);
  EXPECT_FALSE(child->activeSelf());
  EXPECT_EQ(panel->target.get(), child);
  EXPECT_EQ(panel->partner.get(), child->GetComponent<Special>());
  ASSERT_EQ(panel->others.size(), 2u);
  EXPECT_EQ(panel->others[1].get(), panel);
  ASSERT_TRUE(panel->card);
  EXPECT_EQ(panel->card->title, "Deck");
  EXPECT_EQ(panel->card->name, "Deck");
  EXPECT_EQ(panel->card->entries[0].value, 2);
  EXPECT_TRUE(panel->created);
  EXPECT_EQ(world.Find("Root")->localPosition(), Vector3(1, 2, 3));
  EXPECT_EQ(world.engine().sceneName(), "Test");
}

// A listener without a component, such as SetActive, addresses the object itself, and an operation
// needs no target. Without an argument in the text the method receives the event's payload. An
// argument replaces that payload, so Count gets 3 although pair is raised with "Bear" and 2.
TEST_F(ContentLoaderTest, ListenersCallTheirMethods) {
  ASSERT_TRUE(world.LoadScene(R"({"objects": [
    {"name": "A", "components": [{"type": "Panel", "fields": {
      "clicked": [{"target": "B", "component": "Panel", "method": "Ping"},
                  {"target": "B", "component": "Panel", "method": "Say", "argument": "hi"},
                  {"target": "B", "component": "Panel", "method": "Point", "argument": "A"},
                  {"target": "B", "method": "SetActive", "argument": false},
                  {"operation": "Test.Record", "argument": "op"}],
      "found": [{"target": "B", "component": "Panel", "method": "Say"}],
      "pair": [{"target": "B", "component": "Panel", "method": "Pair"},
               {"target": "B", "component": "Panel", "method": "Count", "argument": 3}]}}]},
    {"name": "B", "components": [{"type": "Panel"}]}
  ]})")) << world.error();
  auto* a = world.Get<Panel>("A");
  auto* b = world.Get<Panel>("B");
  OperationCalls().clear();
  // The fourth listener here switches B off, yet the next two events still reach B's methods: a
  // bound call doesn't depend on its target being active.
  a->clicked.Invoke();
  a->found.Invoke("Fox");
  a->pair.Invoke("Bear", 2);
  EXPECT_EQ(b->calls, (std::vector<std::string>{"Ping", "Say hi", "Point A", "Say Fox", "Pair Bear 2", "Count 3"}));
  EXPECT_FALSE(world.Find("B")->activeSelf());
  EXPECT_EQ(OperationCalls(), std::vector<std::string>{"op"});
  EXPECT_EQ(a->clicked.BoundDescriptions().size(), 5u);
}

// Paths inside a template start at the template's own root name, so Popup/Label means the Label of
// whichever copy holds the reference. This also holds for the copy renamed to Embedded, since the
// scene loads with it.
TEST_F(ContentLoaderTest, TemplatesAreFreshCopiesWithInnerReferences) {
  world.AddTemplate("Popup", R"({"name": "Popup", "components": [{"type": "Panel", "fields": {
      "target": "Popup/Label", "clicked": [{"target": "Popup/Label", "component": "Panel", "method": "Ping"}]}}],
      "children": [{"name": "Label", "components": [{"type": "Panel"}]}]})");
  ASSERT_TRUE(world.LoadScene(R"({"objects": [{"name": "Root", "components": [{"type": "Panel", "fields": {"popup": "Popup"}}],
      "children": [{"template": "Popup", "name": "Embedded"}]}]})")) << world.error();
  EXPECT_NE(world.Find("Root/Embedded/Label"), nullptr);
  SceneObject* first = world.engine().Service<Templates>().Instantiate(world.engine(), "Popup");
  SceneObject* second = world.Get<Panel>("Root")->popup.Instantiate(world.engine());
  ASSERT_TRUE(first && second);
  auto* p1 = first->GetComponent<Panel>();
  auto* p2 = second->GetComponent<Panel>();
  EXPECT_EQ(p1->target.get(), first->Find("Label"));
  EXPECT_EQ(p2->target.get(), second->Find("Label"));
  // If the copies shared their listeners, this Ping would land on the first copy's Label.
  p2->clicked.Invoke();
  EXPECT_TRUE(first->Find("Label")->GetComponent<Panel>()->calls.empty());
  EXPECT_EQ(second->Find("Label")->GetComponent<Panel>()->calls.size(), 1u);
}

TEST_F(ContentLoaderTest, SurvivorsStayAcrossScenes) {
  ASSERT_TRUE(world.LoadScene(R"({"objects": [{"name": "Keep", "survives": true}, {"name": "Go"}]})")) << world.error();
  ASSERT_TRUE(world.LoadScene(R"({"objects": [{"name": "Next"}]})", "Second")) << world.error();
  EXPECT_NE(world.Find("Keep"), nullptr);
  EXPECT_EQ(world.Find("Go"), nullptr);
  EXPECT_NE(world.Find("Next"), nullptr);
}

// Each bad file gives one message naming the file and the place, and leaves the previous scene.
struct BadCase {
  // Also becomes the test's name, so it has to stay unique after its spaces turn into underscores.
  const char* what;
  const char* scene;
  // Matched as a substring, so a case can leave out the file name or the front of the path.
  const char* expected;  // part of the message
};

// GoogleTest finds this function through the argument's namespace and prints the parameter with
// it; otherwise a failure would show the struct as raw bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.what; }

class BadSceneTest : public ContentLoaderTest, public ::testing::WithParamInterface<BadCase> {};

// The faulty templates and asset serve single cases. The load of Before succeeds while they are
// present, so a defect counts once a scene refers to the file. Afterwards the object and the scene
// name must be unchanged, which means the old scene can't be torn down until the new one has been
// accepted.
TEST_P(BadSceneTest, IsRefusedWithOneClearMessage) {
  world.AddTemplate("Loop", R"({"name": "Loop", "children": [{"template": "Loop2"}]})");
  world.AddTemplate("Loop2", R"({"name": "Loop2", "children": [{"template": "Loop"}]})");
  world.AddTemplate("Broken", R"({"name": "Broken", "components": [{"type": "Panel", "fields": {"count": "x"}}]})");
  world.AddAsset("BadCard", R"({"type": "Card", "fields": {"title": 3}})");
  world.AddAsset("Plain", R"({"type": "Card", "fields": {"title": "Plain", "entries": []}})");
  ASSERT_TRUE(world.LoadScene(R"({"objects": [{"name": "Before"}]})", "Before"));
  world.ClearLog();
  EXPECT_FALSE(world.LoadScene(GetParam().scene, "Bad"));
  EXPECT_NE(world.error().find(GetParam().expected), std::string::npos) << world.error();
  EXPECT_NE(world.Find("Before"), nullptr);
  EXPECT_EQ(world.engine().sceneName(), "Before");
}

// The syntax case is 13 characters long, so the parser meets the end of input at column 14. 1e39
// is valid JSON and fits a double, but a float ends near 3.4e38. Places are given as keys and
// zero-based indexes: /fields/offset/1 is the vector's second number. When the fault lies inside
// an asset or template, the message names that file instead of the scene.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadSceneTest,
    ::testing::Values(
        BadCase{"syntax", R"({"objects": [)", "scenes/Bad.json: line 1, column 14: not valid JSON"},
        BadCase{"unknown type", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                "scenes/Bad.json: /objects/0/components/0/type: unknown component type 'Nope'"},
        BadCase{"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "Panel", "fields": {"cout": 1}}]}]})",
                "/objects/0/components/0/fields/cout: Panel has no field 'cout'"},
        BadCase{"wrong kind", R"({"objects": [{"name": "A", "components": [{"type": "Panel", "fields": {"count": "7"}}]}]})",
                "/objects/0/components/0/fields/count: expected a whole number, found the string \"7\""},
        BadCase{"fraction for int", R"({"objects": [{"name": "A", "components": [{"type": "Panel", "fields": {"count": 1.5}}]}]})",
                "/fields/count: expected a whole number from"},
        BadCase{"bad enum", R"({"objects": [{"name": "A", "components": [{"type": "Panel", "fields": {"mood": "Sad"}}]}]})",
                "/fields/mood: expected a Mood (Calm = 0, Happy = 1, by name or number)"},
        BadCase{"float out of range", R"({"objects": [{"name": "A", "components": [{"type": "Panel", "fields": {"speed": 1e39}}]}]})",
                "/fields/speed: expected a number within the range of a float, found the number"},
        BadCase{"vector out of range", R"({"objects": [{"name": "A", "components": [{"type": "Panel", "fields": {"offset": [1, -1e39, 0]}}]}]})",
                "/fields/offset/1: expected a number within the range of a float"},
        BadCase{"bad vector", R"({"objects": [{"name": "A", "components": [{"type": "Panel", "fields": {"offset": [1, 2]}}]}]})",
                "/fields/offset: expected an array of 3 numbers, found an array of 2"},
        BadCase{"nested record", R"({"objects": [{"name": "A", "components": [{"type": "Panel", "fields": {"entries": [{"key": 1}]}}]}]})",
                "/fields/entries/0/key: expected a string"},
        BadCase{"dangling object", R"({"objects": [{"name": "A", "components": [{"type": "Panel", "fields": {"target": "A/Gone"}}]}]})",
                "/fields/target: no object at 'A/Gone'"},
        BadCase{"missing component", R"({"objects": [{"name": "A", "components": [{"type": "Panel", "fields": {"partner": {"path": "A", "component": "Special"}}}]}]})",
                "/fields/partner: 'A' has no Special component"},
        BadCase{"dangling asset", R"({"objects": [{"name": "A", "components": [{"type": "Panel", "fields": {"card": "Gone"}}]}]})",
                "/fields/card: no data asset named 'Gone'"},
        BadCase{"bad asset", R"({"objects": [{"name": "A", "components": [{"type": "Panel", "fields": {"card": "BadCard"}}]}]})",
                "assets/BadCard.json: /fields/title: expected a string"},
        BadCase{"asset of other kind", R"({"objects": [{"name": "A", "components": [{"type": "Panel", "fields": {"special": "Plain"}}]}]})",
                "/fields/special: expected a SpecialCard asset, 'Plain' is a Card"},
        BadCase{"dangling template", R"({"objects": [{"name": "A", "components": [{"type": "Panel", "fields": {"popup": "Gone"}}]}]})",
                "/fields/popup: no template named 'Gone'"},
        BadCase{"bad template", R"({"objects": [{"name": "A", "children": [{"template": "Broken"}]}]})",
                "templates/Broken.json: /components/0/fields/count: expected a whole number"},
        BadCase{"template cycle", R"({"objects": [{"name": "A", "children": [{"template": "Loop"}]}]})",
                "template reference cycle: Loop -> Loop2 -> Loop"},
        BadCase{"unknown method", R"({"objects": [{"name": "A", "components": [{"type": "Panel", "fields": {"clicked": [{"target": "A", "component": "Panel", "method": "Nope"}]}}]}]})",
                "/fields/clicked/0/method: Panel has no bindable method 'Nope'"},
        BadCase{"payload mismatch", R"({"objects": [{"name": "A", "components": [{"type": "Panel", "fields": {"found": [{"target": "A", "component": "Panel", "method": "Count"}]}}]}]})",
                "/fields/found/0: Panel.Count takes (int) but the event gives (string)"},
        BadCase{"bad argument", R"({"objects": [{"name": "A", "components": [{"type": "Panel", "fields": {"clicked": [{"target": "A", "component": "Panel", "method": "Count", "argument": "x"}]}}]}]})",
                "/fields/clicked/0/argument: expected a whole number"},
        BadCase{"unknown key", R"({"objects": [{"name": "A", "activ": true}]})", "/objects/0/activ: unknown key 'activ'"},
        BadCase{"not an object", R"([1, 2])", "scenes/Bad.json: /: expected a scene"}),
    [](const ::testing::TestParamInfo<BadCase>& info) {
      // GoogleTest allows letters, digits and underscores in a parameter name, so "fraction for
      // int" becomes "fraction_for_int".
      std::string name = info.param.what;
      // The cast is needed because isalnum is undefined for negative values other than EOF, and a
      // plain char can be negative.
      for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

// Both loads return the same pointer, so users of an asset share one object. The second half
// writes a default SpecialCard as file text, parses it and writes it again; equal fields show that
// the writer leaves out nothing the reader requires.
TEST_F(ContentLoaderTest, AssetsAreSharedAndTheirDefaultsRoundTrip) {
  world.AddAsset("Deck", R"({"type": "Card", "fields": {"title": "Deck", "entries": []}})");
  std::string error;
  auto a = world.loader().LoadAsset("Deck", error);
  auto b = world.loader().LoadAsset("Deck", error);
  ASSERT_TRUE(a);
  EXPECT_EQ(a, b);
  const TypeInfo* info = world.registry().Find("SpecialCard");
  SpecialCard defaults;
  Json written{{"type", "SpecialCard"}, {"fields", world.registry().WriteFields(*info, &defaults)}};
  auto back = world.loader().ParseAssetText(written.dump(2), "SpecialCardData", "SpecialCardData.json", error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(world.registry().WriteFields(*info, back.get()), written["fields"]);
}

// A data asset file lists every field, as new-asset writes it, so a field lost in editing is an
// error and not a silent default.
TEST_F(ContentLoaderTest, AnAssetFileWithAMissingFieldIsRefused) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // The second case lacks a field inherited from Card, and the third a field of a nested record.
  // The last has no "fields" at all, which isn't taken to mean defaults throughout.
  for (const Case& c : {
           Case{R"({"type": "Card", "fields": {"entries": []}})", "Card.json: /fields: Card is missing its field 'title'"},
           Case{R"({"type": "SpecialCard", "fields": {"entries": []}})",
                "Card.json: /fields: SpecialCard is missing its field 'title'"},
           Case{R"({"type": "Card", "fields": {"title": "t", "entries": [{"key": "a"}]}})",
                "Card.json: /fields/entries/0: Entry is missing its field 'value'"},
           Case{R"({"type": "Card"})", "Card.json: /fields: a data asset needs its \"fields\""},
       }) {
    std::string error;
    EXPECT_FALSE(world.loader().ParseAssetText(c.text, "Card", "Card.json", error)) << c.text;
    // Compared whole, unlike in the scene cases, so extra text around the message fails too.
    EXPECT_EQ(error, c.expected);
  }
}

}  // namespace
}  // namespace bb
