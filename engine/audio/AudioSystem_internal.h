// The mixer side of the audio system: voice state owned by whoever mixes, the command queue from
// the game thread, and the atomics that report back.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

namespace cubby {

struct AudioCommand {
  enum class Kind : uint8_t { Start, Stop, Pause, Resume, Volume, Pitch, Loop, Seek } kind;
  int slot = 0;
  uint32_t generation = 0;
  const AudioClip* clip = nullptr;  // Start only; the game thread keeps it alive
  float value = 0.0f;               // volume, pitch or seconds
  float pitch = 1.0f;               // Start only
  bool loop = false;                // Start and Loop
  AudioGroup group = AudioGroup::Effects;
};

// Single producer (the game thread), single consumer (whoever mixes). Fixed size: a full queue
// makes Push fail and the caller warns; at a few commands per frame it never fills in practice.
struct AudioCommandQueue {
  static constexpr uint32_t kCapacity = 1024;  // a power of two
  AudioCommand items[kCapacity];
  std::atomic<uint32_t> head{0};  // next to read
  std::atomic<uint32_t> tail{0};  // next to write

  bool Push(const AudioCommand& c) {
    uint32_t t = tail.load(std::memory_order_relaxed);
    if (t - head.load(std::memory_order_acquire) >= kCapacity) return false;
    items[t & (kCapacity - 1)] = c;
    tail.store(t + 1, std::memory_order_release);
    return true;
  }
  bool Pop(AudioCommand& c) {
    uint32_t h = head.load(std::memory_order_relaxed);
    if (h == tail.load(std::memory_order_acquire)) return false;
    c = items[h & (kCapacity - 1)];
    head.store(h + 1, std::memory_order_release);
    return true;
  }
};

// One voice as the mixer sees it, and what it reports back to the game thread.
struct AudioVoiceState {
  // Mixer-owned.
  const AudioClip* clip = nullptr;
  uint32_t generation = 0;
  double position = 0.0;  // frames into the clip
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool paused = false;
  AudioGroup group = AudioGroup::Effects;
  int fade = -1;  // frames left of a stopped voice's fade-out; -1 while not stopping
  // Reported: the generation that last ended on this slot, and the current time in seconds.
  std::atomic<uint32_t> endedGeneration{0};
  std::atomic<float> seconds{0.0f};
};

}  // namespace cubby
