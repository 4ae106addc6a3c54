#include "platform/media/audio_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/world.h"

namespace bb {
namespace {

std::shared_ptr<AudioClip> Clip(float length) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = "clip";
  clip->length = length;
  return clip;
}

class RecordingOutput : public AudioOutput {
 public:
  explicit RecordingOutput(std::vector<std::string>& log) : log_(log) {}
  void Started(const AudioSource& s) override { log_.push_back("start " + s.object().name()); }
  void Stopped(const AudioSource& s) override { log_.push_back("stop " + s.object().name()); }

 private:
  std::vector<std::string>& log_;
};

// Frames of 0.1 s; playback time moves at the start of each frame.
class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() {
    world.engine().Service<Audio>().SetOutput(std::make_unique<RecordingOutput>(events));
    source->playOnAwake = false;
    // Lengths sit between frame boundaries, so sums of float frame times cannot tip them.
    source->clip = Clip(0.95f);
  }
  std::vector<std::string> events;  // outlives the world, whose end stops the sources
  testing::World world{testing::WithFrameTime(0.1f)};
  AudioSource* source = world.Make<AudioSource>("Music");
};

TEST_F(AudioSourceTest, PlaybackFollowsFrameTimeAndStopsAtTheEnd) {
  world.Step();
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.f);
  world.Step(5);
  EXPECT_NEAR(source->time(), 0.5f, 1e-4f);
  world.Step(4);
  EXPECT_TRUE(source->isPlaying());
  world.Step();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.f);
  EXPECT_EQ(events, (std::vector<std::string>{"start Music", "stop Music"}));
}

TEST_F(AudioSourceTest, DelayedPlayCountsTheDelayInFrameTime) {
  source->PlayDelayed(0.25f);
  EXPECT_TRUE(source->isPlaying()) << "a scheduled source counts as playing";
  world.Step(2);
  EXPECT_EQ(source->time(), 0.f);
  EXPECT_NEAR(source->delayLeft(), 0.05f, 1e-4f);
  world.Step();  // the delay ends 0.05 s into this frame
  EXPECT_NEAR(source->time(), 0.05f, 1e-4f);
  EXPECT_EQ(source->delayLeft(), 0.f);
}

TEST_F(AudioSourceTest, StartingPartWayThroughTheClip) {
  // Play, then move the position: the way a negative delay starts a sound part-way through.
  source->Play();
  source->SetTime(0.5f);
  world.Step(4);
  EXPECT_NEAR(source->time(), 0.9f, 1e-4f);
  world.Step();
  EXPECT_FALSE(source->isPlaying());
  source->SetTime(5.f);
  EXPECT_EQ(source->time(), 0.95f) << "positions are clamped to the clip";
}

TEST_F(AudioSourceTest, LoopingWrapsRound) {
  source->loop = true;
  source->Play();
  world.Step(12);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 1.2f - 0.95f, 1e-4f);
}

TEST_F(AudioSourceTest, StopPauseAndMute) {
  source->Play();
  world.Step(3);
  source->Pause();
  world.Step(3);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(source->isPaused());
  EXPECT_NEAR(source->time(), 0.3f, 1e-4f);
  source->UnPause();
  source->mute = true;
  world.Step();
  EXPECT_TRUE(source->isPlaying()) << "muted sources keep playing";
  EXPECT_NEAR(source->time(), 0.4f, 1e-4f);
  EXPECT_EQ(source->audibleVolume(), 0.f);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.f);
}

TEST_F(AudioSourceTest, VolumeIsClamped) {
  source->SetVolume(1.5f);
  EXPECT_EQ(source->volume, 1.f);
  source->SetVolume(-0.2f);
  EXPECT_EQ(source->volume, 0.f);
  source->volume = 3.f;  // as a scene file may store it
  EXPECT_EQ(source->audibleVolume(), 1.f);
}

TEST_F(AudioSourceTest, WithoutAClipNothingPlays) {
  source->clip = nullptr;
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  source->SetTime(0.5f);
  EXPECT_EQ(source->time(), 0.f);
  // A clip taken away while playing ends the playback.
  source->clip = Clip(1.f);
  source->Play();
  source->clip = nullptr;
  world.Step();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, DeactivatingStops) {
  source->Play();
  world.Step();
  source->object().SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(world.Logged("Can not play a disabled audio source (Music)"));
  source->object().SetActive(true);
  world.Step();
  EXPECT_FALSE(source->isPlaying()) << "playOnAwake is off";
}

// Switches play-on-start off in its created hook, as a sound manager beside the source does.
class Silencer : public Component {
 protected:
  void OnCreated() override { GetComponent<AudioSource>()->playOnAwake = false; }
};

TEST(AudioSourcePlayOnAwake, StartsAtTheNextFrameUnlessSwitchedOffBeforeThen) {
  testing::World world(testing::WithFrameTime(0.1f));
  world.engine().BeginBuild();
  SceneObject* a = world.Create("Plays");
  a->AddComponent<AudioSource>()->clip = Clip(1.f);
  SceneObject* b = world.Create("Silenced");
  b->AddComponent<AudioSource>()->clip = Clip(1.f);
  b->AddComponent<Silencer>();
  world.engine().EndBuild();
  EXPECT_FALSE(a->GetComponent<AudioSource>()->isPlaying());
  world.Step();
  EXPECT_TRUE(a->GetComponent<AudioSource>()->isPlaying());
  EXPECT_EQ(a->GetComponent<AudioSource>()->time(), 0.f);
  EXPECT_FALSE(b->GetComponent<AudioSource>()->isPlaying());

  // Played explicitly before the frame: not restarted by play-on-start.
  auto* c = world.Make<AudioSource>("Explicit");
  c->clip = Clip(1.f);
  c->Play();
  c->SetTime(0.5f);
  world.Step();
  EXPECT_NEAR(c->time(), 0.6f, 1e-4f);
}

// Waits for its source's clip to end, as a narration does.
class Narrator : public Component {
 public:
  AudioSource* source = nullptr;
  double endedAt = -1;
  Routine Narrate() {
    co_await WaitSeconds(0.5);
    source->Play();
    while (source->isPlaying()) co_await WaitEndOfFrame();
    endedAt = engine().time().time;
  }

 protected:
  void OnStart() override { StartRoutine(Narrate()); }
};

TEST(AudioSourceRoutines, ARoutineWaitingOnAClipSeesItEndAfterItsLength) {
  testing::World world(testing::WithFrameTime(0.1f));
  auto* narrator = world.Make<Narrator>("Tutor");
  narrator->source = narrator->object().AddComponent<AudioSource>();
  narrator->source->playOnAwake = false;
  narrator->source->clip = Clip(1.95f);
  world.StepSeconds(5);
  // Started in the frame at 0.6 s (0.5 s after the first frame), heard for 20 frames of 0.1 s.
  EXPECT_NEAR(narrator->endedAt, 2.6, 1e-3);
}

TEST(AudioListener, FindsTheFirstActiveOne) {
  testing::World world;
  EXPECT_EQ(AudioListener::FindActive(world.engine()), nullptr);
  auto* off = world.Make<AudioListener>("Off");
  off->object().SetActive(false);
  EXPECT_EQ(AudioListener::FindActive(world.engine()), nullptr);
  auto* on = world.Make<AudioListener>("On");
  EXPECT_EQ(AudioListener::FindActive(world.engine()), on);
}

}  // namespace
}  // namespace bb
