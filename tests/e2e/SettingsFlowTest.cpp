// The settings as a player uses them: opened from the menu, sound, music, quality and language changed, and all
// of it still so after the game is started again on the same data folder.
#include <gtest/gtest.h>

#include "engine/ui/Widgets.h"
#include "foundation/QualityManager.h"
#include "gameplay/audio/MusicManager.h"
#include "gameplay/audio/SoundManager.h"
#include "support/game/CardFlowFixture.h"
#include "ui/LocalizedManager.h"

using namespace engine;

namespace {

class SettingsFlow : public testing_support::CardFlowTest {
protected:
    // The game quit and started again: the engine and the platform down and up on the same data folder.
    void Restart() {
        keptDataDir = dataDir;
        GameTest::TearDown();
        GameTest::SetUp();
        keptDataDir.clear();
        Preferences::Load();  // what the first run saved, as a fresh process reads it
    }
    static Transform* Find(const std::string& path) {
        GameObject* canvas = GameObject::Find("UIRoot");
        return canvas ? canvas->transform->Find(path) : nullptr;
    }
    template <class T>
    static T* Widget(const std::string& path) {
        Transform* t = Find(path);
        return t ? t->GetComponent<T>() : nullptr;
    }
    static std::string Label(const std::string& key) {
        for (const Ref<UILocalizedText>& t : LocalizedManager::uiTextList)
            if (t && t->key == key && t->gameObject->activeInHierarchy()) return t->uiText->text();
        return "";
    }
    static constexpr const char* kPanel = "SettingsCanvas/SettingsPopup/Panel/";
};

}  // namespace

TEST_F(SettingsFlow, ChangesFromTheMenuAreKeptAfterARestart) {
    ReachMenu();
    EXPECT_EQ(Label("menu_title"), "MINI GAMES");
    auto* open = Widget<Button>("MenuCanvas/UIMainScreen/SettingsButton");
    ASSERT_NE(open, nullptr);
    Click(open);
    ASSERT_TRUE(RunUntil(
        [] { return Widget<Toggle>(std::string(kPanel) + "SoundToggle")->gameObject->activeInHierarchy(); }, 2));
    EXPECT_EQ(Label("settings_title"), "SETTINGS");
    auto* sound = Widget<Toggle>(std::string(kPanel) + "SoundToggle");
    auto* music = Widget<Toggle>(std::string(kPanel) + "MusicToggle");
    auto* quality = Widget<Slider>(std::string(kPanel) + "GraphicSlider");
    ASSERT_TRUE(sound && music && quality);
    EXPECT_TRUE(sound->isOn() && music->isOn());

    sound->SetIsOn(false);
    music->SetIsOn(false);
    quality->SetValue(3);
    Click(Widget<Button>(std::string(kPanel) + "LanguageChooser/NextLanguage"));
    Seconds(1);
    EXPECT_FALSE(SoundManager::IsOn());
    EXPECT_FALSE(MusicManager::IsOn());
    EXPECT_FLOAT_EQ(MusicManager::AudioSourceReal()->volume, 0.0f) << "music off fades out";
    EXPECT_EQ(QualityManager::GetQuality(), Quality::Ultra);
    EXPECT_EQ(Widget<Text>(std::string(kPanel) + "QualityStatus/Label")->text(), "ULTRA");
    EXPECT_EQ(LocalizedManager::stringCode, "de-DE");
    EXPECT_EQ(Label("settings_sound"), "TON");
    Click(Widget<Button>(std::string(kPanel) + "CloseButton"));
    Seconds(0.5f);
    EXPECT_EQ(Label("menu_title"), "MINISPIELE") << "the menu follows at once";

    Restart();
    QualityManager::SetQuality(Quality::Unknown);  // a fresh process starts with no level
    ReachMenu();
    EXPECT_EQ(Label("menu_title"), "MINISPIELE");
    EXPECT_EQ(QualityManager::GetQuality(), Quality::Ultra);
    EXPECT_FALSE(SoundManager::IsOn());
    EXPECT_FALSE(MusicManager::IsOn());
    EXPECT_FLOAT_EQ(MusicManager::AudioSourceReal()->volume, 0.0f) << "the lobby's track plays silently";
    Click(Widget<Button>("MenuCanvas/UIMainScreen/SettingsButton"));
    Seconds(0.5f);
    EXPECT_FALSE(Widget<Toggle>(std::string(kPanel) + "SoundToggle")->isOn());
    EXPECT_FALSE(Widget<Toggle>(std::string(kPanel) + "MusicToggle")->isOn());
    EXPECT_FLOAT_EQ(Widget<Slider>(std::string(kPanel) + "GraphicSlider")->value(), 3.0f);
    EXPECT_EQ(Widget<Text>(std::string(kPanel) + "LanguageChooser/LanguageName/Label")->text(), "Deutsch");
}
