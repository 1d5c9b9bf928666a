// The toast, the loading overlay, the message box, the result screen and the main menu drawn for real (SDL
// offscreen driver) and captured.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/CoinManager.h"
#include "core/GameStateManager.h"
#include "core/GameStatisticsManager.h"
#include "core/UserData.h"
#include "engine/EngineModules.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Preferences.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Texture.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "foundation/ParticleLockAt.h"
#include "foundation/UIToggle.h"
#include "scenes/screens/CoinCounter.h"
#include "scenes/screens/MenuScreen.h"
#include "scenes/screens/MetaPopups.h"
#include "scenes/screens/ResultScreen.h"
#include "scenes/screens/UIScreens.h"
#include "support/EngineFixture.h"
#include "support/Offscreen.h"
#include "tests/ui/MenuData.h"
#include "ui/LocalizedManager.h"
#include "ui/PopupDailyLogin.h"
#include "ui/PopupMes.h"
#include "ui/UIGameOver.h"
#include "ui/UILoadGame.h"
#include "ui/UIMainScreen.h"
#include "ui/UIManager.h"
#include "ui/UIReward.h"
#include "ui/UIToast.h"

using namespace engine;

namespace {

using testing_support::CaptureFrame;

// The screens need no round: a seed of the engine's own.
bool StartOffscreen(int w, int h) { return testing_support::StartOffscreenEngine(w, h, 0x5EED); }

}  // namespace

// Draws the overlay and toast together, then a message box on top, and samples single pixels of
// the two captures. The checks compare colour channels with wide margins, so they prove that a
// part is there in its colour without fixing its exact shade.
TEST(ScreensPixel, ToastLoadingAndMessageBoxAreDrawn) {
    // Skipping returns from the test at once, before any object is made, so nothing has to be shut
    // down.
    if (!StartOffscreen(270, 480)) GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
    // Starts before the screens are built, so anything logged while building them also fails the
    // check at the end.
    testing_support::LogCapture log;
    GameObject* ui = GameObject::Create("UIRoot");
    ui->AddComponent<UIManager>();
    ui->AddComponent<LocalizedManager>();  // the labels read the English table
    BuildUIScreens(ui);
    // One frame lets the new screens start before the static calls below reach for them.
    Engine::Frame();
    UILoadGame::Init(true);
    // Half progress puts the end of the bar between the two x positions sampled below, 300 and
    // 850.
    UILoadGame::Process(0, 1, 0.5f, "");
    UIToast::ShowError("Something is wrong. Please try it later!");
    // About two thirds of a second at 60 frames a second, enough for the toast to arrive before
    // the capture.
    for (int i = 0; i < 40; ++i) Engine::Frame();

    auto shot = CaptureFrame("screens_loading.png");
    ASSERT_TRUE(shot);
    // The canvas is 1080 x 1920 and the capture 270 x 480, hence the division by 4. The cast cuts
    // off fractions: (300, 870) reads pixel (75, 217).
    auto px = [&](const std::shared_ptr<Texture2D>& img, float x, float y) {  // canvas units
        return img->GetPixel((int)(x / 4), (int)(y / 4));
    };
    Color fill = px(shot, 300, 870), track = px(shot, 850, 870), icon = px(shot, 100, 1730),
          banner = px(shot, 900, 1780), back = px(shot, 540, 200);
    EXPECT_GT(fill.r, 0.8f) << "the bar's filled half: " << fill.ToString();
    EXPECT_LT(fill.g, 0.5f) << fill.ToString();
    EXPECT_LT(track.r, 0.5f) << "the empty half: " << track.ToString();
    EXPECT_GT(icon.r, icon.g + 0.4f) << "the error icon: " << icon.ToString();
    EXPECT_LT(banner.r + banner.g + banner.b, 0.8f) << "the banner: " << banner.ToString();
    EXPECT_GT(back.b, back.g) << "the overlay's purple: " << back.ToString();

    // The empty cancel caption removes the second button, which is why the confirm button is
    // looked for in the middle.
    PopupMes::Show("Quit", "Do you really want to quit?", "No", nullptr, "", nullptr, nullptr, true);
    for (int i = 0; i < 40; ++i) Engine::Frame();
    auto box = CaptureFrame("screens_box.png");
    ASSERT_TRUE(box);
    Color header = px(box, 130, 1300), paper = px(box, 540, 700), confirm = px(box, 400, 560);
    EXPECT_GT(header.r, 0.7f) << "the pink header: " << header.ToString();
    EXPECT_GT(paper.r + paper.g + paper.b, 2.7f) << "the panel: " << paper.ToString();
    EXPECT_GT(confirm.g, confirm.r + 0.3f) << "the lone confirm button in the middle: " << confirm.ToString();
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    // The static result values are set back before leaving, as they outlive this engine and would
    // carry over into later tests of the same process.
    GameStatisticsManager::cashEarn = 0;
    UIGameOver::ShowInterstitial = &AdsManager::ShowInterstitial;
    Engine::Shutdown();
}

// The win panel, the revive offer and the lose panel of the result screen, at the phone's half size.
TEST(ScreensPixel, ResultScreenWinReviveAndLoseAreDrawn) {
    if (!StartOffscreen(540, 960)) GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
    testing_support::LogCapture log;
    GameObject* ui = GameObject::Create("UIRoot");
    ui->AddComponent<UIManager>();
    ui->AddComponent<LocalizedManager>();  // the labels read the English table
    BuildUIScreens(ui);
    BuildResultScreen(ui);
    Engine::Frame();
    // Turns seconds into frames at 60 a second, so run(0.5f) steps 30 frames.
    auto run = [](float seconds) {
        for (int i = 0; i < (int)(seconds * 60); ++i) Engine::Frame();
    };
    // This capture is 540 x 960, so canvas units are halved here: (125, 1150) reads pixel (62,
    // 575).
    auto px = [](const std::shared_ptr<Texture2D>& img, float x, float y) {  // canvas units from the bottom left
        return img->GetPixel((int)(x / 2), (int)(y / 2));
    };
    auto white = [](Color c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f; };

    // Answers at once in place of an ad, so the result screen can go on within the same call.
    UIGameOver::ShowInterstitial = [](std::function<void(AdEvent)> cb, const std::string&, const std::string&) {
        cb(AdEvent::NotTimeToShow);  // no ad facade here
    };
    // Set before Show so that the win panel has an amount to write; the coins sample below looks
    // for its gold digits.
    GameStatisticsManager::cashEarn = 500;
    UIGameOver::Show(GameState::Complete, {});
    run(1.0f);
    auto win = CaptureFrame("result_win.png");
    ASSERT_TRUE(win);
    Color ribbon = px(win, 125, 1150), badge = px(win, 680, 1430), star = px(win, 540, 1430), x5 = px(win, 370, 580),
          coins = px(win, 640, 810), dim = px(win, 540, 60);
    EXPECT_GT(ribbon.g, ribbon.r + 0.3f) << "the mint VICTORY ribbon: " << ribbon.ToString();
    EXPECT_GT(badge.r, 0.9f) << "the gold badge: " << badge.ToString();
    EXPECT_LT(badge.b, 0.4f) << badge.ToString();
    EXPECT_TRUE(white(star)) << "its white star: " << star.ToString();
    EXPECT_GT(x5.r, x5.g + 0.4f) << "the pink x5 video button: " << x5.ToString();
    EXPECT_GT(coins.r, coins.b + 0.4f) << "the gold +500 over the dark card: " << coins.ToString();
    EXPECT_LT(dim.r + dim.g + dim.b, 0.8f) << "the dark backdrop: " << dim.ToString();

    // Half a second lets the win panel leave, so the next capture holds the revive offer alone.
    UIGameOver::Hide();
    run(0.5f);
    // The second argument picks the panel: with an empty value a GameOver offers the revive, while
    // the std::any(true) passed further down leads to the lose panel.
    UIGameOver::Show(GameState::GameOver, {});
    // Long enough for the ring to lose its one o'clock part and short enough to leave its lower
    // left part filled, which are the two points sampled.
    run(1.5f);
    auto revive = CaptureFrame("result_revive.png");
    ASSERT_TRUE(revive);
    // The ring empties counter-clockwise from the top: its one o'clock part is used first.
    Color filled = px(revive, 291, 1110), empty = px(revive, 664, 1326), video = px(revive, 840, 530);
    EXPECT_GT(filled.r, 0.8f) << "the ring's part left: " << filled.ToString();
    EXPECT_LT(empty.r, 0.5f) << "the ring's part used: " << empty.ToString();
    EXPECT_GT(video.r, video.g + 0.4f) << "the pink revive-by-video button: " << video.ToString();

    UIGameOver::instance()->NoRebornClick();  // no game state: the offer stays
    UIGameOver::Hide();
    run(0.5f);
    UIGameOver::Show(GameState::GameOver, std::any(true));
    // The retry and home buttons come in after a delay, so this wait is much longer than the ones
    // before.
    run(4.0f);
    auto lose = CaptureFrame("result_lose.png");
    ASSERT_TRUE(lose);
    Color red = px(lose, 125, 1150), cross = px(lose, 680, 1430), next = px(lose, 840, 790), retry = px(lose, 240, 560),
          home = px(lose, 70, 1800);
    EXPECT_GT(red.r, red.g + 0.4f) << "the red ELIMINATED ribbon: " << red.ToString();
    EXPECT_GT(cross.r, cross.g + 0.4f) << "the red badge: " << cross.ToString();
    EXPECT_GT(next.r, next.g + 0.4f) << "the pink next-by-video button: " << next.ToString();
    EXPECT_GT(retry.g, retry.r + 0.3f) << "the mint retry button, after its delay: " << retry.ToString();
    EXPECT_GT(home.r, 0.9f) << "the home button's bright pink, after its delay: " << home.ToString();
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    GameStatisticsManager::cashEarn = 0;
    // Puts the real ad call back, since the stub sits in a static that the next test would
    // otherwise use.
    UIGameOver::ShowInterstitial = &AdsManager::ShowInterstitial;
    Engine::Shutdown();
}

namespace {

// Canvas units (1080 x 1920, origin bottom-left) to the pixels of a 270 x 480 capture.
Color Px(const std::shared_ptr<Texture2D>& img, float x, float y) { return img->GetPixel((int)(x / 4), (int)(y / 4)); }

// Dark pixels along a row of the capture between two x (canvas units): the strokes of a dark text.
int DarkAlong(const std::shared_ptr<Texture2D>& img, float y, float x0, float x1) {
    int n = 0;
    // A step of 4 canvas units is one pixel of the capture, so no pixel on the row is read twice.
    // The range 290 to 790 gives 125 samples.
    for (float x = x0; x < x1; x += 4) {
        Color c = Px(img, x, y);
        // The comparison adds 1 or 0. A pixel is dark when its three channels sum to less than 1.2
        // of a possible 3.
        n += c.r + c.g + c.b < 1.2f;
    }
    return n;
}

}  // namespace

TEST(ScreensPixel, MenuCardsAreDrawn) {
    if (!StartOffscreen(270, 480)) GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
    // Each test that loads data uses a folder name of its own, so their saved records do not mix.
    std::string dir = ::testing::TempDir() + "elimination-menu-pixels";
    std::filesystem::create_directories(dir);
    // The platform gets its data folder before the shipped data is loaded, because loading works
    // with the player's record.
    Platform::Init(dir);
    GameObject* ui = GameObject::Create("UIRoot");
    ui->AddComponent<UIManager>();
    ui->AddComponent<LocalizedManager>();  // the labels read the English table
    testing_support::LoadShippedData();    // a new record: its warning is not the menu's
    testing_support::LogCapture log;
    BuildMenuScreen(ui);
    Engine::Frame();
    UIMainScreen::Show();
    for (int i = 0; i < 60; ++i) Engine::Frame();
    auto shot = CaptureFrame("screens_menu.png");
    ASSERT_TRUE(shot);

    // The first card in the middle, unlocked; the next one peeks in on the right, locked.
    Color sheet = Px(shot, 40, 940), paper = Px(shot, 292, 200), play = Px(shot, 380, 123), locked = Px(shot, 990, 123),
          sky = Px(shot, 400, 700), ground = Px(shot, 400, 420);
    EXPECT_LT(sheet.r + sheet.g + sheet.b, 0.6f) << "the dark sheet: " << sheet.ToString();
    EXPECT_GT(paper.r + paper.g + paper.b, 2.7f) << "the white card: " << paper.ToString();
    EXPECT_GT(play.g, play.r + 0.3f) << "the green play pill: " << play.ToString();
    // Grey means that the channels lie close together, whatever the brightness: (0.5, 0.6, 0.5)
    // gives 0.1 + 0.1 = 0.2 and passes, while the green of the play pill would not.
    EXPECT_LT(std::fabs(locked.r - locked.g) + std::fabs(locked.g - locked.b), 0.25f) << "the grey locked pill";
    EXPECT_GT(sky.r, sky.b + 0.2f) << "the warm picture of the first game: " << sky.ToString();
    // Compares two points of the same picture, so a card filled with one flat colour fails even if
    // that colour is warm.
    EXPECT_GT(std::fabs(sky.g - ground.g) + std::fabs(sky.b - ground.b), 0.1f) << "the picture is not flat";
    EXPECT_GT(DarkAlong(shot, 313, 290, 790), 15) << "the card's name is written";
    int titleWhite = 0;
    // The row gives 120 samples; more than 10 nearly white ones count as writing, without
    // depending on the exact shape of the letters.
    for (float x = 300; x < 780; x += 4) {
        Color c = Px(shot, x, 918);
        titleWhite += c.r + c.g + c.b > 2.7f;
    }
    EXPECT_GT(titleWhite, 10) << "MINI GAMES is written";
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    // The order matters: loaded data goes first, then the engine, then the platform, and the
    // folder is deleted last, when nothing uses it any more.
    DataManager::ResetStaticsForTests();
    Content::Reset();
    Engine::Shutdown();
    Platform::Shutdown();
    std::filesystem::remove_all(dir);
}

// The daily reward over the menu (day one waiting) and the star reward with three stars in.
TEST(ScreensPixel, DailyRewardAndStarRewardAreDrawn) {
    if (!StartOffscreen(270, 480)) GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
    std::string dir = ::testing::TempDir() + "elimination-meta-pixels";
    std::filesystem::create_directories(dir);
    Platform::Init(dir);
    // Clears preferences that an earlier run may have left, so that the daily reward stands at day
    // one.
    Preferences::DeleteAll();
    GameObject* ui = GameObject::Create("UIRoot");
    ui->AddComponent<UIManager>();
    ui->AddComponent<LocalizedManager>();  // the labels read the English table
    testing_support::LoadShippedData();
    testing_support::LogCapture log;
    GameObject* menu = BuildMenuScreen(ui);
    BuildUIScreens(ui);
    // Takes both the UI root and the menu, so the menu has to be built before this call.
    BuildMetaPopups(ui, menu);
    Engine::Frame();
    UIMainScreen::Show();
    for (int i = 0; i < 40; ++i) Engine::Frame();
    PopupDailyLogin::instance()->Show();
    for (int i = 0; i < 120; ++i) Engine::Frame();
    auto daily = CaptureFrame("meta_daily.png");
    ASSERT_TRUE(daily);
    // The pink header, the gold coin of day one and the green doubled claim.
    Color header = Px(daily, 540, 1560), coin = Px(daily, 240, 1280), x2 = Px(daily, 700, 500);
    EXPECT_GT(header.r, header.g + 0.4f) << "the pink header: " << header.ToString();
    EXPECT_GT(coin.r, coin.b + 0.4f) << "day one's gold coin: " << coin.ToString();
    EXPECT_GT(x2.g, x2.r + 0.3f) << "the green doubled claim: " << x2.ToString();

    PopupDailyLogin::instance()->Hide();
    // Gives the daily popup half a second to leave before the star reward opens in the same place.
    for (int i = 0; i < 30; ++i) Engine::Frame();
    UIReward* stars = GameObject::FindObjectOfType<UIReward>(true);
    ASSERT_NE(stars, nullptr);
    stars->Show(3, [] {});
    // Two and a half seconds, so that all three stars have come in and the bar has moved when the
    // frame is taken.
    for (int i = 0; i < 150; ++i) Engine::Frame();
    auto shot = CaptureFrame("meta_stars.png");
    ASSERT_TRUE(shot);
    Color band = Px(shot, 540, 1480), fill = Px(shot, 250, 810), star = Px(shot, 540, 1300);
    EXPECT_GT(band.b, band.r + 0.3f) << "the blue header: " << band.ToString();
    // Sampled near the left end of the bar, because three stars fill only a little of it.
    EXPECT_GT(fill.r, fill.b + 0.4f) << "the gold bar filled a little: " << fill.ToString();
    EXPECT_GT(star.r, star.b + 0.4f) << "the middle star: " << star.ToString();
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    DataManager::ResetStaticsForTests();
    Content::Reset();
    Engine::Shutdown();
    Platform::Shutdown();
    std::filesystem::remove_all(dir);
}

// The x5 reward after a win: the coins burst from the x5 button over the screens, the counter counts up while the
// result screen leaves for the next game's loading screen, and the coins land on the counter's coin.
TEST(ScreensPixel, X5CoinsFlyFromTheButtonToTheCounter) {
    if (!StartOffscreen(540, 960)) GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
    std::string dir = ::testing::TempDir() + "elimination-coin-pixels";
    std::filesystem::create_directories(dir);
    Platform::Init(dir);
    GameObject* ui = GameObject::Create("UIRoot");
    ui->AddComponent<UIManager>();
    ui->AddComponent<LocalizedManager>();  // the labels read the English table
    testing_support::LoadShippedData();
    testing_support::LogCapture log;
    // Unlike the earlier result screen test, this one has a state manager, which the Complete call
    // below needs.
    GameObject::Create("States")->AddComponent<GameStateManager>();
    BuildUIScreens(ui);
    BuildResultScreen(ui);
    CoinManager* coins = BuildCoinCounter(ui, nullptr);
    Engine::Frame();
    // The starting point for the sums below: 1000 + 5 * 500 = 3500.
    DataManager::UserData()->SetTotalCoin(1000);
    UIGameOver::ShowInterstitial = [](std::function<void(AdEvent)> cb, const std::string&, const std::string&) {
        cb(AdEvent::NotTimeToShow);
    };
    // Reports a watched video at once, so the click on the x5 button leads straight to the reward.
    UIGameOver::ShowVideoReward = [](std::function<void(AdEvent)> cb, const std::string&, const std::string&) {
        cb(AdEvent::Success);
    };
    auto run = [](float seconds) {
        for (int i = 0; i < (int)(seconds * 60); ++i) Engine::Frame();
    };
    auto px = [](const std::shared_ptr<Texture2D>& img, Vector2 p) {
        return img->GetPixel((int)(p.x / 2), (int)(p.y / 2));
    };
    // Blue has to be low as well, so white or pink pixels do not pass as coins.
    auto gold = [](Color c) { return c.r > 0.8f && c.g > 0.45f && c.b < 0.35f; };
    // A borrowed pointer: the coin counter keeps ownership, so it must not be used after the
    // engine is shut down.
    ParticleSystem* flight = coins->particle->particle.get();
    ASSERT_NE(flight, nullptr);
    Text* counter = coins->number->uiText;

    GameStateManager::Complete();
    GameStatisticsManager::cashEarn = 500;
    UIGameOver::Show(GameState::Complete, {});
    run(1.0f);
    // Taken before the click, because the result screen leaves afterwards and its button may move
    // with it. Applying the transform to (0, 0) gives the button's own origin in canvas units.
    const Vector2 button = GetRect(UIGameOver::instance()->x5Button)->LocalToCanvas().Apply({0, 0});
    UIGameOver::instance()->x5Button->onClick.Invoke();
    UILoadGame::Init(true);  // the next game's loading screen, as the flow shows it
    run(0.5f);
    auto burst = CaptureFrame("coins_burst.png");
    ASSERT_TRUE(burst);
    // Makes sure the loop below has coins to look at; with none in the air, both counts would
    // agree at 0.
    ASSERT_GE(flight->particleCount(), 3) << "coins in the air";
    int drawn = 0, nearButton = 0;
    for (const Particle& p : flight->particles()) {
        // Particle positions are used as canvas units and halved by px, so a gold pixel at that
        // spot means the coin is drawn above the loading screen.
        drawn += gold(px(burst, {p.position.x, p.position.y}));
        // The radius is wide because the coins have already been flying for half a second.
        nearButton += Vector2::Distance({p.position.x, p.position.y}, button) < 700;
    }
    // One coin may miss: with 8 in the air, 7 gold centres are enough.
    EXPECT_GE(drawn, flight->particleCount() - 1) << "the coins are drawn over the loading screen";
    EXPECT_EQ(nearButton, flight->particleCount()) << "they burst from the x5 button";
    // Half a second after the click the number must lie strictly between the old and the new
    // total, which shows that it counts up and does not jump.
    const int shown = std::stoi(counter->text());
    EXPECT_GT(shown, 1000) << "the counter counts up";
    EXPECT_LT(shown, 3500);

    run(0.7f);
    auto landing = CaptureFrame("coins_landing.png");
    ASSERT_TRUE(landing);
    const Vector2 target = GetRect(coins->defaultTarget)->LocalToCanvas().Apply({0, 0});
    int close = 0;
    for (const Particle& p : flight->particles())
        close += Vector2::Distance({p.position.x, p.position.y}, target) < 300;
    EXPECT_GE(close, 1) << "coins come down on the counter's coin";
    // The counter has reached the full sum at 1.2 s, while coins are still coming down.
    EXPECT_EQ(counter->text(), "3500");
    EXPECT_TRUE(gold(px(landing, target))) << "the counter's coin shows over the loading screen";

    run(1.5f);
    EXPECT_EQ(flight->particleCount(), 0) << "every coin has landed";
    // Checks the stored total as well, since the counter's text could be right without the coins
    // having been saved.
    EXPECT_EQ(DataManager::UserData()->totalCoin(), 3500);
    // Reports each captured line as a failure of its own, so the whole log is seen and not just
    // its first line.
    for (const std::string& line : log.lines) ADD_FAILURE() << line;
    UIGameOver::ShowInterstitial = &AdsManager::ShowInterstitial;
    UIGameOver::ShowVideoReward = &AdsManager::ShowVideoReward;
    GameStatisticsManager::cashEarn = 0;
    DataManager::ResetStaticsForTests();
    Content::Reset();
    Engine::Shutdown();
    Platform::Shutdown();
    std::filesystem::remove_all(dir);
}

// The in-game back button while a round plays, and the menu after a quit: no back button left over it.
TEST(ScreensPixel, TheMenuAfterAQuitShowsNoBackButton) {
    if (!StartOffscreen(270, 480)) GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
    std::string dir = ::testing::TempDir() + "elimination-quit-pixels";
    std::filesystem::create_directories(dir);
    Platform::Init(dir);
    GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
    GameObject* ui = GameObject::Create("UIRoot");
    ui->AddComponent<UIManager>();
    ui->AddComponent<LocalizedManager>();  // the labels read the English table
    testing_support::LoadShippedData();
    BuildMenuScreen(ui);
    BuildUIScreens(ui);
    Engine::Frame();
    // Playing is what brings up the in-game back button; the 20 frames give it time to be drawn.
    GameStateManager::Play();
    for (int i = 0; i < 20; ++i) Engine::Frame();
    auto play = CaptureFrame("quit_play.png");
    // Idle followed by the menu's Show is the quit being tested; the back button has to go with
    // the round.
    GameStateManager::Idle();
    UIMainScreen::Show();
    for (int i = 0; i < 60; ++i) Engine::Frame();
    auto menu = CaptureFrame("quit_menu.png");
    // Both captures are checked before Px dereferences either of them.
    ASSERT_TRUE(play && menu);
    // The limits on green and blue keep white, which has a high green, and pure red, which has a
    // low blue, from passing as the button.
    auto pink = [](Color c) { return c.r > 0.85f && c.g < 0.7f && c.b > 0.3f && c.b < 0.85f; };
    // The button's pink disc under the top-left corner (canvas units from the bottom left).
    EXPECT_TRUE(pink(Px(play, 70, 1790))) << "the back button in play: " << Px(play, 70, 1790).ToString();
    // Reads the same point as the check in play. That first check proves the point lies on the
    // button, without which a wrong position would pass here unnoticed.
    EXPECT_FALSE(pink(Px(menu, 70, 1790))) << "none on the menu: " << Px(menu, 70, 1790).ToString();
    DataManager::ResetStaticsForTests();
    Content::Reset();
    Engine::Shutdown();
    Platform::Shutdown();
    std::filesystem::remove_all(dir);
}
