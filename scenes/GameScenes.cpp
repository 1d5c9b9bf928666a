/*
 * Builds the splash and main scenes in code and registers the game's scenes with their build
 * indices. The main scene creates the managers and services at once, then queues the screens as
 * later steps that pass objects along through a shared Parts record. The last step calls back with
 * the finished screens, and only then does BuildMain create the start-up flow. The queued steps
 * rely on running in the order they were added.
 */
#include "scenes/GameScenes.h"

#include <memory>

#include "core/DataManager.h"
#include "core/DebugMode.h"
#include "core/GameCoreManager.h"
#include "core/GameStateManager.h"
#include "core/GameStatisticsManager.h"
#include "core/GameUIManager.h"
#include "core/SceneHelper.h"
#include "core/SplashScene.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Resources.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "foundation/MainThreadDispatcher.h"
#include "foundation/QualityManager.h"
#include "foundation/UIToggle.h"
#include "gameplay/audio/MusicManager.h"
#include "gameplay/audio/SoundManager.h"
#include "scenes/content/Content.h"
#include "scenes/content/Notifications.h"
#include "scenes/meta/LobbyScene.h"
#include "scenes/meta/UpgradeRoomScene.h"
#include "scenes/rounds/BombScene.h"
#include "scenes/rounds/DalgonaScene.h"
#include "scenes/rounds/GlassBridgeScene.h"
#include "scenes/rounds/KeepAliveScene.h"
#include "scenes/rounds/KillAllScene.h"
#include "scenes/rounds/MarblesScene.h"
#include "scenes/rounds/RedLightScene.h"
#include "scenes/rounds/RightChoiceScene.h"
#include "scenes/rounds/SniperScene.h"
#include "scenes/rounds/TestArena.h"
#include "scenes/rounds/TugOfWarScene.h"
#include "scenes/screens/CharacterShop.h"
#include "scenes/screens/CoinCounter.h"
#include "scenes/screens/DebugPanel.h"
#include "scenes/screens/MenuScreen.h"
#include "scenes/screens/MetaPopups.h"
#include "scenes/screens/ResultScreen.h"
#include "scenes/screens/SettingsPanel.h"
#include "scenes/screens/SplashScreen.h"
#include "scenes/screens/UIScreens.h"
#include "services/AdsManager.h"
#include "services/AdsOpenManager.h"
#include "services/AppsflyerHelper.h"
#include "services/FirebaseHelper.h"
#include "services/GameAnalyticsHelper.h"
#include "services/IronHelper.h"
#include "services/MaxHelper.h"
#include "services/NotifiManager.h"
#include "ui/LocalizedManager.h"
#include "ui/UIGameOver.h"
#include "ui/UIMainScreen.h"
#include "ui/UIManager.h"

using namespace engine;

namespace {

void BuildSplash(Scene) { GameObject::Create("Splash")->AddComponent<SplashScene>(); }

// The main scene: every manager, the UI root and the services, and the start-up flow; it stays loaded for the
// whole run.
void BuildMain(Scene) {
    // The flow is created inside the callback because the screens it points to do not exist until
    // the last queued step.
    BuildMainServices([](const MainScene& main) {
        auto* flow = GameObject::Create("GameUIManager")->AddComponent<GameUIManager>();
        flow->splashScreen = main.splashScreen;
        flow->upgradeScreen = main.upgradeScreen;
        flow->mainScreen = main.menuCanvas->GetComponentInChildren<UIMainScreen>(true);
        flow->gameOverScreen = main.resultCanvas->GetComponentInChildren<UIGameOver>(true);
    });
}

}  // namespace

// Returns before the screens are built; done runs at the end of the last queued step and may be
// empty. Code that needs the screens belongs in done, not after the call.
void BuildMainServices(std::function<void(const MainScene&)> done) {
    // What the later steps build on; they run on later frames, so they hold handles, not pointers.
    struct Parts {
        Ref<QualityManager> quality;
        Ref<GameObject> ui, menu, result;
        Ref<UIToggle> soundToggle, musicToggle;
    };
    // The queued lambdas share ownership, so the record outlives this function and goes away with
    // the last of them.
    auto parts = std::make_shared<Parts>();

    GameObject* managers = GameObject::Create("Managers");
    managers->AddComponent<MainThreadDispatcher>();
    managers->AddComponent<GameStateManager>();
    auto* data = managers->AddComponent<DataManager>();
    // The three assets are handed over by address, so the objects behind Content must live as long
    // as the manager uses them.
    data->configAsset = &Content::Config();
    data->charactersAsset = &Content::Characters();
    data->scenesAsset = &Content::Scenes();
    managers->AddComponent<GameStatisticsManager>();
    managers->AddComponent<GameCoreManager>();
    managers->AddComponent<SceneHelper>();
    managers->AddComponent<LoadGameContent>();
    parts->quality = managers->AddComponent<QualityManager>();
    managers->AddComponent<LocalizedManager>();

    GameObject* services = GameObject::Create("Services");
    services->AddComponent<FirebaseHelper>();
    auto* ads = services->AddComponent<AdsManager>();
    // Both networks are listed so either can stand in when the configured one has nothing ready.
    ads->adsNetWork = {AdMobile::IRON, AdMobile::MAX};
    // The standard 50 dp banner on a 360 dp-wide phone, in units of the 1080-wide canvas.
    ads->bannerHeight = 150;
    services->AddComponent<IronHelper>();
    services->AddComponent<MaxHelper>();
    services->AddComponent<AdsOpenManager>();
    auto* notifications = services->AddComponent<NotifiManager>();
    notifications->notiItems = NotificationTemplates();
    notifications->IsAutoCreate = true;
    services->AddComponent<AppsflyerHelper>();
    // The second analytics service's object: this build reports through FirebaseHelper alone.
    GameObject* secondAnalytics = GameObject::Create("GameAnalytics");
    services->AddComponent<GameAnalyticsHelper>()->gameAnalytics = secondAnalytics;

    GameObject* ui = GameObject::Create("UIRoot");
    parts->ui = ui;
    auto* uiManager = ui->AddComponent<UIManager>();
    // The manager was added before the UI root existed, so this link is filled in afterwards.
    data->uiManager = uiManager;
    BuildDebugPanel(ui->transform);
    GameObject* menu = BuildMenuScreen(ui);
    parts->menu = menu;
    // The banner's parent is the menu's rect, which is why the menu is built here and not in a
    // queued step.
    ads->parentTransform = GetRect(menu);

    // The screens are the bulk of the build: a few a frame, behind a window that keeps drawing.
    SceneManager::BuildLater([parts] {
        BuildUIScreens(parts->ui.get());
        // Kept for two later users: the character shop and the final callback.
        parts->result = BuildResultScreen(parts->ui.get());
    });
    SceneManager::BuildLater([parts] {
        BuildMetaPopups(parts->ui.get(), parts->menu.get());
        SettingsPanel settings = BuildSettingsPanel(parts->ui.get(), parts->menu.get());
        // Hands the new controls to the quality manager created in the first part; the sound and
        // music toggles wait in the record until their managers are created in the last step.
        parts->quality->graphicSlider = settings.graphicSlider;
        parts->quality->qualityStatus = settings.qualityStatus;
        parts->soundToggle = settings.soundToggle;
        parts->musicToggle = settings.musicToggle;
    });
    // Needs both the menu and the result screen, so it must stay behind the step that builds the
    // latter.
    SceneManager::BuildLater([parts] { BuildCharacterShop(parts->ui.get(), parts->menu.get(), parts->result.get()); });
    SceneManager::BuildLater([parts, done] {
        GameObject* ui = parts->ui.get();
        GameObject* splash = BuildSplashScreen(ui);
        BuildCoinCounter(ui, splash);
        GameObject* upgrade = GameObject::Create("UpgradeScreen", ui->transform);
        // Hidden from the start; the menu gets its ways into this screen in the next line.
        upgrade->SetActive(false);
        BuildUpgradeRoomWays(parts->menu.get(), upgrade);

        GameObject::Create("SoundManager")->AddComponent<SoundManager>()->soundToggle = parts->soundToggle.get();
        {
            GameObject* music = GameObject::Create("MusicManager");
            // The inner block ends this scope once the source and the player have been set up, so
            // the assignments for both belong inside it.
            ConstructionScope scope(music);
            music->AddComponent<AudioSource>()->playOnAwake = false;
            auto* player = music->AddComponent<MusicManager>();
            player->defaultClip = Resources::Load<AudioClip>("tracks/lobby");
            player->musicToggle = parts->musicToggle.get();
        }
        // The values fill MainScene by position: splash, upgrade, menu, result. Reordering its
        // fields would silently swap objects of the same type.
        if (done) done({splash, upgrade, parts->menu.get(), parts->result.get()});
    });
}

void RegisterGameScenes() {
    // The first four scenes hold the fixed indices 0 to 3, and the rounds continue from 4, so
    // another fixed scene means moving that start too.
    SceneManager::RegisterScene("0_Splash", 0, BuildSplash);
    SceneManager::RegisterScene("1_Main", 1, BuildMain);
    SceneManager::RegisterScene("2_Idle", 2, BuildLobby);
    RegisterUpgradeRoomScene(3);
    // The round scenes, one line each; the cards' order comes from the content, not from here.
    using Register = void (*)(int buildIndex);
    // The position in this table sets the build index: the first entry gets 4, TugOfWarScene 8 and
    // the eleventh 14. Inserting an entry in the middle shifts those after it.
    const Register rounds[] = {
        RedLightScene::Register,
        RightChoiceScene::Register,
        SniperScene::Register,
        DalgonaScene::Register,
        TugOfWarScene::Register,
        TestArena::Register,
        KillAllScene::Register,
        GlassBridgeScene::Register,
        BombScene::Register,
        MarblesScene::Register,
        KeepAliveScene::Register,
    };
    int index = 4;
    for (Register r : rounds) r(index++);
    // Content ids without a scene of their own get a placeholder, numbered from 15 on. This has to
    // follow the rounds, or placeholders would take their names first. The index grows only when
    // something is registered, so skipped ids leave no gaps.
    for (const std::string& id : Content::MiniGameIds())
        if (!SceneManager::HasScene(id)) SceneManager::RegisterScene(id, index++, BuildPlaceholderGame);
}
