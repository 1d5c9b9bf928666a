// The character shop drawn for real (SDL offscreen driver): the popup with its turning 3D preview and the grid
// of photographed characters, the strip on the menu and the one on the result screen's lose panel.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "core/DataManager.h"
#include "core/GameStatisticsManager.h"
#include "engine/anim/CharacterModels.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/render/Texture.h"
#include "scenes/content/Content.h"
#include "scenes/screens/CharacterShop.h"
#include "scenes/screens/MenuScreen.h"
#include "scenes/screens/ResultScreen.h"
#include "scenes/screens/UIScreens.h"
#include "support/EngineFixture.h"
#include "support/Offscreen.h"
#include "tests/ui/MenuData.h"
#include "ui/CharacterScrollView.h"
#include "ui/PlayerPreview.h"
#include "ui/PopupCharacter.h"
#include "ui/UIGameOver.h"
#include "ui/UIMainScreen.h"
#include "ui/UIManager.h"

using namespace engine;
using testing_support::CaptureFrame;

namespace {

void RunFor(float seconds) {
    for (int i = 0; i < (int)(seconds * 60); ++i) Engine::Frame();
}

// Canvas units (1080 x 1920 from the bottom left) on a 540 x 960 capture.
Color Px(const std::shared_ptr<Texture2D>& img, float x, float y) { return img->GetPixel((int)(x / 2), (int)(y / 2)); }

// Pixels of a canvas rectangle (centre, size) that pass `test`.
int Count(const std::shared_ptr<Texture2D>& img, Vector2 centre, Vector2 size, const std::function<bool(Color)>& test) {
    int n = 0;
    for (float y = centre.y - size.y / 2; y < centre.y + size.y / 2; y += 4)
        for (float x = centre.x - size.x / 2; x < centre.x + size.x / 2; x += 4) n += test(Px(img, x, y));
    return n;
}

bool Near(Color c, Color want, float tolerance) {
    return std::fabs(c.r - want.r) + std::fabs(c.g - want.g) + std::fabs(c.b - want.b) < tolerance;
}

int Strongest(Color c) { return c.r >= c.g && c.r >= c.b ? 0 : c.g >= c.b ? 1 : 2; }

// A pixel of that suit, lit or shaded: close to it and of the same hue family (the shaded blue podium comes close
// to a teal suit, but blue leads there).
std::function<bool(Color)> SuitOf(Color suit) {
    return [suit](Color c) { return Near(c, suit, 0.35f) && Strongest(c) == Strongest(suit); };
}

// The canvas rectangle of a UI object.
Vector2 CentreOf(Component* c) { return GetRect(c)->LocalToCanvas().Apply(GetRect(c)->rect().center()); }

class ShopPixels : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing_support::StartOffscreenEngine(540, 960, 0x5EED)) GTEST_SKIP() << "no OpenGL 3.3 context here";
        // One folder per test: ctest runs them side by side.
        dir = ::testing::TempDir() + "elimination-shop-pixels-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(dir);
        Platform::Init(dir);
        ui = GameObject::Create("UIRoot");
        ui->AddComponent<UIManager>();
        testing_support::LoadShippedData();
        started = true;
    }
    void TearDown() override {
        if (!started) return;
        UIGameOver::ShowInterstitial = &AdsManager::ShowInterstitial;
        GameStatisticsManager::cashEarn = 0;
        DataManager::ResetStaticsForTests();
        Content::Reset();
        Engine::Shutdown();
        Platform::Shutdown();
        std::filesystem::remove_all(dir);
    }
    std::string dir;
    GameObject* ui = nullptr;
    bool started = false;
};

}  // namespace

TEST_F(ShopPixels, ThePopupShowsTheModelTurningOnItsPodiumAndEveryCharactersPhoto) {
    testing_support::LogCapture log;
    BuildUIScreens(ui);
    BuildCharacterShop(ui, nullptr, nullptr);
    RunFor(0.2f);  // the photographs are taken
    PopupCharacter* popup = GameObject::FindObjectOfType<PopupCharacter>(true);
    ASSERT_NE(popup, nullptr);
    popup->anim->Show();
    RunFor(1.0f);
    auto shot = CaptureFrame("shop_popup.png");
    ASSERT_TRUE(shot);

    const auto& characters = DataManager::CharactersAsset()->list;
    const Color tomoSuit = CharacterLooks()[0].suit, maxSuit = CharacterLooks()[4].suit;
    // The preview's picture, below the coin offer's pill.
    const Vector2 view{540, 1205}, viewSize{500, 560};
    EXPECT_GT(Count(shot, view, viewSize, SuitOf(tomoSuit)), 40) << "the character in use stands in the preview";
    EXPECT_GT(Count(shot, view + Vector2{0, -210}, {400, 80}, [](Color c) { return c.b > c.r + 0.3f; }), 40)
        << "on its blue podium";
    Color header = Px(shot, 300, 1700);
    EXPECT_GT(header.r, header.g + 0.4f) << "the pink header: " << header.ToString();

    // Each entry's photo: the owned one bright, a locked one greyed.
    UICharacter* tomo = popup->list.at(0).get();
    UICharacter* benji = popup->list.at(2).get();
    ASSERT_EQ(tomo->data, characters[0]);
    const Vector2 tomoThumb = CentreOf(tomo->thumb), benjiThumb = CentreOf(benji->thumb);
    EXPECT_GT(Count(shot, tomoThumb, {180, 180}, SuitOf(tomoSuit)), 30) << "Tomo's photo shows Tomo";
    const Color benjiSuit = CharacterLooks()[2].suit * Color(0.5f, 0.5f, 0.5f, 1);
    EXPECT_GT(Count(shot, benjiThumb, {180, 180}, SuitOf(benjiSuit)), 30) << "Benji's photo, greyed while locked";

    // A preview puts that character on the podium; closing brings the character in use back.
    popup->list.at(4)->previewButton->onClick.Invoke();
    RunFor(0.3f);
    auto preview = CaptureFrame("shop_preview.png");
    ASSERT_TRUE(preview);
    EXPECT_GT(Count(preview, view, viewSize, SuitOf(maxSuit)), 40) << "Max on the podium";
    EXPECT_LT(Count(preview, view, viewSize, SuitOf(tomoSuit)), 5) << "and Tomo gone";
    popup->Hide();
    EXPECT_EQ(GameObject::FindObjectOfType<PlayerPreview>(true)->shownCharacter(), characters[0]);
    for (const std::string& line : log.lines) ADD_FAILURE() << line;
}

TEST_F(ShopPixels, TheStripsShowPhotosOnTheMenuAndUnderTheRetryButton) {
    GameObject* menu = BuildMenuScreen(ui);
    BuildUIScreens(ui);
    GameObject* result = BuildResultScreen(ui);
    BuildCharacterShop(ui, menu, result);
    testing_support::LogCapture log;
    RunFor(0.2f);
    UIMainScreen::Show();
    RunFor(1.0f);
    auto onMenu = CaptureFrame("shop_menu_strip.png");
    ASSERT_TRUE(onMenu);
    CharacterScrollView* strip = nullptr;
    for (auto* s : GameObject::FindObjectsOfType<CharacterScrollView>(true))
        if (s->showCharacterMode == ShowCharacterMode::Main) strip = s;
    ASSERT_TRUE(strip && strip->list.size() == 3u);
    CharacterUI* first = strip->list[0].get();
    EXPECT_GT(Count(onMenu, CentreOf(first->thumb), {120, 120},
                    SuitOf(CharacterLooks()[0].suit)),
              20)
        << "the card of the character in use shows its photo";
    Color border = Px(onMenu, CentreOf(first).x, CentreOf(first).y + GetRect(first)->rect().height / 2 - 4);
    EXPECT_GT(border.r, border.g + 0.4f) << "in its pink border: " << border.ToString();

    UIMainScreen::Hide();
    UIGameOver::ShowInterstitial = [](std::function<void(AdEvent)> cb, const std::string&, const std::string&) {
        cb(AdEvent::NotTimeToShow);
    };
    UIGameOver::Show(GameState::GameOver, std::any(true));
    RunFor(4.0f);
    auto onResult = CaptureFrame("shop_result_strip.png");
    ASSERT_TRUE(onResult);
    CharacterScrollView* endStrip = nullptr;
    for (auto* s : GameObject::FindObjectsOfType<CharacterScrollView>(true))
        if (s->showCharacterMode == ShowCharacterMode::EndGame) endStrip = s;
    ASSERT_TRUE(endStrip && !endStrip->list.empty());
    CharacterUI* card = endStrip->list[0].get();
    ASSERT_TRUE(card->gameObject->activeInHierarchy());
    const Vector2 c = CentreOf(card);
    EXPECT_GT(c.y + 100, 150) << "above the banner";
    EXPECT_LT(c.y + 100, CentreOf(UIGameOver::instance()->restartButton).y - 90) << "under the retry button";
    ASSERT_TRUE(card->iconAdText->gameObject->activeInHierarchy());
    EXPECT_GT(Count(onResult, CentreOf(card->iconAdText), {140, 44}, [](Color px) { return px.r + px.g + px.b > 2.6f; }), 12)
        << "its white video price";
    for (const std::string& line : log.lines) ADD_FAILURE() << line;
}
