#pragma once
// CharacterScrollView: a short row of character cards (CharacterUI) that a screen carries. It offers a few
// characters still locked (coin-priced, video-priced or any, by `showCharacterType`), optionally with the
// character in use on the first card, and fills the rest with other characters. A tap selects an owned
// character, buys a coin-priced one outright or pays a video-priced one video by video until it is unlocked;
// every purchase, unlock and watched video is saved.
//
// Show refills the cards as the strip comes in, unless the settings' showCharacterMode keeps strips of another
// screen hidden; Show, Hide and CleanData are the scene's to call.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/GameConfig.h"
#include "core/SaveData.h"
#include "engine/core/Behaviour.h"
#include "foundation/UIAnimation.h"
#include "services/AdsManager.h"
#include "ui/CharacterUI.h"

class CharacterScrollView : public engine::Behaviour {
public:
    using AdRequest = std::function<void(std::function<void(AdEvent)>, const std::string&, const std::string&)>;

    // ---- settings (the scene's) ----
    ShowCharacterMode showCharacterMode = ShowCharacterMode::None;  // the screen this strip belongs to
    UnlockType showCharacterType = UnlockType::Ads;                 // Cash, Ads or All: which locked ones it offers
    bool incluteCurrent = false;                                    // the character in use on the first card
    int totalShow = 4;                                              // cards
    UIAnimation* anim = nullptr;                    // may be missing: the strip then fills at once on Show
    engine::GameObject* cardTemplate = nullptr;     // one card, carrying a CharacterUI
    engine::Transform* contentTrasform = nullptr;   // the cards' parent
    CharacterUI::ThumbnailLookup thumbnailOf;       // given to every card

    // The ad door; tests answer it by hand.
    static inline AdRequest ShowVideoReward = &AdsManager::ShowVideoReward;

    // ---- run time ----
    std::vector<engine::Ref<CharacterUI>> list;            // the cards, in creation order
    std::vector<engine::Ref<engine::GameObject>> goList;   // their objects, same order
    engine::Ref<CharacterUI> current;                      // the card tapped last

    void Show();
    void Hide();
    // Creates the cards once, then draws the offer on them.
    void FillData();
    // Redraws every card from its own character.
    void UpdateUI();
    // Destroys the cards; the next fill creates them again.
    void CleanData();
    // Act on the card tapped last: select an owned character, watch a video for one, buy one with coins.
    void Select();
    void SelectAd();
    void SelectCash();

private:
    void CharacterClick(CharacterUI* value);
    std::vector<std::shared_ptr<CharacterData>> Offer() const;
};
