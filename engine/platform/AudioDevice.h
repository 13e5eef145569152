// The sound output: the default audio device at 48 kHz, float stereo, filled by the game's mixer
// on the audio thread. Without a usable device the game simply runs silent.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

namespace cubby {

class AudioDevice {
 public:
  // Fills frames * kChannels interleaved samples (left, right, ...) in [-1, 1]. Runs on the audio
  // thread; the buffer arrives zeroed, so a mixer may add into it.
  using Mixer = std::function<void(float* interleaved, int frames)>;
  static constexpr int kSampleRate = 48000;
  static constexpr int kChannels = 2;

  AudioDevice() = default;
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Opens the default output and starts calling mixer (an empty one plays silence until SetMixer
  // gives one). Returns false, logging one info line, when no real device can be opened (no
  // sound card, no audio server, the dummy driver of headless runs); the game then runs silent
  // and every other call here is a harmless no-op. When SDL's audio started but no output
  // opened, SDL's audio is kept started until Close (its device watcher is joined there, which can
  // take up to 100 ms). Called once by the program after start-up; opening an open device
  // reopens it.
  bool Open(Mixer mixer);
  // Stops the audio thread, releases the device and SDL's audio. Safe to call when not open.
  void Close();
  bool isOpen() const { return device_ != 0; }

  // Replaces the mixer between two audio callbacks (an empty one plays silence).
  void SetMixer(Mixer mixer);
  // Silences the output without closing it (the app is paused or minimised).
  void SetPaused(bool paused);

  // The frames per callback the device settled on (0 when closed).
  int bufferFrames() const { return bufferFrames_; }

 private:
  static void Callback(void* self, uint8_t* stream, int bytes);

  uint32_t device_ = 0;
  bool subsystemStarted_ = false;
  int bufferFrames_ = 0;
  std::mutex mixerMutex_;
  Mixer mixer_;
};

}  // namespace cubby
