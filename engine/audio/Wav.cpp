/*
 * Converts between 16-bit PCM WAV bytes and PcmData, in both directions. ReadWav loads a file of
 * bounded size into memory and hands the bytes to ParseWav, which walks the chunks, checks the
 * format and copies the samples out. WriteWav goes the other way: it checks the PcmData, builds
 * the complete file image in memory and then puts it on disk. Failures leave through Fail, so a
 * caller gets false plus an optional reason.
 */
#include "engine/audio/Wav.h"

#include <cstdio>
#include <cstring>
#include <limits>

namespace engine {
namespace {

// Larger files are refused rather than read: no clip of the game comes near this.
constexpr uint64_t kMaxFileBytes = 512ull * 1024 * 1024;
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Returns false so that a check can report and leave in one statement; a null `error` just drops
// the reason.
bool Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

// WAV numbers are little-endian. Building them from single bytes works on any host byte order and
// at unaligned addresses: bytes 22 56 (hex) give 0x5622 = 22050.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
    // Each byte is widened before its shift, since a top byte of 0x80 or more shifted by 24 would
    // not fit a signed int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

// Remembers where the format and data chunks lie, then validates and copies after the walk, so the
// two may come in either order and unknown chunks between them are skipped.
bool ParseWav(const uint8_t* data, size_t size, PcmData& pcm, std::string* error) {
    if (!data || size < 12) return Fail(error, "too short for a RIFF header");
    if (std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return Fail(error, "not a RIFF/WAVE file");

    bool haveFormat = false;
    int channels = 0, frequency = 0;
    const uint8_t* samples = nullptr;
    size_t sampleBytes = 0;

    // The first chunk follows the 12-byte header. With a 16-byte format chunk the walk goes 12,
    // body 20, next 36, and the samples start at 44.
    size_t pos = 12;
    while (pos + 8 <= size) {
        const uint8_t* chunk = data + pos;
        const uint64_t chunkSize = U32(chunk + 4);
        const size_t body = pos + 8;
        // Compared by subtraction: the loop condition guarantees body <= size, so this cannot
        // wrap, and the reads below stay inside the buffer.
        if (chunkSize > size - body) return Fail(error, "chunk runs past the end of the file (truncated)");
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunkSize < 16) return Fail(error, "format chunk too short");
            const uint8_t* f = data + body;
            uint16_t format = U16(f);
            if (format == kFormatExtensible) {
                // The sub-format GUID starts with the plain format code.
                if (chunkSize < 40) return Fail(error, "extensible format chunk too short");
                format = U16(f + 24);
            }
            if (format != kFormatPcm) return Fail(error, "not PCM");
            channels = U16(f + 2);
            const uint32_t rate = U32(f + 4);
            const uint16_t blockAlign = U16(f + 12);
            const uint16_t bits = U16(f + 14);
            if (bits != 16) return Fail(error, "not 16-bit");
            if (channels != 1 && channels != 2) return Fail(error, "not mono or stereo");
            if (rate == 0 || rate > 384000) return Fail(error, "bad sample rate");
            if (blockAlign != channels * 2) return Fail(error, "bad block alignment");
            frequency = static_cast<int>(rate);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            samples = data + body;
            sampleBytes = static_cast<size_t>(chunkSize);
        }
        // Chunks are padded to an even size; a missing final pad byte is harmless.
        const uint64_t next = body + chunkSize + (chunkSize & 1);
        // Tested before the narrowing cast; a chunk that ends the file, padded or not, ends the
        // walk.
        if (next >= size) break;
        pos = static_cast<size_t>(next);
        // Once both chunks are known, whatever follows is neither read nor checked.
        if (haveFormat && samples) break;
    }

    if (!haveFormat) return Fail(error, "no format chunk");
    if (!samples) return Fail(error, "no data chunk");
    // One frame holds a sample per channel: 6 data bytes are three mono frames, but one and a half
    // stereo frames, which is refused.
    const size_t frameBytes = static_cast<size_t>(channels) * 2;
    if (sampleBytes % frameBytes != 0) return Fail(error, "data is not a whole number of frames");

    PcmData result;
    result.channels = channels;
    result.frequency = frequency;
    result.samples.resize(sampleBytes / 2);
    for (size_t i = 0; i < result.samples.size(); ++i) result.samples[i] = static_cast<int16_t>(U16(samples + 2 * i));
    // The caller's object is touched only here, after the last check, so a failed parse leaves it
    // as it was.
    pcm = std::move(result);
    return true;
}

bool ReadWav(const std::string& path, PcmData& pcm, std::string* error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return Fail(error, "cannot open file");
    std::vector<uint8_t> bytes;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    // -1 marks a failed seek or tell; the length test below then rejects it before any cast to an
    // unsigned size.
    const long length = ok ? std::ftell(file) : -1;
    ok = ok && length >= 0 && static_cast<uint64_t>(length) <= kMaxFileBytes && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(static_cast<size_t>(length));
        // An empty file counts as read and is left to ParseWav, which refuses it as too short.
        ok = bytes.empty() || std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    if (!ok)
        return Fail(
            error, length > 0 && static_cast<uint64_t>(length) > kMaxFileBytes ? "file too large" : "cannot read file");
    return ParseWav(bytes.data(), bytes.size(), pcm, error);
}

bool WriteWav(const std::string& path, const PcmData& pcm, std::string* error) {
    // Must come before the modulo below, which would divide by zero for 0 channels.
    if (pcm.channels != 1 && pcm.channels != 2) return Fail(error, "channels must be 1 or 2");
    if (pcm.frequency <= 0 || pcm.frequency > 384000) return Fail(error, "bad sample rate");
    if (pcm.samples.size() % static_cast<size_t>(pcm.channels) != 0)
        return Fail(error, "sample count is not a whole number of frames");
    const uint64_t dataBytes = static_cast<uint64_t>(pcm.samples.size()) * 2;
    // Both size fields are 32-bit, and the larger one holds dataBytes + 36.
    if (dataBytes + 36 > std::numeric_limits<uint32_t>::max()) return Fail(error, "too long for a WAV file");

    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(dataBytes) + 44);
    PutTag(out, "RIFF");
    // Counts what follows this field: 4 bytes of WAVE, 24 of format chunk and 8 of data header,
    // then the samples. The total with the first 8 bytes is the 44 reserved above.
    Put32(out, static_cast<uint32_t>(36 + dataBytes));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, kFormatPcm);
    Put16(out, static_cast<uint16_t>(pcm.channels));
    Put32(out, static_cast<uint32_t>(pcm.frequency));
    // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
    Put32(out, static_cast<uint32_t>(pcm.frequency * pcm.channels * 2));
    Put16(out, static_cast<uint16_t>(pcm.channels * 2));
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, static_cast<uint32_t>(dataBytes));
    for (int16_t s : pcm.samples) Put16(out, static_cast<uint16_t>(s));

    // A crash mid-write must never leave a half file under the real name.
    const std::string temp = path + ".tmp";
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) return Fail(error, "cannot create file");
    bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    // Buffered bytes may fail to reach the disk only at flush or close, so both results count.
    // Each call stands before `&& ok`, so the file is closed even after an earlier failure.
    ok = (std::fflush(file) == 0) && ok;
    ok = (std::fclose(file) == 0) && ok;
    // The rename is tried only for a completely written file; on either failure the temporary is
    // removed.
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return Fail(error, "cannot write file");
    }
    return true;
}

}  // namespace engine
