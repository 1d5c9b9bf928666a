/*
 * Drives one AudioSource through static calls that reach the live manager by `instance`, which
 * Awake sets. Load and DoPlay fetch a clip and pass it to Init, which makes it current, stopping a
 * different track first; Play then starts it silent, and a coroutine confirms the start before
 * raising the volume. Tracks are told apart by clip name, not by object. Volume fades and pitch
 * slides are tweens that share the source as their target, so killing by that target ends both
 * kinds.
 */
#include "gameplay/audio/MusicManager.h"

#include "core/GameStateManager.h"
#include "engine/audio/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "foundation/FileExtend.h"

using namespace engine;

namespace {
std::string BoolText(bool v) { return v ? "True" : "False"; }
}  // namespace

void MusicManager::Awake() {
    instance = this;
    if (!audioSourceReal) audioSourceReal = GetComponent<AudioSource>();
}

void MusicManager::OnDestroy() {
    // Only the registered manager clears the reference, so destroying an older one leaves its
    // successor in place.
    if (instance.get() == this) instance.reset();
}

void MusicManager::Start() {
    // The toggle may outlive the manager, so the handler holds a Ref and checks it on each change.
    if (musicToggle)
        musicToggle->OnChangedAction([self = Ref<MusicManager>(this)](bool on) {
            if (self) self->OnMusicToggle(on);
        });
}

void MusicManager::OnMusicToggle(bool isOn) {
    if (isOn)
        FadeIn(nullptr, MaxVolume());
    else
        FadeOut(nullptr, 0.5f);
}

AudioSource* MusicManager::AudioSourceReal() { return instance ? instance->audioSourceReal.get() : nullptr; }
float MusicManager::MaxVolume() { return instance ? instance->maxVolume : 1.0f; }
bool MusicManager::IsPlaying() {
    AudioSource* s = AudioSourceReal();
    return s && s->isPlaying();
}
bool MusicManager::IsOn() {
    if (!instance || !instance->musicToggle) return true;
    return instance->musicToggle->isOn();
}

void MusicManager::SetAudioClip(engine::AudioClip* clip) {
    engine::AudioClip* cur = audioClip_.get();
    // Null with a track set clears it and reports an empty name; null with none set counts as no
    // change.
    if (clip == cur || (clip && cur && clip->name == cur->name)) return;
    audioClip_ = clip;
    OnClipChanged.Invoke(clip ? clip->name : std::string());
}

void MusicManager::FadeTo(float volume, float seconds, std::function<void()> onDone) {
    AudioSource* s = AudioSourceReal();
    if (!s) return;
    // The fade starts from the volume at that moment, so a fade cut short continues without a
    // jump. FadeTo does not cancel earlier tweens itself; FadeIn and FadeOut do so before calling
    // it.
    Tween t = Tweens::To([s] { return s->volume; }, [s](float v) { s->volume = v; }, volume, seconds).SetTarget(s);
    if (onDone) t.OnComplete(std::move(onDone));
}

void MusicManager::Play(std::function<void(bool)> actionOnDone, float time, bool loop, float fadeTime) {
    AudioSource* s = AudioSourceReal();
    if (!s || s->isPlaying()) return;
    // A fade still running would go on writing the volume over the 0 set below.
    Tweens::Kill(s);
    s->SetTime(time);
    s->loop = loop;
    s->volume = 0;
    // A Stop with `pitch` drags the pitch down with the volume, so each start puts it back to 1.
    s->pitch = 1;
    s->Play();
    instance->WaitAudioPlay(std::move(actionOnDone), time, fadeTime);
}

void MusicManager::WaitAudioPlay(std::function<void(bool)> actionOnDone, float time, float fadeTime) {
    // A new start replaces a check still in progress, whose callback is then never called.
    if (playCheck_.IsRunning()) StopCoroutine(playCheck_);
    playCheck_ = StartCoroutine(DoWaitAudioPlay(std::move(actionOnDone), time, fadeTime));
}

Routine MusicManager::DoWaitAudioPlay(std::function<void(bool)> actionOnDone, float time, float fadeTime) {
    AudioSource* s = audioSourceReal.get();
    float waited = 0;
    // The source is read again on each pass because it can vanish between frames. After more than
    // one second of waiting the start counts as failed, and the volume stays at the 0 set by Play.
    while (!(s = audioSourceReal.get()) || !s->isPlaying()) {
        if (waited > 1.0f) {
            Log::Warning("Play Music failed!");
            if (actionOnDone) actionOnDone(false);
            co_return;
        }
        co_await nullptr;
        waited += Time::deltaTime;
    }
    waited = 0;
    // Playing alone is not enough: the position must move past the start. From 10 s with a latency
    // of 0.1 it has to exceed 10.1; with latency 0, anything above 10 will do. The one-second
    // limit starts afresh here.
    while (!(s = audioSourceReal.get()) || s->time() <= time + latency) {
        if (waited > 1.0f) {
            Log::Warning("Play Music -> wait latency failed!");
            if (actionOnDone) actionOnDone(false);
            co_return;
        }
        co_await nullptr;
        waited += Time::deltaTime;
    }
    if (actionOnDone) actionOnDone(true);
    const bool toggle = !musicToggle || musicToggle->isOn();
    Log::Info("Music isOn " + BoolText(IsOn()) + " " + BoolText(toggle) + " " + std::to_string(s->volume));
    // With music off the track keeps running at volume 0, so switching it on later needs only a
    // fade.
    if (IsOn()) FadeTo(MaxVolume(), fadeTime, nullptr);
}

void MusicManager::Stop(std::function<void()> actionOnDone, bool pitch, float fadeTime) {
    AudioSource* s = AudioSourceReal();
    if (!s) return;
    // A silent source has nothing to fade, so it stops at once and the callback runs before Stop
    // returns.
    if (fadeTime == 0 || s->volume == 0) {
        s->Stop();
        if (actionOnDone) actionOnDone();
        return;
    }
    if (!s->isPlaying()) {
        if (actionOnDone) actionOnDone();
        return;
    }
    Tween t = Tweens::To([s] { return s->volume; }, [s](float v) { s->volume = v; }, 0.0f, fadeTime).SetTarget(s);
    // The pitch copies the volume itself, not a fraction of it: at volume 0.75 it is 0.75, at 0.3
    // it is 0.3.
    if (pitch) t.OnUpdate([s] { s->pitch = s->volume; });
    t.OnComplete([s, done = std::move(actionOnDone)] {
        s->Stop();
        if (done) done();
    });
}

void MusicManager::Init(std::function<void(bool)> actionOnDone, engine::AudioClip* clip, bool autoPlay, float) {
    AudioSource* s = AudioSourceReal();
    if (!s) return;
    engine::AudioClip* cur = audioClip_.get();
    if (!cur) {
        SetAudioClip(clip);
        s->SetClip(clip);
        if (autoPlay)
            Play(std::move(actionOnDone), 0, true, 0.5f);
        else if (actionOnDone)
            actionOnDone(true);
        return;
    }
    // The swap waits in Stop's callback because Play ignores a source that is still playing, and
    // the old clip's data may be unloaded only once the source has stopped. Until then AudioClip()
    // still returns the old track.
    if (!clip || cur->name != clip->name) {
        Ref<engine::AudioClip> old = cur;
        Ref<engine::AudioClip> next = clip;
        Stop(
            [old, next, autoPlay, done = std::move(actionOnDone)] {
                AudioSource* src = AudioSourceReal();
                if (!src) return;
                if (old && old.get() != next.get()) old->UnloadAudioData();
                SetAudioClip(next.get());
                src->SetClip(next.get());
                if (autoPlay)
                    Play(done, 0, true, 0.5f);
                else if (done)
                    done(true);
            },
            false, 0.25f);
        return;
    }
    // The same track needs no swap. Success is reported here because Play would return without
    // calling back on a playing source.
    if (!autoPlay || s->isPlaying()) {
        if (actionOnDone) actionOnDone(true);
        return;
    }
    Play(std::move(actionOnDone), 0, true, 0.5f);
}

void MusicManager::PlayDefault(float) {
    if (!instance) return;
    Init(nullptr, instance->defaultClip, true);
}

void MusicManager::Pause() {
    if (AudioSource* s = AudioSourceReal()) s->Pause();
}

void MusicManager::UnPause(float fadeTime) {
    AudioSource* s = AudioSourceReal();
    if (!s) return;
    // Silenced before UnPause so the track resumes unheard and rises; with music off it stays at
    // 0.
    if (fadeTime > 0) s->volume = 0;
    if (IsOn()) FadeTo(MaxVolume(), fadeTime, nullptr);
    s->UnPause();
}

void MusicManager::FadeIn(std::function<void()> actionOnDone, float fadeTime) {
    AudioSource* s = AudioSourceReal();
    if (!s) return;
    Tweens::Kill(s);
    // With music off the running tween is still cancelled, but nothing rises and actionOnDone is
    // not called.
    if (!IsOn()) return;
    FadeTo(MaxVolume(), fadeTime, std::move(actionOnDone));
}

void MusicManager::FadeOut(std::function<void()> actionOnDone, float fadeTime) {
    AudioSource* s = AudioSourceReal();
    if (!s) return;
    Tweens::Kill(s);
    FadeTo(0.0f, fadeTime, std::move(actionOnDone));
}

void MusicManager::SetPitch(float pitch, float timeAnim, std::function<void()> actionOnDone,
                            std::function<void(float)> onUpdate) {
    AudioSource* s = AudioSourceReal();
    if (!s) return;
    // A duration of zero or less sets the pitch at once and calls neither callback.
    if (timeAnim <= 0) {
        s->pitch = pitch;
        return;
    }
    Tweens::Kill(s);
    Tween t = Tweens::To([s] { return s->pitch; }, [s](float p) { s->pitch = p; }, pitch, timeAnim)
                  .SetTarget(s)
                  .SetUpdate(true);
    t.OnUpdate([s, onUpdate] {
        if (IsOn() && onUpdate) onUpdate(s->volume);
    });
    if (actionOnDone) t.OnComplete(std::move(actionOnDone));
}

Routine MusicManager::Load(std::function<void(engine::AudioClip*, FileStatus)> actionOnDone, std::string fileId,
                           bool autoPlay) {
    if (fileId.empty()) {
        if (instance) Init(nullptr, instance->defaultClip, true);
        co_return;
    }
    if (audioClip_ && audioClip_->name == fileId) {
        if (autoPlay) Play(nullptr, 0, true, 0.5f);
        if (actionOnDone) actionOnDone(audioClip_.get(), FileStatus::Success);
        co_return;
    }
    std::shared_ptr<engine::AudioClip> loaded;
    FileStatus status = FileStatus::Fail;
    // The callback writes to locals by reference, which works because the coroutine's frame keeps
    // them alive across the await.
    co_await FileExtend::DOGetRes<engine::AudioClip>(
        [&](std::shared_ptr<engine::AudioClip> c, FileStatus s) {
            loaded = std::move(c);
            status = s;
        },
        "tracks/" + fileId);
    if (!loaded || status != FileStatus::Success) {
        if (actionOnDone) actionOnDone(nullptr, status);
        co_return;
    }
    engine::AudioClip* clip = loaded.get();
    // Naming the clip after its id lets the comparison above recognise it on the next Load and
    // skip the loading.
    clip->name = fileId;
    // The state is read after the load, since a round may have begun meanwhile; the track then
    // becomes current without playing.
    const bool play = autoPlay && GameStateManager::CurrentState() == GameState::Idle;
    Init(
        [actionOnDone, status, ref = Ref<engine::AudioClip>(clip)](bool ok) {
            if (actionOnDone) actionOnDone(ok ? ref.get() : nullptr, status);
        },
        clip, play);
}

// Unlike Load, this takes the full resource name without a prefix, keeps the clip's own name and
// plays in any game state. If loading fails, onDone is not called.
Routine MusicManager::DoPlay(std::string fileName, bool autoPlay, std::function<void(bool)> onDone) {
    std::shared_ptr<engine::AudioClip> loaded;
    co_await FileExtend::DOGetRes<engine::AudioClip>(
        [&](std::shared_ptr<engine::AudioClip> c, FileStatus) { loaded = std::move(c); }, fileName);
    if (loaded) Init(std::move(onDone), loaded.get(), autoPlay);
}
