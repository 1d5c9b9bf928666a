/*
 * Chains randomly chosen pieces into a level by handing each one's exit pose to the next. AddModul
 * decides which list a step draws from, and Place makes the copy and refreshes its cached poses.
 * The chain runs through the static lastModul, so a build must finish before another starts.
 */
#include "core/ModuleManager.h"

#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"

using namespace engine;

ModuleObj* ModuleManager::Place(const std::vector<const Prefab*>& list, const char* listName, Vector3 at,
                                Quaternion rotation) {
    if (list.empty()) throw std::out_of_range(std::string("[ModuleManager] ") + listName + " is empty");
    // The upper bound is exclusive: a list of 3 gives index 0, 1 or 2.
    const Prefab* templ = list[(size_t)Random::Range(0, (int)list.size())];
    if (!templ) throw std::invalid_argument(std::string("[ModuleManager] ") + listName + " holds no template");
    GameObject* go = Instantiate(*templ, at, rotation, transform);
    ModuleObj* piece = go ? go->GetComponent<ModuleObj>() : nullptr;
    if (!piece) throw std::invalid_argument(std::string("[ModuleManager] ") + templ->name + " has no ModuleObj");
    // The copy already stands at its final pose here, so the exit cached now is where the next
    // piece attaches.
    piece->UpdatePos();
    return piece;
}

void ModuleManager::AddModul(int total) {
    allModul.clear();
    if (total <= 0) return;
    // With a total of 4, steps 1 and 2 each add a room and a stair, making six pieces. A total of
    // 1 places just the start, since that test comes first.
    for (int i = 0; i < total; ++i) {
        ModuleObj* placed = nullptr;
        if (i == 0) {
            placed = Place(startList, "startList", transform->position(), Quaternion::identity());
            startModul = placed;
        } else if (i == total - 1) {
            placed = Place(endList, "endList", lastModul->exitPosition, lastModul->exitRotate);
            endModul = placed;
        } else {
            ModuleObj* room = Place(roomList, "roomList", lastModul->exitPosition, lastModul->exitRotate);
            roomsModul.push_back(room);
            // The room is recorded before its stair is placed, so Clean can still destroy it if
            // the stair list throws.
            lastModul = room;
            allModul.push_back(room->gameObject);
            placed = Place(stairList, "stairList", room->exitPosition, room->exitRotate);
            roomsModul.push_back(placed);
        }
        lastModul = placed;
        allModul.push_back(placed->gameObject);
    }
}

void ModuleManager::Clean() {
    for (const Ref<GameObject>& go : allModul)
        if (go) DestroyImmediate(go.get());
    allModul.clear();
}
