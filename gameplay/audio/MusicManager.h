#pragma once
// MusicManager: the one background-music player. Tracks start silent and fade in once the player has really
// started; a track change fades the old one out first; Stop can slide the pitch down with the volume; the music
// setting fades rather than stops. Everything is static; without a manager the operations do nothing.
//
//   MusicManager::Play(nullptr, 0, true, 0.5f);   // round start
//   MusicManager::Stop(nullptr, true, 1.5f);      // round end: volume and pitch slide down together
//   MusicManager::Pause(); MusicManager::UnPause(1.0f);
#include <functional>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"
#include "foundation/FileStatus.h"
#include "foundation/UIToggle.h"

class MusicManager : public engine::Behaviour {
public:
    using ClipChangedDelegate = engine::Delegate<void(const std::string& clipName)>;

    // ---- editor-set ----
    engine::Ref<engine::AudioSource> audioSourceReal;  // none: the player on the manager's own object
    engine::AudioClip* defaultClip = nullptr;          // the default track
    engine::Ref<UIToggle> musicToggle;                 // the music setting; none: music counts as on
    float maxVolume = 0.75f;                           // what fade-ins reach

    static inline engine::Ref<MusicManager> instance;
    static inline float latency = 0.0f;  // playback seconds a start must pass to count as confirmed
    static inline engine::Event<const std::string&> OnClipChanged;

    // ---- static reads ----
    static engine::AudioSource* AudioSourceReal();  // none without a manager
    static float MaxVolume();                       // 1 without a manager
    static bool IsPlaying();
    static bool IsOn();  // on without a manager or toggle
    static engine::AudioClip* AudioClip() { return audioClip_.get(); }
    // Stores a track of another name (or the first one) and raises OnClipChanged.
    static void SetAudioClip(engine::AudioClip* clip);

    // ---- playback (times in seconds) ----
    // Makes `clip` current, fading the old track out over 0.25 s first; plays it with autoPlay.
    static void Init(std::function<void(bool)> actionOnDone, engine::AudioClip* clip, bool autoPlay = false,
                     float fadeTime = 0.25f);
    // Starts from `time` at volume 0 unless already playing (then nothing, no callback); the play check
    // calls back true and fades to MaxVolume over fadeTime, or false when the start fails.
    static void Play(std::function<void(bool)> actionOnDone = {}, float time = 0, bool loop = true,
                     float fadeTime = 0.5f);
    static void Stop(std::function<void()> actionOnDone = {}, bool pitch = true, float fadeTime = 1.5f);
    static void PlayDefault(float fadeTime = 0.5f);
    static void Pause();
    static void UnPause(float fadeTime = 1.0f);
    static void FadeIn(std::function<void()> actionOnDone = {}, float fadeTime = 0.125f);
    static void FadeOut(std::function<void()> actionOnDone = {}, float fadeTime = 0.5f);
    // Slides the pitch over timeAnim seconds of real time; onUpdate gets the volume while music is on.
    static void SetPitch(float pitch, float timeAnim, std::function<void()> actionOnDone = {},
                         std::function<void(float)> onUpdate = {});
    // Loads "tracks/<fileId>" and makes it current (empty id: the default track).
    // Auto-play applies only in the Idle state. Reports (clip, Success), or (none, the loader's status).
    static engine::Routine Load(std::function<void(engine::AudioClip*, FileStatus)> actionOnDone, std::string fileId,
                                bool autoPlay = false);
    static engine::Routine DoPlay(std::string fileName, bool autoPlay, std::function<void(bool)> onDone = {});

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnMusicToggle(bool isOn);
    void WaitAudioPlay(std::function<void(bool)> actionOnDone, float time, float fadeTime);
    engine::Routine DoWaitAudioPlay(std::function<void(bool)> actionOnDone, float time, float fadeTime);
    static void FadeTo(float volume, float seconds, std::function<void()> onDone);

    static inline engine::Ref<engine::AudioClip> audioClip_;
    engine::Coroutine playCheck_;
};
