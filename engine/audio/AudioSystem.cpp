// Voice bookkeeping on the game thread and the mixing loop that runs on the audio thread (or on
// the game thread when there is no device).
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem_internal.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/log/Log.h"
#include "engine/platform/AudioDevice.h"
#include "engine/scene/World.h"

namespace cubby {

static_assert(AudioSystem::kSampleRate == AudioDevice::kSampleRate &&
                  AudioClip::kFrequency == AudioDevice::kSampleRate,
              "clips, mixer and device share one sample rate");

AudioSystem::AudioSystem(World& world)
    : WorldSystem(world),
      queue_(std::make_unique<AudioCommandQueue>()),
      voices_(std::make_unique<AudioVoiceState[]>(kMaxVoices)) {
  // Advance voices without a device, and hand back the clips of voices that ended.
  AddHook(Phase::EndOfFrame, [this] {
    if (!isOpen() && !paused_) {
      double want = world_.time().unscaledDeltaTime * kSampleRate + carry_;
      int frames = static_cast<int>(want);
      carry_ = want - frames;
      if (frames > 0) {
        if (scratch_.size() < static_cast<size_t>(frames) * 2) scratch_.resize(frames * 2);
        std::fill(scratch_.begin(), scratch_.begin() + frames * 2, 0.0f);
        Mix(scratch_.data(), frames);
      }
    }
    Reclaim();
  });
}

AudioSystem::~AudioSystem() { Close(); }

bool AudioSystem::Open(bool headless) {
  Close();
  unheard_ = headless;
  if (headless) {
    Log::Info("audio: headless; running silent");
    return false;
  }
  // The device starts without a mixer (it plays silence) so that the voices stay this thread's
  // until the stand-ins they play are replaced; SetMixer hands them to the audio thread.
  auto device = std::make_unique<AudioDevice>();
  if (!device->Open(nullptr)) {
    unheard_ = true;
    device_ = std::move(device);  // not open; kept so that its shutdown waits for Close
    return false;
  }
  HearStandIns();
  device->SetMixer([this](float* out, int frames) { Mix(out, frames); });
  device_ = std::move(device);
  return true;
}

void AudioSystem::HearStandIns() {
  Mix(nullptr, 0);  // apply queued starts, so every voice's clip is in place
  for (int i = 0; i < kMaxVoices; ++i) {
    Slot& s = slots_[i];
    if (!s.busy || !s.clip || !s.clip->unheard()) continue;
    std::shared_ptr<AudioClip> real = SoundLibrary::Heard(s.clip);
    if (real == s.clip || real->frames() == 0) continue;
    AudioVoiceState& v = voices_[i];
    if (v.clip == s.clip.get()) {
      v.clip = real.get();
      v.position = std::min<double>(v.position, real->frames() - 1);
    }
    s.clip = std::move(real);
  }
}

void AudioSystem::Close() {
  if (device_) {
    device_->Close();  // waits for a running callback, so the voices are ours again afterwards
    device_.reset();
  }
}

bool AudioSystem::isOpen() const { return device_ && device_->isOpen(); }

void AudioSystem::SetPaused(bool paused) {
  paused_ = paused;
  if (device_) device_->SetPaused(paused);
}

bool AudioSystem::Render(float* out, int frames) {
  if (frames <= 0) return true;
  std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
  if (isOpen()) return false;
  Mix(out, frames);
  return true;
}

std::vector<float> AudioSystem::Render(int frames) {
  std::vector<float> out(static_cast<size_t>(std::max(frames, 0)) * 2, 0.0f);
  Render(out.data(), frames);
  return out;
}

std::shared_ptr<AudioClip> AudioSystem::Sound(std::string_view name) {
  return unheard_ ? SoundLibrary::GetUnheard(name) : SoundLibrary::Get(name);
}

void AudioSystem::PrepareSounds() {
  if (!unheard_) SoundLibrary::MakeAll();
}

// ---------------------------------------------------------------------------------------------
// Voices (game thread)

void AudioSystem::Push(const AudioCommand& c) {
  if (queue_->Push(c)) return;
  if (!isOpen()) {
    // Without a device this thread is also the consumer: apply what is queued, then retry.
    Mix(nullptr, 0);
    if (queue_->Push(c)) return;
  }
  Log::Warning("audio: command queue full; a sound change was dropped");
}

void AudioSystem::Reclaim() {
  for (int i = 0; i < kMaxVoices; ++i) {
    Slot& s = slots_[i];
    if (s.busy && voices_[i].endedGeneration.load(std::memory_order_acquire) == s.generation) {
      s.busy = false;
      s.stopping = false;
      s.clip.reset();
    }
  }
}

bool AudioSystem::Current(VoiceHandle h) const {
  return h.slot >= 0 && h.slot < kMaxVoices && slots_[h.slot].busy &&
         slots_[h.slot].generation == h.generation;
}

VoiceHandle AudioSystem::StartVoice(std::shared_ptr<AudioClip> clip, const VoiceParams& p) {
  // A stand-in handed out while nobody heard the world plays its real sound once someone does.
  if (!unheard_ && clip && clip->unheard()) clip = SoundLibrary::Heard(std::move(clip));
  if (!clip || clip->frames() == 0) {
    Log::Warning("audio: a source played without a clip (or with an empty one)");
    return {};
  }
  Reclaim();
  auto freeSlot = [this] {
    for (int i = 0; i < kMaxVoices; ++i)
      if (!slots_[i].busy) return i;
    return -1;
  };
  int slot = freeSlot();
  if (slot < 0 && !isOpen()) {
    Mix(nullptr, 0);  // apply pending stops, then look again
    Reclaim();
    slot = freeSlot();
  }
  if (slot < 0) {
    if (!warnedFull_) Log::Warning("audio: all voices busy; a sound was not played");
    warnedFull_ = true;
    return {};
  }
  Slot& s = slots_[slot];
  s.busy = true;
  s.stopping = false;
  s.generation = s.generation + 1 == 0 ? 1 : s.generation + 1;
  s.clip = std::move(clip);
  AudioCommand c{AudioCommand::Kind::Start};
  c.slot = slot;
  c.generation = s.generation;
  c.clip = s.clip.get();
  c.value = std::max(p.startTime, 0.0f);
  c.pitch = Clamp(p.pitch, 0.01f, 3.0f);
  c.loop = p.loop;
  c.group = p.group;
  // The volume goes in its own command so that Start stays small and Volume's clamp is shared.
  Push(c);
  SetVoiceVolume({slot, s.generation}, p.volume);
  return {slot, s.generation};
}

void AudioSystem::StopVoice(VoiceHandle h) {
  if (!Current(h) || slots_[h.slot].stopping) return;
  slots_[h.slot].stopping = true;
  Push({AudioCommand::Kind::Stop, h.slot, h.generation});
}

void AudioSystem::PauseVoice(VoiceHandle h, bool paused) {
  if (!Current(h)) return;
  Push({paused ? AudioCommand::Kind::Pause : AudioCommand::Kind::Resume, h.slot, h.generation});
}

void AudioSystem::SetVoiceVolume(VoiceHandle h, float volume) {
  if (!Current(h)) return;
  AudioCommand c{AudioCommand::Kind::Volume, h.slot, h.generation};
  c.value = std::isfinite(volume) ? Clamp01(volume) : 0.0f;
  Push(c);
}

void AudioSystem::SetVoicePitch(VoiceHandle h, float pitch) {
  if (!Current(h)) return;
  AudioCommand c{AudioCommand::Kind::Pitch, h.slot, h.generation};
  c.value = std::isfinite(pitch) ? Clamp(pitch, 0.01f, 3.0f) : 1.0f;
  Push(c);
}

void AudioSystem::SetVoiceLoop(VoiceHandle h, bool loop) {
  if (!Current(h)) return;
  AudioCommand c{AudioCommand::Kind::Loop, h.slot, h.generation};
  c.loop = loop;
  Push(c);
}

void AudioSystem::SeekVoice(VoiceHandle h, float seconds) {
  if (!Current(h)) return;
  AudioCommand c{AudioCommand::Kind::Seek, h.slot, h.generation};
  c.value = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
  Push(c);
}

bool AudioSystem::VoiceActive(VoiceHandle h) const {
  return Current(h) && !slots_[h.slot].stopping &&
         voices_[h.slot].endedGeneration.load(std::memory_order_acquire) != h.generation;
}

float AudioSystem::VoiceTime(VoiceHandle h) const {
  if (!VoiceActive(h)) return 0.0f;
  return voices_[h.slot].seconds.load(std::memory_order_relaxed);
}

int AudioSystem::activeVoices() const {
  int n = 0;
  for (int i = 0; i < kMaxVoices; ++i)
    if (VoiceActive({i, slots_[i].generation})) ++n;
  return n;
}

// ---------------------------------------------------------------------------------------------
// Mixing (audio thread, or the game thread without a device). Adds into out; no allocation.

namespace {
void EndVoice(AudioVoiceState& v) {
  v.clip = nullptr;
  v.seconds.store(0.0f, std::memory_order_relaxed);
  v.endedGeneration.store(v.generation, std::memory_order_release);
}
}  // namespace

void AudioSystem::Mix(float* out, int frames) {
  AudioCommand c;
  while (queue_->Pop(c)) {
    AudioVoiceState& v = voices_[c.slot];
    if (c.kind == AudioCommand::Kind::Start) {
      v.clip = c.clip;
      v.generation = c.generation;
      v.position = std::min<double>(c.value * kSampleRate, std::max(c.clip->frames() - 1, 0));
      v.pitch = c.pitch;
      v.loop = c.loop;
      v.group = c.group;
      v.paused = false;
      v.volume = 1.0f;
      v.fade = -1;
      v.seconds.store(static_cast<float>(v.position / kSampleRate), std::memory_order_relaxed);
      continue;
    }
    if (!v.clip || v.generation != c.generation) continue;  // that sound has already ended
    switch (c.kind) {
      case AudioCommand::Kind::Stop:
        if (v.paused)
          EndVoice(v);
        else if (v.fade < 0)
          v.fade = AudioSystem::kStopFadeFrames;
        break;
      case AudioCommand::Kind::Pause:
        v.paused = true;
        break;
      case AudioCommand::Kind::Resume:
        v.paused = false;
        break;
      case AudioCommand::Kind::Volume:
        v.volume = c.value;
        break;
      case AudioCommand::Kind::Pitch:
        v.pitch = c.value;
        break;
      case AudioCommand::Kind::Loop:
        v.loop = c.loop;
        break;
      case AudioCommand::Kind::Seek:
        v.position = std::min<double>(c.value * kSampleRate, v.clip->frames() - 1);
        break;
      case AudioCommand::Kind::Start:
        break;
    }
  }
  if (frames <= 0) return;

  for (int i = 0; i < kMaxVoices; ++i) {
    AudioVoiceState& v = voices_[i];
    if (!v.clip || v.paused) continue;
    const AudioClip& clip = *v.clip;
    const float* data = clip.samples().data();
    const int n = clip.frames();
    const bool stereo = clip.channels() == 2;
    const float gain = v.volume * mixer_.OutputGain(v.group);
    const double step = v.pitch;
    double pos = v.position;
    int f = 0;
    // A clip without samples plays as a silent voice.
    const bool silent = gain <= 0.0f || clip.unheard();
    if (silent && v.fade >= 0) {
      EndVoice(v);  // a silent voice has nothing to fade
      continue;
    }
    if (silent) {
      // Silent: only the clock moves, so the sound still ends (or loops) on time.
      pos += step * frames;
      if (pos >= n) {
        if (v.loop)
          pos = std::fmod(pos, static_cast<double>(n));
        else
          f = -1;
      }
    } else {
      for (; f < frames; ++f) {
        if (pos >= n) {
          if (!v.loop) {
            f = -1;
            break;
          }
          pos -= n;
          if (pos >= n) pos = std::fmod(pos, static_cast<double>(n));
        }
        int i0 = static_cast<int>(pos);
        float t = static_cast<float>(pos - i0);
        int i1 = i0 + 1 < n ? i0 + 1 : (v.loop ? 0 : i0);
        float l, r;
        if (stereo) {
          l = data[2 * i0] + (data[2 * i1] - data[2 * i0]) * t;
          r = data[2 * i0 + 1] + (data[2 * i1 + 1] - data[2 * i0 + 1]) * t;
        } else {
          l = r = data[i0] + (data[i1] - data[i0]) * t;
        }
        float g = gain;
        if (v.fade >= 0) {
          if (v.fade == 0) {
            f = -1;
            break;
          }
          g *= static_cast<float>(v.fade--) / AudioSystem::kStopFadeFrames;
        }
        out[2 * f] += l * g;
        out[2 * f + 1] += r * g;
        pos += step;
      }
      if (f >= 0 && pos >= n && !v.loop) f = -1;
    }
    if (f < 0) {
      EndVoice(v);
      continue;
    }
    v.position = pos;
    v.seconds.store(static_cast<float>(pos / kSampleRate), std::memory_order_relaxed);
  }
  for (int i = 0; i < frames * 2; ++i) out[i] = Clamp(out[i], -1.0f, 1.0f);
}

}  // namespace cubby
