/*
 * Checks that the player's record survives from one run to the next, and what becomes of it when
 * the file is damaged, refused or cannot be replaced. The tests work on real files in the
 * fixture's data folder, either saved by the manager or planted by hand. Loading happens in the
 * frames after the manager is made, so each test runs frames before it reads the user data. A
 * restart is played by dropping the manager, the statics and the content while the folder stays,
 * so whatever is still there afterwards came from disk.
 */
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <limits>

#include "core/DataManager.h"
#include "core/GameStateManager.h"
#include "core/GameStatisticsManager.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/DateTime.h"
#include "foundation/FileExtend.h"
#include "scenes/content/Content.h"
#include "support/game/GameFixture.h"

using namespace engine;

namespace {

class Data : public testing_support::GameTest {
protected:
    DataManager* dm = nullptr;
    // Hands the manager the shared Content assets, the same objects that a load fills in with
    // unlocks and counts.
    void MakeManager() {
        auto* go = GameObject::Create("Data");
        dm = go->AddComponent<DataManager>();
        dm->configAsset = &Content::Config();
        dm->charactersAsset = &Content::Characters();
        dm->scenesAsset = &Content::Scenes();
    }
    // A new process: fresh statics and content, the same data folder.
    void Restart() {
        // The old manager goes at once, before the statics are cleared, so the two never exist
        // side by side. Content is reset before the new manager takes its assets; otherwise
        // unlocks and counts would survive in memory and hide a save that had lost them.
        Object::DestroyImmediate(dm->gameObject);
        DataManager::ResetStaticsForTests();
        Content::Reset();
        MakeManager();
    }
    std::string SavePath() const { return dataDir + "/GameData.gd"; }
    // A save file as an outside hand (or an older build) left it: a good header around any user record.
    static void PlantSave(const std::string& user) {
        ASSERT_EQ(FileExtend::SavePayload("GameData", "GameData", 1, "{\"user\":{" + user + "}}"),
                  FileStatus::Success);
    }
};

TEST_F(Data, FirstRunMakesANewRecordAndRaisesOnLoadedOnce) {
    int loaded = 0;
    // Subscribed before the manager exists, because the event is raised during its first frames
    // and would be missed later.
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
    // Fetched again, because the earlier pointer belongs to the record from before the restart.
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
    // The limit is inclusive: 15 minutes are 900 seconds, so a gap of 899 keeps session 1 and a
    // gap of 900 starts session 2.
    for (const Case& c : cases) {
        MakeManager();
        Frames(1);
        DataManager::Save(false);
        // The clock is moved after the save, so the record keeps its earlier time stamp and looks
        // this old to the restarted manager.
        Clock::SetOverrideForTests(std::nullopt, TimeSpan::FromSeconds(c.secondsAgo));
        Restart();
        Frames(1);
        EXPECT_EQ(DataManager::UserData()->Session(), c.sessionAfter) << c.secondsAgo;
        Clock::ResetForTests();
        Object::DestroyImmediate(dm->gameObject);
        // Without the file, statics and content cleared, the next row would continue this row's
        // record instead of starting at session 1.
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
    EXPECT_TRUE(AtomicFile::Exists(SavePath() + ".bad.1")) << "kept for inspection, not deleted";
}

TEST_F(Data, FailedSaveIsReportedAndKeepsTheOldFile) {
    MakeManager();
    Frames(1);
    DataManager::UserData()->SetTotalCoin(10);
    ASSERT_TRUE(DataManager::Save(true));
    std::string before;
    AtomicFile::Read(SavePath(), before);
    DataManager::UserData()->SetTotalCoin(99);
    // Stops the save just before the new file would take the old one's place. The old bytes must
    // then be untouched, still holding 10 and not 99.
    AtomicFile::SetFailPointForTests(AtomicFile::FailPoint::BeforeRename);
    testing_support::LogCapture logs;
    EXPECT_FALSE(DataManager::Save(true));
    // Cleared at once, since the fail point is global and would also break the save that has to
    // succeed below.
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
    // The level is set so that an Info line would be captured; otherwise its absence might only
    // mean that it was filtered out.
    engine::Log::SetLevel(engine::LogLevel::Info);
    Engine::SetApplicationPause(true);
    EXPECT_TRUE(AtomicFile::Exists(SavePath()));
    EXPECT_FALSE(logs.Contains("Save cloud is not implement!"));
    Engine::SetApplicationPause(false);
}

// The fault behind a wiped record: 1e300 read into a float, written back as null, refused by the reader, and the
// refused file rotated into the backup. Now the record keeps its progress over any number of saves, and it loads
// from the main file.
TEST_F(Data, AFloatOutOfRangeNoLongerWipesTheProgress) {
    PlantSave(R"("coin":777,"level":9,"scaleCoin":1e300,"totalTimePlay":50)");
    MakeManager();
    Frames(1);
    ASSERT_TRUE(DataManager::UserData());
    EXPECT_EQ(DataManager::UserData()->totalCoin(), 777);
    EXPECT_EQ(DataManager::UserData()->scaleCoin(), 1.0f);
    // Each save moves the previous file into the backup, so after three of them the planted text
    // is in neither file. What loads below was written by the manager.
    for (int save = 0; save < 3; ++save) ASSERT_TRUE(DataManager::Save(false));
    ASSERT_TRUE(AtomicFile::Remove(SavePath() + ".bak"));  // the main file alone must hold the record
    testing_support::LogCapture logs;
    Restart();
    Frames(1);
    EXPECT_EQ(DataManager::UserData()->totalCoin(), 777);
    EXPECT_EQ(DataManager::UserData()->level, 9);
    EXPECT_FALSE(logs.Contains("[LoadData]: Exception"));
}

TEST_F(Data, ARefusedCurrentFileNeverBecomesTheBackup) {
    MakeManager();
    Frames(1);
    DataManager::UserData()->SetTotalCoin(321);
    ASSERT_TRUE(DataManager::Save(false));
    ASSERT_TRUE(DataManager::Save(false));  // the backup now holds 321
    // A current file whose header and checksum are good but whose record the reader refuses.
    ASSERT_EQ(FileExtend::SavePayload("GameData", "GameData", 1, R"({"user":{"coin":"lots"}})"), FileStatus::Success);
    DataManager::UserData()->SetTotalCoin(400);
    // The first save wrote 321 and the second moved it into the backup. This save finds a current
    // file that the reader refuses, so it must replace that file without moving it; otherwise the
    // only good copy would be lost.
    ASSERT_TRUE(DataManager::Save(false));
    std::string backup;
    ASSERT_TRUE(AtomicFile::Read(SavePath() + ".bak", backup));
    EXPECT_NE(backup.find("\"coin\":321"), std::string::npos) << "the good backup is kept";
}

TEST_F(Data, CountersAtTheirEndsSaturate) {
    // A session counter at INT_MAX, last seen an hour ago, and streaks and play counts at their ends.
    PlantSave(R"("session":2147483647,"lastTimeUpdate":"2000-01-01T00:00:00.0000000","loseStreak":2147483647,)"
              R"("winStreak":0,"totalPlay":9223372036854775807,"level":2147483647,"totalTimePlay":5)");
    MakeManager();
    Frames(1);
    UserData* u = DataManager::UserData();
    ASSERT_TRUE(u);
    EXPECT_EQ(u->Session(), INT_MAX);
    auto* stats = GameObject::Create("Stats")->AddComponent<GameStatisticsManager>();
    (void)stats;
    // The events are raised by hand with the new state first and the old one second, so no state
    // manager is needed. One more play and one more loss would each step past the end of their
    // type, and both must stay at the maximum.
    GameStateManager::OnStateChanged.Invoke(GameState::Play, GameState::Idle, {});
    GameStateManager::OnStateChanged.Invoke(GameState::WaitGameOver, GameState::Play, {});
    EXPECT_EQ(u->TotalPlay(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(u->LoseStreak(), INT_MAX);
    // A won round adds 500, which would pass the maximum by 400, so the earnings have to stop at
    // INT_MAX.
    GameStatisticsManager::cashEarn = INT_MAX - 100;
    u->SetWinStreak(INT_MAX);
    u->SetLoseStreak(0);
    GameStateManager::OnStateChanged.Invoke(GameState::WaitComplete, GameState::Play, {});
    EXPECT_EQ(u->WinStreak(), INT_MAX);
    EXPECT_EQ(u->level, INT_MAX);
    EXPECT_EQ(GameStatisticsManager::cashEarn, INT_MAX);
}

}  // namespace
