// The SDL audio output behind AudioDevice.
#include "engine/platform/AudioDevice.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/log/Log.h"
#include "engine/platform/Sdl_internal.h"

namespace cubby {

namespace {

// SDL's entry points once Open has loaded them; every use below comes after that.
const sdl::Api& Sdl() { return *sdl::IfLoaded(); }
// Points file descriptor 2 at /dev/null for its lifetime. The sound libraries under SDL (ALSA's
// above all) print their own errors straight to it while SDL probes them: nine lines on a machine
// without a sound card, where SDL's error text already says what matters. Only the probing is
// covered, at start-up; a line another thread writes in that moment is lost with it.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return;
    saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (saved_ >= 0 && ::dup2(null, STDERR_FILENO) < 0) {
      ::close(saved_);
      saved_ = -1;
    }
    ::close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};
}  // namespace

AudioDevice::~AudioDevice() { Close(); }

void AudioDevice::Callback(void* self, uint8_t* stream, int bytes) {
  auto* device = static_cast<AudioDevice*>(self);
  std::memset(stream, 0, static_cast<size_t>(bytes));
  // try_lock: the audio thread must never wait on the game thread; a buffer of silence while the
  // mixer is being swapped is inaudible.
  std::unique_lock lock(device->mixerMutex_, std::try_to_lock);
  if (!lock.owns_lock() || !device->mixer_) return;
  int frames = bytes / static_cast<int>(sizeof(float) * kChannels);
  device->mixer_(reinterpret_cast<float*>(stream), frames);
}

bool AudioDevice::Open(Mixer mixer) {
  Close();
  auto silent = [this](const std::string& why) {
    Log::Info("audio: " + why + "; running silent");
    Close();
    return false;
  };
  std::string loadError;
  if (!sdl::Load(&loadError)) return silent("no audio system (" + loadError + ")");
  int started;
  {
    QuietStderr quiet;
    started = Sdl().InitSubSystem(SDL_INIT_AUDIO);
  }
  if (started != 0) return silent(std::string("no audio system (") + Sdl().GetError() + ")");
  subsystemStarted_ = true;
  const char* driver = Sdl().GetCurrentAudioDriver();
  // The dummy driver accepts the device but plays nothing: no point in mixing for it.
  if (!driver || std::strcmp(driver, "dummy") == 0) return silent("no audio output device");
  {
    std::lock_guard lock(mixerMutex_);
    mixer_ = std::move(mixer);
  }
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = 1024;
  want.callback = &AudioDevice::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No change flags: SDL converts to whatever the hardware wants, so the mixer always sees
  // 48 kHz float stereo.
  SDL_AudioDeviceID id;
  {
    QuietStderr quiet;
    id = Sdl().OpenAudioDevice(nullptr, 0, &want, &have, 0);
  }
  if (id == 0) {
    // SDL's audio stays started until Close: stopping it joins the driver's device watcher,
    // which wakes only every 100 ms, and that wait would fall before the first frame.
    Log::Info(std::string("audio: cannot open the audio output (") + Sdl().GetError() +
              "); running silent");
    std::lock_guard lock(mixerMutex_);
    mixer_ = nullptr;
    return false;
  }
  device_ = id;
  bufferFrames_ = have.samples;
  Sdl().PauseAudioDevice(id, 0);
  Log::Info(std::string("audio: playing through ") + driver);
  return true;
}

void AudioDevice::Close() {
  if (device_ != 0) {
    Sdl().CloseAudioDevice(device_);  // waits for a running callback to finish
    device_ = 0;
  }
  if (subsystemStarted_) {
    Sdl().QuitSubSystem(SDL_INIT_AUDIO);
    subsystemStarted_ = false;
  }
  bufferFrames_ = 0;
  std::lock_guard lock(mixerMutex_);
  mixer_ = nullptr;
}

void AudioDevice::SetMixer(Mixer mixer) {
  std::lock_guard lock(mixerMutex_);
  mixer_ = std::move(mixer);
}

void AudioDevice::SetPaused(bool paused) {
  if (device_ != 0) Sdl().PauseAudioDevice(device_, paused ? 1 : 0);
}

}  // namespace cubby
