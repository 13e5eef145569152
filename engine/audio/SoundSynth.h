// The game's sounds, made procedurally at start-up instead of loaded from files: short tones with
// soft envelopes, a few FM bells, and a looping background tune.
#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace cubby {

// Every clip is mono at 48 kHz, peaks at a fixed level below full scale and starts and ends at
// silence, so none clicks. Each call makes a fresh clip; AudioSystem::Sound keeps one of each.
class SoundSynth {
 public:
  // The background tune: kMusicBars bars of 4/4 at kMusicTempo beats a minute, written so that
  // its end runs into its start when looped.
  static constexpr int kMusicBars = 4;
  static constexpr float kMusicTempo = 120.0f;
  static constexpr float kMusicSeconds = kMusicBars * 4 * 60.0f / kMusicTempo;
  // The peak of each effect clip, and the quieter peak of the background tune.
  static constexpr float kEffectPeak = 0.8f;
  static constexpr float kMusicPeak = 0.5f;

  // The names Make knows, in a fixed order.
  static std::span<const std::string_view> Names();
  // The clip of that name; null with a warning for an unknown one.
  static std::shared_ptr<AudioClip> Make(std::string_view name);

  static std::shared_ptr<AudioClip> Win();      // cheerful rising major arpeggio and chord
  static std::shared_ptr<AudioClip> Lose();     // slow descending minor motif
  static std::shared_ptr<AudioClip> Coin();     // bright two-note ding
  static std::shared_ptr<AudioClip> Catch();    // soft low thud with a falling boing
  static std::shared_ptr<AudioClip> Rescue();   // rising bell chime
  static std::shared_ptr<AudioClip> Warning();  // two short beeps (the last ten seconds)
  static std::shared_ptr<AudioClip> Tick();     // a short wooden tick (countdown)
  static std::shared_ptr<AudioClip> Music();    // the gentle looping tune
};

}  // namespace cubby
