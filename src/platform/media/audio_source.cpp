/*
 * Keeps the playback state of audio sources and moves it on with frame time. Enabling a source
 * puts it on the Audio service's list; disabling stops it and takes it off. Each frame the service
 * advances the listed sources, then starts those waiting to play by themselves, and last hands the
 * playing ones to the output.
 */
#include "platform/media/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"

namespace bb {

void AudioSource::SetVolume(float value) { volume = std::clamp(value, 0.f, 1.f); }

float AudioSource::audibleVolume() const { return mute ? 0.f : std::clamp(volume, 0.f, 1.f); }

void AudioSource::Play() { PlayDelayed(0.f); }

void AudioSource::PlayDelayed(float seconds) {
  // Cleared before the checks, so an explicit call cancels the pending automatic start even when
  // it plays nothing itself.
  autoPlayPending_ = false;
  if (!clip) return;
  if (!isActiveAndEnabled()) {
    // Only enabled sources are moved on by frame time; one that is not would play for ever.
    Log::Warning("Can not play a disabled audio source ({0})", object().Path());
    return;
  }
  // playing_ stays true during a pause, so restarting a playing or paused source does not send a
  // second Started.
  const bool was = playing_;
  playing_ = true;
  paused_ = false;
  time_ = 0.f;
  delay_ = std::max(seconds, 0.f);
  if (!was) engine().Service<Audio>().output().Started(*this);
}

void AudioSource::Stop() {
  autoPlayPending_ = false;
  StopPlayback(true);
}

void AudioSource::StopPlayback(bool notify) {
  const bool was = playing_;
  playing_ = false;
  paused_ = false;
  time_ = 0.f;
  delay_ = 0.f;
  if (was && notify) engine().Service<Audio>().output().Stopped(*this);
}

void AudioSource::Pause() {
  if (playing_) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::SetTime(float seconds) {
  // The negated test also catches NaN, which goes to 0 like negative times.
  if (!clip || !(seconds > 0.f)) {
    time_ = 0.f;
    return;
  }
  time_ = std::min(seconds, clip->length);
}

void AudioSource::Advance(float seconds) {
  if (!playing_ || paused_) return;
  if (!clip) {
    StopPlayback(true);
    return;
  }
  if (delay_ > 0.f) {
    // With 0.05 s of delay left and a frame of 0.08 s, delay_ becomes -0.03 and 0.03 s of the clip
    // are played.
    delay_ -= seconds;
    if (delay_ > 0.f) return;
    seconds = -delay_;
    delay_ = 0.f;
  }
  time_ += seconds;
  const float length = clip->length;
  if (time_ < length) return;
  // fmod keeps the overshoot even over several rounds: 5 s in a 2 s clip carries on at 1 s. A clip
  // of zero length cannot wrap, so it stops even when looping.
  if (loop && length > 0.f) {
    time_ = std::fmod(time_, length);
  } else {
    StopPlayback(true);
  }
}

void AudioSource::OnEnabled() {
  engine().Service<Audio>().Add(this);
  if (playOnAwake) autoPlayPending_ = true;
}

void AudioSource::OnDisabled() {
  autoPlayPending_ = false;
  StopPlayback(true);
  engine().Service<Audio>().Remove(this);
}

AudioListener* AudioListener::FindActive(Engine& engine) {
  for (AudioListener* listener : engine.FindComponents<AudioListener>())
    if (listener->isActiveAndEnabled()) return listener;
  return nullptr;
}

Audio::Audio() : output_(std::make_unique<AudioOutput>()) {}

void Audio::SetOutput(std::unique_ptr<AudioOutput> output) {
  // Null is ignored, so output_ stays set from the constructor on and output() can dereference it.
  if (output) output_ = std::move(output);
}

std::vector<AudioSource*> Audio::sources() const {
  std::vector<AudioSource*> out;
  for (const auto& s : sources_)
    if (AudioSource* source = s.get()) out.push_back(source);
  return out;
}

void Audio::Add(AudioSource* source) {
  // A source is listed once; a second entry would advance it twice a frame.
  for (const auto& s : sources_)
    if (s.get() == source) return;
  sources_.emplace_back(source);
}

void Audio::Remove(AudioSource* source) {
  std::erase_if(sources_, [source](const Ref<AudioSource>& s) { return !s || s.get() == source; });
}

void Audio::BeginFrame(Engine& engine) {
  const float dt = engine.time().frameDeltaTime;
  std::erase_if(sources_, [](const Ref<AudioSource>& s) { return !s; });
  // A copy: a stopping source's output may start or stop others.
  const std::vector<Ref<AudioSource>> sources = sources_;
  for (const auto& ref : sources)
    if (AudioSource* s = ref.get()) s->Advance(dt);
  // Play-on-start after the advance, so a source starts this frame at 0.
  for (const auto& ref : sources) {
    AudioSource* s = ref.get();
    if (!s || !s->autoPlayPending_) continue;
    s->autoPlayPending_ = false;
    if (s->playOnAwake && s->isActiveAndEnabled()) s->Play();
  }
  // Filled after the automatic starts, so the output also gets sources that began this frame, and
  // those still waiting out a delay.
  playing_.clear();
  for (const auto& ref : sources)
    if (AudioSource* s = ref.get(); s && s->isPlaying()) playing_.push_back(s);
  output_->Update(playing_);
}

}  // namespace bb
