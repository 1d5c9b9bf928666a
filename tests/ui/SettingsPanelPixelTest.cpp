// The settings popup as a player sees it, in a language other than English.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Texture.h"
#include "scenes/screens/SettingsPanel.h"
#include "support/EngineFixture.h"
#include "support/Offscreen.h"
#include "ui/LocalizedManager.h"
#include "ui/UIManager.h"

using namespace engine;

namespace {

// Walks the manager's shared list and returns the text of the first live entry with this key,
// skipping refs that no longer point at anything. An unknown key gives an empty string, so the
// caller's comparison fails.
std::string LabelOf(const std::string& key) {
    for (const Ref<UILocalizedText>& t : LocalizedManager::uiTextList)
        if (t && t->key == key) return t->uiText->text();
    return "";
}

// Pixels darker than the paper along a row, in canvas units from the bottom left of a 1080 x 1920 canvas.
int InkAlong(const std::shared_ptr<Texture2D>& shot, float y, float x0, float x1) {
    int n = 0;
    // Four canvas units are one pixel of the 270-wide shot (1080 / 270), so each step reads the
    // next pixel of the row.
    for (float x = x0; x < x1; x += 4) {
        Color c = shot->GetPixel((int)(x / 4), (int)(y / 4));
        // The comparison adds 1 or 0. A pixel counts as ink when its three channels sum to less
        // than 1.2 out of 3.
        n += c.r + c.g + c.b < 1.2f;
    }
    return n;
}

}  // namespace

TEST(SettingsPixel, ThePanelInRussianShowsItsRowsSwitchesSliderAndLanguage) {
    if (!testing_support::StartOffscreenEngine(270, 480, 0x5EED)) GTEST_SKIP() << "no OpenGL 3.3 context here";
    std::string dir = ::testing::TempDir() + "elimination-settings-pixels";
    std::filesystem::create_directories(dir);
    Platform::Init(dir);
    Preferences::DeleteAll();
    // The language and the music toggle are stored before the UI is built, so the panel is made
    // with them already in place.
    Preferences::SetString("localize", "ru-RU");
    Preferences::SetInt("MusicToggle", 0);  // music off, sound on as it starts
    // Capture starts once the engine is up, so the check at the end covers building, showing and
    // drawing the panel but not the startup.
    testing_support::LogCapture log;
    GameObject* ui = GameObject::Create("UIRoot");
    ui->AddComponent<UIManager>();
    ui->AddComponent<LocalizedManager>();
    SettingsPanel panel = BuildSettingsPanel(ui, nullptr);
    panel.graphicSlider->SetValue(2);
    Engine::Frame();
    panel.anim->Show();
    for (int i = 0; i < 40; ++i) Engine::Frame();
    auto shot = testing_support::CaptureFrame("settings_ru.png");
    ASSERT_TRUE(shot);

    EXPECT_EQ(LabelOf("settings_title"), "НАСТРОЙКИ");
    EXPECT_EQ(LabelOf("settings_sound"), "ЗВУК");
    EXPECT_EQ(LabelOf("settings_music"), "МУЗЫКА");
    EXPECT_EQ(LabelOf("settings_close"), "ЗАКРЫТЬ");
    // Takes canvas units and reads one pixel, rounding down: (150, 1480) reads pixel (37, 370).
    auto px = [&](float x, float y) { return shot->GetPixel((int)(x / 4), (int)(y / 4)); };
    // The panel is 900 x 1240 in the middle of the 1080 x 1920 canvas.
    Color header = px(150, 1480), paper = px(760, 1050), soundOn = px(820, 1300), musicOff = px(820, 1160),
          fill = px(400, 910), close = px(380, 480);
    // The colour checks compare channels by a margin instead of exact values, so small shifts in
    // shade or blending do not fail them.
    EXPECT_GT(header.b, header.r + 0.3f) << "the blue header: " << header.ToString();
    EXPECT_GT(paper.r + paper.g + paper.b, 2.7f) << "the panel: " << paper.ToString();
    EXPECT_GT(soundOn.g, soundOn.r + 0.3f) << "sound's switch on, mint: " << soundOn.ToString();
    EXPECT_LT(std::fabs(musicOff.r - musicOff.b), 0.15f) << "music's switch off, pale: " << musicOff.ToString();
    EXPECT_GT(fill.r, fill.b + 0.2f) << "the slider filled to High: " << fill.ToString();
    EXPECT_GT(close.g, close.r + 0.3f) << "the close pill: " << close.ToString();
    // From 240 up to 700 in steps of 4 gives 115 samples, of which at least nine must be dark.
    EXPECT_GT(InkAlong(shot, 1300, 240, 700), 8) << "the sound row's name is written";
    EXPECT_GT(InkAlong(shot, 652, 420, 660), 8) << "the language's own name is written";
    // The message is built when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    Engine::Shutdown();
    // The directory was handed to the platform layer, so that is shut down before the directory is
    // removed.
    Platform::Shutdown();
    std::filesystem::remove_all(dir);
}
