#pragma once
// The sound that goes with an animation. A positive delay starts it later; a negative one starts
// it at once, that many seconds into the sound.

#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"

namespace bb {

class AnimationSoundManager : public Component {
 public:
  Ref<AudioSource> source;  // the audio player on the same object when not set
  float audioClipDelay = 0;
  std::shared_ptr<AudioClip> audioClip;
  bool canLoop = false;

  // Bound by the scene to the event that starts the animation.
  void OnAnimationTriggerEvent();

 protected:
  void OnCreated() override;
  void OnStart() override;
};

}  // namespace bb
