// AudioSource playback through the world's voices.
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/scene/World.h"

namespace cubby {

// Plays sounds as voices of the world's AudioSystem, held by handles: one for the source's own
// clip and a list for overlapping one-shots. Loop, volume and pitch are stored for the next Play
// and also sent to the voice already playing. Voices can end by themselves, so a valid handle may
// be out of date, and VoiceActive decides what is still playing.
AudioSystem& AudioSource::System() const { return AudioSystem::Of(world()); }

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  if (voice_.valid()) {
    System().StopVoice(voice_);
    voice_ = {};
    paused_ = false;
  }
  clip_ = std::move(clip);
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  if (voice_.valid()) System().SetVoiceLoop(voice_, loop);
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::isfinite(volume) ? Clamp01(volume) : 0.0f;
  if (!voice_.valid() && shots_.empty()) return;
  // voice_ may be invalid here when only one-shots are left; SetVoiceVolume ignores a handle that
  // is not current.
  System().SetVoiceVolume(voice_, volume_);
  for (VoiceHandle h : shots_) System().SetVoiceVolume(h, volume_);
}

void AudioSource::SetPitch(float pitch) {
  pitch_ = std::isfinite(pitch) ? Clamp(pitch, 0.01f, 3.0f) : 1.0f;
  if (voice_.valid()) System().SetVoicePitch(voice_, pitch_);
}

void AudioSource::Play() {
  AudioSystem& sys = System();
  // A paused voice stays active, since the mixer skips it before it can reach its end, so Play
  // resumes it instead of restarting.
  if (paused_ && sys.VoiceActive(voice_)) {
    UnPause();
    return;
  }
  if (!clip_) {
    Log::Warning("audio: Play on '" + gameObject()->name() + "' without a clip");
    return;
  }
  // Does nothing for a handle that is no longer current; a voice still sounding fades out while
  // the new one starts.
  sys.StopVoice(voice_);
  VoiceParams p;
  p.volume = volume_;
  p.pitch = pitch_;
  p.loop = loop_;
  p.group = outputGroup;
  p.startTime = startTime_;
  voice_ = sys.StartVoice(clip_, p);
  // A start set by SetTime serves one Play; the next begins at 0.
  startTime_ = 0.0f;
  paused_ = false;
}

void AudioSource::Stop() {
  paused_ = false;
  startTime_ = 0.0f;
  if (!voice_.valid() && shots_.empty()) return;  // also keeps shutdown from making the system
  AudioSystem& sys = System();
  sys.StopVoice(voice_);
  voice_ = {};
  for (VoiceHandle h : shots_) sys.StopVoice(h);
  shots_.clear();
}

void AudioSource::Pause() {
  if (!System().VoiceActive(voice_)) return;
  System().PauseVoice(voice_, true);
  paused_ = true;
}

void AudioSource::UnPause() {
  if (!paused_) return;
  System().PauseVoice(voice_, false);
  paused_ = false;
}

void AudioSource::DropEndedShots() const {
  AudioSystem& sys = System();
  std::erase_if(shots_, [&](VoiceHandle h) { return !sys.VoiceActive(h); });
}

bool AudioSource::isPlaying() const {
  DropEndedShots();
  // Pause holds only voice_, so a one-shot still counts as playing while the clip is paused.
  return (!paused_ && System().VoiceActive(voice_)) || !shots_.empty();
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
  if (!clip) {
    Log::Warning("audio: PlayOneShot on '" + gameObject()->name() + "' without a clip");
    return;
  }
  // Ended handles are dropped before one is added, so the list does not grow with each shot fired.
  DropEndedShots();
  VoiceParams p;
  // Volume 0.5 with scale 0.5 starts at 0.25; a scale of 2 is clamped to 1.
  p.volume = volume_ * (std::isfinite(volumeScale) ? Clamp01(volumeScale) : 0.0f);
  p.pitch = pitch_;
  p.group = outputGroup;
  VoiceHandle h = System().StartVoice(std::move(clip), p);
  if (h.valid()) shots_.push_back(h);
}

float AudioSource::time() const {
  if (System().VoiceActive(voice_)) return System().VoiceTime(voice_);
  return startTime_;
}

void AudioSource::SetTime(float seconds) {
  seconds = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
  // A paused voice is active too, so it is moved; without one the time waits for the next Play.
  if (System().VoiceActive(voice_))
    System().SeekVoice(voice_, seconds);
  else
    startTime_ = seconds;
}

void AudioSource::Start() {
  startedOnce_ = true;
  if (playOnAwake) Play();
}

void AudioSource::OnEnable() {
  // An enable before Start plays nothing, leaving the first Play to Start so the clip is not
  // started twice.
  if (startedOnce_ && playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

}  // namespace cubby
