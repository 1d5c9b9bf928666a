#pragma once
// Music tracks: stereo, kMusicRate, a whole number of bars, rendered circularly so the end flows into the start.
#include "tools/sfxgen/Dsp.h"

namespace sfx {

constexpr double kMusicRate = 22050.0;

struct Stereo {
    Mono l, r;
};

Stereo LobbyTrack(int);   // bright and light: the menu and the default track
Stereo RoundTrack1(int);  // tense, driving: A minor, 126 BPM
Stereo RoundTrack2(int);  // tenser: D minor, 140 BPM, ticking clock
Stereo RoundTrack3(int);  // war drums: E phrygian, 150 BPM

}  // namespace sfx
