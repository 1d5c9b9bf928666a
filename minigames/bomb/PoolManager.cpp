/*
 * Hands out copies of the bot template, switching each copy on because the template itself may be
 * kept inactive.
 */
#include "minigames/bomb/PoolManager.h"

#include "engine/core/Prefab.h"
#include "minigames/bomb/BotBrain.h"

using namespace engine;

namespace PlovisMiniGame {

BotBrain* PoolManager::GetBot() {
    PoolManager* self = Instance();
    if (!self || !self->botPrefab) return nullptr;
    GameObject* copy = Instantiate(self->botPrefab->gameObject);
    copy->SetActive(true);
    return copy->GetComponent<BotBrain>();
}

}  // namespace PlovisMiniGame
