/*
 * Decides when to ask for a rating and handles the answer. CheckToShow tests the player's
 * progress, moves the stored threshold on and opens the popup after a short delay. Submit opens
 * the store page and records the rating, while Close leads to the feedback form. Both log an event
 * and run the action given to Show once the popup is hidden. The rated flag and the threshold live
 * in the preferences; IsShowed lasts for the run only.
 */
#include "ui/PopupRate.h"

#include "core/DataManager.h"
#include "core/GameStateManager.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Preferences.h"
#include "engine/tween/Tween.h"
#include "services/FirebaseHelper.h"
#include "ui/PopupFeedback.h"
#include "ui/UIToast.h"

using namespace engine;

namespace {
constexpr const char* kIsRated = "isRated";
constexpr const char* kWinToShow = "winToShow";
}  // namespace

PopupRate* PopupRate::instance() { return instance_.get(); }
void PopupRate::Awake() { instance_ = this; }
void PopupRate::OnDestroy() {
    if (instance_ == this) instance_.reset();
}
void PopupRate::ResetStaticsForTests() { IsShowed = false; }

void PopupRate::Start() {
    if (submitButton) submitButton->onClick.AddListener([this] { Submit(); });
    if (closeButton) closeButton->onClick.AddListener([this] { Close(); });
}

bool PopupRate::IsRated() { return Preferences::GetInt(kIsRated, 0) > 0; }
void PopupRate::SetIsRated(bool value) {
    Preferences::SetInt(kIsRated, value ? 1 : 0);
    Preferences::Save();
}
int PopupRate::WinToShow() { return Preferences::GetInt(kWinToShow, 2); }
void PopupRate::SetWinToShow(int value) {
    Preferences::SetInt(kWinToShow, value);
    Preferences::Save();
}

std::string PopupRate::StoreUrl() const { return "https://play.google.com/store/apps/details?id=" + androidAppId; }

void PopupRate::CheckToShow() {
    // A negative threshold switches the automatic request off for good.
    if (GameStateManager::CurrentState() != GameState::Complete || IsRated() || IsShowed || WinToShow() < 0) return;
    ::UserData* user = DataManager::UserData();
    if (!user) return;
    const int win = WinToShow();
    // Either measure is enough: at the default threshold of 2, the popup needs 2 wins or a total
    // play time of 200.
    if (user->TotalWin() < win && user->TotalTimePlay() < (int64_t)win * 100) return;
    int next = win + 2;
    // The threshold goes from 2 to 4; the next step would be 6, above 5, so -1 is stored. Left
    // unanswered, the request therefore comes by itself at most twice. It is stored before the
    // popup opens, so the step counts whatever the player does.
    SetWinToShow(next > 5 ? -1 : next);
    // Bridges the half second until the popup opens; the callback in Show hides this toast again.
    UIToast::ShowLoading("", 3, nullptr);
    Ref<PopupRate> self(this);
    Tweens::DelayedCall(
        0.5f,
        [self] {
            if (!self) return;
            self->Show(
                [] {
                    UIToast::ShowNotice("Thanks for you rating!");
                    SetWinToShow(-1);
                },
                [] { PopupFeedback::ShowFeedback(0); });
        },
        true)
        .SetTarget(this);
}

void PopupRate::Show(Action onRate, Action onHide) {
    // Set here and not in CheckToShow, so a forced show also prevents the automatic one for the
    // rest of the run.
    IsShowed = true;
    actionOnRate = std::move(onRate);
    actionOnClose = std::move(onHide);
    if (anim) anim->Show(nullptr, [] { UIToast::Hide(true); });
}

// Skips all the checks and leaves the threshold alone, but a submit from here still marks the game
// as rated.
void PopupRate::ForceShowToTest() {
    Show([] { UIToast::ShowNotice("Thanks for you rating!"); }, [] { PopupFeedback::ShowFeedback(0); });
}

void PopupRate::LogRate(const std::string& event) {
    // A missing scene is logged as an empty id and missing user data as 0 plays, so the event goes
    // out either way.
    auto scene = DataManager::CurrentScene();
    ::UserData* user = DataManager::UserData();
    FirebaseHelper::LogEvent(
        event, {{"game_id", scene ? scene->id : std::string()}, {"total_play", user ? user->TotalPlay() : (int64_t)0}});
}

void PopupRate::Submit() {
    // Only a store page that really opened counts as a rating.
    if (!Platform::OpenURL(StoreUrl())) {
        Log::Error("[PopupRate] the store page could not be opened");
        UIToast::ShowError("Can not open the store, please try again later!");
        return;
    }
    LogRate("rate_submit");
    SetIsRated(true);
    // Copied, because another Show could replace the member before the hide finishes. Without an
    // animation the action runs at once.
    Action done = actionOnRate;
    if (anim)
        anim->Hide([done] {
            if (done) done();
        });
    else if (done)
        done();
}

void PopupRate::Close() {
    LogRate("rate_close");
    Action done = actionOnClose;
    if (anim)
        anim->Hide([done] {
            if (done) done();
        });
    else if (done)
        done();
}

void PopupRate::Hide() {
    // Goes through Close, so it logs "rate_close" and runs the close action too; nothing happens
    // unless the popup is fully shown.
    if (anim && anim->Status() == UIAnimStatus::IsShow) Close();
}
