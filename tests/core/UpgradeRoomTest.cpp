// The upgrade room beside the main scene's managers: the price rule and the buying order, coins and videos, a
// purchase kept across a restart and granted when the save fails, the camera's pan, clamps and picks, and a room
// drawn before and after a purchase.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/CameraUpgradeManager.h"
#include "core/CoinManager.h"
#include "core/DataManager.h"
#include "core/GameStateManager.h"
#include "core/ItemUpgrade.h"
#include "core/RoomUpgrade.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "scenes/content/Content.h"
#include "sdk/ServiceSettings.h"
#include "sdk/Services.h"
#include "services/AdsManager.h"
#include "scenes/meta/UpgradeRoomScene.h"
#include "support/CaseName.h"
#include "support/Offscreen.h"
#include "support/game/RoundFixture.h"
#include "ui/UIToast.h"

using namespace engine;

namespace {

std::string error_;  // an input script's complaint

class UpgradeRoom : public testing_support::RoundTest {
protected:
    void SetUp() override {
        RoundTest::SetUp();
        LoadMain();
        Enter();
    }
    // The room scene beside the managers, in the UpgradeRoom state, as the flow manager loads it.
    void Enter() {
        GameStateManager::GotoUpgradeRoom();
        SceneManager::LoadScene(UpgradeRoomScene::SceneName, LoadSceneMode::Additive);
        Frames(2);
        camera = CameraUpgradeManager::instance();
        ASSERT_NE(camera, nullptr);
    }
    RoomUpgrade* Room(const std::string& name) {
        for (RoomUpgrade* r : GameObject::FindObjectsOfType<RoomUpgrade>())
            if (r->roomName == name) return r;
        return nullptr;
    }
    static void SetCoins(int n) { DataManager::UserData()->SetTotalCoin(n); }
    // Flies into a room the way a tap on it would.
    void ZoomInto(RoomUpgrade* room) {
        GameObject* zoom = nullptr;
        for (int i = 0; i < room->transform->childCount(); ++i)
            if (room->transform->GetChild(i)->gameObject->name == room->roomName)
                zoom = room->transform->GetChild(i)->gameObject;
        ASSERT_NE(zoom, nullptr);
        camera->ZoomInto(zoom);
        Seconds(0.6f);
    }
    CameraUpgradeManager* camera = nullptr;
};

// A room drawn for real (SDL offscreen driver).
class UpgradeRoomPixel : public UpgradeRoom {
protected:
    UpgradeRoomPixel() {
        offscreenWidth = 270;
        offscreenHeight = 480;
    }
};

// How colourful a pixel is: the locked look is a pale blue-grey.
float Chroma(Color c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }

struct PriceCase {
    const char* name;
    int price;
    float scale;
    std::vector<int> prices;
};
class UpgradePrices : public UpgradeRoom, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(UpgradePrices, GrowWithTheItemsBoughtInTheRoom) {
    const PriceCase c = GetParam();
    Content::Config().gameConfig.SetPriceUpgradeRoom(c.price);
    Content::Config().gameConfig.SetPriceUpgradeRoomScale(c.scale);
    RoomUpgrade* room = Room("Kitchen");
    ASSERT_NE(room, nullptr);
    for (size_t i = 0; i < c.prices.size(); ++i) {
        EXPECT_EQ(room->nextUpgardePrice(), c.prices[i]) << "with " << i << " bought";
        room->Upgrade();
    }
}

INSTANTIATE_TEST_SUITE_P(Config, UpgradePrices,
                         ::testing::Values(PriceCase{"p500 s2", 500, 2, {500, 1500, 2500, 3500}},
                                           PriceCase{"p500 s1.5", 500, 1.5f, {500, 1250, 2000}},
                                           PriceCase{"unset reads 500 and 2", 0, 0, {500, 1500}}),
                         testing_support::NameBy(&PriceCase::name));

TEST_F(UpgradeRoom, CoinsBuyTheItemsInOrderAndTheProgressFollows) {
    RoomUpgrade* room = Room("LivingRoom");
    ASSERT_TRUE(room && room->itemUpgrades.size() == 5);
    SetCoins(500);  // exactly the first price
    ZoomInto(room);
    EXPECT_TRUE(room->upgradeButtonByCash->gameObject->activeSelf()) << "coins equal to the price suffice";
    EXPECT_FALSE(room->upgradeButtonByAds->gameObject->activeSelf());
    EXPECT_EQ(room->upgradeByCashPrice->text(), "$500");
    ItemUpgrade* first = room->itemUpgrades[0].get();
    ASSERT_TRUE(first->items.size() > 0);
    EXPECT_EQ(first->items[0].meshRenderer->sharedMaterial, first->materialLock) << "locked look";
    room->upgradeButtonByCash->onClick.Invoke();
    EXPECT_EQ(CoinManager::totalCoin(), 0);
    EXPECT_TRUE(first->isUnlocked());
    EXPECT_EQ(first->items[0].meshRenderer->sharedMaterial, first->items[0].materialDefault) << "its own look";
    EXPECT_EQ(room->nextUpdate.get(), room->itemUpgrades[1].get()) << "the next item in order";
    // Now short of coins: the video button, with the next price.
    EXPECT_FALSE(room->upgradeButtonByCash->gameObject->activeSelf());
    EXPECT_TRUE(room->upgradeButtonByAds->gameObject->activeSelf());
    EXPECT_EQ(room->upgradeByCashInAdsPrice->text(), "$1500");
    room->upgradeButtonByCash->onClick.Invoke();  // a stale tap: nothing to spend
    EXPECT_EQ(room->totalUpgraded(), 1);
    // Back to the overview: the room's progress over its marker.
    room->backButton->onClick.Invoke();
    Seconds(0.6f);
    EXPECT_EQ(room->upgradeInfo->text(), "1/5");
    EXPECT_TRUE(room->upgradeIcon->activeSelf());
    EXPECT_FALSE(camera->isZoom);
}

TEST_F(UpgradeRoom, TooFewCoinsSaysSoAndBuysNothing) {
    RoomUpgrade* room = Room("Gym");
    SetCoins(499);
    ZoomInto(room);
    room->UpgradeByCash();
    EXPECT_EQ(room->totalUpgraded(), 0);
    EXPECT_EQ(CoinManager::totalCoin(), 499);
    EXPECT_EQ(UIToast::toastType, ToastType::Notification);
}

TEST_F(UpgradeRoom, ShortOfCoinsAWatchedVideoBuysTheItemAndAnUnwatchedOneNothing) {
    sdk::ServiceSettings settings;
    settings.latencyJitter = 0;
    for (sdk::AdNetworkSettings* n : {&settings.networkA, &settings.networkB}) {
        n->rewarded.duration = 2;  // short videos keep the run short
        n->rewarded.rewardTime = 1.5;
    }
    sdk::Services::Start();
    sdk::Services::SaveSettings(settings);
    AdsManager::Init();
    Seconds(4);  // both networks start and answer their first loads
    RoomUpgrade* room = Room("Gym");
    SetCoins(100);
    ZoomInto(room);
    ASSERT_TRUE(room->upgradeButtonByAds->gameObject->activeSelf());
    room->upgradeButtonByAds->onClick.Invoke();
    ASSERT_TRUE(RunUntil([&] { return room->totalUpgraded() == 1; }, 10)) << "the watched video buys it";
    EXPECT_EQ(CoinManager::totalCoin(), 100) << "no coins spent";
    // A video closed before its reward buys nothing.
    for (sdk::AdNetworkSettings* n : {&settings.networkA, &settings.networkB}) n->rewarded.earlyClose = 0.5;
    sdk::Services::SaveSettings(settings);
    Seconds(4);
    room->UpgradeByAds();
    Seconds(4);
    EXPECT_EQ(room->totalUpgraded(), 1);
    EXPECT_EQ(CoinManager::totalCoin(), 100);
}

TEST_F(UpgradeRoom, APurchaseIsGrantedWhenItsSaveFailsAndKeptAcrossARestart) {
    RoomUpgrade* room = Room("Kitchen");
    SetCoins(2000);
    ZoomInto(room);
    AtomicFile::SetFailPointForTests(AtomicFile::FailPoint::BeforeRename);
    room->UpgradeByCash();
    AtomicFile::SetFailPointForTests(AtomicFile::FailPoint::None);
    EXPECT_EQ(room->totalUpgraded(), 1) << "the coins were spent: the item is the player's";
    EXPECT_EQ(CoinManager::totalCoin(), 1500);
    ASSERT_TRUE(DataManager::Save(true)) << "the next occasion writes it";
    ASSERT_TRUE(Preferences::Save());
    // A restart on the same folder: the item is still bought and looks it, the coins stay spent.
    const std::string name = room->itemUpgrades[0]->gameObject->name;
    keptDataDir = dataDir;
    TearDown();
    testing_support::RoundTest::SetUp();
    keptDataDir.clear();  // this run's TearDown removes the folder
    LoadMain();
    Enter();
    RoomUpgrade* again = Room("Kitchen");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->itemUpgrades[0]->gameObject->name, name);
    EXPECT_TRUE(again->itemUpgrades[0]->isUnlocked());
    EXPECT_EQ(again->totalUpgraded(), 1);
    EXPECT_EQ(CoinManager::totalCoin(), 1500);
}

TEST_F(UpgradeRoom, TheCameraPansInsideItsRectangleAndFliesOnlyInTheUpgradeRoomState) {
    const Vector3 start = camera->transform->position();
    for (int i = 0; i < 200; ++i) {
        camera->Pan(Vector2(-5, 5));
        Frames(1);
    }
    const Vector3 p = camera->transform->position();
    EXPECT_LE(p.x, start.x + 9 + 1e-3f);
    EXPECT_GE(p.z, start.z - 4 - 1e-3f);
    EXPECT_NEAR(p.x, start.x + 9, 0.05f) << "pushed to the rectangle's edge";
    EXPECT_FLOAT_EQ(p.y, start.y) << "the height stays";
    // The back key out of the overview does nothing; zooms fly only in the room's state.
    ASSERT_TRUE(Input::LoadScriptText("0 key Escape\n", error_)) << error_;
    Frames(2);
    EXPECT_FALSE(camera->isZoom);
    GameStateManager::Idle();
    ZoomInto(Room("Gym"));
    EXPECT_FALSE(camera->isZoom) << "no flight outside the upgrade room";
}

TEST_F(UpgradeRoom, ATapOnARoomFliesInButATapOnItsButtonsPicksNothing) {
    RoomUpgrade* room = Room("Kitchen");
    Camera* cam = camera->GetComponent<Camera>();
    // Release mode: the room is picked when the finger lifts over it.
    const Vector3 s = cam->WorldToScreenPoint(room->transform->position() + Vector3(0, 0.5f, 0));
    char script[128];
    std::snprintf(script, sizeof script, "0 down %.0f %.0f\n0.1 up %.0f %.0f\n", s.x, s.y, s.x, s.y);
    ASSERT_TRUE(Input::LoadScriptText(script, error_)) << error_;
    Seconds(0.8f);
    ASSERT_TRUE(camera->isZoom);
    ASSERT_TRUE(camera->currentZoom && camera->currentZoom->name == "Kitchen");
    // The room's back button lies over the ground: its tap zooms out, and the lift does not zoom back in.
    RectTransform* back = room->backButton->GetComponent<RectTransform>();
    const Vector2 b = back->LocalToCanvas().Apply({0, 0});
    std::snprintf(script, sizeof script, "0 down %.0f %.0f\n0.1 up %.0f %.0f\n", b.x / 2, b.y / 2, b.x / 2, b.y / 2);
    ASSERT_TRUE(Input::LoadScriptText(script, error_)) << error_;
    Seconds(0.8f);
    EXPECT_FALSE(camera->isZoom) << "out through the button only";
}

}  // namespace

// Before and after a purchase: the bought piece of furniture trades the locked look for its own colours.
TEST_F(UpgradeRoomPixel, ABoughtItemTradesTheLockedGreyForItsColours) {
    if (!drawn) GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
    RoomUpgrade* room = Room("LivingRoom");
    ASSERT_NE(room, nullptr);
    SetCoins(5000);
    ZoomInto(room);
    Seconds(1);

    ItemUpgrade* item = room->itemUpgrades[0].get();
    ASSERT_FALSE(item->items.empty());
    // The item's parts on screen, sampled over their bounds' middle third.
    Camera* cam = camera->mainCamera.get();
    ASSERT_NE(cam, nullptr);
    auto sample = [&](const std::shared_ptr<Texture2D>& shot) {
        float chroma = 0;
        int n = 0;
        for (const ItemUpdateData& part : item->items) {
            const Bounds b = part.meshRenderer->bounds();
            for (float u : {-0.3f, 0.0f, 0.3f})
                for (float v : {-0.3f, 0.0f, 0.3f}) {
                    Vector3 p = b.center + Vector3(b.extents.x * u, b.extents.y * v, 0);
                    const Vector3 s = cam->WorldToViewportPoint(p);
                    if (s.z <= 0) continue;
                    const int x = (int)(s.x * shot->width()), y = (int)(s.y * shot->height());
                    if (x < 0 || y < 0 || x >= shot->width() || y >= shot->height()) continue;
                    chroma += Chroma(shot->GetPixel(x, y));
                    ++n;
                }
        }
        return n ? chroma / n : -1.0f;
    };
    auto before = testing_support::CaptureFrame("upgrade_before.png");
    ASSERT_TRUE(before);
    EXPECT_TRUE(room->upgradeButtonByCash->gameObject->activeInHierarchy()) << "the buy button over the item";
    room->upgradeButtonByCash->onClick.Invoke();
    ASSERT_TRUE(item->isUnlocked());
    Seconds(1.5f);  // the bounce settles
    auto after = testing_support::CaptureFrame("upgrade_after.png");
    ASSERT_TRUE(after);
    const float locked = sample(before), bought = sample(after);
    ASSERT_GE(locked, 0) << "the item is off screen";
    EXPECT_LT(locked, 0.2f) << "locked: a pale blue-grey";
    EXPECT_GT(bought, locked + 0.15f) << "bought: its own colours (" << locked << " before)";
}
