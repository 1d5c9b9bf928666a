/*
 * Serves effects and weapon models through static calls that go through instance. Awake must run
 * first: it sets instance, caches the transforms and creates the pools that the spawning calls
 * draw from. Hits and bullet impacts reuse one particle system each, moved to the point, while
 * money, auras, shields and weapons are spawned as pooled copies. The money text calls also change
 * GameStatisticsManager::cashEarn. Update is a debug aid that emits test particles where the mouse
 * clicks.
 */
#include "gameplay/effects/FxManager.h"

#include <algorithm>
#include <utility>

#include "core/GameStatisticsManager.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "foundation/ObjectPool.h"
#include "gameplay/effects/ItemFx.h"
#include "gameplay/weapons/WeaponGO.h"

using namespace engine;

void FxManager::Awake() {
    instance = this;
    // HitFx and BulletFx check only the particle system before they use its transform, so the two
    // have to be set together.
    if (hitFx) hitFxTransform = hitFx->transform;
    if (bulletFx) bulletFxTransform = bulletFx->transform;
    if (takeBulletFx) takeBulletFxTransform = takeBulletFx->transform;
    if (moneyPrefab) ObjectPool::CreatePool(moneyPrefab.get(), 15);
    if (moneyFxPrefab) ObjectPool::CreatePool(moneyFxPrefab.get(), 15);
    if (magicAuraCyanFx) {
        ObjectPool::CreatePool(magicAuraCyanFx.get(), 5);
        // The template is switched off once its pool exists, so that it does not show in the scene
        // itself.
        magicAuraCyanFx->SetActive(false);
    }
    if (protectShieldFx) {
        ObjectPool::CreatePool(protectShieldFx.get(), 5);
        protectShieldFx->SetActive(false);
    }
    if (takeBulletFx) ObjectPool::CreatePool(takeBulletFx.get(), 10);
    // Gives each weapon model in the three lists its own pool of five, which SetWeapon spawns
    // from; empty slots are skipped.
    for (auto* list : {&meleeGOs, &gunGOs, &throwGOs})
        for (auto& w : *list)
            if (w) ObjectPool::CreatePool(w.get(), 5);
}

void FxManager::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

void FxManager::HitFx(Vector3 point) {
    FxManager* m = instance.get();
    if (!m || !m->hitFx) return;
    m->hitFxTransform->SetPosition(point);
    // One particle per hit, whereas BulletFx plays its whole system.
    m->hitFx->Emit(1);
}

void FxManager::BulletFx(Vector3 point) {
    FxManager* m = instance.get();
    if (!m || !m->bulletFx) return;
    m->bulletFxTransform->SetPosition(point);
    m->bulletFx->Play();
}

ItemFx* FxManager::MoneyPick(int value, Vector3 pos) {
    // The cash is booked before any check for a manager or template. MoneyPick(5) without a
    // manager still adds 5 and returns null.
    GameStatisticsManager::cashEarn += value;
    return SpawnMoneyFx("+" + std::to_string(value), pos, Color::white());
}

ItemFx* FxManager::MoneyLost(int value, Vector3 pos) {
    GameStatisticsManager::cashEarn -= value;
    // The sign is put in front of the number, so value should be positive: -5 would read "--5".
    return SpawnMoneyFx("-" + std::to_string(value), pos, Color::red());
}

ItemFx* FxManager::SpawnMoneyFx(const std::string& value, Vector3 pos, Color color) {
    FxManager* m = instance.get();
    if (!m || !m->moneyFxPrefab) return nullptr;
    // The text is parented to the manager, so it does not depend on the object that caused it.
    ItemFx* fx = ObjectPool::Spawn(m->moneyFxPrefab.get(), m->transform);
    if (fx) fx->DoInit(value, pos, color);
    return fx;
}

GameObject* FxManager::SpawnMoney(Vector3 pos, Transform* parent) {
    FxManager* m = instance.get();
    if (!m || !m->moneyPrefab) return nullptr;
    GameObject* money = ObjectPool::Spawn(m->moneyPrefab.get(), parent);
    // A reused copy may still be where its last use left it, so the position is set after each
    // spawn.
    if (money) money->transform->SetPosition(pos);
    return money;
}

GameObject* FxManager::MagicAuraCyanFx(Transform* parent) {
    FxManager* m = instance.get();
    if (!m || !m->magicAuraCyanFx) return nullptr;
    return ObjectPool::Spawn(m->magicAuraCyanFx.get(), parent);
}

GameObject* FxManager::ProtectShieldFx(Transform* parent) {
    FxManager* m = instance.get();
    if (!m || !m->protectShieldFx) return nullptr;
    return ObjectPool::Spawn(m->protectShieldFx.get(), parent);
}

WeaponGO* FxManager::SetWeapon(Transform* parent, WeaponType type, WeaponId id) {
    FxManager* m = instance.get();
    if (!m) return nullptr;
    const std::vector<Ref<WeaponGO>>* list = type == WeaponType::Melee   ? &m->meleeGOs
                                             : type == WeaponType::Gun   ? &m->gunGOs
                                             : type == WeaponType::Throw ? &m->throwGOs
                                                                         : nullptr;
    // A type outside the three kinds has no list and yields no weapon.
    if (!list) return nullptr;
    WeaponGO* found = nullptr;
    // Draws a random model by giving each one a fresh random key and taking the lowest. With keys
    // "7c", "1f" and "b0", the second model wins. Empty slots get no key, so they cannot be drawn.
    if (id == WeaponId::Random) {
        std::vector<std::pair<std::string, WeaponGO*>> keyed;
        for (auto& w : *list)
            if (w) keyed.emplace_back(Random::NewGuid(), w.get());
        if (!keyed.empty()) {
            std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            found = keyed.front().second;
        }
    } else {
        // The first model with the id wins, in list order; with no match found stays null and so
        // does the result.
        for (auto& w : *list)
            if (w && w->weaponId == id) {
                found = w.get();
                break;
            }
    }
    return found ? ObjectPool::Spawn(found, parent) : nullptr;
}

Quaternion FxManager::RandomRotate(int min, int max) {
    // Separate locals fix the order of the draws as x, y, z, which C++ leaves open for call
    // arguments.
    const float x = (float)Random::Range(min, max);
    const float y = (float)Random::Range(min, max);
    const float z = (float)Random::Range(min, max);
    return Quaternion::Euler(x, y, z);
}

void FxManager::Update() {
    if (!isDebug || !particleTest || !Input::GetMouseButtonDown(0)) return;
    Camera* cam = Camera::main();
    if (!cam) return;
    const Ray ray = cam->ScreenPointToRay(Input::mousePosition());
    RaycastHit hit;
    // Looks for ground within 1000 units of the camera, counting triggers as hits; a click that
    // finds none emits nothing.
    if (!Physics::Raycast(ray.origin, ray.direction, hit, 1000, groundLayer, QueryTriggerInteraction::Collide)) return;
    Transform* t = particleTest->transform;
    t->SetPosition(hit.point);
    particleTest->Emit(1);
    // The value of emit sets how many particles appear, from one to five. With 3 they are the one
    // at the hit point, one to the left at scale 2 and one to the right at scale 1.
    if (emit > 4) {
        t->SetPosition(hit.point + Vector3::forward() * 2);
        particleTest->Emit(1);
    }
    if (emit > 3) {
        t->SetLocalScale(Vector3(5, 5, 5));
        t->SetPosition(hit.point + Vector3::back() * 2);
        particleTest->Emit(1);
    }
    if (emit > 2) {
        t->SetLocalScale(Vector3(2, 2, 2));
        t->SetPosition(hit.point + Vector3::left() * 2);
        particleTest->Emit(1);
    }
    // This step runs whenever a scaled one above did, and comes last. It brings the scale back to
    // 1, so the next click does not start at 2 or 5.
    if (emit >= 2) {
        t->SetLocalScale(Vector3(1, 1, 1));
        t->SetPosition(hit.point + Vector3::right() * 2);
        particleTest->Emit(1);
    }
}
