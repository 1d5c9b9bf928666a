#pragma once
// The one table of every clip the game plays: name, folder, recipe, level and a line for the manifest.
#include <functional>
#include <string>
#include <vector>

#include "tools/sfxgen/Music.h"
#include "tools/sfxgen/Sounds.h"

namespace sfx {

enum class Kind { Sound, Music };

struct Entry {
    std::string name;                  // file name without extension, as the game asks for it
    Kind kind = Kind::Sound;           // Sound → Sounds/<name>.wav (mono 44.1 kHz); Music → tracks/<name>.wav
    bool loops = false;                // played looped: the end must flow into the start
    double levelDb = 0.0;              // trim against the common loudness target (sounds only)
    std::string description;           // one line for the manifest and the README
    std::function<Mono(int)> sound;    // recipe of a sound
    std::function<Stereo(int)> music;  // recipe of a track
    int variant = 0;                   // passed to the recipe

    std::string RelativePath() const { return (kind == Kind::Sound ? "Sounds/" : "tracks/") + name + ".wav"; }
};

const std::vector<Entry>& Entries();

}  // namespace sfx
