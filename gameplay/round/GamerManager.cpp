#include "gameplay/round/GamerManager.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/DataManager.h"
#include "core/GameStateManager.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "foundation/EventDispatcher.h"
#include "foundation/Messages.h"
#include "foundation/QualityManager.h"
#include "gameplay/actors/BaseGamer.h"
#include "gameplay/actors/IBot.h"
#include "gameplay/actors/WearModel.h"
#include "gameplay/round/NavigatorBaker.h"
#include "ui/UICountDownBase.h"
#include "ui/UILoadGame.h"

using namespace engine;

void GamerManager::Awake() {
    instance = this;
    const int layer = LayerMask::NameToLayer(playerLayer);
    if (layer >= 0) Physics::IgnoreLayerCollision(layer, layer, false);
}

void GamerManager::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

void GamerManager::OnEnable() {
    GameStateManager::OnStateChanged += {this, &GamerManager::OnGameStateChanged};
    EventDispatcherExtension::RegisterListener(EventID::OnDeath, {this, &GamerManager::OnDeathHandle});
    AddModelsNotInUse(charPrefabs);
}

void GamerManager::OnDisable() {
    GameStateManager::OnStateChanged -= {this, &GamerManager::OnGameStateChanged};
    EventDispatcherExtension::RemoveListener(EventID::OnDeath, {this, &GamerManager::OnDeathHandle});
}

int GamerManager::GetRandomIndex(bool isPlayer) {
    GamerManager* m = instance.get();
    if (isPlayer) return m ? m->playerIndex : 0;
    if (!m || m->indexes.empty()) {
        Log::Error("[GamerManager] GetRandomIndex: no turn number left");
        return 0;
    }
    const int i = Random::Range(0, (int)m->indexes.size());
    const int v = m->indexes[i];
    m->indexes.erase(m->indexes.begin() + i);
    return v;
}

std::vector<const Prefab*>* GamerManager::CharPrefabs() { return instance ? &instance->charPrefabs : nullptr; }

bool GamerManager::CountDeath(GameObject* victim) {
    if (victim) {
        const bool seen = std::any_of(counted_.begin(), counted_.end(),
                                      [victim](const Ref<GameObject>& g) { return g.get() == victim; });
        if (seen) return false;
        counted_.emplace_back(victim);
    }
    TotalPlayer -= 1;
    return true;
}

bool GamerManager::CountRevive(GameObject* revived) {
    auto it = std::find_if(counted_.begin(), counted_.end(),
                           [revived](const Ref<GameObject>& g) { return g && g.get() == revived; });
    if (!revived || it == counted_.end()) return false;
    counted_.erase(it);
    TotalPlayer += 1;
    return true;
}

void GamerManager::OnGameStateChanged(GameState current, GameState, const std::any& data) {
    if (current == GameState::Init) {
        if (playerCount <= 48) {
            playerInit = playerCount;
        } else {
            switch ((int)QualityManager::GetQuality()) {
                case 3:
                    playerInit = 44;
                    break;
                case 2:
                    playerInit = 33;
                    break;
                case 1:
                    playerInit = 22;
                    break;
                default:
                    playerInit = 11;
                    break;
            }
        }
        InitGamer(playerInit);
    } else if (current == GameState::Ready) {
        // No data counts as a fresh round.
        if (data.has_value() && std::any_cast<bool>(data))
            StartCoroutine(DOReviveDelay());
        else
            StartCoroutine(DOStartCountDown());
    }
}

void GamerManager::InitGamer(int total) {
    indexes.clear();
    for (int i = 0; i <= total; ++i) indexes.push_back(i);
    playerIndex = Random::Range(minPlayerIndex, maxPlayerIndex + 1);
    auto it = std::find(indexes.begin(), indexes.end(), playerIndex);
    if (it != indexes.end()) indexes.erase(it);
    StartCoroutine(DOInitGamer(total));
}

Vector3 GamerManager::RandomPos(float x, float z) const {
    return Vector3(Random::Range(-x, x), 0, Random::Range(-z, z));
}

Quaternion GamerManager::RandomRotate(float min, float max) const {
    return Quaternion::Euler(0, (float)Random::Range((int)min, (int)max), 0);
}

Routine GamerManager::DOInitGamer(int total) {
    while (UILoadGame::Status() == UIAnimStatus::IsShow) co_await nullptr;
    Log::Info("====> [GamerManager] Navigator Build Navmesh if exist!!!");
    co_await NavigatorBaker::DoBuildNavMesh();
    TotalPlayer = 1;
    ForgetDeaths();
    gamerList.clear();
    const bool templateInactive = gamerPrefab && !gamerPrefab->activeSelf();
    for (int i = 0; i < total; ++i) {
        if (GameStateManager::CurrentState() == GameState::Play) co_return;
        const float pause = Random::Range(0.0f, 1.0f / total);
        Vector3 pos;
        if (i < (int)gamersPos.size() && gamersPos[i])
            pos = gamersPos[i]->position();
        else
            pos = transform->position() + RandomPos(maxX, maxZ);
        const Quaternion rot = RandomRotate(0, 360);
        GameObject* copy = gamerPrefab ? Instantiate(gamerPrefab.get(), pos, rot, transform) : nullptr;
        if (copy) {
            if (templateInactive) copy->SetActive(true);
            const Prefab* model = RandomCharacterModel(charPrefabs);
            for (Component* c : copy->components())
                if (IBot* bot = dynamic_cast<IBot*>(c)) {
                    bot->InitModel(model, nullptr);
                    break;
                }
            gamerList.emplace_back(copy);
        }
        TotalPlayer += 1;
        UICountDownBase::SetTotalPlayer(TotalPlayer);
        co_await WaitForSeconds(pause);
    }
    std::vector<GameObject*> ordered;
    for (auto& g : gamerList)
        if (g) ordered.push_back(g.get());
    std::stable_sort(ordered.begin(), ordered.end(), [](GameObject* a, GameObject* b) {
        return a->transform->position().z > b->transform->position().z;
    });
    int k = 0;
    for (GameObject* g : ordered)
        if (BaseGamer* gamer = g->GetComponent<BaseGamer>()) gamer->teamIndex = k++;
    GameStateManager::Ready(false);
}

Routine GamerManager::DOStartCountDown() {
    if (GameStateManager::CurrentState() != GameState::Ready) co_return;
    EventDispatcherExtension::PostEvent(EventID::OnGameReady, -1);
    EventDispatcherExtension::PostEvent(EventID::OnGameReady, 3);
    co_await WaitForSeconds(1);
    EventDispatcherExtension::PostEvent(EventID::OnGameReady, 2);
    co_await WaitForSeconds(1);
    EventDispatcherExtension::PostEvent(EventID::OnGameReady, 1);
    co_await WaitForSeconds(1);
    EventDispatcherExtension::PostEvent(EventID::OnGameReady, 0);
    GameStateManager::Play(false);
}

Routine GamerManager::DOReviveDelay() {
    co_await WaitForSecondsRealtime(1.5f);
    GameStateManager::Play(true);
}

void GamerManager::OnDeathHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageAttack>>(obj);
    if (!msg) return;
    GameObject* victim = msg->victim.get();
    auto it = std::find_if(gamerList.begin(), gamerList.end(), [victim](auto& g) { return g.get() == victim; });
    if (it != gamerList.end()) gamerList.erase(it);
}
