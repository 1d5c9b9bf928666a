/*
 * Owns the output device and the lists of sources, listeners and uploaded clips that depend on it.
 * Open and Close switch devices while the sources keep their positions, and Update advances the
 * sources and then places the listener. Device sources are pooled through AcquireSource and
 * ReleaseSource, and clip buffers are uploaded on first use by BufferOf. Without a device, the
 * functions that hand out device ids answer 0 and time still runs.
 */
#include "engine/audio/AudioSystem.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// `mode` is Muted exactly when `device` is null. `generation` grows with each successful Open, and
// a clip's buffer id counts only while its own generation matches.
struct State {
    AudioMode mode = AudioMode::Muted;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    int generation = 0;
    std::vector<AudioSource*> sources;  // holes are null
    std::vector<AudioListener*> listeners;
    std::vector<ALuint> freeSources;
    std::vector<AudioClip*> uploaded;  // clips with a buffer on the open device
    bool warnedListeners = false;
};

// Never destroyed: clips in static caches outlive every other static.
State& S() {
    static State* s = new State;
    return *s;
}

LPALCLOOPBACKOPENDEVICESOFT LoopbackOpen() {
    // Looked up at run time, because loopback is an extension; a null result leaves Open without a
    // device, and it falls back to Muted.
    return (LPALCLOOPBACKOPENDEVICESOFT)alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT");
}

}  // namespace

void AudioSystem::Install(bool headless) {
    S().warnedListeners = false;  // once per engine run
    Open(headless ? AudioMode::Muted : AudioMode::Default);
    Engine::AddSystem(EnginePhase::Audio, 0, [] { Update(Time::unscaledDeltaTime); });
    // Components that go away after this still call in; they find no device and an empty upload
    // list, so no OpenAL call is made for them.
    Engine::AddSystem(EnginePhase::Shutdown, 0, [] { Close(); });
}

AudioMode AudioSystem::Open(AudioMode mode, int loopbackFrequency) {
    State& s = S();
    // Also resets the mode to Muted, which is what the early returns below answer.
    Close();
    if (mode == AudioMode::Muted) return s.mode;
    ALCdevice* dev = nullptr;
    std::vector<ALCint> attrs;
    if (mode == AudioMode::Loopback) {
        if (auto open = LoopbackOpen()) dev = open(nullptr);
        // Key and value pairs closed by a 0. Stereo and 16-bit must match the buffer
        // RenderLoopback fills.
        attrs = {ALC_FORMAT_CHANNELS_SOFT,
                 ALC_STEREO_SOFT,
                 ALC_FORMAT_TYPE_SOFT,
                 ALC_SHORT_SOFT,
                 ALC_FREQUENCY,
                 loopbackFrequency,
                 0};
    } else {
        dev = alcOpenDevice(nullptr);
    }
    if (!dev) {
        // No sound server is an ordinary situation: play on in silence.
        Log::Info("no audio device, sound is muted", "[Audio]");
        return s.mode;
    }
    ALCcontext* ctx = alcCreateContext(dev, attrs.empty() ? nullptr : attrs.data());
    if (!ctx || !alcMakeContextCurrent(ctx)) {
        if (ctx) alcDestroyContext(ctx);
        alcCloseDevice(dev);
        Log::Info("audio context unavailable, sound is muted", "[Audio]");
        return s.mode;
    }
    s.device = dev;
    s.context = ctx;
    s.mode = mode;
    // Raised before the sources are advanced, because BufferOf stamps their uploads with it.
    ++s.generation;
    // Voices of sources that already play join the device at their place.
    for (AudioSource* src : s.sources)
        if (src) src->Advance(0);
    return s.mode;
}

void AudioSystem::Close() {
    State& s = S();
    if (!s.device) return;
    // The order matters: sources go before the buffers attached to them, and both before the
    // context. `playing` and `position` are left as they are, so a later Open can resume the
    // voices.
    for (AudioSource* src : s.sources) {
        if (!src) continue;
        auto drop = [](AudioSource::Voice& v) {
            if (v.deviceSource) alDeleteSources(1, &v.deviceSource);
            v.deviceSource = 0;
        };
        drop(src->main_);
        for (auto& v : src->oneShots_) drop(v);
    }
    if (!s.freeSources.empty()) alDeleteSources((ALsizei)s.freeSources.size(), s.freeSources.data());
    s.freeSources.clear();
    for (AudioClip* c : s.uploaded) {
        alDeleteBuffers(1, &c->deviceBuffer_);
        c->deviceBuffer_ = 0;
        c->deviceGeneration_ = -1;
    }
    s.uploaded.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(s.context);
    alcCloseDevice(s.device);
    s.device = nullptr;
    s.context = nullptr;
    s.mode = AudioMode::Muted;
}

AudioMode AudioSystem::Mode() { return S().mode; }
int AudioSystem::Generation() { return S().generation; }

void AudioSystem::Update(float dt) {
    State& s = S();
    if (AudioListener::pause) dt = 0;
    for (size_t i = 0; i < s.sources.size(); ++i)
        if (AudioSource* src = s.sources[i]) src->Advance(dt);
    // Sources have advanced by now even without a device; only the listener needs one.
    if (!s.device) return;
    alListenerf(AL_GAIN, std::clamp(AudioListener::volume, 0.0f, 1.0f));
    if (AudioListener* l = CurrentListener()) {
        Vector3 p = l->transform->position(), f = l->transform->forward(), u = l->transform->up();
        // Our space is left-handed (+Z forward), OpenAL's right-handed: mirror Z.
        alListener3f(AL_POSITION, p.x, p.y, -p.z);
        // Forward vector first, then up, as AL_ORIENTATION expects.
        ALfloat orient[6] = {f.x, f.y, -f.z, u.x, u.y, -u.z};
        alListenerfv(AL_ORIENTATION, orient);
    }
}

bool AudioSystem::RenderLoopback(int16_t* out, int frames) {
    State& s = S();
    if (s.mode != AudioMode::Loopback || frames <= 0) return false;
    auto render = (LPALCRENDERSAMPLESSOFT)alcGetProcAddress(s.device, "alcRenderSamplesSOFT");
    if (!render) return false;
    // Each frame is a left and a right value, so 512 frames write 1024 values to `out`.
    render(s.device, out, frames);
    return true;
}

int AudioSystem::Register(AudioSource* src) {
    // Takes the first hole before growing the list. Entries are never shifted, since each source
    // keeps its index as its slot.
    auto& v = S().sources;
    for (size_t i = 0; i < v.size(); ++i)
        if (!v[i]) {
            v[i] = src;
            return (int)i;
        }
    v.push_back(src);
    return (int)v.size() - 1;
}

void AudioSystem::Unregister(int slot) {
    auto& v = S().sources;
    // The range check lets a source that holds no slot (-1) call this too. The caller must forget
    // its slot afterwards, as the hole may soon belong to another source.
    if (slot >= 0 && slot < (int)v.size()) v[slot] = nullptr;
}

void AudioSystem::RegisterListener(AudioListener* l) {
    State& s = S();
    // A listener enabled twice is kept once, at its first place; the order of enabling decides
    // which one is used.
    if (std::find(s.listeners.begin(), s.listeners.end(), l) == s.listeners.end()) s.listeners.push_back(l);
    if (s.listeners.size() > 1 && !s.warnedListeners) {
        s.warnedListeners = true;
        Log::Warning("more than one AudioListener is enabled; the first one is used", "[Audio]");
    }
}

void AudioSystem::UnregisterListener(AudioListener* l) {
    auto& v = S().listeners;
    // Keeps the order of the rest, so when the front listener leaves, the one enabled next takes
    // over.
    v.erase(std::remove(v.begin(), v.end(), l), v.end());
}

AudioListener* AudioSystem::CurrentListener() {
    auto& v = S().listeners;
    return v.empty() ? nullptr : v.front();
}

unsigned AudioSystem::AcquireSource() {
    State& s = S();
    if (!s.device) return 0;
    if (!s.freeSources.empty()) {
        ALuint id = s.freeSources.back();
        s.freeSources.pop_back();
        return id;
    }
    ALuint id = 0;
    // Clears an older error, so that the check below sees only the result of alGenSources.
    alGetError();
    alGenSources(1, &id);
    return alGetError() == AL_NO_ERROR ? id : 0;  // out of voices: this one stays silent
}

void AudioSystem::ReleaseSource(unsigned id) {
    State& s = S();
    if (!id || !s.device) return;
    alSourceStop(id);
    // Detached here because ReleaseClip cannot delete a buffer that a source still holds.
    alSourcei(id, AL_BUFFER, 0);
    s.freeSources.push_back(id);
}

unsigned AudioSystem::BufferOf(AudioClip* clip) {
    State& s = S();
    if (!s.device || !clip || clip->samples() == 0) return 0;
    // An id from an earlier device means nothing on this one, hence the generation test.
    if (clip->deviceGeneration_ == s.generation && clip->deviceBuffer_) return clip->deviceBuffer_;
    ALuint b = 0;
    alGetError();
    alGenBuffers(1, &b);
    if (alGetError() != AL_NO_ERROR) return 0;
    // The size is in bytes: 44100 stereo frames are 88200 values, or 176400 bytes.
    alBufferData(b, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip->data().data(),
                 (ALsizei)(clip->data().size() * sizeof(int16_t)), clip->frequency());
    clip->deviceBuffer_ = b;
    clip->deviceGeneration_ = s.generation;
    // Close and ReleaseClip find the buffers to delete through this list.
    s.uploaded.push_back(clip);
    return b;
}

void AudioSystem::ReleaseClip(AudioClip* clip) {
    State& s = S();
    auto it = std::find(s.uploaded.begin(), s.uploaded.end(), clip);
    // A clip without a buffer on the device ends here, so a second release does nothing.
    if (it == s.uploaded.end()) return;
    // A buffer still attached to a source cannot be deleted.
    for (AudioSource* src : s.sources) {
        if (!src) continue;
        if (src->main_.clip.get() == clip) src->StopVoice(src->main_);
        for (auto& v : src->oneShots_)
            if (v.clip.get() == clip) src->StopVoice(v);
    }
    s.uploaded.erase(it);
    if (s.device && clip->deviceGeneration_ == s.generation) alDeleteBuffers(1, &clip->deviceBuffer_);
    clip->deviceBuffer_ = 0;
    clip->deviceGeneration_ = -1;
}

}  // namespace engine
