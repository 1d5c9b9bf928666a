#pragma once
// The main scene's toast, message box and loading overlay, built under a started UI root.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/GameStateManager.h"
#include "engine/core/Prefab.h"
#include "engine/platform/Platform.h"
#include "gameplay/audio/SoundManager.h"
#include "scenes/screens/UIScreens.h"
#include "support/UIRootFixture.h"
#include "support/game/QuietSound.h"
#include "tests/ui/MenuData.h"
#include "ui/PopupMes.h"
#include "ui/UILoadGame.h"
#include "ui/UIToast.h"
#include "support/TempDir.h"

namespace testing_support {

class ScreensTest : public UIRootTest {
protected:
    void SetUp() override {
        UIRootTest::SetUp();
        SoundManager::allSounds.clear();
        SoundManager::lastPlayed.clear();
        testing_support::AddQuietSoundManager("SoundManager");
        BuildUIScreens(root);
        Frames(1);
        toast = UIToast::instance();
        popup = PopupMes::instance();
        load = UILoadGame::instance();
    }
    UIToast* toast = nullptr;
    PopupMes* popup = nullptr;
    UILoadGame* load = nullptr;
};

// The same over a fresh data folder with the shipped content loaded, and a game-state manager on the root.
class ShippedScreensTest : public ScreensTest {
protected:
    void SetUp() override {
        dataDir = testing_support::MakeTempDir("screens");
        engine::Platform::Init(dataDir);
        ScreensTest::SetUp();
        root->AddComponent<GameStateManager>();
        LoadShippedData();
    }
    void TearDown() override {
        ScreensTest::TearDown();
        DataManager::ResetStaticsForTests();
        Content::Reset();
        engine::Platform::Shutdown();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    std::string dataDir;
};

}  // namespace testing_support
