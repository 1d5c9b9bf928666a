#pragma once
// AudioClip: a decoded sound held in memory (16-bit PCM), playable by any AudioSource.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class AudioClip final : public Object {
public:
    // A clip from interleaved 16-bit samples (L R L R ... for stereo). Null on invalid arguments
    // (channels other than 1 or 2, frequency <= 0, a sample count that is not a multiple of channels).
    static std::unique_ptr<AudioClip> Create(const std::string& name, int channels, int frequency,
                                             std::vector<int16_t> interleaved);

    std::string name;
    int channels() const { return channels_; }    // 1 mono, 2 stereo
    int frequency() const { return frequency_; }  // samples per second per channel, usually 44100
    int samples() const { return samples_; }      // sample frames per channel
    float length() const { return length_; }      // seconds at pitch 1
    const std::vector<int16_t>& data() const { return data_; }

    // Frees the copy held by the sound device; the next play uploads it again.
    void UnloadAudioData();

    ~AudioClip() override;

    // ---- engine internals: game code never touches what follows ----
public:
    AudioClip() = default;
    unsigned deviceBuffer_ = 0;  // buffer on the device of generation deviceGeneration_
    int deviceGeneration_ = -1;

private:
    int channels_ = 1;
    int frequency_ = 44100;
    int samples_ = 0;
    float length_ = 0;
    std::vector<int16_t> data_;
};

}  // namespace engine
