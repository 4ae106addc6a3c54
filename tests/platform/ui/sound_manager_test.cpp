#include "platform/ui/sound_manager.h"

#include <gtest/gtest.h>

#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"
#include "support/world.h"

namespace bb {
namespace {

std::shared_ptr<AudioClip> Clip(float seconds) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = "click";
  clip->length = seconds;
  clip->frequency = 44100;
  clip->channels = 1;
  clip->samples = static_cast<int64_t>(seconds * 44100);
  return clip;
}

TEST(SoundManager, MutesAndUnmutesEveryController) {
  testing::World world;
  SoundManager& manager = SoundManager::Of(world.engine());
  auto* a = world.Make<SoundController>("A");
  auto* b = world.Make<SoundController>("B");
  a->clip = Clip(10);
  a->Play();
  world.Step();
  manager.MuteAllSounds();
  EXPECT_TRUE(manager.muted());
  EXPECT_TRUE(a->IsMuted());
  EXPECT_TRUE(b->IsMuted());
  EXPECT_TRUE(a->source()->mute);
  EXPECT_TRUE(a->IsPlaying());  // muted, not stopped

  // A controller that comes while muted starts muted; a destroyed one is forgotten.
  auto* c = world.Make<SoundController>("C");
  EXPECT_TRUE(c->IsMuted());
  world.engine().Destroy(&b->object());
  world.Step();
  EXPECT_EQ(manager.Controllers().size(), 2u);

  manager.UnmuteAllSounds();
  EXPECT_FALSE(a->IsMuted());
  EXPECT_FALSE(c->source()->mute);
  EXPECT_EQ(manager.Find("C"), nullptr);  // found by soundName, which is empty here
}

}  // namespace
}  // namespace bb
