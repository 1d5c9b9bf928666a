#pragma once
// ModuleManager: builds a linear level from copies of template pieces: a start piece, then a room and a stair
// for each step in between, then an end piece, each attached at the exit of the piece before it.
//
//   builder->AddModul(3);   // start, room, stair, end
//   builder->Clean();       // the pieces of the last build destroyed
//
// The templates are prefabs whose root carries a ModuleObj. A needed list that is empty throws at its step;
// the pieces placed until then stay.
#include <vector>

#include "core/ModuleObj.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Prefab.h"

class ModuleManager : public engine::Behaviour {
public:
    // ---- editor-set templates ----
    std::vector<const engine::Prefab*> startList;
    std::vector<const engine::Prefab*> birdgeList;  // not placed by the builder
    std::vector<const engine::Prefab*> stairList;
    std::vector<const engine::Prefab*> roomList;
    std::vector<const engine::Prefab*> endList;

    std::vector<engine::Ref<engine::GameObject>> allModul;  // the last build's pieces, in the order placed

    // ---- the latest build, shared by every builder ----
    static inline engine::Ref<ModuleObj> startModul;
    static inline engine::Ref<ModuleObj> endModul;
    static inline engine::Ref<ModuleObj> lastModul;                // the next piece attaches at its exit
    static inline std::vector<engine::Ref<ModuleObj>> roomsModul;  // every room and stair since the start

    // Forgets (does not destroy) the last build's pieces, then places `total` steps.
    void AddModul(int total);
    // Destroys the last build's pieces at once.
    void Clean();

private:
    ModuleObj* Place(const std::vector<const engine::Prefab*>& list, const char* listName, engine::Vector3 at,
                     engine::Quaternion rotation);
};
