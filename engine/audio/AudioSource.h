// The AudioSource component: plays a clip (once or looping) into a mixer group, and one-shots.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/Component.h"

namespace cubby {

// Plays through the world's AudioSystem; there is no 3D placement (the game's sounds are all
// heard at full level wherever they happen). Settings changed while playing take effect on the
// next mixed buffer. Disabling or destroying the source stops everything it plays.
class AudioSource : public Component {
 public:
  // --- settings ---
  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // Changing the clip stops the current one (like a fresh record on a turntable).
  void SetClip(std::shared_ptr<AudioClip> clip);
  bool loop() const { return loop_; }
  void SetLoop(bool loop);
  // Linear volume in [0, 1] (clamped).
  float volume() const { return volume_; }
  void SetVolume(float volume);
  // Playback speed (also raising the pitch), clamped to [0.01, 3]; 1 is as recorded.
  float pitch() const { return pitch_; }
  void SetPitch(float pitch);
  // The mixer group the source plays into: Effects (default) or Music.
  AudioGroup outputGroup = AudioGroup::Effects;
  // Plays the clip before the source's first frame (so settings made after AddComponent count)
  // and again each time it is enabled after that.
  bool playOnAwake = false;

  // --- playback ---
  // Plays the clip from the start (or from a paused point, like UnPause, when paused). A source
  // without a clip warns and plays nothing.
  void Play();
  // Stops the clip and every one-shot of this source.
  void Stop();
  // Holds the clip where it is; Play or UnPause go on from there.
  void Pause();
  void UnPause();
  // True while the clip or a one-shot of this source is sounding (not while paused).
  bool isPlaying() const;
  // Plays clip once over whatever the source is doing, at volume x volumeScale; many may overlap.
  // Stop ends them; the source's clip, loop and time are untouched.
  void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
  // Seconds into the clip as of the last mixed buffer (where a paused clip stands; 0 when
  // stopped). Setting it moves a playing clip there, or sets where the next Play starts.
  float time() const;
  void SetTime(float seconds);

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  AudioSystem& System() const;
  void DropEndedShots() const;

  std::shared_ptr<AudioClip> clip_;
  bool loop_ = false;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool startedOnce_ = false;
  bool paused_ = false;
  float startTime_ = 0.0f;
  VoiceHandle voice_;
  mutable std::vector<VoiceHandle> shots_;
};

}  // namespace cubby
