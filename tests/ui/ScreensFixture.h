#pragma once
// The main scene's toast, message box and loading overlay, built under a started UI root.
#include "engine/core/Prefab.h"
#include "gameplay/audio/SoundManager.h"
#include "scenes/screens/UIScreens.h"
#include "support/UIRootFixture.h"
#include "support/game/QuietSound.h"
#include "ui/PopupMes.h"
#include "ui/UILoadGame.h"
#include "ui/UIToast.h"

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

}  // namespace testing_support
