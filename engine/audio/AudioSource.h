#pragma once
// AudioSource: plays clips. Time is kept by the engine whether or not a sound device is open, so game code
// that reads isPlaying(), time() or a clip's length behaves the same in a window, headless and muted.
//
// Playback advances in real (unscaled) frame time times the pitch: a 1 s clip at pitch 2 ends after 0.5 s.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource final : public Component {
public:
    // ---- settings (plain setters, so tweens can drive volume and pitch) ----
    void SetClip(AudioClip* clip);  // stops the main voice when the clip changes
    AudioClip* clip() const { return main_.clip.get(); }
    float volume = 1.0f;        // 0..1 (clamped when mixed)
    float pitch = 1.0f;         // speed and pitch factor, >= 0 (0 holds the sound in place)
    bool loop = false;          // the main voice starts again at its end
    bool mute = false;          // silent, but time still runs
    bool playOnAwake = true;    // plays the clip when the component becomes enabled
    float spatialBlend = 0.0f;  // 0: flat (2D); 1: placed at the object, heard from the AudioListener

    bool enabled() const { return enabledSelf(); }
    void SetEnabled(bool value) { SetEnabledSelf(value); }

    // ---- the main voice ----
    // Plays the clip: from time() when the source was stopped (Stop and a natural end reset it to 0),
    // else from the start.
    void Play();
    void Stop();             // the main voice and every one-shot; time back to 0
    void Pause();            // holds the main voice and the one-shots where they are
    void UnPause();          // continues after Pause
    bool isPlaying() const;  // the main voice or a one-shot is sounding (false while paused)
    float time() const { return (float)main_.position; }  // seconds into the clip of the main voice
    void SetTime(float seconds);                          // clamped to [0, clip length)
    int timeSamples() const;

    // A fire-and-forget copy of `clip` at volume * volumeScale, over whatever else plays.
    void PlayOneShot(AudioClip* clip, float volumeScale = 1.0f);

    ~AudioSource() override;

    // ---- engine internals: game code never touches what follows ----
public:
    struct Voice {
        Ref<AudioClip> clip;
        double position = 0;  // seconds
        float volumeScale = 1;
        bool playing = false;
        unsigned deviceSource = 0;  // 0 while muted or before the device knows the voice
    };
    void EngineEnable() override;
    void EngineDisable() override;
    void EngineDestroy() override;
    Component* EngineClone() const override;
    void Advance(float dt);  // one audio frame
    void StopVoice(Voice& v);

    Voice main_;
    std::vector<Voice> oneShots_;
    bool paused_ = false;
    int registry_ = -1;
};

}  // namespace engine
