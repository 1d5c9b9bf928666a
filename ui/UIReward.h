#pragma once
// UIReward: the star-collection screen. Stars handed to Show fill a bar; every `collectToClaim` stars (10) earn the
// next reward, the cheapest character still locked or, with none left, 1,000 coins. The screen lets the stars
// arrive (flying stars, star images, the figure and the bar), then offers to claim (free or after a video) or to
// decline; a claim unlocks and selects the character or pays the coins, and stars beyond the threshold carry
// over (0..9). A VIP user never sees it. Preferences: "collected_" + name, "claimped" + name, "rewardDefault".
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/SaveData.h"
#include "engine/core/Behaviour.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "foundation/UIAnimation.h"

class UIReward : public engine::Behaviour {
public:
    using Action = std::function<void()>;
    static constexpr const char* CoinRewardId = "rewardDefault";

    // ---- settings (the scene's) ----
    UIAnimation* anim = nullptr;
    std::shared_ptr<engine::Sprite> rewardDefault;  // the coin reward's picture
    std::string collectName = "stars";
    int collectToClaim = 10;
    int collectToClaimScale = 1;
    engine::ParticleSystem* collectParticle = nullptr;  // optional 3D burst; the flying stars are drawn in the UI
    std::vector<engine::GameObject*> flyingStars;       // stars that fly into the bar, used in turn (inactive)
    int collect = 0;                                    // star images ShowCollect reveals
    engine::Slider* processSlider = nullptr;
    engine::Text* processStatus = nullptr;
    engine::Image* rewardImage = nullptr;
    engine::Image* rewardImageMask = nullptr;
    engine::Button* claimButton = nullptr;
    engine::Button* claimByAdButton = nullptr;
    engine::Button* noThankButton = nullptr;
    engine::Button* closeButton = nullptr;
    bool autoClaim = true;
    engine::GameObject* collectGroup = nullptr;
    std::vector<engine::Image*> starImages;
    std::map<std::string, std::shared_ptr<engine::Sprite>> thumbnails;  // character pictures by thumbnail key

    // ---- run-time ----
    Action actionOnHide;
    std::shared_ptr<CharacterData> reward;  // the next reward
    int nextValue = 0;                      // stars carried over at the next claim

    UIAnimStatus Status() const { return anim ? anim->Status() : UIAnimStatus::IsHide; }
    int collected();
    void SetCollected(int value);
    int claimped();
    void SetClaimped(int value);
    int collectToClaimScaled();
    bool canClamp() { return collected() >= collectToClaim; }

    // Adds `collect` stars with their arrival; `onHide` runs when the screen is done.
    void Show(int collect, Action onHide);
    void Claim();
    void Hide();
    void ShowCollect();
    void Emit(int count);

protected:
    void Awake() override;
    void OnEnable() override;

private:
    engine::Routine DOParticle(int count, Action onDone);
    void Arrive(int count, bool cancellable);
    void ChooseReward();
    void ChooseNextReward();
    void DrawReward();
    void Decline();
    void DrawProgress(bool thenClaim);
    void HideButtons();
    void Done();
    std::shared_ptr<CharacterData> CoinReward() const;
    int _claimped = -1;
    int _collected = -1;
};
