// The main menu in the real main scene: shown at Idle with a card per game, and a tap goes into the round.
#include <gtest/gtest.h>

#include "core/CameraUpgradeManager.h"
#include "core/CoinManager.h"
#include "core/DataManager.h"
#include "core/GameStateManager.h"
#include "core/RoomUpgrade.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Widgets.h"
#include "minigames/redlight/PlayerRedGreen.h"
#include "scenes/content/Content.h"
#include "sdk/Services.h"
#include "services/IronHelper.h"
#include "services/MaxHelper.h"
#include "support/game/GameFixture.h"
#include "ui/CharacterScrollView.h"
#include "ui/PopupCharacter.h"
#include "ui/PopupDailyLogin.h"
#include "ui/PopupMes.h"
#include "ui/PopupReward.h"
#include "ui/UILoadGame.h"
#include "ui/UIMainScreen.h"
#include "ui/UIPlayMode.h"
#include "ui/UIToast.h"

using namespace engine;

namespace {

class MenuFlow : public testing_support::GameTest {
protected:
    // Starts the game and declines the update offer, the way a first start reaches the menu instead of the first
    // round; the menu once its cards are built, or null.
    UIMainScreen* ToTheMenu() {
        Content::Config().gameConfig.suggestUpdateVersion = 1000;
        Launch();
        if (!RunUntil([] { return PopupMes::Status() == UIAnimStatus::IsShow; }, 10)) return nullptr;
        std::string error;
        if (!Input::LoadScriptText("0 key Escape\n", error)) return nullptr;
        UIMainScreen* menu = nullptr;
        RunUntil(
            [&] {
                menu = UIMainScreen::Instance();
                return menu && menu->isInit && UIMainScreen::Status() == UIAnimStatus::IsShow;
            },
            5);
        return menu && menu->isInit ? menu : nullptr;
    }
};

TEST_F(MenuFlow, IdleShowsTheCardsAndATapLoadsTheGame) {
    UIMainScreen* menu = ToTheMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Idle);
    auto& games = DataManager::ScenesAsset()->list;
    ASSERT_EQ(menu->playModeList.size(), games.size());
    for (size_t i = 0; i < games.size(); ++i) {
        UIPlayMode* card = menu->playModeList[i].get();
        EXPECT_EQ(card->data, games[i]);
        EXPECT_TRUE(card->thumb->sprite()) << games[i]->id << " has its picture";
    }
    menu->playModeList[0]->playButton->Press();
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::LoadGame);
    ASSERT_TRUE(RunUntil([] { return SceneManager::GetSceneByName("3_Battle_RedGreen").isLoaded(); }, 15));
    EXPECT_EQ(UIMainScreen::Status(), UIAnimStatus::IsHide) << "the core hides the menu for the round";
}

// A locked game unlocked by a watched video in the real main scene: the thanks toast stays up over the loading
// screen, drawn above it, until the load ends it.
TEST_F(MenuFlow, TheThanksForAVideoShowsOverTheLoadingScreen) {
    Content::Config().gameConfig.SetNextGameType(2);
    sdk::ServiceSettings settings;
    settings.latencyJitter = 0;
    for (sdk::AdNetworkSettings* n : {&settings.networkA, &settings.networkB}) {
        n->rewarded.duration = 2;  // short videos keep the run short
        n->rewarded.rewardTime = 1.5;
    }
    sdk::Services::Start();
    sdk::Services::SaveSettings(settings);
    UIMainScreen* menu = ToTheMenu();
    ASSERT_NE(menu, nullptr);
    RunUntil([] { return IronHelper::RewardIsReady && MaxHelper::RewardIsReady; }, 6);  // the first loads answer
    auto dalgona = DataManager::ScenesAsset()->list.at(1);
    ASSERT_FALSE(dalgona->isUnlocked);
    menu->playModeList.at(1)->playButton->Press();
    ASSERT_TRUE(RunUntil([] { return PopupMes::Status() == UIAnimStatus::IsShow; }, 1));
    PopupMes::instance()->cancelButton->Press();  // "Watch AD"

    ASSERT_TRUE(RunUntil([] { return UILoadGame::Status() == UIAnimStatus::IsShow; }, 8));
    EXPECT_TRUE(dalgona->isUnlocked);
    UIToast* toast = UIToast::instance();
    ASSERT_TRUE(RunUntil(
        [&] { return toast->message->text() == "Thanks for watching video...!" && toast->contents->alpha() == 1.0f; },
        1));
    const float shownAt = Time::unscaledTime;
    // Up, whole, for as long as the loading screen is.
    bool whole = true;
    RunUntil(
        [&] {
            whole = whole && UIToast::Status != UIAnimStatus::IsHide && UIToast::toastType == ToastType::Unlock &&
                    toast->contents->alpha() == 1.0f && toast->contentTransform->gameObject->activeInHierarchy();
            return UILoadGame::Status() != UIAnimStatus::IsShow;
        },
        5);
    EXPECT_TRUE(whole);
    EXPECT_GT(Time::unscaledTime - shownAt, 1.0f) << "long enough to be read";
    Transform* load = UILoadGame::instance()->transform;
    ASSERT_EQ(load->parent(), toast->transform->parent()) << "one canvas: the later sibling is drawn on top";
    EXPECT_GT(toast->transform->GetSiblingIndex(), load->GetSiblingIndex());

    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Init);
    EXPECT_EQ(DataManager::CurrentScene(), dalgona);
    EXPECT_TRUE(RunUntil([] { return UIToast::Status == UIAnimStatus::IsHide; }, 1)) << "the load ends the toast";
}

// The shop from the menu's button: a character bought there is the one in use after a restart, and the next
// round's gamer wears it.
TEST_F(MenuFlow, ACharacterBoughtInTheShopIsWornInTheNextRoundAfterARestart) {
    UIMainScreen* menu = ToTheMenu();
    ASSERT_NE(menu, nullptr);
    Button* shop = nullptr;
    for (Button* b : GameObject::FindObjectsOfType<Button>())
        if (b->gameObject->name == "ShopButton") shop = b;
    ASSERT_NE(shop, nullptr) << "the menu's way into the shop";
    shop->Press();
    PopupCharacter* popup = GameObject::FindObjectOfType<PopupCharacter>();
    ASSERT_TRUE(popup && RunUntil([&] { return popup->anim->Status() == UIAnimStatus::IsShow; }, 2));
    DataManager::UserData()->SetTotalCoin(21000);
    auto entry = [&](const std::string& name) -> UICharacter* {
        for (const auto& e : popup->list)
            if (e->data->name == name) return e.get();
        return nullptr;
    };
    ASSERT_TRUE(entry("Benji") && entry("Max"));
    // Two bought, each put on as it is bought; then the first one chosen again.
    entry("Benji")->buyCashButton->Press();
    entry("Max")->buyCashButton->Press();
    EXPECT_EQ(DataManager::UserData()->totalCoin(), 1000);
    ASSERT_EQ(DataManager::CurrentCharacter()->name, "Max");
    ASSERT_TRUE(entry("Benji")->selectButton->gameObject->activeInHierarchy());
    entry("Benji")->selectButton->Press();
    ASSERT_EQ(DataManager::CurrentCharacter()->name, "Benji");
    Button* close = nullptr;
    for (Button* b : popup->GetComponentsInChildren<Button>())
        if (b->gameObject->name == "CloseButton") close = b;
    ASSERT_NE(close, nullptr);
    close->Press();
    ASSERT_TRUE(RunUntil([&] { return popup->anim->Status() == UIAnimStatus::IsHide; }, 2));
    // The menu's strip, up all along under the popup, has caught up: the new character in use comes first.
    CharacterScrollView* strip = nullptr;
    for (CharacterScrollView* s : GameObject::FindObjectsOfType<CharacterScrollView>())
        if (s->showCharacterMode == ShowCharacterMode::Main) strip = s;
    ASSERT_TRUE(strip && !strip->list.empty() && strip->list[0]->data);
    EXPECT_EQ(strip->list[0]->data->name, "Benji");
    EXPECT_EQ(strip->list[0]->thumbBoder->color(), strip->list[0]->colorSelected);

    // A new process on the same folder: a player who has not played yet goes straight into the first round.
    keptDataDir = dataDir;
    TearDown();
    SetUp();
    keptDataDir.clear();
    Launch();
    ASSERT_TRUE(RunUntil([] { return GameStateManager::CurrentState() == GameState::Init; }, 20));
    ASSERT_EQ(DataManager::CurrentCharacter()->name, "Benji") << "the selection is kept across a restart";
    PlayerRedGreen* gamer = GameObject::FindObjectOfType<PlayerRedGreen>();
    ASSERT_TRUE(gamer && gamer->characterGo);
    EXPECT_EQ(gamer->characterGo->name, DataManager::CurrentCharacter()->modelPrefab->name + "(Clone)");
}

}  // namespace

// The daily reward from the menu's gift button: claimed, closed, and the player is back on a menu that plays.
TEST_F(MenuFlow, TheDailyRewardOpensFromTheMenuAndClosesBackOntoIt) {
    Preferences::DeleteKey("lastClaimTime");
    sdk::ServiceSettings settings;
    settings.latencyJitter = 0;
    for (sdk::AdNetworkSettings* n : {&settings.networkA, &settings.networkB}) {
        n->rewarded.duration = 2;  // short videos keep the run short
        n->rewarded.rewardTime = 1.5;
    }
    sdk::Services::Start();
    sdk::Services::SaveSettings(settings);
    UIMainScreen* menu = ToTheMenu();
    ASSERT_NE(menu, nullptr);
    PopupDailyLogin* daily = PopupDailyLogin::instance();
    ASSERT_NE(daily, nullptr);
    // The first menu of the run with a reward waiting opens the popup by itself.
    ASSERT_TRUE(RunUntil([&] { return daily->anim->Status() == UIAnimStatus::IsShow; }, 3));
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::None);
    ASSERT_TRUE(RunUntil([] { return SceneManager::GetSceneByName("2_Idle").isLoaded(); }, 5)) << "behind it";
    const Scene lobby = SceneManager::GetSceneByName("2_Idle");
    RunUntil([] { return IronHelper::RewardIsReady && MaxHelper::RewardIsReady; }, 6);  // the first loads answer
    const int coins = DataManager::UserData()->coin;
    daily->claimX2Button->onClick.Invoke();  // a video
    ASSERT_TRUE(RunUntil([] { return PopupReward::Status() == UIAnimStatus::IsShow; }, 15)) << "the video paid";
    EXPECT_EQ(DataManager::UserData()->coin, coins + 400);
    PopupReward::instance()->noThanksButton->onClick.Invoke();
    ASSERT_TRUE(RunUntil([] { return GameStateManager::CurrentState() == GameState::Idle; }, 3));
    Frames(30);
    EXPECT_EQ(UIMainScreen::Status(), UIAnimStatus::IsShow) << "still on the menu";
    EXPECT_TRUE(SceneManager::GetSceneByName("2_Idle") == lobby) << "the lobby was not loaded again";
    menu->playModeList[0]->playButton->Press();
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::LoadGame) << "the menu plays";
}

// The menu's house button into the upgrade room, a piece of furniture bought with coins, and the overlay's back
// button to the menu again.
TEST_F(MenuFlow, TheUpgradeRoomFromTheMenuBuysAnItemAndLeadsBack) {
    UIMainScreen* menu = ToTheMenu();
    ASSERT_NE(menu, nullptr);
    DataManager::UserData()->SetTotalCoin(800);
    auto button = [](const char* name) {
        GameObject* go = GameObject::Find(name);
        return go ? go->GetComponent<Button>() : nullptr;
    };
    ASSERT_NE(button("UpgradeRoomButton"), nullptr);
    button("UpgradeRoomButton")->onClick.Invoke();
    ASSERT_TRUE(RunUntil([] { return SceneManager::GetSceneByName("99_UpgradeRoom").isLoaded(); }, 10));
    ASSERT_TRUE(RunUntil([] { return GameStateManager::CurrentState() == GameState::UpgradeRoom; }, 5));
    RoomUpgrade* gym = nullptr;
    for (RoomUpgrade* r : GameObject::FindObjectsOfType<RoomUpgrade>())
        if (r->roomName == "Gym") gym = r;
    ASSERT_NE(gym, nullptr);
    CameraUpgradeManager* camera = CameraUpgradeManager::instance();
    ASSERT_NE(camera, nullptr);
    GameObject* zoom = GameObject::Find("Gym");
    ASSERT_NE(zoom, nullptr);
    camera->ZoomInto(zoom);
    Seconds(1);
    gym->upgradeButtonByCash->onClick.Invoke();
    EXPECT_EQ(gym->totalUpgraded(), 1);
    EXPECT_EQ(CoinManager::totalCoin(), 300);
    ASSERT_NE(button("BackToMenu"), nullptr);
    button("BackToMenu")->onClick.Invoke();
    ASSERT_TRUE(RunUntil([] { return GameStateManager::CurrentState() == GameState::Idle; }, 5));
    ASSERT_TRUE(RunUntil([] { return UIMainScreen::Status() == UIAnimStatus::IsShow; }, 5)) << "the menu again";
    EXPECT_FALSE(SceneManager::GetSceneByName("99_UpgradeRoom").isLoaded()) << "the room is unloaded";
}
