#pragma once
// PopupReward: shows what a claim gave (the daily reward): its picture, its value, a button for more (a video) and
// one to close. Shown through the static Show; its status is what the claim routine waits on.
#include <functional>
#include <memory>
#include <string>

#include "core/SaveData.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "foundation/UIAnimation.h"

class PopupReward : public engine::Behaviour {
public:
    using Action = std::function<void()>;

    // ---- settings (the scene's) ----
    UIAnimation* anim = nullptr;
    engine::Text* title = nullptr;  // the reward's name
    engine::Text* value = nullptr;  // what it gave
    engine::Button* claimButton = nullptr;
    engine::Text* claimContent = nullptr;
    engine::Button* noThanksButton = nullptr;
    engine::Text* noThanksContent = nullptr;

    static PopupReward* instance();
    static UIAnimStatus Status();  // IsHide without an instance or an anim
    // Shows `data` with `amount` coins given. An empty onClaimContent hides the claim button. Each button closes
    // the popup and runs its action.
    static void Show(std::shared_ptr<RewardData> data, int amount, const std::string& onClaimContent, Action onClaim,
                     const std::string& onNoThanks, Action onNoThanksAction);
    static void Hide();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<PopupReward> instance_;
};
