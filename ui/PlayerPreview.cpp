/*
 * Subscribes to the characters asset while enabled and swaps the child model whenever another
 * character is announced. Enabling draws the character in use directly, so the first model does
 * not wait for an event.
 */
#include "ui/PlayerPreview.h"

#include "core/DataManager.h"
#include "engine/core/Prefab.h"

using namespace engine;

void PlayerPreview::OnEnable() {
    CharacterPtr current = DataManager::CurrentCharacter();
    if (!current) return;  // nothing to show, and nothing followed until enabled again
    OnCharacterChanged(current, {});
    if (CharactersAsset* asset = DataManager::CharactersAsset())
        asset->OnChanged += {this, &PlayerPreview::OnCharacterChanged};
}

void PlayerPreview::OnDisable() {
    if (!DataManager::CurrentCharacter()) return;
    if (CharactersAsset* asset = DataManager::CharactersAsset())
        asset->OnChanged -= {this, &PlayerPreview::OnCharacterChanged};
}

void PlayerPreview::OnCharacterChanged(CharacterPtr character, std::vector<CharacterPtr>) {
    // A repeated id keeps the present model instead of rebuilding it; a null character changes
    // nothing either.
    if (!character || (characterData_ && character->id == characterData_->id)) return;
    if (characterGo) Destroy(characterGo.get());
    // Cleared separately, because a character without a prefab puts nothing in its place.
    characterGo.reset();
    if (character->modelPrefab) characterGo = Instantiate(*character->modelPrefab, transform);
    characterData_ = std::move(character);
}
