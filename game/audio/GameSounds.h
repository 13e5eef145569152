// The game's sounds, made in code: short tones with soft envelopes, a few FM bells and a looping
// background tune, registered by name in the engine's sound library.
#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace cubby::game {

namespace GameSounds {

// The background tune: kMusicBars bars of 4/4 at kMusicTempo beats a minute, written so that its
// end runs into its start when looped.
inline constexpr int kMusicBars = 4;
inline constexpr float kMusicTempo = 120.0f;
inline constexpr float kMusicSeconds = kMusicBars * 4 * 60.0f / kMusicTempo;
// The peak of each effect clip, and the quieter peak of the background tune.
inline constexpr float kEffectPeak = 0.8f;
inline constexpr float kMusicPeak = 0.5f;

// The names, in a fixed order: "Win" (cheerful rising arpeggio and chord), "Lose" (slow
// descending motif), "Coin" (bright two-note ding), "Catch" (soft thud with a falling boing),
// "Rescue" (rising bell chime), "Warning" (two short beeps for the last ten seconds), "Tick" (a
// wooden countdown tick), "Music" (the gentle looping tune).
std::span<const std::string_view> Names();

// Registers every recipe in SoundLibrary (once; later calls do nothing). Nothing is synthesised
// until a sound is first asked for.
void Register();

// Makes the clip of that name now, without the library; null with a warning for an unknown one.
// Every clip is mono, peaks at its peak level and starts and ends at silence.
std::shared_ptr<AudioClip> Make(std::string_view name);

}  // namespace GameSounds

}  // namespace cubby::game
