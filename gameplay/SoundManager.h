#pragma once
// Least form until the sound effects land: plays a clip by name one-shot when audio exists, logs otherwise.
#include <string>

class SoundManager {
public:
    static void Play(const std::string& name);
    static void LoadAllSounds(const std::string& path);
    static inline std::string lastPlayed;
};
