/*
 * Runs the UI commands and probes that registration adds, and loads one scene from text to check
 * how a sprite's rectangle is cut. The fixture owns a type registry and a world: SetUp fills the
 * registry, then a command is looked up there by its tokens and run with the world's engine. A
 * command reports failure through its result and an error text.
 */
#include "platform/ui/types.h"

#include <gtest/gtest.h>

#include "platform/content/type_registry.h"
#include "platform/engine/probes.h"
#include "platform/media/texture.h"
#include "platform/ui/localization.h"
#include "platform/ui/sound_manager.h"
#include "support/content_world.h"
#include "ui_fixture.h"

namespace bb {
namespace {

class UiCommands : public ::testing::Test {
 protected:
  void SetUp() override { RegisterUiTypes(registry); }
  // Returns false both when no handler matches and when the handler fails; only the first case
  // leaves the text "no command".
  bool Run(std::vector<std::string> tokens, std::string& error) {
    auto match = registry.commands().Find(tokens);
    if (!match.handler) {
      error = "no command";
      return false;
    }
    return (*match.handler)(world.engine(), match.args, error);
  }
  std::string Probe(const std::string& name, const std::string& argument = "") {
    // Preparation runs again on each read, so repeating it must not reset the language or the mute
    // state set in between.
    registry.PrepareEngine(world.engine());
    auto value = world.engine().Service<Probes>().Read(name, argument);
    return value ? *value : "<none>";
  }
  TypeRegistry registry;
  testing::World world;
};

TEST(UiContent, ASpriteRectangleReachingFarPastItsPictureIsClippedToIt) {
  testing::ContentWorld world({RegisterUiTypes});
  ASSERT_TRUE(world.LoadScene(R"({"objects": [{"name": "Sticker", "components": [{"type": "RectTransform"},
    {"type": "Image", "fields": {"sprite": {"texture": "pictures/stickers/letters.png", "rect": [0, 2, 1e30, 3e30]}}}]}]})"))
      << world.error();
  auto* image = world.Get<Image>("Sticker");
  ASSERT_TRUE(image && image->sprite && image->sprite->texture());
  const Texture& picture = *image->sprite->texture();
  // The rectangle starts at x 0 and y 2, so the full width but only height minus 2 rows of the
  // picture remain.
  EXPECT_EQ(image->sprite->rect(), (PixelRect{0, 2, picture.width(), picture.height() - 2}));
}

TEST_F(UiCommands, RegistrationIsComplete) { EXPECT_TRUE(registry.Problems().empty()); }

TEST_F(UiCommands, TapClickAndExpectText) {
  Canvas* canvas = testing::MakeCanvas(world, "Canvas");
  Button* button = testing::MakeButtonAt(world, "Ok", &canvas->object(), {100, 100}, {100, 100});
  auto* label = testing::MakeRect(world, "Label", &canvas->object(), {0, 0}, {0, 0}, {10, 10})->object().AddComponent<Text>();
  label->raycastTarget = false;
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  label->text = "Usuń zdjęcie";

  std::string error;
  EXPECT_TRUE(Run({"tap", "100", "100"}, error)) << error;
  // A tap on empty space still succeeds as a command, so the count of 2 comes from the first tap
  // and the click by path.
  EXPECT_TRUE(Run({"tap", "900", "900"}, error)) << error;
  EXPECT_TRUE(Run({"click", "Canvas/Ok"}, error)) << error;
  EXPECT_EQ(clicks, 2);
  button->SetInteractable(false);
  // The command succeeds here too: a disabled button gives a log line, not an error.
  EXPECT_TRUE(Run({"click", "Canvas/Ok"}, error));
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(world.Logged("click Canvas/Ok: the button is not interactable"));

  EXPECT_TRUE(Run({"expect", "text", "Canvas/Label", "Usuń zdjęcie"}, error)) << error;
  EXPECT_FALSE(Run({"expect", "text", "Canvas/Label", "Usun"}, error));
  EXPECT_EQ(error, "text of Canvas/Label is \"Usuń zdjęcie\", expected \"Usun\"");

  const std::vector<std::vector<std::string>> bad = {
      {"tap", "1"}, {"tap", "x", "2"}, {"click", "Canvas/Missing"}, {"click", "Canvas"},
      {"expect", "text", "Canvas/Ok", "x"}, {"expect", "text", "Nope", "x"}};
  for (const auto& line : bad) {
    // Cleared each round, or a message left by the previous line would satisfy the check below.
    error.clear();
    EXPECT_FALSE(Run(line, error)) << line[0];
    EXPECT_FALSE(error.empty()) << line[0];
  }
}

TEST_F(UiCommands, Probes) {
  Localization::Of(world.engine()).LoadText(R"({"languages": ["Polish", "English"], "keys": {}})", "test");
  EXPECT_EQ(Probe("language"), "Polish");
  Localization::Of(world.engine()).SetLanguage("English");
  EXPECT_EQ(Probe("language"), "English");
  EXPECT_EQ(Probe("sound-muted"), "False");
  SoundManager::Of(world.engine()).MuteAllSounds();
  EXPECT_EQ(Probe("sound-muted"), "True");
  EXPECT_EQ(Probe("view", "Nothing"), "none");
}

}  // namespace
}  // namespace bb
