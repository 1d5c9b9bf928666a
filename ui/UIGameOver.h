#pragma once
// UIGameOver: the screen that ends every round.
//
// A win shows the win panel with the round's coins and a video offer for five times them. A loss first offers a
// revive (free, for coins or for a video) behind a countdown that stands still while a popup or a loading toast
// is up, then shows the lose panel. When a result panel shows, an interstitial is requested and the game saved.
// Every way out banks the round's coins (GameStatisticsManager::cashEarn) and leads to the menu, the next
// mini-game or a restart. The flow manager drives it through the static Show and Hide.
//
// Status: IsHide -> (Show) IsAnimationShow -> (revive offer: stays) -> (result shown) IsShow -> (Hide)
// IsAnimationHide -> (frame hidden) IsHide. A Show meeting any status but IsHide is ignored as a whole.
//
// Sections: widgets - settings - run time - static doors - operations - button handlers.
#include <any>
#include <functional>
#include <memory>
#include <string>

#include "core/GameConfig.h"
#include "core/GameState.h"
#include "core/SaveData.h"
#include "engine/core/Behaviour.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "foundation/UIAnimation.h"
#include "services/AdsManager.h"

class UIGameOver : public engine::Behaviour {
public:
    using Callback = std::function<void()>;
    using AdRequest = std::function<void(std::function<void(AdEvent)>, const std::string&, const std::string&)>;

    // ---- widgets (the scene's; all but the panels may be missing) ----
    UIAnimation* anim = nullptr;  // the frame; this object's own when unset
    UIAnimation* animWin = nullptr;
    UIAnimation* animLose = nullptr;
    UIAnimation* animContinue = nullptr;  // the revive offer
    engine::Text* txtLevel = nullptr;     // "CHALLENGE {0}"
    engine::Text* txtCoin = nullptr;      // "+{0}", the round's coins
    engine::Text* txtX5Coin = nullptr;    // the video offer's coins
    engine::Text* rebornByDes = nullptr;
    engine::Text* rebornByInfo = nullptr;
    engine::Text* rebornByCountDownText = nullptr;
    engine::Text* rebornByCoinDes = nullptr;                          // the coin revive's price
    engine::Image* rebornByCountDownImage = nullptr;                  // radial fill: the part of the countdown left
    engine::Transform* rebornByCountDownImageDotTransform = nullptr;  // turned with the fill
    engine::GameObject* moneyContainer = nullptr;                     // the coin display of the result panels
    engine::Button* backButton = nullptr;
    engine::Button* restartButton = nullptr;
    engine::Button* nextButton = nullptr;
    engine::Button* nextButtonByAd = nullptr;
    engine::Button* x5Button = nullptr;
    engine::Button* noScaleButton = nullptr;
    engine::Button* rebornByFreeButton = nullptr;
    engine::Button* rebornByCoinButton = nullptr;
    engine::Button* rebornByAdsButton = nullptr;
    engine::Button* rebornBySkipButton = nullptr;
    engine::Button* noThanksButton = nullptr;

    // ---- settings ----
    int rebornCountMax = 1;  // revives per round
    RebornBy rebornBy = RebornBy::Ads;
    int rebornElapsedMaxTime = 5;   // seconds of the revive countdown (game time)
    int rebornByCoinCost = 50;      // the n-th coin revive costs n times this
    int bonusAds = 5;               // coin multiplier of the video offer after a win
    float timeDelayBtnBack = 3.0f;  // seconds (real time) between the result buttons and the leave buttons

    // The ad doors; tests answer them by hand.
    static inline AdRequest ShowVideoReward = &AdsManager::ShowVideoReward;
    static inline AdRequest ShowInterstitial = &AdsManager::ShowInterstitial;

    // ---- run time ----
    UIAnimStatus Status = UIAnimStatus::IsHide;
    RebornType rebornType = RebornType::Continue;
    int rebornCount = 0;          // revives used; back to 0 when the screen is left by a button
    float rebornElapsedTime = 0;  // seconds of the countdown used
    int rebornByCoinTotalCost = 0;
    float delta = 0;  // part of the countdown left, 1 to 0
    std::string timeStr, timeStrLast;
    std::shared_ptr<SceneData> _nextGame;

    // ---- static doors (the flow manager's) ----
    static UIGameOver* instance();
    // Complete: the win. GameOver: `data` is the boxed no-continue flag or empty. Ignored unless hidden.
    static void Show(GameState gameState, const std::any& data);
    // Closes every panel; `onHideDone` runs once the frame is hidden (at once when there is no screen).
    static void Hide(Callback onHideDone = {});

    // ---- operations ----
    virtual void ShowResult(bool isWin);
    virtual void ShowContinue();
    bool IsShowContinue() const { return rebornCount < rebornCountMax; }
    std::shared_ptr<SceneData> nextGame();  // the mini-game "next" leads to
    void CheckToShowInterstitialAds(const std::string& itemId, Callback onDone);
    void Reborn();
    engine::Routine DORebornCountDown();
    bool CountDownFrozen() const;  // a popup is open or a loading toast is up

    // ---- button handlers ----
    void BackClick();
    void RestartClick();
    void NextClick();
    void NextByAdClick();
    void ScaleCashX5Click();
    void RebornByFreeClick();
    void RebornByCoinClick();
    void RebornByAdsClick();
    void SkipCountDownClick();
    void NoRebornClick();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ShowScreen(GameState gameState, const std::any& data);
    void HideScreen(Callback onHideDone);
    void CountDownStep(float total);
    void OnShowResult(bool isWin);
    void OnShowButton(bool isWin);
    void BankRoundCoins();
    void LoadNext(const std::shared_ptr<SceneData>& next);
    void Later(float seconds, Callback action);  // real time; dropped by Show and Hide
    std::string Placement() const;               // the screen's object name
    static inline engine::Ref<UIGameOver> instance_;
};
