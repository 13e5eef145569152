// The world's sound: the mixer, the voices that sources play through, the output device and the
// mixing of every playing voice into the device's buffers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/scene/WorldSystem.h"

namespace cubby {

class AudioDevice;
class World;
struct AudioVoiceState;
struct AudioCommandQueue;

// Which voice a source is using: a slot and the generation that slot had when it started. A
// handle whose generation has moved on refers to a sound that has ended.
struct VoiceHandle {
  int slot = -1;
  uint32_t generation = 0;
  bool valid() const { return slot >= 0; }
};

// How a voice starts.
struct VoiceParams {
  float volume = 1.0f;  // linear, [0, 1]
  float pitch = 1.0f;   // playback speed, (0, 3]
  bool loop = false;
  AudioGroup group = AudioGroup::Effects;
  float startTime = 0.0f;  // seconds into the clip
};

// One per World (world.Service<AudioSystem>()). The game thread starts and changes voices through
// a command queue that the mixer drains at the start of each buffer; the mixer reports back which
// voices ended and where each one is through atomics. The audio callback takes no lock and never
// allocates.
//
// Without an open device (no sound card, headless runs, tests) the voices still advance: each
// frame's EndOfFrame hook moves them on by the frame's real seconds, so a one-shot still stops
// playing when it would have ended. Render() mixes on demand for tests and tools.
class AudioSystem : public WorldSystem<AudioSystem> {
 public:
  // Voices mixed at once; a Play beyond that warns and is not heard.
  static constexpr int kMaxVoices = 64;
  static constexpr int kSampleRate = 48000;
  // A stopped voice fades out over this many frames (under 3 ms) rather than cut off with a click.
  static constexpr int kStopFadeFrames = 128;

  explicit AudioSystem(World& world);
  ~AudioSystem();

  AudioMixer& mixer() { return mixer_; }

  // Opens the platform's audio output and starts mixing into it; called once by the program.
  // headless never opens a device. Returns false when running silent (headless, or no device
  // could be opened), which is not an error: everything else works the same. Running silent,
  // nobody hears the world: Sound gives clips without samples where it can (see Sound). When a
  // later Open finds a device, the world is heard again: voices playing a stand-in go on with
  // the real clip from where they were, and a stand-in started afterwards plays the real clip.
  bool Open(bool headless = false);
  void Close();
  bool isOpen() const;
  // Silences the output while the app is paused (voices hold their place).
  void SetPaused(bool paused);

  // Mixes frames of interleaved stereo into out (frames * 2 floats, overwritten) as the device
  // would. Returns false and writes silence while a device is open, because then the audio thread
  // owns the voices.
  bool Render(float* out, int frames);
  std::vector<float> Render(int frames);

  // The registered sound of that name (SoundLibrary), made on first request and kept; null with a
  // warning for an unknown name. PrepareSounds makes every registered sound now (the program calls
  // it at start-up when a device is open, so that none is made mid-game). While running silent
  // after an Open (headless, or no device opened) PrepareSounds makes nothing and a sound
  // registered with its length is not made at all: the clip has the length and no samples
  // (SoundLibrary::GetUnheard), since nothing is heard. A world never opened gets real clips
  // (tests and tools render them).
  std::shared_ptr<AudioClip> Sound(std::string_view name);
  void PrepareSounds();

  // --- voices, used by AudioSource ---
  // Starts clip on a free voice. An invalid handle (with a warning) when every voice is busy or
  // the clip is null or empty.
  VoiceHandle StartVoice(std::shared_ptr<AudioClip> clip, const VoiceParams& params);
  void StopVoice(VoiceHandle h);
  void PauseVoice(VoiceHandle h, bool paused);
  void SetVoiceVolume(VoiceHandle h, float volume);
  void SetVoicePitch(VoiceHandle h, float pitch);
  void SetVoiceLoop(VoiceHandle h, bool loop);
  void SeekVoice(VoiceHandle h, float seconds);
  // True until the voice ends by itself or is stopped (a paused voice still counts).
  bool VoiceActive(VoiceHandle h) const;
  // Seconds into the clip as of the last mixed buffer (0 for an ended voice).
  float VoiceTime(VoiceHandle h) const;
  // Voices in use.
  int activeVoices() const;

 private:
  struct Slot {
    std::shared_ptr<AudioClip> clip;  // keeps the clip alive while the mixer may read it
    uint32_t generation = 0;
    bool busy = false;
    bool stopping = false;  // stopped here; the mixer has not confirmed yet
  };
  void Mix(float* out, int frames);
  void HearStandIns();
  void Push(const struct AudioCommand& c);
  void Reclaim();
  bool Current(VoiceHandle h) const;

  AudioMixer mixer_;
  std::unique_ptr<AudioDevice> device_;
  std::unique_ptr<AudioCommandQueue> queue_;
  std::unique_ptr<AudioVoiceState[]> voices_;  // the mixer's side
  Slot slots_[kMaxVoices];
  std::vector<float> scratch_;
  bool paused_ = false;
  bool unheard_ = false;  // the last Open ran silent: nobody hears this world
  double carry_ = 0.0;    // fraction of a frame not yet advanced without a device
  bool warnedFull_ = false;
};

}  // namespace cubby
