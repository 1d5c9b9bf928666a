/*
 * Draws one character card from its shared record and counts watched videos toward an unlock.
 * FillData picks the border colour and price label from the record's state, so it has to run again
 * after PayOneVideo or any other change to the record.
 */
#include "ui/CharacterUI.h"

#include "core/DataManager.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {
void SetShown(Text* label, bool shown) {
    if (label) label->gameObject->SetActive(shown);
}
}  // namespace

void CharacterUI::FillData(std::shared_ptr<CharacterData> value) {
    if (value) data = std::move(value);
    if (!data) return;
    // With no lookup the picture is set to null, so a reused card does not keep the previous
    // character's.
    if (thumb) thumb->SetSprite(thumbnailOf ? thumbnailOf(data->thumbnail) : nullptr);
    Tweens::Kill(transform);

    if (data->isUnlocked) {
        SetShown(iconAdText, false);
        SetShown(iconCashText, false);
        if (thumbBoder) thumbBoder->SetColor(data->isSelected ? colorSelected : colorSelect);
        return;
    }
    if (data->unlockType == UnlockType::Cash) {
        SetShown(iconCashText, true);
        if (iconCashText) iconCashText->SetText(std::to_string(data->unlockPrice) + "$");
        SetShown(iconAdText, false);
    } else if (data->unlockType == UnlockType::Ads) {
        SetShown(iconAdText, true);
        SetShown(iconCashText, false);
        // A price of 3 with 1 paid reads "2ADS"; with 2 paid it reads "AD".
        const int remaining = data->unlockPrice - data->unlockPay;
        if (iconAdText) iconAdText->SetText(remaining > 1 ? std::to_string(remaining) + "ADS" : "AD");
    }
    if (thumbBoder) thumbBoder->SetColor(colorLock);
}

// At a price of 3 the first two calls only count and return false; the third unlocks. Nothing is
// saved here, so the caller saves after either result.
bool PayOneVideo(const std::shared_ptr<CharacterData>& character) {
    if (!character) return false;
    character->unlockPay += 1;
    if (character->unlockPay < character->unlockPrice) return false;
    character->isUnlocked = true;
    DataManager::SetCurrentCharacter(character);
    return true;
}
