/*
 * Picks the one card that can be claimed, pays it and stores when that happened. FillData chooses
 * the card and UIOnSelected sets the buttons to match. Claim and ClaimXValue both lead to
 * DOClaimXValue, which marks the card, stores the time, adds the coins, waits for the reward popup
 * and then hides this one. Each coin change while the popup is enabled runs FillData again,
 * including the change made by its own payment, so the order of steps in DOClaimXValue matters.
 */
#include "ui/PopupDailyLogin.h"

#include "core/CoinManager.h"
#include "core/DataManager.h"
#include "core/GameStateManager.h"
#include "engine/platform/Preferences.h"
#include "engine/tween/Tween.h"
#include "services/AdsManager.h"
#include "ui/DailyLoginUI.h"
#include "ui/PopupReward.h"

using namespace engine;

namespace {

constexpr const char* kLastClaimTime = "lastClaimTime";
constexpr const char* kLastClaimIndex = "lastClaimIndex";
const DateTime kNeverClaimed(1999, 1, 1);

}  // namespace

PopupDailyLogin* PopupDailyLogin::instance() { return instance_.get(); }

void PopupDailyLogin::Awake() { instance_ = this; }

void PopupDailyLogin::OnDestroy() {
    // Only the registered instance clears the pointer, so destroying an older copy leaves a newer
    // one registered.
    if (instance_ == this) instance_.reset();
}

void PopupDailyLogin::Start() {
    if (claimButton) claimButton->onClick.AddListener([this] { Claim(); });
    if (claimX2Button) claimX2Button->onClick.AddListener([this] { ClaimXValue(2); });
}

void PopupDailyLogin::OnEnable() { UserData::OnCoinChanged += {this, &PopupDailyLogin::OnCoinChanged}; }
void PopupDailyLogin::OnDisable() { UserData::OnCoinChanged -= {this, &PopupDailyLogin::OnCoinChanged}; }

void PopupDailyLogin::ResetStaticsForTests() { autoShown_ = false; }

bool PopupDailyLogin::isVIP() {
    ::UserData* u = DataManager::UserData();
    // Without user data the player counts as no VIP and gets the video offer.
    return u && u->isVIP;
}

DateTime PopupDailyLogin::lastClaimTime() {
    DateTime t;
    // Stored in one invariant form; a text that does not read counts as no claim yet.
    if (Preferences::HasKey(kLastClaimTime) && DateTime::TryParse(Preferences::GetString(kLastClaimTime), t)) return t;
    return kNeverClaimed;
}

void PopupDailyLogin::SetLastClaimTime(DateTime value) {
    const std::string text = value.ToString("s");
    if (Preferences::GetString(kLastClaimTime) == text) return;
    Preferences::SetString(kLastClaimTime, text);
    Preferences::Save();
}

int PopupDailyLogin::lastClaimIndex() { return Preferences::GetInt(kLastClaimIndex, -1); }

void PopupDailyLogin::SetLastClaimIndex(int value) {
    // A missing key also reads as -1, so the key is checked first; otherwise storing -1 for the
    // first time would be skipped.
    if (Preferences::HasKey(kLastClaimIndex) && lastClaimIndex() == value) return;
    Preferences::SetInt(kLastClaimIndex, value);
    Preferences::Save();
}

// Claims are stored as 07:00 of their day. One made on Monday at 21:00 is stored as Monday 07:00
// and the next opens on Tuesday just after 07:00. The 1999 default passes at once.
bool PopupDailyLogin::IsCanClaim() { return lastClaimTime().AddDays(1) < DateTime::Now(); }

// ---- showing ----

void PopupDailyLogin::Show() {
    if (!anim) return;
    // Remembered before the show, whose callback changes the state to None; Hide needs the earlier
    // state.
    openedIn_ = GameStateManager::CurrentState();
    anim->Show([] { GameStateManager::None(); }, nullptr);
}

void PopupDailyLogin::Hide() {
    if (!anim) return;
    // Copied, so the callback does not depend on this object still being there.
    const GameState back = openedIn_;
    anim->Hide([back] {
        // Opened from the menu, it closes onto the menu.
        const GameConfig* config = DataManager::GameConfig();
        // Without a config, a popup opened outside Idle closes to Ready, as in HyperCasual mode.
        if (back == GameState::Idle || (config && config->gamePlayMode() != GamePlayMode::HyperCasual))
            GameStateManager::Idle(std::any(), false);
        else
            GameStateManager::Ready();
    });
}

void PopupDailyLogin::ShowIfClaimable() {
    // A call that fails one of these checks leaves autoShown_ unset, so a later call in the same
    // run can still open the popup.
    if (autoShown_ || !IsCanClaim() || !anim || anim->Status() != UIAnimStatus::IsHide) return;
    if (GameStateManager::CurrentState() != GameState::Idle) return;
    autoShown_ = true;
    Show();
}

// ---- cards ----

void PopupDailyLogin::DrawDoubleClaim() {
    if (claimX2ButtonTitle) claimX2ButtonTitle->SetText("X" + std::to_string(claimScale) + " VALUE");
    const bool vip = isVIP();
    if (claimX2ButtonIcon) claimX2ButtonIcon->SetActive(!vip);
    if (claimX2ButtonSub) claimX2ButtonSub->SetText(vip ? "VIP ACCESS" : "WATCH A VIDEO");
}

void PopupDailyLogin::FillData() {
    DrawDoubleClaim();
    if (claimButton) claimButton->gameObject->SetActive(false);
    current = nullptr;

    // The row starts over only once every card is claimed: a last card still waiting keeps its reward.
    bool allClaimed = !list.empty();
    for (DailyLoginUI* card : list)
        if (card && card->data && card->data->status() != RewardStatus::IsClaimed) allClaimed = false;
    // The statuses go back to NotTime as soon as the last card is claimed, even though the day is
    // still closed; the search below then starts from the first card on the next open day.
    if (allClaimed) {
        for (DailyLoginUI* card : list)
            if (card && card->data) card->data->SetStatus(RewardStatus::NotTime);
        SetLastClaimIndex(-1);
    }

    auto bind = [this](DailyLoginUI* card) {
        card->FillData();
        card->OnSelected += [this](DailyLoginUI* c) { UIOnSelected(c, true); };
    };
    for (DailyLoginUI* card : list)
        if (card) bind(card);

    if (IsCanClaim()) {
        // Two passes: a card already opened but not claimed wins over an unopened one. With the
        // statuses claimed, claimed, NotTime, NotTime, the first pass finds nothing and the second
        // picks the third card.
        for (RewardStatus wanted : {RewardStatus::CanClaim, RewardStatus::NotTime}) {
            for (DailyLoginUI* card : list)
                if (card && card->data && card->data->status() == wanted) {
                    current = card;
                    break;
                }
            if (current) break;
        }
        if (current) {
            // Set before UIOnSelected runs, because that shows the claim buttons only for a card
            // in this status.
            current->data->SetStatus(RewardStatus::CanClaim);
            bind(current);
        }
        for (GameObject* n : notices)
            if (n) n->SetActive(true);
    } else {
        for (GameObject* n : notices)
            if (n) n->SetActive(false);
    }
    // Called with null too: that hides both buttons and all notices, even those switched on above
    // when no card was found.
    UIOnSelected(current, false);
}

// Starts from everything hidden and shows the buttons only for a claimable card. FillData passes
// claim as false to prepare the popup; a tap on a card passes true and claims straight away.
void PopupDailyLogin::UIOnSelected(DailyLoginUI* card, bool claim) {
    if (status) status->SetText("Comeback daily to get your reward!");
    // Drops a delayed call left from an earlier selection, which could otherwise bring the plain
    // claim button back after the card was claimed.
    Tweens::KillById(gameObject->name, false);
    DrawDoubleClaim();
    if (claimX2Button) claimX2Button->gameObject->SetActive(false);
    if (claimButton) claimButton->gameObject->SetActive(false);
    for (GameObject* n : notices)
        if (n) n->SetActive(false);
    if (!card || !card->data) return;
    if (card->data->status() != RewardStatus::CanClaim) return;
    if (claimScale > 0 && claimX2Button) claimX2Button->gameObject->SetActive(true);
    if (claim) {
        Claim();
        return;
    }
    // The plain claim button appears 1.5 seconds after the doubled one. The call carries the
    // object's name as its id so that the kill above can find it.
    Tweens::DelayedCall(
        1.5f,
        [this] {
            if (claimButton) claimButton->gameObject->SetActive(true);
        },
        true)
        .SetId(gameObject->name)
        .SetTarget(this);
    if (status) status->SetText("Get your reward!");
    for (GameObject* n : notices)
        if (n) n->SetActive(true);
}

void PopupDailyLogin::Claim() {
    if (current) {
        // Stored in the member first, because DOClaimXValue reads its reward from there; a null
        // result pays nothing.
        data = current->Claim();
        if (data) StartCoroutine(DOClaimXValue(1));
    }
    FillData();
}

// A VIP goes straight to the payment, others only after a successful video. This class stores the
// claim time in DOClaimXValue alone, so a failed video does not use up the day.
void PopupDailyLogin::ClaimXValue(int scaleValue) {
    if (current) {
        current->SetInteractable(false);
        data = current->Claim();
        if (data) {
            if (isVIP()) {
                StartCoroutine(DOClaimXValue(scaleValue));
            } else {
                // The popup may be destroyed while the video plays, so the callback checks a Ref
                // before starting the coroutine.
                Ref<PopupDailyLogin> self(this);
                AdsManager::ShowVideoReward(
                    [self, scaleValue](AdEvent e) {
                        AdsManager::ShowNotice(e);
                        if (e == AdEvent::Success && self) self->StartCoroutine(self->DOClaimXValue(scaleValue));
                    },
                    gameObject->name, "daily_x2");
            }
        }
    }
    FillData();
}

Routine PopupDailyLogin::DOClaimXValue(int scaleValue) {
    // A local copy keeps the reward alive and unchanged across the waits, even if another claim
    // replaces the member.
    std::shared_ptr<RewardData> reward = data;
    if (!reward) co_return;
    scale = scaleValue < 1 ? 1 : scaleValue;
    if (claimX2Button) claimX2Button->gameObject->SetActive(false);
    if (claimButton) claimButton->gameObject->SetActive(false);
    reward->SetStatus(RewardStatus::IsClaimed);
    SetLastClaimTime(DateTime::Today().AddHours(7));
    // Also stored before the coins are added: when this was the last card, the refill resets the
    // index to -1, and a later store would overwrite that.
    SetLastClaimIndex(reward->index);
    // Paid after the claim time is stored, so the coin change's refill keeps the next card closed until tomorrow.
    const int amount = reward->value * scale;
    CoinManager::Add(amount, current ? current->transform : nullptr, nullptr);
    DataManager::Save(true);
    // Copied for the callback, which may run when this popup is gone.
    const std::string placement = gameObject->name;
    // A plain claim still offers the other half for a video: a card worth 100 pays 100 now and 100
    // more after the video, the same 200 that a claim with scale 2 pays at once. That one gets an
    // empty caption and a plain OK.
    PopupReward::Show(
        reward, amount, scale < 2 ? "Claim X2" : "",
        [placement, reward] {
            AdsManager::ShowVideoReward(
                [reward](AdEvent e) {
                    AdsManager::ShowNotice(e);
                    if (e != AdEvent::Success) return;
                    CoinManager::Add(reward->value, nullptr, nullptr);  // the second half of the doubled value
                    DataManager::Save(true);
                },
                placement, "daily_claim_x2");
        },
        scale < 2 ? "No Thanks" : "OK", nullptr);
    co_await nullptr;  // the reward popup's show has begun
    while (PopupReward::Status() != UIAnimStatus::IsHide) co_await nullptr;
    Hide();
    FillData();
}

// Resets only the card statuses; the stored claim time stays, so this does not open a new day.
void PopupDailyLogin::ResetData() {
    PopupDailyLogin* p = instance();
    if (!p) return;
    for (DailyLoginUI* card : p->list)
        if (card && card->data) card->data->SetStatus(RewardStatus::NotTime);
}
