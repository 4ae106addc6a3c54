#pragma once
// Audio sources play clips; an audio listener is the scene's ears. Playback is driven by frame
// time: at the start of every frame the Audio service moves each playing source on by that
// frame's time, so a routine waiting for a clip to end sees it end after the clip's length of
// frames, as on a device. Sound output sits behind AudioOutput (headless: silent).
//
// Playback rules:
// - Play() starts from the beginning (also when already playing); PlayDelayed(s) does so after s
//   seconds of frame time. isPlaying() is true from the call on, also while the delay runs; time()
//   stays where it was put until the delay is over. Time left over from the frame in which the
//   delay ends counts as played.
// - A non-looping source stops at the clip's end (isPlaying false, time back to 0); a looping one
//   wraps round. Mute and volume change what is heard, never the playback.
// - Stop() ends playback and puts time back to 0. Disabling the source (or deactivating its
//   object) stops it.
// - playOnAwake: a source that is enabled with playOnAwake set starts playing at the beginning of
//   the next frame, unless Play / Stop was called in between or playOnAwake was switched off
//   (so a component created beside it can switch it off in time).
// - Without a clip, Play and PlayDelayed do nothing; on a source that is not active and enabled
//   they do nothing but warn.

#include <memory>
#include <span>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/media/audio_clip.h"

namespace bb {

class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  bool playOnAwake = true;
  bool loop = false;
  bool mute = false;
  float volume = 1.f;  // 0..1; SetVolume clamps, and a stored value outside is heard clamped

  void SetVolume(float value);
  // The volume heard: 0 when muted, else volume clamped to [0, 1].
  float audibleVolume() const;

  void Play();
  void PlayDelayed(float seconds);
  void Stop();
  // Keeps the position; UnPause carries on from there.
  void Pause();
  void UnPause();

  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return playing_ && paused_; }
  // Playback position in seconds.
  float time() const { return time_; }
  // Clamped to [0, clip length]; without a clip it stays 0.
  void SetTime(float seconds);
  // Seconds until a delayed start (0 when none).
  float delayLeft() const { return delay_; }

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend class Audio;
  void Advance(float seconds);
  void StopPlayback(bool notify);

  bool playing_ = false;
  bool paused_ = false;
  bool autoPlayPending_ = false;
  float time_ = 0.f;
  float delay_ = 0.f;
};

class AudioListener : public Component {
 public:
  // The first active and enabled listener of the engine's scene; null when there is none.
  static AudioListener* FindActive(Engine& engine);
};

// Where sound goes. The headless output is silent; a device back end mixes the playing sources.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual void Started(const AudioSource&) {}
  virtual void Stopped(const AudioSource&) {}
  // Once a frame, after the sources have moved on, with the ones that play (muted ones too).
  virtual void Update(std::span<const AudioSource* const> playing) { (void)playing; }
};

class Audio : public EngineService {
 public:
  Audio();
  AudioOutput& output() { return *output_; }
  void SetOutput(std::unique_ptr<AudioOutput> output);

  // The enabled sources, in the order they were enabled.
  std::vector<AudioSource*> sources() const;

  void BeginFrame(Engine& engine) override;

 private:
  friend class AudioSource;
  void Add(AudioSource* source);
  void Remove(AudioSource* source);

  std::unique_ptr<AudioOutput> output_;
  std::vector<Ref<AudioSource>> sources_;
  std::vector<const AudioSource*> playing_;  // reused every frame
};

}  // namespace bb
