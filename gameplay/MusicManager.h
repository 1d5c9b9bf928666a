#pragma once
// Least form until the music player lands: keeps the calls' effect on a playing flag.
#include <functional>

class MusicManager {
public:
    static void Play(std::function<void(bool)> actionOnDone = {}, float time = 0, bool loop = true, float fadeTime = 0.5f);
    static void Stop(std::function<void()> actionOnDone = {}, bool pitch = true, float fadeTime = 1.5f);
    static void PlayDefault(float fadeTime = 0.5f);
    static void Pause();
    static void UnPause(float fadeTime = 1.0f);
    static bool IsPlaying() { return playing_; }

private:
    static inline bool playing_ = false;
};
