#pragma once
// PopupDailyLogin: the daily reward popup: a row of day cards (DailyLoginUI), of which at most one at a time can
// be claimed. A card opens once a day, the next one each time: after a claim the next card opens after 07:00 on
// the following day. The plain claim pays the card's value in coins, the doubled claim (a rewarded video, free
// for a VIP) twice that; the row starts over once every card is claimed. All state lives in the preferences:
// "lastClaimTime" (an invariant date text), "lastClaimIndex" and one status per card under the card's name.
//
// Showing the popup holds the game in None (the menu takes no taps meanwhile); closing it goes back to the menu
// when it was opened there, else to Idle or Ready by the configured play mode.
#include <memory>
#include <string>
#include <vector>

#include "core/GameState.h"
#include "core/SaveData.h"
#include "engine/core/Behaviour.h"
#include "engine/platform/DateTime.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "foundation/UIAnimation.h"

class DailyLoginUI;

class PopupDailyLogin : public engine::Behaviour {
public:
    // ---- settings (the scene's) ----
    UIAnimation* anim = nullptr;
    engine::Text* status = nullptr;            // the status line
    std::vector<engine::GameObject*> notices;  // badges shown while a reward can be claimed
    std::vector<DailyLoginUI*> list;           // the day cards, in day order
    int claimScale = 2;                        // the doubled claim's multiplier; 0 hides that button
    engine::Button* claimX2Button = nullptr;
    engine::Text* claimX2ButtonTitle = nullptr;
    engine::Text* claimX2ButtonSub = nullptr;
    engine::GameObject* claimX2ButtonIcon = nullptr;  // the video icon
    engine::Button* claimButton = nullptr;

    // ---- run-time ----
    DailyLoginUI* current = nullptr;   // the claimable card
    std::shared_ptr<RewardData> data;  // the reward being claimed
    int scale = 1;                     // its multiplier

    static PopupDailyLogin* instance();
    static bool isVIP();
    static engine::DateTime lastClaimTime();  // 1 January 1999 when absent or unreadable
    static void SetLastClaimTime(engine::DateTime value);
    static int lastClaimIndex();
    static void SetLastClaimIndex(int value);
    static bool IsCanClaim();  // a day has passed since the stored claim time

    void Show();
    void Hide();
    // Shows the popup when a reward is waiting and it has not opened by itself in this run yet (the menu binds it).
    void ShowIfClaimable();
    void FillData();
    void Claim();
    void ClaimXValue(int scaleValue);
    engine::Routine DOClaimXValue(int scaleValue);
    static void ResetData();
    static void ResetStaticsForTests();

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void UIOnSelected(DailyLoginUI* card, bool claim);
    void DrawDoubleClaim();
    void OnCoinChanged(int, int) { FillData(); }
    static inline engine::Ref<PopupDailyLogin> instance_;
    static inline bool autoShown_ = false;
    GameState openedIn_ = GameState::None;
};
