#pragma once
// FxManager: the effects service of a scene. Pre-pools its effect and weapon templates at creation and hands out
// pooled copies: hit burst and bullet impact (single scene effects moved and re-emitted), floating money texts
// that also book the round's cash, money pick-ups, the buff aura and shield, and weapon models by kind and id.
// Operations that need the manager or a template answer none without them.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/render/ParticleSystem.h"
#include "gameplay/weapons/Weapon.h"

class WeaponGO;
class ItemFx;

class FxManager : public engine::Behaviour {
public:
    // ---- editor-set ----
    engine::Ref<engine::GameObject> moneyPrefab;      // a money pick-up template
    engine::Ref<ItemFx> moneyFxPrefab;                // the floating money text template
    engine::Ref<engine::GameObject> magicAuraCyanFx;  // aura template (speed buff)
    engine::Ref<engine::GameObject> protectShieldFx;  // shield template
    engine::Ref<engine::ParticleSystem> hitFx, bulletFx, takeBulletFx;
    engine::Transform* hitFxTransform = nullptr;
    engine::Transform* bulletFxTransform = nullptr;
    engine::Transform* takeBulletFxTransform = nullptr;
    std::vector<engine::Ref<WeaponGO>> meleeGOs, gunGOs, throwGOs;  // weapon model templates by kind
    int groundLayer = 0;
    engine::Ref<engine::ParticleSystem> particleTest;
    bool isDebug = false;
    int emit = 1;

    static inline engine::Ref<FxManager> instance;

    // ---- static operations ----
    static void HitFx(engine::Vector3 point);
    static void BulletFx(engine::Vector3 point);
    static ItemFx* MoneyPick(int value, engine::Vector3 pos);  // cashEarn += value, "+value" in white
    static ItemFx* MoneyLost(int value, engine::Vector3 pos);  // cashEarn -= value, "-value" in red
    static ItemFx* SpawnMoneyFx(const std::string& value, engine::Vector3 pos,
                                engine::Color color = engine::Color(0, 0, 0, 0));
    static engine::GameObject* SpawnMoney(engine::Vector3 pos, engine::Transform* parent = nullptr);
    static engine::GameObject* MagicAuraCyanFx(engine::Transform* parent);
    static engine::GameObject* ProtectShieldFx(engine::Transform* parent);
    static WeaponGO* SetWeapon(engine::Transform* parent, WeaponType type, WeaponId id);
    static engine::Quaternion RandomRotate(int min = 0, int max = 360);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};
