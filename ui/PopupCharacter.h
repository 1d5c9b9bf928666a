#pragma once
// PopupCharacter: the character shop: a grid with one entry (UICharacter) per character of the characters asset,
// beside a 3D preview (PlayerPreview) that follows the asset's change event. Previewing a character broadcasts it
// through the asset without selecting it; closing the popup broadcasts the character in use again. It also offers
// coins for a rewarded video. The scene opens it by showing `anim`, and binds Hide, ResetCurrent and WatchAd.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/SaveData.h"
#include "engine/core/Behaviour.h"
#include "foundation/UIAnimation.h"
#include "services/AdsManager.h"
#include "ui/UICharacter.h"

class PopupCharacter : public engine::Behaviour {
public:
    using CharacterPtr = std::shared_ptr<CharacterData>;

    // ---- settings (the scene's) ----
    UIAnimation* anim = nullptr;
    engine::GameObject* uiCharacter = nullptr;  // the entry template, kept hidden
    engine::Transform* contentGrid = nullptr;   // the entries' parent
    CharacterUI::ThumbnailLookup thumbnailOf;   // given to every entry

    // The ad door; tests answer it by hand.
    static inline UICharacter::VideoRequest ShowVideoReward = &AdsManager::ShowVideoReward;

    // ---- run time ----
    std::vector<engine::Ref<UICharacter>> list;  // one per character, in the asset's order

    // Builds the grid once and redraws every entry.
    void FillData();
    // Broadcasts the character in use again (the preview returns to it) and closes.
    void Hide();
    // The same broadcast, without closing.
    void ResetCurrent();
    void OnUiSelected(CharacterPtr character);
    void OnUiPreview(CharacterPtr character);
    // Coins for a video ("cash_" and the sum): on success they fly from `transform` to the coin counter.
    void WatchAd(engine::Transform* transform);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnCharacterChanged(CharacterPtr current, std::vector<CharacterPtr> unlocked);
};
