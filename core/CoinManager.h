#pragma once
// CoinManager: the one door to the coin balance (the user record's). Every gain and spend goes through Add: a gain
// counts the counter up over half the coins' flight and, given a source, first lets coins fly from it to the
// counter (or another target); a spend makes the counter jump at once. It also runs the coin video, a rewarded
// video that pays CashByAds coins. One instance lives on the main scene's interface, with the counter.
//
// Without an instance or a counter the balance still changes. Main thread only.
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"
#include "services/AdsManager.h"

class GameData;
class ParticleLockAt;
class UITextNumber;

class CoinManager : public engine::Behaviour {
public:
    using StatusCallback = std::function<void(AdEvent)>;

    // ---- the scene's ----
    engine::Ref<UITextNumber> number;            // the coin counter
    engine::Ref<ParticleLockAt> particle;        // coins that fly from a source to a target
    engine::Transform* defaultTarget = nullptr;  // where coins fly without a target (the counter)

    static CoinManager* instance();

    // ---- the balance ----
    static int totalCoin();               // 0 before the user record loads
    static void SetTotalCoin(int value);  // the user record's rules apply (a balance of 2e9 or more becomes 100)
    // Coins of the coin video: the settings' cashByAds (0 or less reads as 500), 1000 without settings.
    static int CashByAds();
    static UITextNumber* Number();      // null without an instance
    static ParticleLockAt* Particle();  // null without an instance

    // Adds numb coins (negative: spends them). A gain with fromTrans flies min(numb + 1, 10) coins from it to
    // toTrans (the default target when none) and counts up over half their lifetime (0.5 s without the effect).
    static void Add(int numb, engine::Transform* fromTrans = nullptr, engine::Transform* toTrans = nullptr);

    // ---- the coin video ----
    // A rewarded video with item "cash"; on Success, CashByAds coins fly from `from` to the counter. Every outcome
    // shows the facade's notice and then reaches `status` when given.
    static void GetByAds(engine::Transform* from, const std::string& placement, StatusCallback status = {});
    // "<size=" fontSize ">+</size>" and CashByAds, as one rich text.
    static std::string CoinByAdsFormat(int fontSize);
    void UpdateCoinReward(engine::Text* text);        // "+" and CashByAds
    void GetCoinByAdsClick(engine::Transform* from);  // a button's action; the placement is this object's name
    void Test(int numb) { Add(numb, nullptr, nullptr); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnLoaded(GameData* data);
    static inline engine::Ref<CoinManager> instance_;
};
