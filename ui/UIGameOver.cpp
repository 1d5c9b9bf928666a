/*
 * Runs the end-of-round screen from the result to the tap that leaves it. ShowScreen takes a
 * result only while Status is IsHide, then opens the revive offer or the win or lose panel. The
 * offer counts down in a coroutine and leads to Reborn or, when refused or timed out, to
 * ShowResult. The result's buttons appear in delayed steps, and leaving through them banks the
 * round's coins. HideScreen cancels what is still pending and sets Status back to IsHide, which
 * lets the next result in.
 */
#include "ui/UIGameOver.h"

#include <algorithm>
#include <cmath>

#include "core/CoinManager.h"
#include "core/DataManager.h"
#include "core/GameStateManager.h"
#include "core/GameStatisticsManager.h"
#include "core/GameUIManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "gameplay/audio/SoundManager.h"
#include "ui/UIManager.h"
#include "ui/UIToast.h"

using namespace engine;

namespace {

void SetShown(Button* b, bool shown) {
    if (b) b->gameObject->SetActive(shown);
}

void SetText(Text* t, const std::string& s) {
    if (t) t->SetText(s);
}

constexpr const char* kReviewSceneDefault = "12_Battle_Bomb";

}  // namespace

// ---- lifetime ----

UIGameOver* UIGameOver::instance() { return instance_.get(); }

void UIGameOver::Awake() {
    instance_ = this;
    // ShowContinue and ShowResult use the frame animation without a null test, so it must be set
    // or sit on this object.
    if (!anim) anim = gameObject->GetComponent<UIAnimation>();
    // The code below drives only the panels' animations, so panels stored inactive in the scene
    // are switched on here.
    for (UIAnimation* panel : {animLose, animWin, animContinue})
        if (panel) panel->gameObject->SetActive(true);
}

void UIGameOver::Start() {
    auto wire = [this](Button* b, void (UIGameOver::*handler)()) {
        if (b) b->onClick.AddListener({this, handler});
    };
    wire(backButton, &UIGameOver::BackClick);
    wire(restartButton, &UIGameOver::RestartClick);
    wire(nextButton, &UIGameOver::NextClick);
    wire(nextButtonByAd, &UIGameOver::NextByAdClick);
    wire(x5Button, &UIGameOver::ScaleCashX5Click);
    wire(noScaleButton, &UIGameOver::NextClick);
    wire(rebornByFreeButton, &UIGameOver::RebornByFreeClick);
    wire(rebornByCoinButton, &UIGameOver::RebornByCoinClick);
    wire(rebornByAdsButton, &UIGameOver::RebornByAdsClick);
    wire(rebornBySkipButton, &UIGameOver::SkipCountDownClick);
    wire(noThanksButton, &UIGameOver::NoRebornClick);
    Status = UIAnimStatus::IsHide;
}

void UIGameOver::OnDestroy() {
    // Drops the delayed calls made by Later that are still waiting.
    Tweens::Kill(this);
    if (instance_ == this) instance_.reset();
}

// ---- static doors ----

void UIGameOver::Show(GameState gameState, const std::any& data) {
    if (UIGameOver* s = instance())
        s->ShowScreen(gameState, data);
    else
        Log::Warning(std::string("[UIGameOver] no result screen for ") + GameStateName(gameState));
}

// Without a screen there is nothing to wait for, so the callback runs at once and the caller's
// chain goes on.
void UIGameOver::Hide(Callback onHideDone) {
    if (UIGameOver* s = instance())
        s->HideScreen(std::move(onHideDone));
    else if (onHideDone)
        onHideDone();
}

// ---- opening ----

void UIGameOver::ShowScreen(GameState gameState, const std::any& data) {
    // A second result while this one is open or closing must not restart the revive countdown.
    if (Status != UIAnimStatus::IsHide) return;
    if (gameState != GameState::Complete && gameState != GameState::GameOver) return;
    StopAllCoroutines();
    Tweens::Kill(this);
    Status = UIAnimStatus::IsAnimationShow;
    if (moneyContainer) moneyContainer->SetActive(true);
    // The result buttons start hidden; OnShowButton later reveals those that fit the result.
    for (Button* b : {backButton, restartButton, nextButton, nextButtonByAd, x5Button, noScaleButton})
        SetShown(b, false);
    if (gameState == GameState::Complete) {
        ShowResult(true);
        return;
    }
    if (data.has_value()) SoundManager::Play("sfx_type");
    // Data, if present, must hold a bool, or any_cast throws: true skips the revive offer. Empty
    // data leaves the choice to IsShowContinue.
    const bool noContinue = data.has_value() && std::any_cast<bool>(data);
    if (IsShowContinue() && !noContinue)
        ShowContinue();
    else
        ShowResult(false);
}

// ---- the revive offer ----

void UIGameOver::ShowContinue() {
    Status = UIAnimStatus::IsAnimationShow;
    if (GameConfig* config = DataManager::GameConfig()) rebornType = config->rebornType;
    if (moneyContainer) moneyContainer->SetActive(false);
    // The refusal button comes back near the end of the countdown, in CountDownStep.
    for (Button* b : {rebornByFreeButton, rebornByCoinButton, rebornByAdsButton, noThanksButton}) SetShown(b, false);

    SetText(rebornByDes, rebornType == RebornType::Checkpoint ? "from last checkpoint" : "second change");
    SetText(rebornByCountDownText, std::to_string(rebornElapsedMaxTime));
    SetText(rebornByInfo, GameStatisticsManager::Score() > 10
                              ? "Wow... <size=32><color=#FFFFFF>NEW RECORD</color></size> has been set ...!"
                              : "Try a lite bit!");
    if (rebornByCountDownImage) rebornByCountDownImage->SetFillAmount(1);
    if (rebornByCountDownImageDotTransform) {
        Vector3 e = rebornByCountDownImageDotTransform->localEulerAngles();
        rebornByCountDownImageDotTransform->SetLocalEulerAngles({e.x, e.y, 360});
    }

    if (rebornBy == RebornBy::Gold && rebornByCoinButton && rebornByCoinDes) {
        SetShown(rebornByCoinButton, true);
        // The price climbs with each revive already used: at a base cost of 100 the first costs
        // 100, and with rebornCount at 2 it is 300.
        rebornByCoinTotalCost = rebornByCoinCost * (rebornCount + 1);
        rebornByCoinDes->SetText("-" + std::to_string(rebornByCoinTotalCost));
    } else if (rebornBy == RebornBy::Ads) {
        SetShown(rebornByAdsButton, true);
    } else {
        // A Gold offer whose coin button or label is unset also lands here.
        SetShown(rebornByFreeButton, true);
    }

    Ref<UIGameOver> self(this);
    // The panel is shown from a callback of the frame, and the countdown starts from a callback of
    // the panel. Each step tests its Ref, since the screen may be gone by then.
    anim->Show(
        [self] {
            if (!self || !self->animContinue) return;
            self->animContinue->Show(
                nullptr,
                [self] {
                    if (self) self->StartCoroutine(self->DORebornCountDown());
                },
                true);
        },
        nullptr, true);
}

// The countdown stands still behind an open popup or a loading toast, so the player loses no time
// there. A toast of another type does not stop it.
bool UIGameOver::CountDownFrozen() const {
    UIAnimation* popup = UIManager::CurPopup();
    if (popup && popup->Status() != UIAnimStatus::IsHide) return true;
    return UIToast::toastType == ToastType::Loading && UIToast::Status != UIAnimStatus::IsHide;
}

Routine UIGameOver::DORebornCountDown() {
    delta = 0;
    timeStr = timeStrLast = "";
    rebornElapsedTime = 0;
    const float total = (float)rebornElapsedMaxTime;
    while (true) {
        // The limit is tested before the freeze, so a skip that passes it ends the offer even
        // while the clock stands still.
        if (rebornElapsedTime >= total) {
            rebornElapsedTime = 9999;
            // This call stops all coroutines of the screen, this one included, so nothing but the
            // return may follow.
            NoRebornClick();
            co_return;
        }
        if (!CountDownFrozen()) CountDownStep(total);
        co_await nullptr;
    }
}

void UIGameOver::CountDownStep(float total) {
    // The fill uses the time before this frame is added, so the first pass draws a full ring. At 2
    // of 5 seconds it is 0.6 and the dot stands at 216 degrees. The test on total avoids a
    // division by zero.
    delta = total > 0 ? 1 - rebornElapsedTime / total : 0;
    rebornElapsedTime += Time::deltaTime;
    if (rebornByCountDownImage) rebornByCountDownImage->SetFillAmount(delta);
    if (rebornByCountDownImageDotTransform) {
        Vector3 e = rebornByCountDownImageDotTransform->localEulerAngles();
        rebornByCountDownImageDotTransform->SetLocalEulerAngles({e.x, e.y, delta * 360});
    }
    const int n = (int)std::floor(total - rebornElapsedTime);
    // n is the whole seconds left, rounded down, and becomes 3 once less than 4 seconds remain.
    // With a total of 10 the button therefore appears just after second 6.
    if (n <= 3) SetShown(noThanksButton, true);
    timeStrLast = n < 0 ? "!?" : std::to_string(n);
    // The text, its bounce and the sound follow only when the number changes, not on every frame.
    if (n < 0 || timeStrLast == timeStr) return;
    timeStr = timeStrLast;
    if (rebornByCountDownText) {
        rebornByCountDownText->SetText(timeStr);
        UIAnimation::DoScale(rebornByCountDownText->transform, 1.2f, 0.25f, 0, true);
    }
    // The first change comes before half a second and stays silent.
    if (rebornElapsedTime >= 0.5f) SoundManager::Play("sfx_timer_" + std::to_string(n % 2));
}

// Moves the clock one second forward; the running coroutine picks this up on its next pass.
void UIGameOver::SkipCountDownClick() { rebornElapsedTime += 1; }

// Ends the offer, by tap or by timeout, and goes on to the lose result.
void UIGameOver::NoRebornClick() {
    StopAllCoroutines();
    // In another state the game has already moved on, and the lose panel must not open over it.
    if (GameStateManager::CurrentState() != GameState::GameOver || !animContinue) return;
    Ref<UIGameOver> self(this);
    animContinue->Hide([self] {
        Log::Info(std::string("animContinue: Hide - GameStateManager: ") +
                  GameStateName(GameStateManager::CurrentState()));
        // The state is tested again because it can change while the panel hides.
        if (self && GameStateManager::CurrentState() == GameState::GameOver) self->ShowResult(false);
    });
}

void UIGameOver::RebornByFreeClick() { Reborn(); }

void UIGameOver::RebornByCoinClick() {
    // With too few coins the tap does nothing, and the countdown goes on.
    if (CoinManager::totalCoin() < rebornByCoinTotalCost) return;
    CoinManager::Add(-rebornByCoinTotalCost, nullptr, nullptr);
    Reborn();
}

void UIGameOver::RebornByAdsClick() {
    Ref<UIGameOver> self(this);
    ShowVideoReward(
        [self](AdEvent e) {
            // A failed video gives a notice and no revive.
            if (e != AdEvent::Success) {
                AdsManager::ShowNotice(e);
                return;
            }
            if (self) self->Reborn();
        },
        "reborn", "");
}

// The three kinds of revive meet here: the screen closes first, and the game resumes half a second
// later.
void UIGameOver::Reborn() {
    StopAllCoroutines();
    UIToast::Hide(true);
    Ref<UIGameOver> self(this);
    HideScreen([self] {
        if (!self) return;
        // Raises the price of the next coin offer until BankRoundCoins sets the count back.
        ++self->rebornCount;
        // The delay starts inside the hide callback because HideScreen kills the tweens of this
        // object; one set up before it would be lost.
        self->Later(0.5f, [self] {
            if (!self) return;
            if (self->rebornType == RebornType::Checkpoint)
                GameStateManager::RebornCheckPoint();
            else
                GameStateManager::RebornContinue();
        });
    });
}

// ---- the result ----

void UIGameOver::ShowResult(bool isWin) {
    if (txtLevel) {
        ::UserData* u = DataManager::UserData();
        // Levels count from 0 but are shown from 1, so level 4 reads "CHALLENGE 5". Without user
        // data it reads 1.
        txtLevel->SetText("CHALLENGE " + std::to_string((u ? u->level : 0) + 1));
    }
    SetText(txtCoin, "+" + std::to_string(GameStatisticsManager::cashEarn));

    UIAnimation* panel = isWin ? animWin : animLose;
    Ref<UIGameOver> self(this);
    auto shown = [self, isWin] {
        if (self) self->OnShowResult(isWin);
    };
    // After a revive offer the frame is already up and only the panel has to come in; otherwise
    // the frame opens and brings the panel with it.
    if (anim->Status() == UIAnimStatus::IsShow) {
        if (panel) panel->Show(nullptr, shown, true);
    } else {
        Ref<UIAnimation> p(panel);
        anim->Show(
            [p, shown] {
                if (p) p->Show(nullptr, shown, true);
            },
            nullptr, true);
    }
    // The ad is requested as soon as the animations are started, without waiting for them.
    CheckToShowInterstitialAds("result", nullptr);
}

void UIGameOver::CheckToShowInterstitialAds(const std::string& itemId, Callback onDone) {
    ShowInterstitial(
        [onDone](AdEvent) {
            // This runs on whatever answer the ad gives, so the toast goes away and the caller
            // continues even without a shown ad.
            UIToast::Hide(true);
            if (onDone) onDone();
        },
        Placement(), itemId);
}

void UIGameOver::OnShowResult(bool isWin) {
    Status = UIAnimStatus::IsShow;
    Ref<UIGameOver> self(this);
    Later(0.25f, [self, isWin] {
        if (self) self->OnShowButton(isWin);
    });
}

void UIGameOver::OnShowButton(bool isWin) {
    const bool review = GameUIManager::InReview;
    if (isWin) {
        SetText(txtX5Coin, std::to_string(bonusAds * GameStatisticsManager::cashEarn));
        if (x5Button) {
            // Clearing first leaves exactly one listener, however many wins this screen has shown
            // and although Start has wired the button too.
            x5Button->onClick.RemoveAllListeners();
            x5Button->onClick.AddListener({this, &UIGameOver::ScaleCashX5Click});
            SetShown(x5Button, true);
        }
    } else if (!review) {
        GameConfig* config = DataManager::GameConfig();
        // Type 1 offers the plain next button and type 2 the one with a video; another value shows
        // neither. Without a config type 2 applies.
        const int type = config ? config->nextGameType() : 2;
        if (type == 1) SetShown(nextButton, true);
        if (type == 2) SetShown(nextButtonByAd, true);
    }
    Ref<UIGameOver> self(this);
    // The plain ways out appear later than the offers above. Closing the screen before then
    // cancels this call.
    Later(timeDelayBtnBack, [self, isWin, review] {
        if (!self) return;
        SetShown(isWin ? self->noScaleButton : self->restartButton, true);
        if (!review) SetShown(self->backButton, true);
    });
    DataManager::Save(true);
}

// ---- leaving ----

void UIGameOver::BankRoundCoins() {
    // Leaving ends the series of revives, so the next offer starts from the base price again.
    rebornCount = 0;
    CoinManager::Add(GameStatisticsManager::cashEarn, nullptr, nullptr);
    // Once zeroed, a second call adds nothing. This matters when NextByAdClick has banked, its
    // video fails and the player leaves by another button.
    GameStatisticsManager::cashEarn = 0;
    // The screen saved when it showed, before these coins (and an x5 bonus) were banked: a crash before the next
    // save would lose them.
    DataManager::Save(true);
}

void UIGameOver::LoadNext(const std::shared_ptr<SceneData>& next) {
    DataManager::SetCurrentScene(next);
    GameStateManager::LoadGame(next);
}

void UIGameOver::BackClick() {
    BankRoundCoins();
    GameStateManager::Idle({}, false);
    HideScreen(nullptr);
}

void UIGameOver::RestartClick() {
    BankRoundCoins();
    GameStateManager::Restart();
    HideScreen(nullptr);
}

void UIGameOver::NextClick() {
    BankRoundCoins();
    // With no scene to go to, the game is restarted instead.
    if (std::shared_ptr<SceneData> next = nextGame())
        LoadNext(next);
    else
        GameStateManager::Restart();
    HideScreen(nullptr);
}

void UIGameOver::NextByAdClick() {
    BankRoundCoins();
    std::shared_ptr<SceneData> next = nextGame();
    // No video is asked for when there is nothing to unlock with it.
    if (!next) {
        GameStateManager::Restart();
        HideScreen(nullptr);
        return;
    }
    std::shared_ptr<SceneData> current = DataManager::CurrentScene();
    Ref<UIGameOver> self(this);
    ShowVideoReward(
        [self, next](AdEvent e) {
            AdsManager::ShowNotice(e);
            // After a failed video the screen stays open, so the player can pick another button.
            if (e != AdEvent::Success || !self) return;
            self->LoadNext(next);
            self->HideScreen(nullptr);
        },
        Placement(), current ? current->id : "");
}

void UIGameOver::ScaleCashX5Click() {
    // The round's coins are multiplied as they stand: banking them first would leave nothing to multiply.
    Ref<UIGameOver> self(this);
    ShowVideoReward(
        [self](AdEvent e) {
            AdsManager::ShowNotice(e);
            if (e != AdEvent::Success || !self) return;
            // The bonus replaces the plain amount: with 20 coins earned and a factor of 5 the
            // player gets 100, not 120.
            CoinManager::Add(self->bonusAds * GameStatisticsManager::cashEarn,
                             self->x5Button ? self->x5Button->transform : nullptr, nullptr);
            // This must come before NextClick, which banks cashEarn and would pay the plain amount
            // on top.
            GameStatisticsManager::cashEarn = 0;
            self->NextClick();
        },
        "ads_X5_coin_by_ads", "cash");
}

// Prefers the review scene in review mode, otherwise the scene after the current one, and falls
// back to the least played scene with an id. The result is null without a scenes asset or a usable
// entry.
std::shared_ptr<SceneData> UIGameOver::nextGame() {
    ::ScenesAsset* scenes = DataManager::ScenesAsset();
    _nextGame = nullptr;
    if (!scenes) return _nextGame;
    if (GameUIManager::InReview) {
        const std::string* id = GameUIManager::InReviewScene();
        _nextGame = scenes->GetSceneById(id ? *id : kReviewSceneDefault);
    } else if (std::shared_ptr<SceneData> current = DataManager::CurrentScene()) {
        _nextGame = scenes->GetNextIndex(current->index);
    }
    if (!_nextGame) {
        // Sorting a copy keeps the asset's own order. The stable sort leaves equal counts in list
        // order, so counts of 2, 0 and 0 pick the second scene. Null entries count as 0 and are
        // skipped below.
        std::vector<std::shared_ptr<SceneData>> byPlays = scenes->list;
        std::stable_sort(byPlays.begin(), byPlays.end(),
                         [](const auto& a, const auto& b) { return (a ? a->count : 0) < (b ? b->count : 0); });
        for (auto& s : byPlays)
            if (s && !s->id.empty()) {
                _nextGame = s;
                break;
            }
    }
    return _nextGame;
}

// ---- closing ----

void UIGameOver::HideScreen(Callback onHideDone) {
    // A countdown or a delayed button left running would act on the closing screen.
    StopAllCoroutines();
    Tweens::Kill(this);
    if (Status != UIAnimStatus::IsHide) Status = UIAnimStatus::IsAnimationHide;
    for (UIAnimation* panel : {animLose, animContinue, animWin})
        if (panel) panel->Hide();
    Ref<UIGameOver> self(this);
    auto done = [self, onHideDone] {
        // The callback runs before Status becomes IsHide, so a result raised inside it during a
        // normal close is still ignored.
        if (onHideDone) onHideDone();
        if (self) self->Status = UIAnimStatus::IsHide;
    };
    // A frame that is already hidden completes nothing, and the screen would never take a result again.
    if (!anim || (anim->Status() == UIAnimStatus::IsHide))
        done();
    else
        anim->Hide(done);
}

// ---- helpers ----

void UIGameOver::Later(float seconds, Callback action) {
    // The target is what lets Tweens::Kill(this) find and cancel the call.
    Tweens::DelayedCall(seconds, std::move(action), true).SetTarget(this);
}

std::string UIGameOver::Placement() const { return gameObject->name; }
