/*
 * Redraws one character entry from its shared record and turns taps into changes of that record.
 * FillData settles ownership from the payment fields before it chooses the buttons, so calling it
 * again refreshes the view. The buy handlers change the record and then hand it to DataManager,
 * while select and preview raise events for outside listeners.
 */
#include "ui/UICharacter.h"

#include "core/CoinManager.h"
#include "core/DataManager.h"
#include "ui/UIToast.h"

using namespace engine;

namespace {
void SetShown(Component* c, bool shown) {
    if (c) c->gameObject->SetActive(shown);
}
const Color kLockedTint{0.5f, 0.5f, 0.5f, 1};
}  // namespace

void UICharacter::Awake() {
    // The listeners hold a Ref and test it, so a tap that arrives after this entry is destroyed
    // does nothing.
    Ref<UICharacter> self(this);
    auto wire = [self](Button* b, void (UICharacter::*handler)()) {
        if (b)
            b->onClick.AddListener([self, handler] {
                if (self) (self.get()->*handler)();
            });
    };
    wire(selectButton, &UICharacter::SelectClick);
    wire(buyAdButton, &UICharacter::BuyAdClick);
    wire(buyCashButton, &UICharacter::BuyCashClick);
    wire(previewButton, &UICharacter::PreviewClick);
}

void UICharacter::FillData(CharacterPtr value) {
    if (value) data = std::move(value);
    if (!data) return;
    if (thumb) thumb->SetSprite(thumbnailOf ? thumbnailOf(data->thumbnail) : nullptr);
    // This writes to the shared record, not just to the view: with a price of 3 and 3 paid the
    // character becomes unlocked. Nothing is saved here.
    if (data->unlockType == UnlockType::None || data->unlockPay >= data->unlockPrice) data->isUnlocked = true;

    if (data->isUnlocked) {
        if (thumb) thumb->SetColor(Color::white());
        SetShown(selectButton, !data->isSelected);
        SetShown(selectedButton, data->isSelected);
        SetShown(buyCashButton, false);
        SetShown(buyAdButton, false);
        return;
    }
    if (thumb) thumb->SetColor(kLockedTint);
    SetShown(selectButton, false);
    SetShown(selectedButton, false);
    if (data->unlockType == UnlockType::Cash) {
        // Without both widgets the method leaves before it changes either buy button.
        if (!buyCashButton || !buyCashButtonContent) return;
        SetShown(buyAdButton, false);
        SetShown(buyCashButton, true);
        buyCashButtonContent->SetText(std::to_string(data->unlockPrice));
    } else {
        if (!buyAdButton || !buyAdButtonContent) return;
        SetShown(buyAdButton, true);
        SetShown(buyCashButton, false);
        const int remaining = data->unlockPrice - data->unlockPay;
        // With a price of 3 and 1 paid, 2 remain and the caption is "WATCH 2 AD"; the last one
        // drops the number.
        buyAdButtonContent->SetText(remaining > 1 ? "WATCH " + std::to_string(remaining) + " AD" : "WATCH AD");
    }
}

void UICharacter::SelectClick() {
    if (!data) return;
    DataManager::SetCurrentCharacter(data);
    if (!OnSelected.Empty()) OnSelected.Invoke(data);
}

void UICharacter::PreviewClick() {
    if (data && !OnPreview.Empty()) OnPreview.Invoke(data);
}

void UICharacter::BuyCashClick() {
    if (!data) return;
    // A character already owned skips the payment, so a repeated tap does not charge twice.
    if (!data->isUnlocked) {
        if (CoinManager::totalCoin() < data->unlockPrice) {
            UIToast::ShowError("Not enought cash!");
            return;
        }
        data->isUnlocked = true;
        CoinManager::Add(-data->unlockPrice);
    }
    DataManager::SetCurrentCharacter(data);
    DataManager::Save(true);
}

void UICharacter::BuyAdClick() {
    if (!data) return;
    if (!data->isUnlocked && data->unlockPay < data->unlockPrice) {
        // The character is captured because FillData may give this entry another one before the
        // video ends.
        const CharacterPtr asked = data;
        Ref<UICharacter> self(this);
        ShowVideoReward(
            [self, asked](AdEvent s) {
                // A video short of the price is saved with the next save.
                if (s == AdEvent::Success && PayOneVideo(asked)) DataManager::Save(true);
                // The null argument redraws whatever character the entry holds now, which may
                // differ from the one paid for.
                if (self) self->FillData(nullptr);
                AdsManager::ShowNotice(s);
            },
            gameObject->name, asked->id);
        return;
    }
    if (!data->isUnlocked) data->isUnlocked = true;
    DataManager::SetCurrentCharacter(data);
    DataManager::Save(true);
}
