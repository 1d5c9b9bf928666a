/*
 * Fills a row of character cards and carries out what a tap on one means. FillData creates the
 * cards on first use, asks Offer which characters to present, and hides the cards left over. A tap
 * goes through CharacterClick, which stores the card in current before one of the Select methods
 * reads it back. Those methods change the shared character records, and UpdateUI then redraws the
 * same cards without choosing a new offer.
 */
#include "ui/CharacterScrollView.h"

#include <algorithm>

#include "core/CoinManager.h"
#include "core/DataManager.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "ui/UIToast.h"

using namespace engine;

namespace {

using CharacterPtr = std::shared_ptr<CharacterData>;

// Marks the character in use as the only selected one: after a load the first character keeps the selected flag
// it was authored with beside the saved choice, and the strip would draw two characters in use.
void MarkOnlyCurrentSelected(CharactersAsset& asset) {
    const CharacterPtr cur = asset.Current();
    // Characters are matched by id; with no current character every flag is cleared.
    for (const auto& c : asset.list)
        if (c) c->isSelected = cur && c->id == cur->id;
}

}  // namespace

void CharacterScrollView::Show() {
    // Without an animation the strip fills at once and the configured mode is not consulted.
    if (!anim) {
        FillData();
        return;
    }
    const GameConfig* config = DataManager::GameConfig();
    const ShowCharacterMode mode = config ? config->showCharacterMode() : ShowCharacterMode::All;
    if (mode != ShowCharacterMode::All && mode != showCharacterMode) return;
    // The animation may call back after the strip is gone, so the callback holds a Ref and checks
    // it.
    Ref<CharacterScrollView> self(this);
    anim->Show(
        [self] {
            if (self) self->FillData();
        },
        nullptr, true);
}

void CharacterScrollView::Hide() {
    if (anim) anim->Hide();
}

std::vector<CharacterPtr> CharacterScrollView::Offer() const {
    std::vector<CharacterPtr> offer;
    CharactersAsset* asset = DataManager::CharactersAsset();
    if (!asset) return offer;
    // The current character takes one place: totalShow 4 leaves 3 for locked ones. The floor of 0
    // keeps the later resize from getting a negative count.
    const int n = std::max(0, incluteCurrent ? totalShow - 1 : totalShow);
    if (showCharacterType == UnlockType::Cash || showCharacterType == UnlockType::Ads) {
        // Sorting by a random key drawn per character shuffles the candidates, so each fill can
        // offer different ones.
        std::vector<std::pair<uint64_t, CharacterPtr>> keyed;
        for (const auto& c : asset->list)
            if (c && !c->isUnlocked && c->unlockType == showCharacterType) keyed.emplace_back(Random::NextU64(), c);
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [key, c] : keyed) offer.push_back(c);
    } else if (showCharacterType == UnlockType::All) {
        for (const auto& c : asset->list)
            if (c && !c->isUnlocked) offer.push_back(c);
        // This offer is not shuffled: the locked characters with the lowest index come first.
        std::stable_sort(offer.begin(), offer.end(), [](const auto& a, const auto& b) { return a->index < b->index; });
    }
    if ((int)offer.size() > n) offer.resize((size_t)n);

    const CharacterPtr cur = asset->Current();
    if (incluteCurrent && cur) offer.insert(offer.begin(), cur);
    // Too few locked characters: the row is topped up, owned ones first, each group in its list
    // order. The result may exceed totalShow; FillData draws only as many as it has cards.
    if ((int)offer.size() < totalShow) {
        std::vector<CharacterPtr> others;
        for (const auto& c : asset->GetListNotUse())
            if (c) others.push_back(c);
        std::stable_partition(others.begin(), others.end(), [](const CharacterPtr& c) { return c->isUnlocked; });
        for (const auto& c : others)
            if (std::find(offer.begin(), offer.end(), c) == offer.end()) offer.push_back(c);
    }
    return offer;
}

void CharacterScrollView::FillData() {
    // Cards are made only while the list is empty, so a later change of totalShow or cardTemplate
    // takes effect after CleanData.
    if (list.empty() && cardTemplate) {
        for (int i = 0; i < totalShow; ++i) {
            GameObject* go = Instantiate(cardTemplate, contentTrasform);
            if (!go) continue;
            CharacterUI* card = go->GetComponent<CharacterUI>();
            if (!card) {
                Destroy(go);
                continue;
            }
            // Copied at creation, so the strip's thumbnailOf has to be set before the first fill.
            card->thumbnailOf = thumbnailOf;
            Ref<CharacterScrollView> self(this);
            Ref<CharacterUI> tapped(card);
            if (card->button)
                card->button->onClick.AddListener([self, tapped] {
                    if (self && tapped) self->CharacterClick(tapped.get());
                });
            goList.emplace_back(go);
            list.emplace_back(card);
        }
    }
    // Must precede the drawing below, since a card picks its border colour from isSelected.
    if (CharactersAsset* asset = DataManager::CharactersAsset()) MarkOnlyCurrentSelected(*asset);
    const std::vector<CharacterPtr> offer = Offer();
    for (size_t i = 0; i < list.size(); ++i) {
        CharacterUI* card = list[i].get();
        if (!card) continue;
        const bool shown = i < offer.size();
        if (shown) card->FillData(offer[i]);
        card->gameObject->SetActive(shown);
    }
}

void CharacterScrollView::UpdateUI() {
    // Null makes each card redraw the character it holds, so a character just bought stays in its
    // place.
    for (auto& card : list)
        if (card) card->FillData(nullptr);
}

void CharacterScrollView::CleanData() {
    for (auto& go : goList)
        if (go) Destroy(go.get());
    goList.clear();
    list.clear();
    // With no current card the Select methods return at once until the next tap.
    current.reset();
}

void CharacterScrollView::CharacterClick(CharacterUI* value) {
    current = value;
    if (!value) return;
    value->FillData(nullptr);
    const CharacterPtr& c = value->data;
    if (!c) return;
    // Ownership is tested before the price type, so an unlocked video-priced character is put on
    // rather than charged again.
    if (c->isUnlocked)
        Select();
    else if (c->unlockType == UnlockType::Ads)
        SelectAd();
    else if (c->unlockType == UnlockType::Cash)
        SelectCash();
}

void CharacterScrollView::Select() {
    if (!current || !current->data) return;
    DataManager::SetCurrentCharacter(current->data);
    UpdateUI();
}

void CharacterScrollView::SelectAd() {
    if (!current || !current->data) return;
    // The video pays for the character it was asked for, whatever card is tapped before it ends.
    const CharacterPtr asked = current->data;
    Ref<CharacterScrollView> self(this);
    ShowVideoReward(
        [self, asked](AdEvent s) {
            if (s == AdEvent::Success) {
                // Payment and saving do not depend on the strip: a video that ends after the strip
                // is destroyed still counts.
                PayOneVideo(asked);
                if (self) self->UpdateUI();
                DataManager::Save(true);
            }
            AdsManager::ShowNotice(s);
        },
        gameObject->name, asked->id);
}

void CharacterScrollView::SelectCash() {
    if (!current || !current->data) return;
    const CharacterPtr c = current->data;
    // Holding exactly the price is enough: 200 coins buy a character priced 200.
    if (CoinManager::totalCoin() < c->unlockPrice) {
        UIToast::ShowError("Oops..! Not enough cash");
        return;
    }
    c->unlockPay += 1;
    c->isUnlocked = true;
    CoinManager::Add(-c->unlockPrice);
    DataManager::SetCurrentCharacter(c);
    UpdateUI();
    // Saved last, once the unlock, the coin deduction and the new choice are all in place.
    DataManager::Save(true);
    UIToast::ShowNotice("Kill'em all!");
}
