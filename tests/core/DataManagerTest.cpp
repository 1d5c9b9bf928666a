#include <gtest/gtest.h>

#include <fstream>

#include "core/DataManager.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/DateTime.h"
#include "scenes/content/Content.h"
#include "support/game/GameFixture.h"

using namespace engine;

namespace {

class Data : public testing_support::GameTest {
protected:
    DataManager* dm = nullptr;
    void MakeManager() {
        auto* go = GameObject::Create("Data");
        dm = go->AddComponent<DataManager>();
        dm->configAsset = &Content::Config();
        dm->charactersAsset = &Content::Characters();
        dm->scenesAsset = &Content::Scenes();
    }
    // A new process: fresh statics and content, the same data folder.
    void Restart() {
        Object::DestroyImmediate(dm->gameObject);
        DataManager::ResetStaticsForTests();
        Content::Reset();
        MakeManager();
    }
    std::string SavePath() const { return dataDir + "/GameData.gd"; }
};

TEST_F(Data, FirstRunMakesANewRecordAndRaisesOnLoadedOnce) {
    int loaded = 0;
    DataManager::OnLoaded += DataManager::LoadedDelegate([&](GameData*) { ++loaded; });
    MakeManager();
    Frames(2);
    ASSERT_TRUE(DataManager::UserData());
    EXPECT_EQ(DataManager::UserData()->Session(), 1);
    EXPECT_EQ(DataManager::UserData()->TotalTimePlay(), 1);
    EXPECT_TRUE(DataManager::IsFirstTime);
    // The start-up's wait for the data does not load again.
    dm->StartCoroutine(DataManager::DoLoad());
    Frames(2);
    EXPECT_EQ(loaded, 1);
}

TEST_F(Data, SaveRoundTripKeepsProgressCoinsAndStreaks) {
    MakeManager();
    Frames(1);
    UserData* u = DataManager::UserData();
    u->SetTotalCoin(1234);
    u->SetWinStreak(3);
    u->SetTotalPlay(7);
    auto chars = DataManager::CharactersAsset();
    chars->list[1]->unlockPay = 2;  // partly paid, locked: still saved
    chars->list[2]->isUnlocked = true;
    DataManager::ScenesAsset()->list[0]->count = 5;
    ASSERT_TRUE(DataManager::Save(true));
    Restart();
    Frames(1);
    u = DataManager::UserData();
    EXPECT_EQ(u->totalCoin(), 1234);
    EXPECT_EQ(u->WinStreak(), 3);
    EXPECT_EQ(u->TotalPlay(), 7);
    EXPECT_EQ(DataManager::CharactersAsset()->list[1]->unlockPay, 2);
    EXPECT_FALSE(DataManager::CharactersAsset()->list[1]->isUnlocked);
    EXPECT_TRUE(DataManager::CharactersAsset()->list[2]->isUnlocked);
    EXPECT_EQ(DataManager::ScenesAsset()->list[0]->count, 5);
}

TEST_F(Data, SessionCountsAfterFifteenMinutes) {
    struct Case {
        int secondsAgo;
        int sessionAfter;
    } cases[] = {{899, 1}, {900, 2}};
    for (const Case& c : cases) {
        MakeManager();
        Frames(1);
        DataManager::Save(false);
        Clock::SetOverrideForTests(std::nullopt, TimeSpan::FromSeconds(c.secondsAgo));
        Restart();
        Frames(1);
        EXPECT_EQ(DataManager::UserData()->Session(), c.sessionAfter) << c.secondsAgo;
        Clock::ResetForTests();
        Object::DestroyImmediate(dm->gameObject);
        AtomicFile::Remove(SavePath());
        DataManager::ResetStaticsForTests();
        Content::Reset();
    }
}

TEST_F(Data, DamagedFileIsMovedAsideAndANewRecordUsed) {
    {
        std::ofstream f(SavePath());
        f << "\x13garbage\x99 not a save";
    }
    testing_support::LogCapture logs;
    MakeManager();
    Frames(1);
    ASSERT_TRUE(DataManager::UserData());
    EXPECT_EQ(DataManager::UserData()->Session(), 1);
    EXPECT_TRUE(AtomicFile::Exists(SavePath() + ".bad")) << "kept for inspection, not deleted";
}

TEST_F(Data, FailedSaveIsReportedAndKeepsTheOldFile) {
    MakeManager();
    Frames(1);
    DataManager::UserData()->SetTotalCoin(10);
    ASSERT_TRUE(DataManager::Save(true));
    std::string before;
    AtomicFile::Read(SavePath(), before);
    DataManager::UserData()->SetTotalCoin(99);
    AtomicFile::SetFailPointForTests(AtomicFile::FailPoint::BeforeRename);
    testing_support::LogCapture logs;
    EXPECT_FALSE(DataManager::Save(true));
    AtomicFile::SetFailPointForTests(AtomicFile::FailPoint::None);
    std::string after;
    AtomicFile::Read(SavePath(), after);
    EXPECT_EQ(before, after);
    EXPECT_TRUE(DataManager::Save(true)) << "the next occasion saves again";
}

TEST_F(Data, PauseSavesWithoutTheCloudLine) {
    MakeManager();
    Frames(1);
    testing_support::LogCapture logs;
    engine::Log::SetLevel(engine::LogLevel::Info);
    Engine::SetApplicationPause(true);
    EXPECT_TRUE(AtomicFile::Exists(SavePath()));
    EXPECT_FALSE(logs.Contains("Save cloud is not implement!"));
    Engine::SetApplicationPause(false);
}

}  // namespace
