#pragma once
// WAV files: RIFF PCM, 16-bit, mono or stereo. Standard library only, so build-time tools can link it.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Interleaved 16-bit samples (L R L R ... for stereo).
struct PcmData {
    int channels = 1;              // 1 or 2
    int frequency = 44100;         // samples per second per channel, usually 44100 or 22050
    std::vector<int16_t> samples;  // channels × frames values

    int Frames() const { return channels > 0 ? static_cast<int>(samples.size() / channels) : 0; }
    double Seconds() const { return frequency > 0 ? static_cast<double>(Frames()) / frequency : 0.0; }
};

// Writes `pcm` as a 16-bit PCM WAV, through a temporary file renamed into place.
// False (and no file at `path`) on an invalid PcmData or an I/O error; `error` gets the reason when given.
bool WriteWav(const std::string& path, const PcmData& pcm, std::string* error = nullptr);

// Reads a 16-bit PCM WAV (mono or stereo). Any other file, a truncated one included, gives false
// with `pcm` left unchanged; it never throws on bad data. `error` gets the reason when given.
bool ReadWav(const std::string& path, PcmData& pcm, std::string* error = nullptr);

// The same parser over bytes already in memory (a resource pack, a test).
bool ParseWav(const uint8_t* data, size_t size, PcmData& pcm, std::string* error = nullptr);

}  // namespace engine
