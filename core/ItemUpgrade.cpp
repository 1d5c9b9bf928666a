/*
 * Keeps an item's look in step with its stored purchase. Init gathers the parts if the list is
 * still empty, reads the key and runs Upgrade or Lock, and both write the state back before they
 * swap the materials.
 */
#include "core/ItemUpgrade.h"

#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "foundation/UIAnimation.h"

using namespace engine;

bool ItemUpgrade::isUnlocked() {
    _isUnlocked = !Preferences::GetString(gameObject->name).empty();
    return _isUnlocked;
}

void ItemUpgrade::SetUnlocked(bool value) {
    _isUnlocked = value;
    if (value) {
        Preferences::SetString(gameObject->name, gameObject->name);
        Preferences::Save();
    } else {
        Preferences::DeleteKey(gameObject->name);
    }
}

void ItemUpgrade::GetAsset() {
    if (!parentTransform) {
        Log::Error("parentTransform NULL");
        return;
    }
    items.clear();
    for (int i = 0; i < parentTransform->childCount(); ++i)
        if (auto* r = parentTransform->GetChild(i)->gameObject->GetComponent<MeshRenderer>())
            items.push_back({r, r->sharedMaterial});
}

void ItemUpgrade::Init() {
    // Gathering has to come before Lock paints the parts, because GetAsset records whatever
    // material a part wears at that moment as its own. Gathering again on a locked item would
    // record the lock material.
    if (items.empty()) GetAsset();
    if (isUnlocked())
        Upgrade();
    else
        Lock();
}

void ItemUpgrade::Upgrade() {
    SetUnlocked(true);
    for (auto& part : items)
        if (part.meshRenderer) part.meshRenderer->sharedMaterial = part.materialDefault;
    if (parentTransform) UIAnimation::DoScale(parentTransform.get(), 1.05f, 0.25f, 0.01f, true);
}

void ItemUpgrade::Lock() {
    SetUnlocked(false);
    for (auto& part : items)
        if (part.meshRenderer) part.meshRenderer->sharedMaterial = materialLock;
}
