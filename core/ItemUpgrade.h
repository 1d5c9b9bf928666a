#pragma once
// ItemUpgrade: one piece of furniture of an upgrade room. Its parts are the direct children of `parentTransform`
// that draw a mesh; until it is bought they wear `materialLock`, and buying gives each its own material back with
// a small bounce. The purchase is kept in the preferences under the item object's name (names are unique across
// the rooms).
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

struct ItemUpdateData {
    engine::Ref<engine::MeshRenderer> meshRenderer;
    engine::MaterialPtr materialDefault;  // the part's own material, taken when the list is built
};

class ItemUpgrade : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> parentTransform;  // the item's visual root
    engine::MaterialPtr materialLock;                 // the locked look
    std::vector<ItemUpdateData> items;                // the parts
    bool _isUnlocked = false;                         // the cached purchase

    // Bought: a non-empty text under the object's name.
    bool isUnlocked();
    void SetUnlocked(bool value);

    void GetAsset();  // the parts, in child order
    void Init();      // the look from the stored purchase
    void Upgrade();   // bought: stored, own materials, bounce
    void Lock();      // not bought: the key deleted, the locked look
};
