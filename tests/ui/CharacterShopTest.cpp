// The character shop in the real main scene (no round): the strip's choice of cards, buying with coins, paying
// by videos, the video's outcome bound to the character it was asked for, the popup's entries, its preview and
// its coin offer. The ad doors are answered by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/CoinManager.h"
#include "core/DataManager.h"
#include "core/GameStateManager.h"
#include "foundation/FileExtend.h"
#include "scenes/content/Content.h"
#include "support/CaseName.h"
#include "support/game/RoundFixture.h"
#include "ui/CharacterScrollView.h"
#include "ui/PlayerPreview.h"
#include "ui/PopupCharacter.h"
#include "ui/UIMainScreen.h"
#include "ui/UIToast.h"

using namespace engine;

namespace {

using CharacterPtr = std::shared_ptr<CharacterData>;

// One video asked for: where, for what, and its answer still to give.
struct Request {
    // Held uncalled until a test invokes it, so other cards can be tapped or the strip refilled
    // while a video is still pending.
    std::function<void(AdEvent)> answer;
    std::string placement, item;
};

// Fixture for the shop tests: it swaps the three static ad hooks for a recorder, loads the main
// scene, then finds both strips and the popup. Taps on video prices therefore end up in
// `requests`, and the test decides when and how each one is answered. The helpers look up cards
// and entries by character name, because the strip may shuffle its cards.
class Shop : public testing_support::RoundTest {
protected:
    void SetUp() override {
        RoundTest::SetUp();
        // The callback is moved into the list and not called here. The lambda holds `this`, so it
        // must not stay installed after the fixture is gone.
        auto record = [this](std::function<void(AdEvent)> cb, const std::string& p, const std::string& i) {
            requests.push_back({std::move(cb), p, i});
        };
        CharacterScrollView::ShowVideoReward = record;
        UICharacter::ShowVideoReward = record;
        PopupCharacter::ShowVideoReward = record;
        LoadMain();
        GameStateManager::Idle();
        // Both strips have the same type, so only the object name tells them apart.
        menuStrip = Find<CharacterScrollView>("CharacterScrollMain");
        endStrip = Find<CharacterScrollView>("CharacterScrollEndGame");
        popup = GameObject::FindObjectOfType<PopupCharacter>(true);
        // A fatal failure in SetUp keeps the test body from running, which is why the tests use
        // these three pointers without null checks.
        ASSERT_TRUE(menuStrip && endStrip && popup) << "the main scene builds both strips and the popup";
    }
    void TearDown() override {
        // The hooks are static and would carry the recorder, with its dead `this`, into the next
        // test; they get the real ad calls back before the base class tears down.
        CharacterScrollView::ShowVideoReward = &AdsManager::ShowVideoReward;
        UICharacter::ShowVideoReward = &AdsManager::ShowVideoReward;
        PopupCharacter::ShowVideoReward = &AdsManager::ShowVideoReward;
        RoundTest::TearDown();
    }
    // Returns the first object of type T with exactly this name, or null when there is none.
    template <class T>
    static T* Find(const std::string& name) {
        for (T* t : GameObject::FindObjectsOfType<T>(true))
            if (t->gameObject->name == name) return t;
        return nullptr;
    }
    static const std::vector<CharacterPtr>& Characters() { return DataManager::CharactersAsset()->list; }
    // Hands out the shared character object itself, not a copy, so setting isUnlocked or unlockPay
    // on it sets up the state the shop will see. An unknown name gives null, and callers mostly
    // dereference at once, so names must match the shipped content.
    static CharacterPtr Named(const std::string& name) {
        for (const auto& c : Characters())
            if (c->name == name) return c;
        return nullptr;
    }
    static std::vector<std::string> Names(const std::vector<CharacterPtr>& list) {
        std::vector<std::string> out;
        for (const auto& c : list) out.push_back(c->name);
        return out;
    }
    // The characters on the strip's shown cards, in order.
    static std::vector<std::string> Shown(CharacterScrollView* strip) {
        std::vector<std::string> out;
        // Surplus cards stay in `list` but are switched off, so the active flag has to be checked
        // as well as the data.
        for (const auto& card : strip->list)
            if (card && card->gameObject->activeSelf() && card->data) out.push_back(card->data->name);
        return out;
    }
    // Uses the same filter as Shown, so a switched-off card is not returned even if it still holds
    // this character. Null means the last fill gave the character no card.
    static CharacterUI* CardOf(CharacterScrollView* strip, const std::string& name) {
        for (const auto& card : strip->list)
            if (card && card->gameObject->activeSelf() && card->data && card->data->name == name) return card.get();
        return nullptr;
    }
    // Looks up the popup's entry for a character, where CardOf looks up a strip's card. The tests
    // call it after OpenPopup.
    static UICharacter* EntryOf(const std::string& name) {
        for (UICharacter* e : GameObject::FindObjectsOfType<UICharacter>(true))
            if (e->data && e->data->name == name) return e;
        return nullptr;
    }
    // Makes a strip choose its cards anew under the given settings. The settings are written
    // before FillData, which picks by them, and CleanData empties the earlier choice first. Fetch
    // card pointers after this call, not before it.
    static void Refill(CharacterScrollView* strip, UnlockType type, bool current, int total) {
        strip->showCharacterType = type;
        strip->incluteCurrent = current;
        strip->totalShow = total;
        strip->CleanData();
        strip->FillData();
    }
    // Writes the balance into the loaded user data, so it needs LoadMain to have finished.
    static void SetCoins(int n) { DataManager::UserData()->SetTotalCoin(n); }
    // Gives an empty string when there is no toast object yet. Tests let some frames pass after a
    // tap before reading it.
    static std::string Toast() { return UIToast::instance() ? UIToast::instance()->message->text() : ""; }
    // The saved progress entry of a character, as the file has it now.
    static std::optional<SaveData> Saved(const CharacterPtr& c) {
        // Reads the file again on every call instead of looking at the data in memory, so it shows
        // what has really been saved. An empty result means either no file or no entry with this
        // id. The entry is returned by value because `record` ends with the function.
        auto record = FileExtend::LoadData<GameData>("GameData");
        if (record)
            for (const auto& e : record->characters)
                if (e && e->id == c->id) return *e;
        return std::nullopt;
    }
    // Returns once the opening animation has finished, or fails after 2 seconds. A failed
    // assertion here leaves only this helper; the calling test goes on.
    void OpenPopup() {
        popup->anim->Show();
        ASSERT_TRUE(RunUntil([this] { return popup->anim->Status() == UIAnimStatus::IsShow; }, 2));
    }

    // In order of asking, and answered entries are kept. The size therefore counts the whole
    // test's requests, and back() is the latest one.
    std::vector<Request> requests;
    CharacterScrollView* menuStrip = nullptr;
    CharacterScrollView* endStrip = nullptr;
    PopupCharacter* popup = nullptr;
};

// ---- the strip's cards ----

struct OfferCase {
    // Also becomes the readable part of the test's name through NameBy.
    const char* name;
    UnlockType type;
    // Whether the character in use may take a card; Refill passes it on as incluteCurrent.
    bool current;
    int total;
    // Changes both what counts as an offer and who comes first among the fillers, since owned
    // characters are no longer for sale.
    std::vector<std::string> unlock;  // owned before the fill
    std::vector<std::string> expected;  // in order; "*" is any one of `pool`, each at most once
    std::vector<std::string> pool;
    // Cards in the list beyond those shown. Asking for 10 cards without the current character
    // leaves 7 to show, so 3 are hidden.
    int hidden;
};
// GoogleTest finds this overload by the argument's type and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const OfferCase& c, std::ostream* os) { *os << c.name; }

// Runs the Shop fixture once for each OfferCase.
class StripOffer : public Shop, public ::testing::WithParamInterface<OfferCase> {};

// Checks the order of choice: the character in use if wanted, then locked ones of the asked type,
// then fillers with owned ones first. With type Ads, 4 cards and Aya, Lia and Noa owned, Tomo
// comes first as the current one, Rika is the only video offer left, and Aya and Lia fill up in
// asset order. Noa falls outside the total of 4.
TEST_P(StripOffer, ChoosesItsCardsByTypeThenFillsWithOthers) {
    const OfferCase c = GetParam();
    // Done before the refill, because ownership is taken into account when the cards are chosen.
    for (const auto& n : c.unlock) Named(n)->isUnlocked = true;
    Refill(menuStrip, c.type, c.current, c.total);
    const auto shown = Shown(menuStrip);
    // Fatal, because the loop below indexes `expected` by the position in `shown`.
    ASSERT_EQ(shown.size(), c.expected.size()) << ::testing::PrintToString(shown);
    std::set<std::string> drawn;
    for (size_t i = 0; i < shown.size(); ++i) {
        // A shuffled place cannot be compared by name, so the card must come from the pool and
        // must not repeat an earlier draw. Fixed places are compared exactly.
        if (c.expected[i] == "*") {
            EXPECT_NE(std::find(c.pool.begin(), c.pool.end(), shown[i]), c.pool.end()) << i << ": " << shown[i];
            EXPECT_TRUE(drawn.insert(shown[i]).second) << shown[i] << " twice";
        } else {
            EXPECT_EQ(shown[i], c.expected[i]) << "card " << i;
        }
    }
    // The cast keeps the subtraction signed, so a mismatch prints as a small number and not as a
    // huge unsigned one.
    EXPECT_EQ((int)menuStrip->list.size() - (int)shown.size(), c.hidden) << "surplus cards are hidden";
}

// The shipped characters: Tomo (free, in use), Rika 1 video, Benji 4000 coins, Aya 2 videos, Max 16000, Lia 3
// videos, Kai 36000, Noa 4 videos.
INSTANTIATE_TEST_SUITE_P(
    Cases, StripOffer,
    ::testing::Values(
        OfferCase{"all by index after the current one", UnlockType::All, true, 4, {},
                  {"Tomo", "Rika", "Benji", "Aya"}, {}, 0},
        OfferCase{"coins in any order then a filler", UnlockType::Cash, false, 4, {},
                  {"*", "*", "*", "Rika"}, {"Benji", "Max", "Kai"}, 0},
        OfferCase{"videos after the current one", UnlockType::Ads, true, 4, {},
                  {"Tomo", "*", "*", "*"}, {"Rika", "Aya", "Lia", "Noa"}, 0},
        OfferCase{"one locked of its type then owned ones first", UnlockType::Ads, true, 4, {"Aya", "Lia", "Noa"},
                  {"Tomo", "Rika", "Aya", "Lia"}, {}, 0},
        OfferCase{"another type offers nothing but fillers", UnlockType::Star, false, 4, {"Max"},
                  {"Max", "Rika", "Benji", "Aya"}, {}, 0},
        OfferCase{"more cards than characters", UnlockType::All, false, 10, {},
                  {"Rika", "Benji", "Aya", "Max", "Lia", "Kai", "Noa"}, {}, 3}),
    testing_support::NameBy(&OfferCase::name));

// The three coin characters can stand in 6 orders. The set keeps distinct orders only, so two
// different ones in 12 fills are enough to pass.
TEST_F(Shop, CoinAndVideoOffersAreShuffledAfreshOnEveryFill) {
    std::set<std::vector<std::string>> orders;
    for (int i = 0; i < 12; ++i) {
        Refill(menuStrip, UnlockType::Cash, false, 3);
        orders.insert(Shown(menuStrip));
    }
    EXPECT_GT(orders.size(), 1u) << "the same order every time";
}

TEST_F(Shop, CardsTellStateByBorderAndPrice) {
    // One of Aya's two videos is paid, which leaves one to watch. Her card must then read like
    // Rika's, whose whole price is one video.
    Named("Aya")->unlockPay = 1;
    Refill(menuStrip, UnlockType::All, true, 4);  // Tomo, Rika, Benji, Aya
    CharacterUI* tomo = CardOf(menuStrip, "Tomo");
    CharacterUI* rika = CardOf(menuStrip, "Rika");
    CharacterUI* benji = CardOf(menuStrip, "Benji");
    CharacterUI* aya = CardOf(menuStrip, "Aya");
    ASSERT_TRUE(tomo && rika && benji && aya);
    // Three border colours with similar names are told apart here: colorSelected for the character
    // in use, colorSelect for an owned one that is not in use, and colorLock for a locked one.
    EXPECT_EQ(tomo->thumbBoder->color(), tomo->colorSelected) << "in use";
    EXPECT_FALSE(tomo->iconAdText->gameObject->activeSelf());
    EXPECT_FALSE(tomo->iconCashText->gameObject->activeSelf());
    EXPECT_EQ(benji->thumbBoder->color(), benji->colorLock);
    EXPECT_TRUE(benji->iconCashText->gameObject->activeSelf());
    EXPECT_FALSE(benji->iconAdText->gameObject->activeSelf());
    EXPECT_EQ(benji->iconCashText->text(), "4000$");
    EXPECT_EQ(rika->iconAdText->text(), "AD") << "one video left";
    EXPECT_EQ(aya->iconAdText->text(), "AD") << "two to pay, one paid";
    EXPECT_NE(tomo->thumb->sprite(), nullptr) << "the card art";
    EXPECT_NE(tomo->thumb->sprite(), rika->thumb->sprite()) << "a picture of each character";
    // Changing the data does not redraw a card. UpdateUI refreshes the cards already there without
    // choosing new ones, so `benji` still points to the right card.
    Named("Benji")->isUnlocked = true;
    menuStrip->UpdateUI();
    EXPECT_EQ(benji->thumbBoder->color(), benji->colorSelect) << "owned, not in use";
    EXPECT_FALSE(benji->iconCashText->gameObject->activeSelf());
}

TEST_F(Shop, AfterARestartOnlyTheCharacterInUseIsDrawnInUse) {
    // The first character keeps its authored selected flag beside a saved choice.
    Named("Rika")->isUnlocked = true;
    // Rika and Tomo both carry the selected flag now, so a card that trusted the flag alone would
    // draw two characters as in use.
    Named("Rika")->isSelected = true;
    // With the remembered choice cleared, CurrentCharacter has to work it out again from the
    // flags, as it would after a restart. Rika must win although Tomo comes earlier in the list.
    DataManager::CharactersAsset()->current = nullptr;
    ASSERT_EQ(DataManager::CurrentCharacter()->name, "Rika");
    ASSERT_TRUE(Named("Tomo")->isSelected);
    Refill(menuStrip, UnlockType::Star, true, 4);  // no offer: the current one, then owned ones first
    EXPECT_EQ(Shown(menuStrip), (std::vector<std::string>{"Rika", "Tomo", "Benji", "Aya"}));
    CharacterUI* tomo = CardOf(menuStrip, "Tomo");
    ASSERT_NE(tomo, nullptr) << ::testing::PrintToString(Shown(menuStrip));
    EXPECT_EQ(tomo->thumbBoder->color(), tomo->colorSelect) << "Tomo is owned, not in use";
}

// An owned character needs no payment, so a single tap makes it current, clears the flag of the
// previous one, writes the save and redraws the border. The saved state is read from the file,
// which shows that no later save is needed.
TEST_F(Shop, TappingAnOwnedCardSelectsAndSavesIt) {
    Named("Benji")->isUnlocked = true;
    Refill(menuStrip, UnlockType::Star, true, 4);  // Tomo, then Benji, owned
    ASSERT_NE(CardOf(menuStrip, "Benji"), nullptr);
    CardOf(menuStrip, "Benji")->button->onClick.Invoke();
    EXPECT_EQ(DataManager::CurrentCharacter()->name, "Benji");
    EXPECT_FALSE(Named("Tomo")->isSelected);
    auto saved = Saved(Named("Benji"));
    ASSERT_TRUE(saved) << "the selection is saved when it is made";
    EXPECT_TRUE(saved->isSelected);
    EXPECT_EQ(CardOf(menuStrip, "Benji")->thumbBoder->color(), CardOf(menuStrip, "Benji")->colorSelected);
}

// One starting balance tried against Benji's price of 4000, and whether it should be enough.
struct BuyCase {
    const char* name;
    int coins;
    bool buys;
};
void PrintTo(const BuyCase& c, std::ostream* os) { *os << c.name; }
// Both the strip's and the popup's purchase tests belong to this suite, so every balance is tried
// through both.
class StripBuy : public Shop, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(StripBuy, BuysOutrightOnlyWithEnoughCoins) {
    const BuyCase c = GetParam();
    SetCoins(c.coins);
    // Exactly three characters are sold for coins, so three cards are sure to include Benji
    // wherever the shuffle puts him.
    Refill(menuStrip, UnlockType::Cash, false, 3);
    CharacterUI* card = CardOf(menuStrip, "Benji");
    ASSERT_NE(card, nullptr);
    card->button->onClick.Invoke();
    // Gives the toast time to appear before its text is read.
    Frames(20);
    const CharacterPtr benji = Named("Benji");
    EXPECT_EQ(benji->isUnlocked, c.buys);
    // Having exactly 4000 buys and leaves 0, 9000 leaves 5000, and 3999 stays untouched.
    EXPECT_EQ(CoinManager::totalCoin(), c.buys ? c.coins - 4000 : c.coins);
    EXPECT_EQ(DataManager::CurrentCharacter()->name, c.buys ? "Benji" : "Tomo");
    EXPECT_EQ(Toast(), c.buys ? "Kill'em all!" : "Oops..! Not enough cash");
    auto saved = Saved(benji);
    // A missing save entry counts as not saved, which is the expected outcome when the purchase is
    // refused.
    EXPECT_EQ(saved && saved->isUnlocked && saved->isSelected, c.buys) << "a purchase is saved";
    if (c.buys) {
        EXPECT_EQ(card->thumbBoder->color(), card->colorSelected);
        EXPECT_FALSE(card->iconCashText->gameObject->activeSelf());
    }
}

INSTANTIATE_TEST_SUITE_P(Coins, StripBuy,
                         ::testing::Values(BuyCase{"one coin short", 3999, false}, BuyCase{"exactly the price", 4000, true},
                                           BuyCase{"more than the price", 9000, true}),
                         testing_support::NameBy(&BuyCase::name));

TEST_F(Shop, VideosPayOneByOneUntilTheCharacterIsUnlockedAndSaved) {
    const CharacterPtr lia = Named("Lia");  // 3 videos
    // One of three videos is already paid, so the card starts with two to go and shows the plural
    // text.
    lia->unlockPay = 1;
    // Seven cards hold every character except Tomo, so Lia is sure to have one.
    Refill(menuStrip, UnlockType::All, false, 7);
    CharacterUI* card = CardOf(menuStrip, "Lia");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->iconAdText->text(), "2ADS");

    card->button->onClick.Invoke();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].placement, "CharacterScrollMain");
    EXPECT_EQ(requests[0].item, lia->id);
    // Any outcome but Success must leave the count alone. The card can still be tapped for a new
    // request afterwards.
    requests[0].answer(AdEvent::NotAvailable);
    EXPECT_EQ(lia->unlockPay, 1) << "no progress without the reward";

    card->button->onClick.Invoke();
    // The refused request is still at index 0, so the new one is taken from the back.
    requests.back().answer(AdEvent::Success);
    EXPECT_EQ(lia->unlockPay, 2);
    EXPECT_FALSE(lia->isUnlocked);
    EXPECT_EQ(card->iconAdText->text(), "AD");
    ASSERT_TRUE(Saved(lia)) << "every watched video is saved";
    // The count went from 1 to 2 of 3: saved, but not yet unlocked.
    EXPECT_EQ(Saved(lia)->unlockPay, 2);

    card->button->onClick.Invoke();
    // The third payment reaches the price, so this one answer unlocks Lia, puts her on, hides the
    // price and saves all of it.
    requests.back().answer(AdEvent::Success);
    EXPECT_TRUE(lia->isUnlocked);
    EXPECT_EQ(DataManager::CurrentCharacter(), lia) << "the unlocked character is put on";
    EXPECT_EQ(card->thumbBoder->color(), card->colorSelected);
    EXPECT_FALSE(card->iconAdText->gameObject->activeSelf());
    EXPECT_TRUE(Saved(lia)->isUnlocked);
    EXPECT_TRUE(Saved(lia)->isSelected);
    Frames(20);
    EXPECT_EQ(Toast(), "Thanks for watching video...!");
}

// Answers arrive late and in a changed strip. Each request has to remember its own character,
// because the strip's `current` follows the latest tap.
TEST_F(Shop, AVideoPaysTheCharacterItWasAskedForWhateverIsTappedMeanwhile) {
    Refill(menuStrip, UnlockType::All, false, 4);  // Rika, Benji, Aya, Max
    CharacterUI* aya = CardOf(menuStrip, "Aya");
    aya->button->onClick.Invoke();
    ASSERT_EQ(requests.size(), 1u);
    // Another video-priced card is tapped before Aya's video ends, then a coin-priced one.
    CardOf(menuStrip, "Rika")->button->onClick.Invoke();
    // Benji is priced in coins, so this tap asks for no video and the count below stays at two. It
    // does move `current` away from Aya.
    CardOf(menuStrip, "Benji")->button->onClick.Invoke();
    ASSERT_EQ(requests.size(), 2u);
    ASSERT_EQ(menuStrip->current->data->name, "Benji");
    // Aya's video pays while Benji is current. Her count becomes 1 of 2, and neither of the
    // characters tapped later gains anything.
    requests[0].answer(AdEvent::Success);
    EXPECT_EQ(Named("Aya")->unlockPay, 1);
    EXPECT_EQ(Named("Rika")->unlockPay, 0);
    EXPECT_EQ(Named("Benji")->unlockPay, 0);
    EXPECT_FALSE(Named("Rika")->isUnlocked) << "Rika costs one video: it would have been unlocked";

    // The strip refilled with other characters by the time Rika's answer comes: Rika still gets it.
    Refill(menuStrip, UnlockType::Cash, false, 3);
    // The strip now offers only coin characters, so Rika has no card to be found by. Her single
    // video still unlocks her and puts her on.
    requests[1].answer(AdEvent::Success);
    EXPECT_TRUE(Named("Rika")->isUnlocked);
    EXPECT_EQ(DataManager::CurrentCharacter()->name, "Rika");
    EXPECT_EQ(Named("Aya")->unlockPay, 1);
}

TEST_F(Shop, TheSettingsModeKeepsOtherScreensStripsHidden) {
    GameConfig* config = DataManager::GameConfig();
    ASSERT_NE(config, nullptr);
    ASSERT_EQ(config->showCharacterMode(), ShowCharacterMode::All);
    // With the mode at All the EndGame strip must come in, which gives the later checks a strip
    // that is known to work.
    endStrip->Show();
    ASSERT_TRUE(RunUntil([&] { return endStrip->anim->Status() == UIAnimStatus::IsShow; }, 2)) << "All shows every strip";
    const auto before = Shown(endStrip);
    EXPECT_FALSE(before.empty());

    config->_showCharacterMode = ShowCharacterMode::Main;
    endStrip->Show();
    // Nothing is expected to change, so there is no state to wait for. A fixed run of 30 frames
    // gives a wrong change time to show.
    Frames(30);
    EXPECT_EQ(endStrip->anim->Status(), UIAnimStatus::IsShow) << "what is shown stays";
    endStrip->Hide();
    ASSERT_TRUE(RunUntil([&] { return endStrip->anim->Status() == UIAnimStatus::IsHide; }, 2));
    // Emptied by hand, so that an empty list after Show proves the refused strip was not filled
    // either.
    endStrip->CleanData();
    endStrip->Show();
    Frames(30);
    EXPECT_EQ(endStrip->anim->Status(), UIAnimStatus::IsHide) << "an EndGame strip does not come in";
    EXPECT_TRUE(endStrip->list.empty()) << "nor refill";
    // The strip that matches the configured mode must still come in and fill, so the refusal above
    // is not a general one.
    menuStrip->Show();
    EXPECT_TRUE(RunUntil([&] { return menuStrip->anim->Status() == UIAnimStatus::IsShow; }, 2));
    EXPECT_FALSE(Shown(menuStrip).empty());
}

// The strip itself is never told to show or hide here; it has to follow the main screen both ways.
TEST_F(Shop, TheMenuStripComesAndGoesWithTheMenu) {
    UIMainScreen::Show();
    ASSERT_TRUE(RunUntil([&] { return menuStrip->anim->Status() == UIAnimStatus::IsShow; }, 3));
    EXPECT_EQ(Shown(menuStrip).front(), "Tomo") << "the character in use first";
    UIMainScreen::Hide();
    EXPECT_TRUE(RunUntil([&] { return menuStrip->anim->Status() == UIAnimStatus::IsHide; }, 3));
}

// ---- the popup ----

TEST_F(Shop, PopupEntriesShowTheButtonsOfTheirState) {
    // The data is prepared before the popup opens, so the entries are judged on what opening makes
    // of it.
    Named("Aya")->unlockPay = 1;
    Named("Kai")->unlockType = UnlockType::None;  // free whatever its price
    OpenPopup();
    // Fatal, because the loop after it indexes both lists together.
    ASSERT_EQ(popup->list.size(), Characters().size()) << "one entry per character";
    for (size_t i = 0; i < popup->list.size(); ++i) EXPECT_EQ(popup->list[i]->data, Characters()[i]) << "asset order";
    auto shown = [](Button* b) { return b->gameObject->activeSelf(); };
    UICharacter* tomo = EntryOf("Tomo");
    EXPECT_TRUE(shown(tomo->selectedButton));
    EXPECT_FALSE(shown(tomo->selectButton));
    EXPECT_FALSE(shown(tomo->buyCashButton) || shown(tomo->buyAdButton));
    EXPECT_EQ(tomo->thumb->color(), Color::white());
    UICharacter* benji = EntryOf("Benji");
    EXPECT_TRUE(shown(benji->buyCashButton));
    EXPECT_FALSE(shown(benji->buyAdButton) || shown(benji->selectButton) || shown(benji->selectedButton));
    EXPECT_EQ(benji->buyCashButtonContent->text(), "4000");
    EXPECT_NE(benji->thumb->color(), Color::white()) << "greyed while locked";
    EXPECT_EQ(EntryOf("Rika")->buyAdButtonContent->text(), "WATCH AD");
    EXPECT_EQ(EntryOf("Aya")->buyAdButtonContent->text(), "WATCH AD");
    EXPECT_EQ(EntryOf("Noa")->buyAdButtonContent->text(), "WATCH 4 AD");
    UICharacter* kai = EntryOf("Kai");
    // Nothing was bought: opening the popup is enough to mark a character whose unlock type is
    // None as owned.
    EXPECT_TRUE(Named("Kai")->isUnlocked) << "a free character is marked owned";
    EXPECT_TRUE(shown(kai->selectButton));

    kai->selectButton->onClick.Invoke();
    EXPECT_EQ(DataManager::CurrentCharacter()->name, "Kai");
    // One tap has to redraw two entries: Kai's turns to selected, and Tomo's, which was not
    // touched, offers select again.
    EXPECT_TRUE(shown(kai->selectedButton)) << "the grid follows the selection";
    EXPECT_TRUE(shown(tomo->selectButton));
    ASSERT_TRUE(Saved(Named("Kai")));
    EXPECT_TRUE(Saved(Named("Kai"))->isSelected) << "the selection is saved when it is made";
}

// Same balances as for the strip, bought through the popup's own button. The price, the selection
// and the save must agree with the strip's, while the refusal has its own text.
TEST_P(StripBuy, ThePopupBuysOnlyWithEnoughCoins) {
    const BuyCase c = GetParam();
    SetCoins(c.coins);
    OpenPopup();
    UICharacter* benji = EntryOf("Benji");
    benji->buyCashButton->onClick.Invoke();
    Frames(20);
    EXPECT_EQ(Named("Benji")->isUnlocked, c.buys);
    EXPECT_EQ(Named("Benji")->unlockPay, 0) << "a coin purchase pays no videos";
    EXPECT_EQ(CoinManager::totalCoin(), c.buys ? c.coins - 4000 : c.coins);
    EXPECT_EQ(DataManager::CurrentCharacter()->name, c.buys ? "Benji" : "Tomo");
    auto saved = Saved(Named("Benji"));
    EXPECT_EQ(saved && saved->isSelected, c.buys);
    if (c.buys) {
        EXPECT_TRUE(benji->selectedButton->gameObject->activeSelf());
    } else {
        EXPECT_EQ(Toast(), "Not enought cash!");
    }
}

// The popup counts videos as the strip does but saves differently: the strip writes after each
// paid video, the popup only when the last one unlocks the character.
TEST_F(Shop, PopupVideosUnlockAtTheLastOneAndSaveOnlyThen) {
    const CharacterPtr aya = Named("Aya");  // 2 videos
    OpenPopup();
    UICharacter* entry = EntryOf("Aya");
    EXPECT_EQ(entry->buyAdButtonContent->text(), "WATCH 2 AD");
    entry->buyAdButton->onClick.Invoke();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].placement, entry->gameObject->name);
    EXPECT_EQ(requests[0].item, aya->id);
    // Pays 1 of 2, so the button text drops the number while the file still has no entry for Aya.
    requests[0].answer(AdEvent::Success);
    EXPECT_EQ(aya->unlockPay, 1);
    EXPECT_EQ(entry->buyAdButtonContent->text(), "WATCH AD");
    EXPECT_FALSE(Saved(aya)) << "a video short of the price waits for the next save";

    entry->buyAdButton->onClick.Invoke();
    // A cancelled video neither pays nor takes back the earlier one, so the count stays at 1.
    requests.back().answer(AdEvent::Cancel);
    EXPECT_EQ(aya->unlockPay, 1);
    entry->buyAdButton->onClick.Invoke();
    requests.back().answer(AdEvent::Success);
    EXPECT_TRUE(aya->isUnlocked);
    EXPECT_EQ(DataManager::CurrentCharacter(), aya);
    EXPECT_TRUE(entry->selectedButton->gameObject->activeSelf());
    ASSERT_TRUE(Saved(aya));
    EXPECT_TRUE(Saved(aya)->isUnlocked);
    // The first video had not been written when it was paid; the save made at the unlock carries
    // the full count of 2.
    EXPECT_EQ(Saved(aya)->unlockPay, 2);
}

TEST_F(Shop, ThePreviewFollowsPreviewsAndComesBackToTheCharacterInUse) {
    OpenPopup();
    PlayerPreview* preview = GameObject::FindObjectOfType<PlayerPreview>(true);
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(preview->isActiveAndEnabled()) << "the studio works while the popup is up";
    ASSERT_TRUE(preview->characterGo);
    EXPECT_EQ(preview->shownCharacter()->name, "Tomo");
    // An instantiated copy takes its prefab's name with (Clone) added, so the name shows which
    // prefab the model was made from.
    EXPECT_EQ(preview->characterGo->name, Named("Tomo")->modelPrefab->name + "(Clone)");

    EntryOf("Max")->previewButton->onClick.Invoke();
    EXPECT_EQ(preview->shownCharacter()->name, "Max");
    // Kept to compare addresses later: after a second preview of Max, the same pointer means the
    // model was not rebuilt.
    GameObject* maxModel = preview->characterGo.get();
    ASSERT_NE(maxModel, nullptr);
    EXPECT_EQ(maxModel->name, Named("Max")->modelPrefab->name + "(Clone)");
    EXPECT_TRUE(maxModel->transform->IsChildOf(preview->transform));
    EXPECT_FALSE(Named("Max")->isSelected) << "a preview selects nothing";
    EntryOf("Max")->previewButton->onClick.Invoke();
    EXPECT_EQ(preview->characterGo.get(), maxModel) << "the character shown is not built again";
    // Lets a replaced model finish going away before the children are counted.
    Frames(2);
    int models = 0;
    // Counts only children whose names start with Character_, so other objects under the preview
    // do not matter. Each match adds 1 as a bool.
    for (int i = 0; i < preview->transform->childCount(); ++i)
        models += preview->transform->GetChild(i)->gameObject->name.rfind("Character_", 0) == 0;
    EXPECT_EQ(models, 1) << "one model at a time";

    // The preview returns to the character in use as soon as Hide is called, before the closing
    // animation ends. Only after that animation does the preview switch off.
    popup->Hide();
    EXPECT_EQ(preview->shownCharacter()->name, "Tomo");
    ASSERT_TRUE(RunUntil([&] { return popup->anim->Status() == UIAnimStatus::IsHide; }, 2));
    EXPECT_FALSE(preview->isActiveAndEnabled()) << "the studio rests with the popup closed";
}

TEST_F(Shop, APreviewStartedBeforeAnyCharacterFollowsNothingUntilEnabledAgain) {
    CharactersAsset* asset = DataManager::CharactersAsset();
    // A copy, because the next line empties the asset's own list and the characters are needed
    // again below.
    auto characters = asset->list;
    asset->list.clear();
    asset->current = nullptr;
    GameObject* go = GameObject::Create("Preview");
    // Added while there is no character at all, so the preview starts with nothing to show.
    auto* preview = go->AddComponent<PlayerPreview>();
    asset->list = characters;
    // A character becomes current while the preview is not following changes, so it must go on
    // showing nothing.
    DataManager::SetCurrentCharacter(Named("Aya"));
    EXPECT_FALSE(preview->characterGo);
    EXPECT_EQ(preview->shownCharacter(), nullptr);
    // Switching the object off and on enables the preview again. It picks up the current character
    // then, and the change to Noa below shows that it follows later ones too.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(preview->shownCharacter(), Named("Aya"));
    DataManager::SetCurrentCharacter(Named("Noa"));
    EXPECT_EQ(preview->shownCharacter(), Named("Noa"));
}

TEST_F(Shop, TheCoinOfferPaysTheSumOnlyForAWatchedVideo) {
    SetCoins(100);
    OpenPopup();
    Button* offer = nullptr;
    // The button is searched for by name and must lie under the popup, so a button of the same
    // name elsewhere is not taken.
    for (Button* b : GameObject::FindObjectsOfType<Button>(true))
        if (b->gameObject->name == "CoinVideoButton" && b->transform->IsChildOf(popup->transform)) offer = b;
    ASSERT_TRUE(offer && offer->transform->IsChildOf(popup->transform));
    offer->onClick.Invoke();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].placement, popup->gameObject->name);
    EXPECT_EQ(requests[0].item, "cash_1000");
    requests[0].answer(AdEvent::NotAvailable);
    EXPECT_EQ(CoinManager::totalCoin(), 100);
    offer->onClick.Invoke();
    // Changed between the tap and the answer: the request was made for 1000, but the payout uses
    // the new value, so 100 coins become 850.
    DataManager::GameConfig()->SetCashByAds(750);  // read again when the reward arrives
    requests.back().answer(AdEvent::Success);
    EXPECT_EQ(CoinManager::totalCoin(), 850);
}

}  // namespace
