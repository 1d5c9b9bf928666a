/*
 * Gives each game test a data folder on disk and a game with no state left from the case before.
 * SetUp prepares the folder and preferences, starts the engine fixture, then resets the statics
 * that outlive a test and registers the scenes. Launch loads the first scene, and the two log
 * readers parse what was written under dataDir. With keptDataDir set, the folder and its
 * preferences carry over from one run to the next.
 */
#include "support/game/GameFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "core/DataManager.h"
#include "core/DebugMode.h"
#include "core/GameStatisticsManager.h"
#include "core/GameUIManager.h"
#include "engine/EngineModules.h"
#include "engine/platform/DateTime.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Preferences.h"
#include "scenes/GameScenes.h"
#include "scenes/content/Content.h"
#include "sdk/Services.h"
#include "services/AdsBase.h"
#include "services/AdsManager.h"
#include "services/AdsOpenManager.h"
#include "services/FirebaseHelper.h"
#include "services/NotifiManager.h"
#include "ui/PopupDailyLogin.h"
#include "ui/PopupRate.h"
#include "support/TempDir.h"

namespace testing_support {

void GameTest::SetUp() {
    dataDir = keptDataDir.empty() ? MakeTempDir("test") : keptDataDir;
    engine::Platform::Init(dataDir);
    if (keptDataDir.empty()) engine::Preferences::DeleteAll();  // a run that goes on keeps its preferences
    // Today's daily reward is taken, so the menu opens no popup by itself in tests about something else.
    engine::Preferences::SetString("lastClaimTime", engine::DateTime::Now().ToString("s"));
    EngineTest::SetUp();
    DataManager::ResetStaticsForTests();
    GameStatisticsManager::ResetStaticsForTests();
    DebugMode::ResetStaticsForTests();
    PopupDailyLogin::ResetStaticsForTests();
    PopupRate::ResetStaticsForTests();
    FirebaseHelper::ResetForTests();
    // The last full-screen ad's time decides the app-open ad at launch: every case starts from a fresh launch.
    AdsManager::ResetStaticsForTests();
    AdsOpenManager::ResetStaticsForTests();
    Orvik::Helper::AdPause::ResetForTests();
    NotifiManager::ResetStaticsForTests();
    GameUIManager::InReview = false;
    Content::Reset();
    RegisterGameScenes();
}

void GameTest::TearDown() {
    // The engine goes down before the platform, and the folder is deleted last, when both have
    // shut down.
    EngineTest::TearDown();
    engine::Platform::Shutdown();
    // With an error_code, a failed delete doesn't throw out of TearDown; the folder just stays
    // behind.
    std::error_code ec;
    if (keptDataDir.empty()) std::filesystem::remove_all(dataDir, ec);
}

// The load is asynchronous, so the caller has to run frames before the scene is there.
void GameTest::Launch() { engine::SceneManager::LoadSceneAsync(0, engine::LoadSceneMode::Single); }

// Unlike JsonLines it doesn't flush first, so it sees just the lines that have reached the file.
std::vector<std::string> GameTest::AnalyticsEvents() const {
    std::vector<std::string> out;
    std::ifstream in(dataDir + "/analytics.jsonl");
    std::string line;
    while (std::getline(in, line)) {
        // With exceptions off, a malformed line gives a discarded value, which is_object() turns
        // away, so it is skipped.
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object() && j.value("type", "") == "event") out.push_back(j.value("name", ""));
    }
    return out;
}

std::vector<nlohmann::json> GameTest::JsonLines(const std::string& fileName) const {
    sdk::Services::Flush();
    std::vector<nlohmann::json> out;
    std::ifstream in(dataDir + "/" + fileName);
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object()) out.push_back(std::move(j));
    }
    return out;
}

}  // namespace testing_support
