#pragma once
// The sound manager: every sound controller registers with it while it exists, and the manager
// mutes or unmutes all of them at once. A controller made while the manager is muted starts
// muted. A controller plays its clip through an audio source on its own object (added when
// missing); muting mutes that source and leaves the playback running.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"

namespace bb {

struct AudioClip;
class AudioSource;

class SoundController : public Component {
 public:
  std::string soundName;
  std::shared_ptr<AudioClip> clip;
  float volume = 1;
  bool loop = false;
  bool playOnStart = false;

  void Play();
  void Stop();
  bool IsPlaying() const;
  void Mute();
  void Unmute();
  bool IsMuted() const { return muted_; }
  AudioSource* source() const;

 protected:
  void OnCreated() override;
  void OnStart() override;
  void OnDestroyed() override;

 private:
  void ApplyMute();
  bool muted_ = false;
  Ref<AudioSource> source_;
};

class SoundManager : public EngineService {
 public:
  void MuteAllSounds();
  void UnmuteAllSounds();
  bool muted() const { return muted_; }
  // The live controllers, in the order they registered.
  std::vector<SoundController*> Controllers() const;
  // The first controller with that sound name, or nullptr.
  SoundController* Find(const std::string& soundName) const;

  void Register(SoundController* controller);
  void Unregister(SoundController* controller);

  static SoundManager& Of(Engine& engine) { return engine.Service<SoundManager>(); }

 private:
  std::vector<Ref<SoundController>> controllers_;
  bool muted_ = false;
};

}  // namespace bb
