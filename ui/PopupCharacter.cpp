/*
 * Fills a grid of character entries and keeps it in step with the characters asset. A preview tap
 * goes from the entry to OnUiPreview, which announces the character through the asset; that event
 * comes back to OnCharacterChanged and redraws the entries. Hiding announces the character in use,
 * so a preview does not outlive the popup.
 */
#include "ui/PopupCharacter.h"

#include "core/CoinManager.h"
#include "core/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"

using namespace engine;

void PopupCharacter::OnEnable() {
    if (CharactersAsset* asset = DataManager::CharactersAsset())
        asset->OnChanged += {this, &PopupCharacter::OnCharacterChanged};
}

void PopupCharacter::OnDisable() {
    if (CharactersAsset* asset = DataManager::CharactersAsset())
        asset->OnChanged -= {this, &PopupCharacter::OnCharacterChanged};
}

void PopupCharacter::OnCharacterChanged(CharacterPtr, std::vector<CharacterPtr>) { FillData(); }

void PopupCharacter::FillData() {
    CharactersAsset* asset = DataManager::CharactersAsset();
    if (!asset) return;
    if (uiCharacter) uiCharacter->SetActive(false);
    // The mark follows the character in use, not the announced one, so a preview leaves it where
    // it was.
    const CharacterPtr cur = DataManager::CurrentCharacter();
    for (const auto& c : asset->list)
        if (c) c->isSelected = cur && c->id == cur->id;
    // Entries are created only while the list is empty, so later calls neither duplicate them nor
    // subscribe to their events twice.
    if (list.empty() && uiCharacter) {
        for (const auto& c : asset->list) {
            if (!c) continue;
            GameObject* go = Instantiate(uiCharacter, contentGrid);
            UICharacter* entry = go ? go->GetComponent<UICharacter>() : nullptr;
            if (!entry) {
                // A copy without a UICharacter is removed again, otherwise it would stay in the
                // grid as a child nothing tracks.
                if (go) Destroy(go);
                continue;
            }
            entry->thumbnailOf = thumbnailOf;
            entry->FillData(c);
            entry->OnSelected += {this, &PopupCharacter::OnUiSelected};
            entry->OnPreview += {this, &PopupCharacter::OnUiPreview};
            // Activated last, once the entry has its lookup, data and handlers.
            go->SetActive(true);
            list.emplace_back(entry);
        }
    }
    for (auto& entry : list)
        if (entry) entry->FillData(nullptr);
}

void PopupCharacter::Hide() {
    ResetCurrent();
    if (anim) anim->Hide();
}

void PopupCharacter::ResetCurrent() {
    if (CharactersAsset* asset = DataManager::CharactersAsset()) asset->SetChanged(DataManager::CurrentCharacter());
}

void PopupCharacter::OnUiSelected(CharacterPtr character) {
    Log::Info("On UiCharacter Selected " + (character ? character->id : std::string()));
}

void PopupCharacter::OnUiPreview(CharacterPtr character) {
    Log::Info("On UiCharacter Preview " + (character ? character->id : std::string()));
    if (CharactersAsset* asset = DataManager::CharactersAsset()) asset->SetChanged(character);
}

void PopupCharacter::WatchAd(Transform* transform) {
    // The video ends long after this call, so the callback holds a Ref and not the raw pointer.
    Ref<Transform> from(transform);
    ShowVideoReward(
        [from](AdEvent s) {
            // The sum is read again: the settings may have changed while the video played.
            if (s == AdEvent::Success) CoinManager::Add(CoinManager::CashByAds(), from.get(), nullptr);
            AdsManager::ShowNotice(s);
        },
        gameObject->name, "cash_" + std::to_string(CoinManager::CashByAds()));
}
