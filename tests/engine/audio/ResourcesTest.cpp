// Resources: clips by path without extension, folders, the cache, and files that are not sound.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/Resources.h"
#include "engine/audio/Wav.h"
#include "support/EngineFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Gives each test a throwaway asset folder of its own, so the expected clip names and sizes are
// known exactly and do not depend on the generated assets.
class ResourcesTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        root = fs::temp_directory_path() / ("res_test_" + std::to_string(::getpid()));
        fs::create_directories(root / "Sounds");
        // b_beep is written before a_boom, so creation order differs from the name order that
        // LoadAll is expected to give.
        Write("Sounds/b_beep", 1, 8000, 4000);
        Write("Sounds/a_boom", 2, 22050, 22050);
        // One file has the right extension but no WAV content, the other the wrong extension.
        // Neither may show up among the clips of the folder.
        std::ofstream(root / "Sounds/broken.wav") << "not a wave";
        std::ofstream(root / "Sounds/readme.txt") << "skip me";
        Resources::SetRoot(root.string());
    }
    void TearDown() override {
        // The root is process-wide, so it goes back to the built assets before the folder it
        // points at is deleted.
        Resources::SetRoot(ELIMINATION_ASSET_DIR);
        fs::remove_all(root);
        EngineTest::TearDown();
    }
    void Write(const std::string& name, int channels, int frequency, int frames) {
        PcmData pcm;
        pcm.channels = channels;
        pcm.frequency = frequency;
        pcm.samples.assign((size_t)frames * channels, 1000);
        ASSERT_TRUE(WriteWav((root / (name + ".wav")).string(), pcm));
    }
    fs::path root;
};

TEST_F(ResourcesTest, LoadByPathWithoutExtensionIsCached) {
    AudioClip* c = Resources::Load<AudioClip>("Sounds/a_boom");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name, "a_boom");
    EXPECT_EQ(c->channels(), 2);
    EXPECT_EQ(c->frequency(), 22050);
    // samples() counts per channel: the file holds 44100 values, but 22050 stereo frames, and
    // 22050 / 22050 Hz gives the length of 1 second.
    EXPECT_EQ(c->samples(), 22050);
    EXPECT_FLOAT_EQ(c->length(), 1.0f);
    // The same pointer, not just an equal clip, shows that the second call was answered from the
    // cache.
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/a_boom"), c);
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/a_boom.wav"), nullptr);
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/missing"), nullptr);
    EXPECT_EQ(Resources::Load<AudioClip>(""), nullptr);
}

TEST_F(ResourcesTest, BadFilesAnswerNullWithAWarning) {
    // The capture has to exist before the load, since it is the load that logs.
    testing_support::LogCapture log;
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/broken"), nullptr);
    EXPECT_TRUE(log.Contains("[Resources]"));
}

TEST_F(ResourcesTest, LoadAllTakesTheSoundsOfAFolderInNameOrder) {
    auto all = Resources::LoadAll<AudioClip>("Sounds");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->name, "a_boom");
    EXPECT_EQ(all[1]->name, "b_beep");
    // Both ways of loading hand out the same object, so LoadAll shares the cache with Load.
    EXPECT_EQ(all[1], Resources::Load<AudioClip>("Sounds/b_beep"));
    EXPECT_TRUE(Resources::LoadAll<AudioClip>("Nowhere").empty());
}

// The generated assets are where the game looks for them.
TEST(GeneratedClipsTest, BuiltAssetsLoadByTheirGameNames) {
    Resources::SetRoot(ELIMINATION_ASSET_DIR);
    for (const char* name : {"Sounds/sfx_click", "Sounds/sfx_gun_4_1", "Sounds/sfx_bombexplode"}) {
        AudioClip* c = Resources::Load<AudioClip>(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_GT(c->length(), 0.0f) << name;
    }
    EXPECT_FALSE(Resources::LoadAll<AudioClip>("tracks").empty());
}

// Tests and players start the game from any folder.
TEST(GeneratedClipsTest, TheAssetFolderDoesNotDependOnTheWorkingDirectory) {
    Resources::SetRoot(ELIMINATION_ASSET_DIR);
    const std::filesystem::path before = std::filesystem::current_path();
    // The working directory belongs to the whole process. The checks below are EXPECTs, which do
    // not leave the test on failure, so the line that restores it is still reached.
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    EXPECT_TRUE(std::filesystem::path(Resources::Root()).is_absolute());
    EXPECT_NE(Resources::Load<AudioClip>("tracks/lobby"), nullptr);
    std::filesystem::current_path(before);
}

}  // namespace
