/*
 * Keeps playback time itself and mirrors each voice onto a device source when one can be had. Play
 * and PlayOneShot start voices, Advance moves their positions, and SyncVoice pushes gain, pitch,
 * looping, place and run state to the device. Positions are not read back from the device, so time
 * runs the same when muted. A deviceSource of 0 marks a voice without a device side, and each sync
 * tries again to give it one.
 */
#include "engine/audio/AudioSource.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Starts or updates the device side of a voice (nothing while muted).
void SyncVoice(AudioSource& src, AudioSource::Voice& v, bool isMain, bool paused) {
    if (!AudioSystem::HasDevice() || !v.playing) return;
    AudioClip* clip = v.clip.get();
    if (!v.deviceSource) {
        unsigned buffer = AudioSystem::BufferOf(clip);
        if (!buffer) return;
        v.deviceSource = AudioSystem::AcquireSource();
        if (!v.deviceSource) return;
        alSourcei(v.deviceSource, AL_BUFFER, (ALint)buffer);
        alSourcef(v.deviceSource, AL_SEC_OFFSET, (ALfloat)v.position);
    }
    ALuint id = v.deviceSource;
    // Only the volume is capped at 1: volume 0.5 with scale 3 gives 1.5, while a negative scale
    // counts as 0.
    float gain = src.mute ? 0.0f : std::clamp(src.volume, 0.0f, 1.0f) * std::max(v.volumeScale, 0.0f);
    alSourcef(id, AL_GAIN, gain);
    // OpenAL wants a positive pitch, so 0 is sent as 0.001 and the source is paused through `hold`
    // below.
    alSourcef(id, AL_PITCH, std::max(src.pitch, 0.001f));
    alSourcei(id, AL_LOOPING, isMain && src.loop ? AL_TRUE : AL_FALSE);
    bool flat = src.spatialBlend < 0.5f;
    // A source relative to the listener, at the origin, has no distance or direction.
    alSourcei(id, AL_SOURCE_RELATIVE, flat ? AL_TRUE : AL_FALSE);
    if (flat) {
        alSource3f(id, AL_POSITION, 0, 0, 0);
    } else {
        Vector3 p = src.transform->position();
        alSource3f(id, AL_POSITION, p.x, p.y, -p.z);
    }
    ALint state = 0;
    alGetSourcei(id, AL_SOURCE_STATE, &state);
    bool hold = paused || src.pitch <= 0.0f;
    if (hold && state == AL_PLAYING) alSourcePause(id);
    // A source the device has stopped is left alone: it may reach the end slightly before our
    // position does, and playing it again would repeat the clip's start.
    if (!hold && (state == AL_INITIAL || state == AL_PAUSED)) alSourcePlay(id);
}

}  // namespace

void AudioSource::SetClip(AudioClip* c) {
    if (main_.clip.get() == c) return;
    StopVoice(main_);
    main_.position = 0;
    main_.clip = c;
}

void AudioSource::StopVoice(Voice& v) {
    v.playing = false;
    if (v.deviceSource) AudioSystem::ReleaseSource(v.deviceSource);
    v.deviceSource = 0;
}

void AudioSource::Play() {
    AudioClip* c = main_.clip.get();
    if (!c) return;
    if (!isActiveAndEnabled()) {
        Log::Warning("cannot play a disabled AudioSource (" + name() + ")", "[Audio]");
        return;
    }
    // Read before StopVoice clears the flag. After SetTime(2) on a stopped source, playback starts
    // at 2 s; on a running or paused one it starts at 0.
    bool wasStopped = !main_.playing;
    StopVoice(main_);
    if (!wasStopped || paused_) main_.position = 0;
    if (main_.position >= c->length()) main_.position = 0;
    paused_ = false;
    main_.playing = true;
    SyncVoice(*this, main_, true, false);
}

void AudioSource::Stop() {
    StopVoice(main_);
    for (auto& v : oneShots_) StopVoice(v);
    oneShots_.clear();
    main_.position = 0;
    paused_ = false;
}

void AudioSource::Pause() {
    paused_ = true;
    SyncVoice(*this, main_, true, true);
    for (auto& v : oneShots_) SyncVoice(*this, v, false, true);
}

void AudioSource::UnPause() {
    paused_ = false;
    SyncVoice(*this, main_, true, false);
    for (auto& v : oneShots_) SyncVoice(*this, v, false, false);
}

bool AudioSource::isPlaying() const {
    if (paused_) return false;
    if (main_.playing) return true;
    for (auto& v : oneShots_)
        if (v.playing) return true;
    return false;
}

void AudioSource::SetTime(float seconds) {
    AudioClip* c = main_.clip.get();
    if (!c) return;
    double len = c->length();
    // The upper bound is one frame before the end, so the next Play does not see a finished clip.
    // The max keeps the range valid for an empty clip, since clamp needs low <= high.
    main_.position = std::clamp((double)seconds, 0.0, std::max(0.0, len - 1.0 / c->frequency()));
    if (main_.deviceSource) alSourcef(main_.deviceSource, AL_SEC_OFFSET, (ALfloat)main_.position);
}

int AudioSource::timeSamples() const {
    AudioClip* c = main_.clip.get();
    return c ? (int)(main_.position * c->frequency()) : 0;
}

void AudioSource::PlayOneShot(AudioClip* c, float volumeScale) {
    if (!c) return;
    if (!isActiveAndEnabled()) {
        Log::Warning("cannot play a disabled AudioSource (" + name() + ")", "[Audio]");
        return;
    }
    Voice v;
    v.clip = c;
    v.volumeScale = volumeScale;
    v.playing = true;
    oneShots_.push_back(v);
    // Sync the stored element, not the local `v`: the device source must be recorded in the copy
    // that Advance and Stop will see.
    SyncVoice(*this, oneShots_.back(), false, paused_);
}

void AudioSource::Advance(float dt) {
    // A dt of 0.02 at pitch 2 moves 0.04 s. With dt 0 positions stay put but voices still sync,
    // which AudioSystem::Open uses to bring them onto a new device.
    double step = paused_ ? 0.0 : (double)dt * std::max(pitch, 0.0f);
    auto advance = [&](Voice& v, bool isMain) {
        if (!v.playing) return;
        AudioClip* c = v.clip.get();
        if (!c) {
            StopVoice(v);
            return;
        }
        v.position += step;
        double len = c->length();
        if (v.position >= len) {
            if (isMain && loop && len > 0) {
                // Carries the overshoot into the next round: 0.98 + 0.04 in a 1 s clip continues
                // at 0.02. The len > 0 test keeps fmod from dividing by zero.
                v.position = std::fmod(v.position, len);
            } else {
                StopVoice(v);
                v.position = 0;
                return;
            }
        }
        SyncVoice(*this, v, isMain, paused_);
    };
    advance(main_, true);
    for (auto& v : oneShots_) advance(v, false);
    // Finished one-shots go only after the loop, which must not lose its iterators; StopVoice has
    // already given back their device sources.
    oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(), [](const Voice& v) { return !v.playing; }),
                    oneShots_.end());
}

void AudioSource::EngineEnable() {
    if (registry_ < 0) registry_ = AudioSystem::Register(this);
    if (playOnAwake && main_.clip) Play();
}

void AudioSource::EngineDisable() {
    // Stop comes first: once the slot is given up, AudioSystem can no longer reach these voices.
    Stop();
    AudioSystem::Unregister(registry_);
    registry_ = -1;
}

void AudioSource::EngineDestroy() { EngineDisable(); }

AudioSource::~AudioSource() {
    StopVoice(main_);
    for (auto& v : oneShots_) StopVoice(v);
    AudioSystem::Unregister(registry_);
}

Component* AudioSource::EngineClone() const {
    // Settings and clip are copied, playback state is not: a shared device source id would let one
    // component stop the other's sound.
    auto* c = new AudioSource();
    c->volume = volume;
    c->pitch = pitch;
    c->loop = loop;
    c->mute = mute;
    c->playOnAwake = playOnAwake;
    c->spatialBlend = spatialBlend;
    c->main_.clip = main_.clip;
    return c;
}

}  // namespace engine
