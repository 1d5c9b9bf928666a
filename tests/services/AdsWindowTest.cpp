// Ads in a real window (SDL's offscreen driver), with the default service settings: a rewarded video asked for
// by a buff button of a running round (the stand-in's overlay over the round, the round and its music stopped
// while it plays, the buff started by the reward), and the bottom banner under the menu, which rises above it.
// Skipped only without an OpenGL 3.3 context.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "core/DataManager.h"
#include "core/DebugMode.h"
#include "core/GameStateManager.h"
#include "core/UserData.h"
#include "engine/EngineModules.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Texture.h"
#include "engine/ui/Widgets.h"
#include "foundation/EventDispatcher.h"
#include "foundation/MainThreadDispatcher.h"
#include "gameplay/audio/MusicManager.h"
#include "gameplay/round/TimeCoundownBase.h"
#include "scenes/content/Content.h"
#include "scenes/kit/RoundHud.h"
#include "scenes/screens/MenuScreen.h"
#include "scenes/screens/UIScreens.h"
#include "sdk/AdOverlay.h"
#include "sdk/Services.h"
#include "services/AdsBase.h"
#include "services/AdsManager.h"
#include "services/AdsScene.h"
#include "services/FirebaseHelper.h"
#include "services/IronHelper.h"
#include "services/MaxHelper.h"
#include "support/EngineFixture.h"
#include "ui/UIButtonBuff.h"
#include "ui/UIMainScreen.h"
#include "ui/UIManager.h"

using namespace engine;

namespace {

float Luma(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

class AdsWindow : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = (std::filesystem::temp_directory_path() / "elimination-ads-window-XXXXXX").string();
        ASSERT_NE(::mkdtemp(dir_.data()), nullptr);
        Platform::Init(dir_);
        Preferences::DeleteAll();
        DataManager::ResetStaticsForTests();
        DebugMode::ResetStaticsForTests();
        FirebaseHelper::ResetForTests();
        testing_support::ResetAdStatics();
        Content::Reset();

        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Log::SetLevel(LogLevel::Warning);
        EngineConfig config;
        config.manualFrameTime = 0.1f;  // the video's 15 s in few frames
        Engine::Init(config);
        WindowSettings::width = W;
        WindowSettings::height = H;
        Log::SetConsole(false);
        InstallEngineModules(false);
        Log::SetConsole(true);
        WindowSettings::width = 540;
        WindowSettings::height = 960;
    }
    void TearDown() override {
        Time::timeScale = 1;
        Engine::Shutdown();
        Platform::Shutdown();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::shared_ptr<Texture2D> Shot(const std::string& name) {
        const std::string path = dir_ + "/" + name;
        ScreenCapture::CaptureScreenshot(path);
        Engine::Frame();
        return Texture2D::LoadFromFile(path);
    }
    void Seconds(float s) {
        const float end = Time::unscaledTime + s - 1e-4f;
        while (Time::unscaledTime < end) Engine::Frame();
    }
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        const float end = Time::unscaledTime + seconds;
        while (!done() && Time::unscaledTime < end) Engine::Frame();
        return done();
    }
    static constexpr int W = 180, H = 320;
    std::string dir_;
};

TEST_F(AdsWindow, BuffVideoShowsTheOverlayPausesTheRoundAndGrantsTheBuff) {
    if (!RenderPipeline::hasDevice()) GTEST_SKIP() << "no OpenGL 3.3 context here (SDL offscreen/EGL unavailable)";
    testing_support::LogCapture log;
    sdk::Services::Start();                                      // the default settings, in this test's data folder
    sdk::Services::SetPresenter(sdk::MakeAdOverlayPresenter());  // what a window run on the real clock gets

    Camera* cam = GameObject::Create("Camera")->AddComponent<Camera>();
    cam->backgroundColor = Color(0.35f, 0.75f, 0.45f, 1);  // the round's green field
    GameObject* ui = GameObject::Create("UIRoot");
    ui->AddComponent<UIManager>();
    BuildUIScreens(ui);

    testing_support::AdsScene scene = testing_support::BuildAdsScene();
    DataManager* data = scene.data;
    AudioSource* music = scene.music;
    TimeCoundownBase* clock = nullptr;
    {
        GameObject* go = GameObject::Create("Clock");
        ConstructionScope scope(go);
        clock = go->AddComponent<TimeCoundownBase>();
        clock->totalTime = 120;
    }
    RoundHud hud = BuildRoundHud(RoundHudKind::Clock, {EventID::OnUITimeBuff});
    ASSERT_EQ(hud.buffs.size(), 1u);

    // The start-up's order: the record, the analytics, then the ads on the configured network.
    Engine::Frame();
    ASSERT_TRUE(DataManager::UserData() && DataManager::GameConfig());
    DataManager::SetCurrentScene(DataManager::ScenesAsset()->list.front());
    FirebaseHelper::defaultRemoteConfig = DataManager::GameConfig()->RemoteDefaults();
    auto check = data->StartCoroutine(FirebaseHelper::DoCheckStatus(true, 2.5f));
    ASSERT_TRUE(RunUntil([&] { return !check.IsRunning(); }, 12));
    AdsManager::SetDefaultNetwork(DataManager::GameConfig()->adNetWork);
    AdsManager::Init();
    ASSERT_TRUE(RunUntil([] { return IronHelper::RewardIsReady || MaxHelper::RewardIsReady; }, 10));

    std::vector<int> granted;
    EventDispatcherExtension::RegisterListener(
        EventID::OnUITimeBuff, [&](const std::any& id) { granted.push_back((int)std::any_cast<EventID>(id)); });
    music->Play();
    GameStateManager::Play(false);
    Seconds(2);
    ASSERT_GT(clock->elapsed, 1.5f);
    auto before = Shot("ads_round.png");
    ASSERT_TRUE(before);
    const Color field = before->GetPixel(W / 2, H / 2);
    EXPECT_GT(field.g, 0.6f) << "the round: " << field.ToString();

    hud.buffs[0]->btn->Press();
    Seconds(5);
    ASSERT_NE(sdk::AdOverlay::Current(), nullptr) << "the stand-in's overlay is up";
    EXPECT_FALSE(sdk::AdOverlay::Current()->RewardGranted());
    const float frozenAt = clock->elapsed;
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_FALSE(music->isPlaying());
    auto during = Shot("ads_overlay.png");
    ASSERT_TRUE(during);
    EXPECT_LT(Luma(during->GetPixel(W / 2, H / 2)), 0.2f) << "the backdrop covers the round";
    EXPECT_LT(Luma(during->GetPixel(W / 10, H / 8)), 0.2f);
    float brightest = 0;  // the countdown's text near the middle
    for (int y = H / 4; y < H * 3 / 4; ++y)
        for (int x = W / 10; x < W * 9 / 10; ++x) brightest = std::max(brightest, Luma(during->GetPixel(x, y)));
    EXPECT_GT(brightest, 0.7f);
    Seconds(5);
    EXPECT_FLOAT_EQ(clock->elapsed, frozenAt) << "the round waits for the video";
    EXPECT_TRUE(granted.empty());

    ASSERT_TRUE(RunUntil([] { return sdk::AdOverlay::Current() == nullptr; }, 10));
    Seconds(1);
    EXPECT_EQ(granted, std::vector<int>{(int)EventID::OnUITimeBuff}) << "the reward starts the buff, once";
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_GT(clock->elapsed, frozenAt);
    auto after = Shot("ads_after.png");
    ASSERT_TRUE(after);
    EXPECT_GT(after->GetPixel(W / 2, H / 2).g, 0.6f) << "the round is back";
    EXPECT_EQ(AdsManager::TotalSuccess(), 1);
    EXPECT_EQ(DataManager::UserData()->TotalAdRewarded(), 1);
}

// The banner of the default network is drawn along the bottom as a plain strip with the network's name and its
// "Ad" mark; the menu carries a banner area, so its sheet and play buttons sit above the strip. An ad-free user
// has neither the banner nor the raised menu.
TEST_F(AdsWindow, TheBannerIsDrawnAlongTheBottomAndTheMenuRisesAboveIt) {
    if (!RenderPipeline::hasDevice()) GTEST_SKIP() << "no OpenGL 3.3 context here (SDL offscreen/EGL unavailable)";
    sdk::Services::Start();
    sdk::Services::SetPresenter(sdk::MakeAdOverlayPresenter());
    GameObject::Create("Camera")->AddComponent<Camera>()->backgroundColor = Color(0.55f, 0.8f, 1, 1);
    GameObject* ui = GameObject::Create("UIRoot");
    ui->AddComponent<UIManager>();
    GameObject* menuCanvas = BuildMenuScreen(ui);
    testing_support::AdsScene scene = testing_support::BuildAdsScene();
    AdsManager::instance()->parentTransform = GetRect(menuCanvas);
    AdsManager::instance()->bannerHeight = sdk::AdBanner::Height;

    Engine::Frame();
    ASSERT_TRUE(DataManager::UserData() && DataManager::GameConfig());
    DataManager::SetCurrentScene(DataManager::ScenesAsset()->list.front());
    testing_support::LogCapture log;  // from here on
    FirebaseHelper::defaultRemoteConfig = DataManager::GameConfig()->RemoteDefaults();
    auto check = scene.data->StartCoroutine(FirebaseHelper::DoCheckStatus(true, 2.5f));
    ASSERT_TRUE(RunUntil([&] { return !check.IsRunning(); }, 12));
    AdsManager::SetDefaultNetwork(DataManager::GameConfig()->adNetWork);
    AdsManager::Init();
    ASSERT_TRUE(RunUntil([] { return sdk::AdBanner::Of("network_b") || sdk::AdBanner::Of("network_a"); }, 10));
    UIMainScreen::Show();
    ASSERT_TRUE(RunUntil([] { return UIMainScreen::Status() == UIAnimStatus::IsShow; }, 3));
    Seconds(0.5f);

    // Canvas units (1080 x 1920 from the bottom left) to the pixels of the capture.
    auto px = [](const std::shared_ptr<Texture2D>& img, float x, float y) {
        return img->GetPixel((int)(x * W / 1080), (int)(y * H / 1920));
    };
    auto shot = Shot("ads_banner_menu.png");
    ASSERT_TRUE(shot);
    const Color strip = px(shot, 900, 40), mark = px(shot, 45, 60), name = px(shot, 540, 75);
    EXPECT_GT(Luma(strip), 0.85f) << "the pale strip: " << strip.ToString();
    EXPECT_GT(mark.r, 0.85f) << "the yellow Ad mark: " << mark.ToString();
    EXPECT_LT(mark.b, 0.45f) << mark.ToString();
    float darkest = 1;  // the network's name written across the middle of the strip
    for (float x = 380; x < 700; x += 6) darkest = std::min(darkest, Luma(px(shot, x, 75)));
    EXPECT_LT(darkest, 0.6f) << "the name on the strip: " << name.ToString();
    const Color play = px(shot, 380, 123 + sdk::AdBanner::Height);
    EXPECT_GT(play.g, play.r + 0.3f) << "the green play pill, raised above the banner: " << play.ToString();
    EXPECT_LT(Luma(px(shot, 40, 240)), 0.3f) << "the dark sheet starts right above the strip";

    // Ad-free: the banner goes and the menu comes back down to the edge.
    DataManager::UserData()->SetIsRemovedAds(true);
    Seconds(0.5f);
    EXPECT_EQ(sdk::AdBanner::Of("network_b"), nullptr);
    EXPECT_EQ(sdk::AdBanner::Of("network_a"), nullptr);
    auto free = Shot("ads_free_menu.png");
    ASSERT_TRUE(free);
    EXPECT_LT(Luma(px(free, 900, 40)), 0.3f) << "the sheet reaches the bottom";
    const Color low = px(free, 380, 123);
    EXPECT_GT(low.g, low.r + 0.3f) << "the play pill in its own place: " << low.ToString();
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

}  // namespace
