/*
 * Plays clips through one audio source per controller and lets a manager mute them together. On
 * creation a controller finds or adds its source, copies its settings there, registers, and takes
 * over the manager's muted flag; on destruction it unregisters. The manager holds references that
 * can go empty, so it works on a list of the live ones.
 */
#include "platform/ui/sound_manager.h"

#include "platform/engine/scene_object.h"
#include "platform/media/audio_source.h"

namespace bb {

// SoundController

AudioSource* SoundController::source() const { return source_.get(); }

void SoundController::OnCreated() {
  AudioSource* s = GetComponent<AudioSource>();
  if (!s) {
    s = object().AddComponent<AudioSource>();
    // An added source must not start by itself; playOnStart decides that. A source already on the
    // object keeps its own setting.
    s->playOnAwake = false;
  }
  source_ = s;
  s->clip = clip;
  s->loop = loop;
  s->SetVolume(volume);
  SoundManager& manager = engine().Service<SoundManager>();
  manager.Register(this);
  muted_ = manager.muted();
  ApplyMute();
}

void SoundController::OnStart() {
  if (playOnStart) Play();
}

void SoundController::OnDestroyed() {
  if (auto* m = engine().FindService<SoundManager>()) m->Unregister(this);
}

void SoundController::Play() {
  if (AudioSource* s = source()) {
    // Copied again on each Play, so fields changed since creation take effect here and not
    // earlier.
    s->clip = clip;
    s->loop = loop;
    s->SetVolume(volume);
    s->Play();
  }
}

void SoundController::Stop() {
  if (AudioSource* s = source()) s->Stop();
}

bool SoundController::IsPlaying() const {
  AudioSource* s = source();
  return s && s->isPlaying();
}

void SoundController::Mute() {
  muted_ = true;
  ApplyMute();
}

// Changes this controller alone; the manager's flag stays as it is.
void SoundController::Unmute() {
  muted_ = false;
  ApplyMute();
}

void SoundController::ApplyMute() {
  if (AudioSource* s = source()) s->mute = muted_;
}

// SoundManager

void SoundManager::MuteAllSounds() {
  muted_ = true;
  for (SoundController* c : Controllers()) c->Mute();
}

void SoundManager::UnmuteAllSounds() {
  muted_ = false;
  for (SoundController* c : Controllers()) c->Unmute();
}

std::vector<SoundController*> SoundManager::Controllers() const {
  std::vector<SoundController*> out;
  for (const auto& r : controllers_)
    if (SoundController* c = r.get()) out.push_back(c);
  return out;
}

SoundController* SoundManager::Find(const std::string& soundName) const {
  for (SoundController* c : Controllers())
    if (c->soundName == soundName) return c;
  return nullptr;
}

void SoundManager::Register(SoundController* controller) {
  // Dead entries are dropped on the way, and registering the same controller twice keeps one
  // entry.
  std::erase_if(controllers_, [](const Ref<SoundController>& r) { return !r; });
  for (const auto& r : controllers_)
    if (r.get() == controller) return;
  controllers_.emplace_back(controller);
}

void SoundManager::Unregister(SoundController* controller) {
  std::erase_if(controllers_, [&](const Ref<SoundController>& r) { return !r || r.get() == controller; });
}

}  // namespace bb
