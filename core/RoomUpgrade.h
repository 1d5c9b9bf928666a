#pragma once
// RoomUpgrade: one room of the upgrade room, with its items in buying order. The next item is always the first
// not bought; it costs max(P, floor(P + S x P x n)) coins for n items bought here (P and S from the
// configuration). The room's purchase canvas shows over the next item while the camera is in the room: the coin
// button when the coins suffice, else the video button. A purchase restores the item's look with an effect and
// sounds; it is kept in the preferences.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

class GameConfig;
class ItemUpgrade;

class RoomUpgrade : public engine::Behaviour {
public:
    // ---- settings (the scene's) ----
    std::string roomName = "room_1";  // the name of the room's zoom collider, and the analytics events' room word
    engine::Text* upgradeInfo = nullptr;                 // "bought/total"
    engine::Ref<engine::Transform> canvasTransform;      // placed 1 unit above the next item
    engine::Button* upgradeButtonByCash = nullptr;
    engine::Text* upgradeByCashPrice = nullptr;
    engine::Button* upgradeButtonByAds = nullptr;
    engine::Text* upgradeByCashInAdsPrice = nullptr;
    engine::Button* backButton = nullptr;
    engine::Ref<engine::ParticleSystem> updateFx;
    engine::Ref<engine::GameObject> upgradeIcon;         // the room's marker in the overview
    int upgradePrice = 1000;                             // P
    float upgradePriceScale = 2.0f;                      // S
    engine::Ref<engine::Transform> parentTransform;      // its direct children carry the items
    std::vector<engine::Ref<ItemUpgrade>> itemUpgrades;  // in buying order

    // ---- run-time ----
    bool _isUnlocked = false;
    engine::Ref<ItemUpgrade> nextUpdate;

    static ::GameConfig* gameConfig();
    int nextUpgardePrice();
    int totalUpgraded();
    bool isUnlocked();
    void SetUnlocked(bool value);

    void GetAsset();
    void ActiveCanvas(bool active);
    void Init();
    void Upgrade();
    void UpgradeByCash();
    void UpgradeByAds();
    void OnZoomActive(engine::GameObject* zoombObj);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    ItemUpgrade* FirstNotBought();
    void LogPurchase(const std::string& kind);
};
