#pragma once
// UICharacter: one entry of the character popup's grid: the character's picture (grey while locked) and the
// buttons its state calls for: preview, select (owned, not in use), the in-use marker, buy with coins, or unlock
// by rewarded videos ("WATCH 3 AD", then "WATCH AD"). Selecting and previewing are announced to the popup through
// OnSelected and OnPreview; buying and unlocking make the character the one in use and are saved.
#include <functional>
#include <memory>
#include <string>

#include "core/SaveData.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "services/AdsManager.h"
#include "ui/CharacterUI.h"

class UICharacter : public engine::Behaviour {
public:
    using CharacterPtr = std::shared_ptr<CharacterData>;
    using VideoRequest = std::function<void(std::function<void(AdEvent)>, const std::string&, const std::string&)>;

    // ---- settings (the entry template's; any may be missing) ----
    engine::Image* thumb = nullptr;  // white when owned, grey when locked
    engine::Button* previewButton = nullptr;
    engine::Button* selectButton = nullptr;    // owned, not in use
    engine::Button* selectedButton = nullptr;  // the marker of the character in use
    engine::Button* buyCashButton = nullptr;
    engine::Text* buyCashButtonContent = nullptr;  // its price
    engine::Button* buyAdButton = nullptr;
    engine::Text* buyAdButtonContent = nullptr;  // the videos left
    CharacterUI::ThumbnailLookup thumbnailOf;

    // The ad door; tests answer it by hand.
    static inline VideoRequest ShowVideoReward = &AdsManager::ShowVideoReward;

    // ---- run time ----
    CharacterPtr data;  // shared with the asset and every other character view
    engine::Event<CharacterPtr> OnSelected, OnPreview;

    // Draws `value` and keeps it; with null redraws the kept character. A free or fully paid one is marked owned.
    void FillData(CharacterPtr value);
    // The buttons.
    void BuyAdClick();
    void BuyCashClick();
    void SelectClick();

protected:
    void Awake() override;

private:
    void PreviewClick();
};
