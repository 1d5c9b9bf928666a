/*
 * Takes the game from launch to its first state and then drives screens, music, time scale and
 * scene loads as states change. LoadGameData is the start-up coroutine: it waits for the user
 * record, applies remote settings, starts ads and sound, and ends by requesting a game, requesting
 * Idle or offering an update. The state handlers react to such requests and may issue further
 * ones; Restart, for example, leads on to LoadGame. Scene loads run as coroutines that finish over
 * later frames. Payloads for LoadGame must hold a shared_ptr to SceneData.
 */
#include "core/GameUIManager.h"

#include "core/DataManager.h"
#include "core/DebugMode.h"
#include "core/SceneHelper.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Platform.h"
#include "foundation/MainThreadDispatcher.h"
#include "foundation/UIAnimation.h"
#include "gameplay/audio/MusicManager.h"
#include "gameplay/audio/SoundManager.h"
#include "services/ATTHelper.h"
#include "services/AdsManager.h"
#include "services/AdsOpenManager.h"
#include "services/NotifiManager.h"
#include "ui/PopupMes.h"
#include "ui/UIGameOver.h"
#include "ui/UILoadGame.h"
#include "ui/UIMainScreen.h"
#include "ui/UIManager.h"
#include "ui/UIToast.h"

using namespace engine;

const std::string* GameUIManager::InReviewScene() {
    GameUIManager* m = instance();
    // The pointer leads to the manager's own string, so it must not be kept beyond the manager's
    // life.
    return m ? &m->inReviewScene : nullptr;
}
UIMainScreen* GameUIManager::MainScreen() {
    GameUIManager* m = instance();
    return m ? m->mainScreen.get() : nullptr;
}
GameObject* GameUIManager::UpgradeScreen() {
    GameUIManager* m = instance();
    return m ? m->upgradeScreen.get() : nullptr;
}
UIGameOver* GameUIManager::GameOverScreen() {
    GameUIManager* m = instance();
    return m ? m->gameOverScreen.get() : nullptr;
}

GameConfig* GameUIManager::gameConfig() const { return DataManager::GameConfig(); }
UserData* GameUIManager::userData() const { return DataManager::UserData(); }

void GameUIManager::Awake() {
    GameManagerBase::Awake();
    if (splashScreen) splashScreen->SetActive(true);
    // The zero point for ElapsedSeconds, and so for the open-ad decision in LoadGameData.
    startLoadTime = DateTime::Now();
}

void GameUIManager::Start() {
    GameManagerBase::Start();
    StartCoroutine(LoadGameData());
}

// Whole seconds with the fraction dropped: 4.9 gives 4.
int GameUIManager::ElapsedSeconds() const { return (int)(DateTime::Now() - startLoadTime).TotalSeconds(); }

Routine GameUIManager::LoadGameData() {
    ATTHelper::Init();
    co_await DataManager::DoLoad();
    UIToast::ShowLoading("Loading... please wait!!", 3.0f);
    float waited = 0;
    while (!DataManager::UserData()) {
        DebugMode::Log("Load game data...");
        // Unscaled frame time is summed, so a changed time scale cannot stretch the wait. With the
        // limit of 5 and frames of 0.02 seconds, this gives up after about 250 frames.
        if (waited >= userRecordWaitLimit) {
            // Bounded: start from a fresh record rather than wait for ever.
            Log::Error("No user record after " + std::to_string((int)waited) + "s: starting with a fresh one");
            DataManager::UseFreshRecord();
            break;
        }
        waited += Time::unscaledDeltaTime;
        co_await nullptr;
    }
    ::GameConfig* config = gameConfig();
    // Stands in when there is no config asset, so the rest of the routine can use the pointer
    // unchecked. Being static, it stays valid across every co_await below. OnFetchRemote looks up
    // the asset itself and never writes to this object.
    static ::GameConfig builtIn;
    if (!config) config = &builtIn;
    FirebaseHelper::defaultRemoteConfig = config->RemoteDefaults();
    co_await FirebaseHelper::DoCheckStatus(true, 2.5f);
    Log::Info("loadGameIn: Firebase DoCheckStatus: " + std::to_string(ElapsedSeconds()) + "s");
    co_await NotifiManager::DOInit();

    ::UserData* user = userData();
    int build = UIManager::BundleVersion();
    // An install version of 0 marks a first start. Installing build 12 stores 12 as both install
    // and current version; starting build 13 later keeps 12 as the install version, sets current
    // to 13 and takes the update branch. On the install build itself neither branch runs and isNew
    // keeps its value.
    if (user->VersionInstall() == 0) {
        user->isNew = true;
        user->SetVersionInstall(build);
        FirebaseHelper::SetUser("Type", "New");
        FirebaseHelper::LogEvent("User_New");
        FirebaseHelper::SetUser("VersionInstall", std::to_string(user->VersionInstall()));
    } else if (user->VersionInstall() != build) {
        user->isNew = false;
        FirebaseHelper::SetUser("Type", "Update");
        FirebaseHelper::LogEvent("User_Update");
    }
    user->SetVersionCurrent(build);
    FirebaseHelper::SetUser("VersionCurrent", std::to_string(user->VersionCurrent()));

    // Awaited before the config is read below, so that the ad network, the open-ad wait and the
    // start choice use what OnFetchRemote has written by then.
    Routine fetch = FirebaseHelper::DoFetchRemoteData(&GameUIManager::OnFetchRemote, 12, 2.5f);
    co_await std::move(fetch);
    Log::Info("loadGameIn: Firebase DoFetchRemoteData: " + std::to_string(ElapsedSeconds()) + "s");

    // The network choice comes before Init, so that initialization starts with it already set.
    AdsManager::SetDefaultNetwork(config->adNetWork);
    AdsManager::Init();
    SoundManager::LoadAllSounds("");
    MusicManager::PlayDefault(1.0f);
    GameStateManager::LoadMain();

    int n = ElapsedSeconds();
    Log::Info("loadGameIn: All " + std::to_string(n) + "s");
    // With a configured wait of 5, a start-up of 4 whole seconds pauses briefly here and still
    // leaves the open ad its chance; at 5 or more it is cancelled.
    if (n < config->timeWaitToShowOpenAds()) co_await WaitForSeconds(0.125f);
    else AdsOpenManager::Cancel();
    if (splashScreen) splashScreen->SetActive(false);

    // The order of these branches is their priority: a suggested update comes before any game, the
    // first-play rule before startGameComeBack, and Idle is what remains. For version 12 and a
    // suggested version of 13, the player gets the update box and no state is requested until
    // Later runs.
    if (user->VersionCurrent() < config->suggestUpdateVersion) {
        ForeUpdate();
    } else if (config->playAtFirstTime == 1 && user->TotalPlay() == 0) {
        ScenesAsset* scenes = DataManager::ScenesAsset();
        std::string id = config->startGameId.empty() ? "3_Battle_RedGreen" : config->startGameId;
        // Each later choice overrides the one before: the configured id first, then the review
        // scene, or a random scene when not in review.
        if (scenes) DataManager::SetCurrentScene(scenes->GetSceneById(id));
        if (InReview && scenes) {
            DataManager::SetCurrentScene(scenes->GetSceneById(inReviewScene));
        } else if (config->playRandomAtStart == 1 && scenes) {
            std::vector<std::shared_ptr<SceneData>> withId;
            for (auto& s : scenes->list)
                if (s && !s->id.empty()) withId.push_back(s);
            // The upper bound must be exclusive, since the result is used as an index: three
            // scenes allow 0, 1 and 2. An empty list clears the current scene, and the fallback
            // below takes over.
            DataManager::SetCurrentScene(withId.empty() ? nullptr : withId[Random::Range(0, (int)withId.size())]);
        }
        std::shared_ptr<SceneData> current = scenes ? scenes->current : nullptr;
        // An unknown id or an empty pick leaves no current scene. The first list entry with an id
        // is used then; if there is none, the game goes to Idle.
        if (!current && scenes)
            for (auto& s : scenes->list)
                if (s && !s->id.empty()) {
                    DataManager::SetCurrentScene(s);
                    current = s;
                    break;
                }
        if (!current) GameStateManager::Idle();
        else GameStateManager::LoadGame(current);
    } else if (config->startGameComeBack == 1) {
        ScenesAsset* scenes = DataManager::ScenesAsset();
        std::vector<std::shared_ptr<SceneData>> pool;
        if (scenes)
            for (auto& s : scenes->list)
                if (s && s->isUnlocked && !s->id.empty()) pool.push_back(s);
        // Drawn only from unlocked scenes that have an id. With none, the request below carries an
        // empty payload, which the LoadGame handler answers by going to Idle.
        std::shared_ptr<SceneData> pick = pool.empty() ? nullptr : pool[Random::Range(0, (int)pool.size())];
        if (pick) DataManager::SetCurrentScene(pick);
        GameStateManager::LoadGame(pick ? std::any(pick) : std::any());
    } else if (config->startGameComeBack == 2) {
        // A null scene still makes a non-empty std::any of the right type; the LoadGame handler
        // therefore checks the pointer after its cast.
        GameStateManager::LoadGame(std::any(DataManager::CurrentScene()));
    } else {
        GameStateManager::Idle();
    }
    FirebaseHelper::LogEvent("start_session");
}

void GameUIManager::ForeUpdate() {
    // Shared by both button callbacks and the watching coroutine, all of which outlive this call.
    // The coroutine takes the manager and the flag as parameters, because parameters are kept in
    // its frame, while captures would be lost with the temporary lambda.
    auto chose = std::make_shared<bool>(false);
    PopupMes::Show("New version avaiable!",
                   "We are trying to improve the game quality by updating it regularly.\nPlease update new version "
                   "for the best experience!",
                   "Update",
                   [this, chose] {
                       *chose = true;
                       // With no address set, nothing opens and the player simply continues.
                       if (!UIManager::shareUrl.empty()) Platform::OpenURL(UIManager::shareUrl);
                       // Coming back from the store must not leave the player on a dead screen.
                       Later();
                   },
                   "Later",
                   [this, chose] {
                       *chose = true;
                       Later();
                   },
                   nullptr, true);
    // The back key hides the box without either action: continue as "Later".
    StartCoroutine([](GameUIManager* self, std::shared_ptr<bool> chose) -> Routine {
        while (PopupMes::Status() != UIAnimStatus::IsHide) co_await nullptr;
        // The flag keeps Later from running a second time after a button was pressed.
        if (!*chose) self->Later();
    }(this, chose));
}

void GameUIManager::Later() {
    if (splashScreen) splashScreen->SetActive(false);
    // Idle is requested from the callback given to the menu, not directly after this call.
    UIMainScreen::Show(nullptr, [] { GameStateManager::Idle(); });
}

void GameUIManager::OnFetchRemote(FirebaseStatus status) {
    ::GameConfig* c = DataManager::GameConfig();
    // All settings are replaced together or not at all: after a failed fetch, or without a record
    // or config, the present values stay.
    if (status == FirebaseStatus::Success && DataManager::UserData() && c) {
        c->startGameId = FirebaseHelper::RemoteGetValueString("startGameId");
        c->startGameComeBack = FirebaseHelper::RemoteGetValueInt("startGameComeBack");
        c->timePlayToShowAds = FirebaseHelper::RemoteGetValueInt("timePlayToShowAds");
        c->SetTimePlayToShowOpenAds(FirebaseHelper::RemoteGetValueInt("timePlayToShowOpenAds"));
        c->SetTimeWaitToShowOpenAds(FirebaseHelper::RemoteGetValueInt("timeWaitToShowOpenAds"));
        c->timePlayReduceToShowAds = FirebaseHelper::RemoteGetValueInt("timePlayReduceToShowAds");
        c->suggestUpdateVersion = FirebaseHelper::RemoteGetValueInt("suggestUpdateVersion");
        c->SetCashByAds(FirebaseHelper::RemoteGetValueInt("cashByAds"));
        c->SetPriceUpgradeRoom(FirebaseHelper::RemoteGetValueInt("priceUpgradeRoom"));
        c->SetPriceUpgradeRoomScale(FirebaseHelper::RemoteGetValueFloat("priceUpgradeRoomScale"));
        c->adNetWork = (AdMobile)FirebaseHelper::RemoteGetValueInt("adNetWork");
        c->adSupportNetWork = (AdSupport)FirebaseHelper::RemoteGetValueInt("adSupportNetWork");
        c->adInterNotToReward = FirebaseHelper::RemoteGetValueInt("adInterNotToReward");
        c->adRewardNotToInter = FirebaseHelper::RemoteGetValueInt("adRewardNotToInter");
        c->adInterViewToReward = FirebaseHelper::RemoteGetValueInt("adInterViewToReward");
        c->currentVersion = FirebaseHelper::RemoteGetValueInt("currentVersion");
        c->SetGameTimeScale(FirebaseHelper::RemoteGetValueFloat("gameTimeScale"));
        c->SetNextGameType(FirebaseHelper::RemoteGetValueInt("nextGameType"));
    }
    // Only the status is captured, by value; config and user are looked up when the queued work
    // runs. The JSON logged there already contains the values written above.
    MainThreadDispatcher::Instance().Enqueue([status] {
        FirebaseHelper::LogEvent(std::string("DoFetchRemoteData_") + FirebaseStatusName(status));
        if (::GameConfig* cfg = DataManager::GameConfig()) DebugMode::Log(cfg->ToJson());
        if (status == FirebaseStatus::Success) {
            ::UserData* u = DataManager::UserData();
            bool isNew = u && u->isNew;
            FirebaseHelper::LogEvent(isNew ? "new_user_success" : "update_user_success",
                                     {{"version", u ? u->VersionCurrent() : 0}});
        }
    });
}

// ---- state handlers ----

void GameUIManager::IdleGame(const std::any&) {
    MusicManager::Play(nullptr, 0, true, 0.5f);
    UILoadGame::Hide();
    UIMainScreen::Show();
    UIGameOver::Hide();
    if (upgradeScreen) upgradeScreen->SetActive(false);
    if (InReview) {
        // Review mode skips the lobby and the menu's choice: the review scene becomes current and
        // is requested at once, from within the Idle change.
        if (ScenesAsset* s = DataManager::ScenesAsset()) DataManager::SetCurrentScene(s->GetSceneById(inReviewScene));
        GameStateManager::LoadGame(std::any(DataManager::CurrentScene()));
        return;
    }
    StartCoroutine(LoadLobby());
}

// Static, because it touches only shared screens. LoadLobby and LoadUpgradeRoom both end here when
// their scene load reports failure.
void GameUIManager::LoadFailed() {
    // A failed lobby or room load must leave a usable screen: the menu, with the error toast.
    UILoadGame::Hide();
    UIToast::ShowError("Something is wrong. Please try it later!");
    UIMainScreen::Show();
}

Routine GameUIManager::LoadLobby() {
    // Back to the menu from a popup over it: the lobby is already the second scene, so it stays as it is.
    const bool lobbyOnly = !SceneHelper::Loading() || SceneHelper::LoadingScene() == "2_Idle";
    // A loaded lobby may stay only if nothing else is loading. If a game scene is on its way, the
    // lobby must be requested again, or that game would take its place. The count is tested first
    // because GetSceneAt(1) needs a second scene.
    if (lobbyOnly && SceneManager::sceneCount() >= 2 && SceneManager::GetSceneAt(1).name() == "2_Idle" &&
        SceneManager::GetSceneAt(1).isLoaded())
        co_return;
    bool ok = false;
    // The callback writes to ok by reference; this works because the local lives in the
    // coroutine's frame, which stays alive while the load is awaited.
    Routine load = SceneHelper::DoLoadScene("2_Idle", [&ok](bool r) { ok = r; });
    co_await std::move(load);
    if (!ok) {
        LoadFailed();
        co_return;
    }
    while (!SceneHelper::isLoaded) co_await nullptr;
}

void GameUIManager::LoadGame(const std::any& data) {
    // A slowed or stopped time scale from the previous round must not carry over into the new
    // game.
    Time::timeScale = 1.0f;
    std::shared_ptr<SceneData> scene;
    if (data.has_value()) scene = std::any_cast<std::shared_ptr<SceneData>>(data);  // any other type: a bug
    if (!scene) {
        Log::Error("Loadgame: data is null!");
        // The state is already LoadGame here, so this request counts as a change and brings the
        // menu back.
        GameStateManager::Idle();
        return;
    }
    UIMainScreen::Hide();
    LoadGameContent::PrepairDataToPlay(scene);
}

void GameUIManager::InitGame(const std::any&) {
    // Popups from before the round would otherwise stay open over the game; empty list entries are
    // skipped.
    for (UIAnimation* p : UIManager::listPopup)
        if (p) p->Hide();
    // Drops tweens that carry this manager as target, among them the slow motion of
    // WaitingGameOver.
    Tweens::Kill(this, false);
    Tweens::KillById(this, false);
}

void GameUIManager::ReadyGame(const std::any&) {
    MusicManager::Play(nullptr, 0, true, 0.5f);
    UIMainScreen::Hide();
}

void GameUIManager::PlayGame(const std::any&) { MusicManager::UnPause(1.0f); }
void GameUIManager::PauseGame(const std::any&) { MusicManager::Pause(); }
void GameUIManager::ResumeGame(const std::any&) { MusicManager::UnPause(1.0f); }
// Reloads the scene that is current now. The request is made inside the Restart change, so
// LoadGame follows with Restart as the last state.
void GameUIManager::RestartGame(const std::any&) { GameStateManager::LoadGame(std::any(DataManager::CurrentScene())); }
void GameUIManager::NextGame(const std::any&) { GameStateManager::Idle(); }

// One of three sounds is picked, since the upper bound 4 is exclusive: 01, 02 or 03. The slow
// motion starts after 0.25 seconds, lowers the time scale to 0.25 and sets it back to 1 at the
// end. At a scale of 0.25, 0.1 seconds of game time take 0.4 real seconds, so the effect lasts
// longer than its figures suggest.
void GameUIManager::WaitingGameOver(const std::any&) {
    SoundManager::Play("sfx_crowd_oohs_0" + std::to_string(Random::Range(1, 4)));
    MusicManager::Stop(nullptr, true, 1.5f);
    // Game time: the slow motion slows its own tween.
    Tweens::To([] { return Time::timeScale; }, [](float v) { Time::timeScale = v; }, 0.25f, 0.5f)
        .SetDelay(0.25f)
        .SetTarget(this)
        .OnComplete([] { Time::timeScale = 1.0f; });
}

void GameUIManager::WaitingGameComplete(const std::any&) {
    SoundManager::Play("sfx_crowd_applause_0" + std::to_string(Random::Range(1, 4)));
    MusicManager::Stop(nullptr, true, 1.5f);
}

void GameUIManager::RebornContinueGame(const std::any&) { UIGameOver::Hide(); }
void GameUIManager::RebornCheckPointGame(const std::any&) { UIGameOver::Hide(); }
// The payload is passed on untouched; for GameOver it may hold the flag that forbids a revive.
void GameUIManager::GameOver(const std::any& data) { UIGameOver::Show(GameState::GameOver, data); }
void GameUIManager::CompleteGame(const std::any& data) { UIGameOver::Show(GameState::Complete, data); }

void GameUIManager::GoToShop(const std::any&) {
    UIMainScreen::Hide();
    if (upgradeScreen) upgradeScreen->SetActive(false);
}

void GameUIManager::GoToUpgradeRoom(const std::any&) {
    // The room load starts from the loading screen's callback, so the swap of screens is left to
    // that screen's timing.
    UILoadGame::Show([this] { StartCoroutine(LoadUpgradeRoom()); });
}

Routine GameUIManager::LoadUpgradeRoom() {
    UIMainScreen::Hide();
    // Switched on before the load, so the failure path below has to switch it off again.
    if (upgradeScreen) upgradeScreen->SetActive(true);
    bool ok = false;
    Routine load = SceneHelper::DoLoadScene("99_UpgradeRoom", [&ok](bool r) { ok = r; });
    co_await std::move(load);
    if (!ok) {
        if (upgradeScreen) upgradeScreen->SetActive(false);
        // The menu plays games only in Idle, and the lobby went with the failed swap: back to both, then the
        // error, so that it is the last word on screen.
        GameStateManager::Idle();
        LoadFailed();
        co_return;
    }
    while (!SceneHelper::isLoaded) co_await nullptr;
    // The loading screen goes only after isLoaded is set; a successful load result alone is not
    // enough.
    UILoadGame::Hide();
}
