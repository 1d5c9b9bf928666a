/*
 * Checks the WAV reader and writer against real files in a temporary folder that lives for one
 * test. Valid clips go through WriteWav and back through ReadWav, and the bytes of a written file
 * also serve as raw material: tests cut them short or splice chunks into them, store the result
 * and read it again. Files that the writer would not produce are built byte by byte instead.
 * Refusals are held to a strict rule: a failed read leaves the caller's data as it was, and a
 * failed write leaves no file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/Wav.h"

namespace {

namespace fs = std::filesystem;

class WavTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel test processes from deleting each other's files.
        dir_ = fs::temp_directory_path() / ("wavtest_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // With an error code, remove_all reports a failed cleanup there instead of throwing out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    static std::vector<uint8_t> Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // The iterators read the stream to its end. A file that cannot be opened gives an empty
        // vector rather than an error.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void Store(const std::string& path, const std::vector<uint8_t>& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Builds 101 frames of a steep ramp with the 16-bit extremes at both ends. In stereo the ramp
    // leaves the 16-bit range: at i = 103 the value 33139 wraps to -32397. The result depends on
    // the arguments alone, so a test can call this again with the same ones to get the expected
    // data instead of keeping a copy.
    static engine::PcmData Sample(int channels, int frequency) {
        engine::PcmData pcm;
        pcm.channels = channels;
        pcm.frequency = frequency;
        for (int i = 0; i < 101 * channels; ++i) pcm.samples.push_back(static_cast<int16_t>(i * 613 - 30000));
        pcm.samples.front() = -32768;
        pcm.samples.back() = 32767;
        return pcm;
    }
    // A header-only WAV whose fmt fields can be bent for the refusal cases.
    static std::vector<uint8_t> Header(uint16_t format, uint16_t channels, uint16_t bits, uint32_t dataBytes) {
        std::vector<uint8_t> b;
        // Takes four characters and leaves out the literal's terminating zero, which has no place
        // in a chunk id.
        auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
        // WAV numbers are little-endian, so the low byte goes first whatever the byte order of the
        // host.
        auto u16 = [&](uint16_t v) {
            b.push_back(v & 0xFF);
            b.push_back(v >> 8);
        };
        auto u32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
        };
        // Bytes per frame: 2 channels of 16 bits give 4. With no channels it is 0, and so is the
        // byte rate below.
        const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
        tag("RIFF");
        // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the fmt chunk
        // and 8 for the data header make 36, plus the samples.
        u32(36 + dataBytes);
        tag("WAVE");
        tag("fmt ");
        u32(16);
        u16(format);
        u16(channels);
        u32(22050);
        u32(22050u * align);
        u16(align);
        u16(bits);
        tag("data");
        u32(dataBytes);
        // The promised sample bytes really follow, so a refusal comes from the bent field and not
        // from a file that is too short.
        b.resize(b.size() + dataBytes, 0);
        return b;
    }

    fs::path dir_;
};

TEST_F(WavTest, RoundTripKeepsEverySample) {
    for (auto [channels, frequency] : {std::pair{1, 44100}, std::pair{2, 22050}}) {
        const engine::PcmData written = Sample(channels, frequency);
        const std::string path = Path("round.wav");
        ASSERT_TRUE(engine::WriteWav(path, written));
        // A 44-byte header and 2 bytes a sample: 246 bytes for the mono clip, 448 for the stereo
        // one.
        EXPECT_EQ(fs::file_size(path), 44u + written.samples.size() * 2);
        // No temporary file may stay behind next to a finished one.
        EXPECT_FALSE(fs::exists(path + ".tmp"));

        engine::PcmData read;
        ASSERT_TRUE(engine::ReadWav(path, read));
        EXPECT_EQ(read.channels, channels);
        EXPECT_EQ(read.frequency, frequency);
        EXPECT_EQ(read.samples, written.samples);
        EXPECT_EQ(read.Frames(), 101);
        EXPECT_NEAR(read.Seconds(), 101.0 / frequency, 1e-9);
    }
}

TEST_F(WavTest, EmptyClipRoundTrips) {
    engine::PcmData empty;
    empty.samples.clear();
    ASSERT_TRUE(engine::WriteWav(Path("empty.wav"), empty));
    // The target starts full and in stereo, so the checks below fail if the reader keeps old
    // samples or the old channel count.
    engine::PcmData read = Sample(2, 8000);
    ASSERT_TRUE(engine::ReadWav(Path("empty.wav"), read));
    EXPECT_TRUE(read.samples.empty());
    EXPECT_EQ(read.channels, 1);
}

TEST_F(WavTest, SkipsForeignChunksAndAcceptsExtensiblePcm) {
    ASSERT_TRUE(engine::WriteWav(Path("base.wav"), Sample(2, 44100)));
    std::vector<uint8_t> b = Bytes(Path("base.wav"));

    // An odd-sized LIST chunk (with its pad byte) between fmt and data.
    const std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // The first 36 bytes are the 12-byte RIFF header and the 24-byte fmt chunk, so the insertion
    // lands exactly before the data chunk. The RIFF size field is not adjusted for the 12 extra
    // bytes, and the file must load all the same.
    std::vector<uint8_t> withList(b.begin(), b.begin() + 36);
    withList.insert(withList.end(), list.begin(), list.end());
    withList.insert(withList.end(), b.begin() + 36, b.end());
    Store(Path("list.wav"), withList);
    engine::PcmData read;
    ASSERT_TRUE(engine::ReadWav(Path("list.wav"), read));
    EXPECT_EQ(read.samples, Sample(2, 44100).samples);

    // WAVE_FORMAT_EXTENSIBLE whose sub-format is PCM.
    std::vector<uint8_t> ext(b.begin(), b.begin() + 20);
    const uint8_t fmt[40] = {0xFE, 0xFF, 2,    0, 0x44, 0xAC, 0, 0,    0x10, 0xB1, 2,    0,   4, 0,
                             16,   0,    22,   0, 16,   0,    3, 0,    0,    0,    1,    0,   0, 0,
                             0,    0,    0x10, 0, 0x80, 0,    0, 0xAA, 0,    0x38, 0x9B, 0x71};
    // The 20 bytes kept end with the fmt chunk's size. Its low byte goes from 16 to 40 to match
    // the longer body; the other three are already zero.
    ext[16] = 40;
    ext.insert(ext.end(), fmt, fmt + 40);
    ext.insert(ext.end(), b.begin() + 36, b.end());
    Store(Path("ext.wav"), ext);
    engine::PcmData extRead;
    ASSERT_TRUE(engine::ReadWav(Path("ext.wav"), extRead));
    EXPECT_EQ(extRead.channels, 2);
    // The 44 header bytes of the base file count as 22 samples of 2 bytes: 448 / 2 - 22 = 202,
    // which is 101 stereo frames.
    EXPECT_EQ(extRead.samples.size(), b.size() / 2 - 22);
}

TEST_F(WavTest, RefusesBadFilesAndLeavesOutputUntouched) {
    ASSERT_TRUE(engine::WriteWav(Path("good.wav"), Sample(1, 44100)));
    const std::vector<uint8_t> good = Bytes(Path("good.wav"));
    const std::string text = "this is not a sound file, just some text that is long enough";

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The cuts walk through the file from front to back, so each stage of parsing meets its end
    // too early. The last cut leaves 195 of the 202 sample bytes that the header promises. The
    // Header cases are complete files with one unsupported property each; in the last, 6 bytes
    // make one and a half frames of 4.
    const std::vector<Case> cases = {
        {"zero bytes", {}},
        {"cut inside the RIFF header", std::vector<uint8_t>(good.begin(), good.begin() + 10)},
        {"cut inside the fmt chunk", std::vector<uint8_t>(good.begin(), good.begin() + 30)},
        {"cut before the data chunk", std::vector<uint8_t>(good.begin(), good.begin() + 36)},
        {"cut inside the samples", std::vector<uint8_t>(good.begin(), good.end() - 7)},
        {"text", std::vector<uint8_t>(text.begin(), text.end())},
        {"8-bit", Header(1, 1, 8, 16)},
        {"float", Header(3, 1, 32, 16)},
        {"three channels", Header(1, 3, 16, 24)},
        {"no channels", Header(1, 0, 16, 0)},
        {"half a stereo frame", Header(1, 2, 16, 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store(Path("bad.wav"), c.bytes);
        // Filled with valid data that differs from the defaults, so that a reset or a partial
        // write by the failing read would show.
        engine::PcmData pcm = Sample(2, 8000);
        std::string error;
        EXPECT_FALSE(engine::ReadWav(Path("bad.wav"), pcm, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(pcm.channels, 2);
        EXPECT_EQ(pcm.frequency, 8000);
        EXPECT_EQ(pcm.samples, Sample(2, 8000).samples);
    }
    engine::PcmData pcm;
    // The error argument is left out here, so a failure must also work without a place for its
    // message.
    EXPECT_FALSE(engine::ReadWav(Path("missing.wav"), pcm));
    EXPECT_FALSE(engine::ReadWav(dir_.string(), pcm));  // a folder
}

TEST_F(WavTest, WriteRefusesInvalidDataAndWritesNothing) {
    engine::PcmData threeChannels = Sample(1, 44100);
    threeChannels.channels = 3;
    engine::PcmData ragged = Sample(2, 44100);
    // 201 samples cannot be split between 2 channels, so the last frame is incomplete.
    ragged.samples.pop_back();
    engine::PcmData noRate = Sample(1, 44100);
    noRate.frequency = 0;
    for (const engine::PcmData* bad : {&threeChannels, &ragged, &noRate}) {
        EXPECT_FALSE(engine::WriteWav(Path("out.wav"), *bad));
        // All three cases share one file name, so a file left by any of them is caught at once.
        EXPECT_FALSE(fs::exists(Path("out.wav")));
    }
    // The writer does not create missing folders; it reports failure.
    EXPECT_FALSE(engine::WriteWav(Path("no/such/folder/out.wav"), Sample(1, 44100)));
}

}  // namespace
