/*
 * Sells a room's items one after another and keeps its canvas matched to the next one. A zoom
 * event reaches ActiveCanvas, which either hides the buttons or lets Init pick the item, price it
 * and choose the button. Both ways of buying end in Upgrade, which stores the purchase and runs
 * Init again for the following item. What is bought is read back from each item's stored key, so
 * prices and counts follow the preferences and not a counter kept here.
 */
#include "core/RoomUpgrade.h"

#include <cmath>

#include "core/CameraUpgradeManager.h"
#include "core/CoinManager.h"
#include "core/DataManager.h"
#include "core/ItemUpgrade.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Preferences.h"
#include "gameplay/audio/SoundManager.h"
#include "services/AdsManager.h"
#include "services/FirebaseHelper.h"
#include "ui/UIToast.h"

using namespace engine;

namespace {
void Show(Button* b, bool shown) {
    if (b) b->gameObject->SetActive(shown);
}
}  // namespace

GameConfig* RoomUpgrade::gameConfig() { return DataManager::GameConfig(); }

int RoomUpgrade::nextUpgardePrice() {
    // The configuration overwrites the scene's values whenever it is available; without it the
    // fields keep what they hold.
    if (GameConfig* c = gameConfig()) {
        upgradePrice = c->priceUpgradeRoom();
        upgradePriceScale = c->priceUpgradeRoomScale();
    }
    const int p = upgradePrice;
    // With P = 1000 and S = 2, the first item costs 1000, the second 1000 + 2 x 1000 = 3000 and
    // the third 5000.
    const int grown = (int)std::floor((float)p + upgradePriceScale * (float)(p * totalUpgraded()));
    // The base price is the floor, even if a negative scale would pull the result below it.
    return std::max(p, grown);
}

int RoomUpgrade::totalUpgraded() {
    int n = 0;
    for (auto& item : itemUpgrades)
        if (item && item->isUnlocked()) ++n;
    return n;
}

bool RoomUpgrade::isUnlocked() {
    _isUnlocked = !Preferences::GetString(gameObject->name).empty();
    return _isUnlocked;
}

void RoomUpgrade::SetUnlocked(bool value) {
    _isUnlocked = value;
    if (!value) return;
    Preferences::SetString(gameObject->name, gameObject->name);
    Preferences::Save();
}

void RoomUpgrade::Awake() {
    if (upgradeButtonByAds) upgradeButtonByAds->onClick.AddListener([this] { UpgradeByAds(); });
    if (upgradeButtonByCash) upgradeButtonByCash->onClick.AddListener([this] { UpgradeByCash(); });
    if (backButton)
        backButton->onClick.AddListener([this] {
            // Closing the canvas here hides the buttons at once, before the camera starts back.
            ActiveCanvas(false);
            CameraUpgradeManager::ZoomBack();
        });
}

void RoomUpgrade::OnEnable() {
    CameraUpgradeManager::OnZoomActive += {this, &RoomUpgrade::OnZoomActive};
    // A list filled in the scene keeps its own buying order; the children are searched only when
    // it is empty.
    if (itemUpgrades.empty()) GetAsset();
    for (auto& item : itemUpgrades)
        if (item) item->Init();
    ActiveCanvas(false);
}

// Must name the same object and method as the registration in OnEnable, so that a disabled room
// stops reacting to the camera.
void RoomUpgrade::OnDisable() { CameraUpgradeManager::OnZoomActive -= {this, &RoomUpgrade::OnZoomActive}; }

void RoomUpgrade::GetAsset() {
    if (!parentTransform) {
        Log::Error("parentTransform NULL");
        return;
    }
    for (int i = 0; i < parentTransform->childCount(); ++i)
        if (auto* item = parentTransform->GetChild(i)->gameObject->GetComponent<ItemUpgrade>()) itemUpgrades.emplace_back(item);
}

ItemUpgrade* RoomUpgrade::FirstNotBought() {
    for (auto& item : itemUpgrades)
        if (item && !item->isUnlocked()) return item.get();
    return nullptr;
}

// A null object, or one with another room's name, closes this room's canvas.
void RoomUpgrade::OnZoomActive(GameObject* zoombObj) { ActiveCanvas(zoombObj && zoombObj->name == roomName); }

void RoomUpgrade::ActiveCanvas(bool active) {
    if (active) {
        Init();
        return;
    }
    Show(upgradeButtonByCash, false);
    Show(upgradeButtonByAds, false);
    // A next item chosen earlier is kept; Init is where it gets chosen afresh.
    if (!nextUpdate) nextUpdate = FirstNotBought();
    // Once everything is bought this block is skipped, so the marker that Init hid stays hidden
    // and the count text is left as it was.
    if (nextUpdate) {
        if (upgradeInfo)
            upgradeInfo->SetText(std::to_string(totalUpgraded()) + "/" + std::to_string(itemUpgrades.size()));
        if (upgradeIcon) upgradeIcon->SetActive(true);
    }
    Show(backButton, false);
}

void RoomUpgrade::Init() {
    // Chosen anew each time, because the former next item may just have been bought.
    nextUpdate = FirstNotBought();
    if (nextUpdate) {
        if (canvasTransform && nextUpdate->parentTransform)
            canvasTransform->SetPosition(nextUpdate->parentTransform->position() + Vector3(0, 1, 0));
        const int price = nextUpgardePrice();
        // Coins equal to the price are enough: 3000 coins for a price of 3000 show the cash
        // button.
        const bool enough = CoinManager::totalCoin() >= price;
        Show(upgradeButtonByCash, enough);
        Show(upgradeButtonByAds, !enough);
        Text* label = enough ? upgradeByCashPrice : upgradeByCashInAdsPrice;
        if (label) label->SetText("$" + std::to_string(price));
    } else {
        Show(upgradeButtonByCash, false);
        Show(upgradeButtonByAds, false);
    }
    if (upgradeIcon) upgradeIcon->SetActive(false);
    Show(backButton, true);
}

void RoomUpgrade::Upgrade() {
    // The fallback covers a purchase made before any item was chosen; with nothing left to buy, no
    // effect or sound plays.
    ItemUpgrade* item = nextUpdate ? nextUpdate.get() : FirstNotBought();
    if (!item) return;
    if (updateFx) {
        updateFx->transform->SetPosition(item->transform->position());
        updateFx->Play();
    }
    // Stores the purchase, which has to happen before Init below looks for the first item not
    // bought.
    item->Upgrade();
    SoundManager::Play("sfx_unlock");
    // The upper bound is exclusive, so the name ends in 01, 02 or 03.
    SoundManager::Play("sfx_crowd_applause_0" + std::to_string(Random::Range(1, 4)));
    Init();
}

void RoomUpgrade::LogPurchase(const std::string& kind) {
    // Called after Upgrade, so the total already includes the item just bought.
    const FirebaseHelper::Parameters params = {{"total", totalUpgraded()}, {"room", roomName}};
    FirebaseHelper::LogEvent(kind, params);
    // The same purchase is logged again under a name for the room, such as upgrade_cash_room_1.
    FirebaseHelper::LogEvent(kind + "_" + roomName, params);
}

void RoomUpgrade::UpgradeByCash() {
    // Priced again at the click, so the check and the deduction use the same current figure.
    const int price = nextUpgardePrice();
    if (CoinManager::totalCoin() < price) {
        UIToast::ShowNotice("Not enough cash");
        return;
    }
    CoinManager::Add(-price, nullptr, nullptr);
    // The coins are spent: the item is granted whatever the save answers, and a failed save is written by the
    // next occasion (pause, quit, the next result).
    if (!DataManager::Save(true)) Log::Warning("the purchase is kept; the next save writes it", "[UpgradeRoom]");
    Upgrade();
    LogPurchase("upgrade_cash");
}

void RoomUpgrade::UpgradeByAds() {
    ItemUpgrade* next = nextUpdate ? nextUpdate.get() : FirstNotBought();
    // The video ends later, so the callback holds a Ref and tests it before touching the room. The
    // notice is shown for every result, whether or not the room is still there.
    Ref<RoomUpgrade> self(this);
    AdsManager::ShowVideoReward(
        [self](AdEvent e) {
            if (e == AdEvent::Success && self) {
                self->Upgrade();
                self->LogPurchase("upgrade_ads");
            }
            AdsManager::ShowNotice(e);
        },
        gameObject->name, next ? next->gameObject->name : std::string());
}
