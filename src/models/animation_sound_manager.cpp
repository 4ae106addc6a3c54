/*
 * Prepares an audio player on creation, gives it the clip at start-up and restarts it by the
 * configured delay on each trigger.
 */
#include "models/animation_sound_manager.h"

#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"

namespace bb {

void AnimationSoundManager::OnCreated() {
  if (!source) source = Ref<AudioSource>(GetComponent<AudioSource>());
  AudioSource* player = source.get();
  if (!player) {
    Log::Warning("AnimationSoundManager '{0}': no audio player (source) is set or on its object",
                 object().Path());
    return;
  }
  player->playOnAwake = false;
  player->loop = canLoop;
}

void AnimationSoundManager::OnStart() {
  if (AudioSource* player = source.get()) player->clip = audioClip;
}

void AnimationSoundManager::OnAnimationTriggerEvent() {
  AudioSource* player = source.get();
  if (!player) return;  // said when created
  player->Stop();
  if (audioClipDelay < 0) {
    player->Play();
    // The delay is negated to get a position: -0.5 begins playback and moves it to 0.5 seconds,
    // skipping the start of the clip.
    player->SetTime(-audioClipDelay);
  } else if (audioClipDelay > 0) {
    player->PlayDelayed(audioClipDelay);
  } else {
    player->Play();
  }
}

}  // namespace bb
