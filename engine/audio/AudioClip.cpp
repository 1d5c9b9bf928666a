/*
 * Builds clips from decoded samples and has the device copy released on unload and on destruction.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/AudioSystem.h"

namespace engine {

std::unique_ptr<AudioClip> AudioClip::Create(const std::string& name, int channels, int frequency,
                                             std::vector<int16_t> interleaved) {
    if ((channels != 1 && channels != 2) || frequency <= 0 || interleaved.size() % channels != 0) return nullptr;
    auto clip = std::make_unique<AudioClip>();
    clip->name = name;
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    // Frames, not values: 88200 stereo values are 44100 frames, which last 1 s at 44100 Hz.
    clip->samples_ = (int)(interleaved.size() / channels);
    clip->length_ = (float)((double)clip->samples_ / frequency);
    clip->data_ = std::move(interleaved);
    return clip;
}

void AudioClip::UnloadAudioData() { AudioSystem::ReleaseClip(this); }

AudioClip::~AudioClip() { AudioSystem::ReleaseClip(this); }

}  // namespace engine
