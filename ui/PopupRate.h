#pragma once
// PopupRate: asks for a rating after a won round: once the player has 2 wins or 200 s of play, then at 4 wins or
// 400 s, at most once per run and never after rating. Rating opens the game's store page; closing opens the
// feedback form instead. "isRated" and "winToShow" are kept in the preferences.
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/Widgets.h"
#include "foundation/UIAnimation.h"

class PopupRate : public engine::Behaviour {
public:
    using Action = std::function<void()>;

    // ---- settings (the scene's) ----
    UIAnimation* anim = nullptr;
    std::string androidAppId;  // the store id of the game
    std::string iphoneAppId;
    engine::Button* submitButton = nullptr;
    engine::Button* closeButton = nullptr;

    // ---- static state ----
    static inline bool IsShowed = false;  // shown in this run
    static PopupRate* instance();
    static bool IsRated();
    static void SetIsRated(bool value);
    static int WinToShow();
    static void SetWinToShow(int value);

    UIAnimStatus status() const { return anim ? anim->Status() : UIAnimStatus::IsHide; }

    // Shows the popup on a won round when the schedule allows (only in Complete).
    void CheckToShow();
    void Show(Action onRate, Action onHide);
    void ForceShowToTest();
    void Close();
    void Hide();
    // The store page of `androidAppId`.
    std::string StoreUrl() const;
    static void ResetStaticsForTests();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Submit();
    static void LogRate(const std::string& event);
    Action actionOnRate, actionOnClose;
    static inline engine::Ref<PopupRate> instance_;
};
