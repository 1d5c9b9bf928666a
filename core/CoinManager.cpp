/*
 * Changes the coin balance in the user record and makes the counter follow. The static methods
 * reach the record through DataManager; the instance supplies just the counter, the coin effect
 * and the default target. Add therefore writes the balance first and looks for an instance
 * afterwards, and a successful coin video ends in the same Add.
 */
#include "core/CoinManager.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/DataManager.h"
#include "core/UserData.h"
#include "foundation/ParticleLockAt.h"
#include "foundation/UIToggle.h"

using namespace engine;

CoinManager* CoinManager::instance() { return instance_.get(); }

void CoinManager::Awake() {
    instance_ = this;
    DataManager::OnLoaded += {this, &CoinManager::OnLoaded};
    // Built after the data loaded (a screen made later): show the balance at once too.
    if (DataManager::UserData()) OnLoaded(DataManager::gameData());
}

void CoinManager::OnDestroy() {
    if (instance_.get() == this) instance_.reset();
}

void CoinManager::OnLoaded(GameData*) {
    // Time 0 shows the loaded balance at once, without counting up.
    if (number) number->DOAnimation(0, totalCoin(), 0, 0, "{0}");
}

int CoinManager::totalCoin() {
    ::UserData* u = DataManager::UserData();
    return u ? u->totalCoin() : 0;
}

void CoinManager::SetTotalCoin(int value) {
    if (::UserData* u = DataManager::UserData()) u->SetTotalCoin(value);
}

int CoinManager::CashByAds() {
    ::GameConfig* config = DataManager::GameConfig();
    return config ? config->cashByAds() : 1000;
}

UITextNumber* CoinManager::Number() {
    CoinManager* m = instance();
    return m ? m->number.get() : nullptr;
}

ParticleLockAt* CoinManager::Particle() {
    CoinManager* m = instance();
    return m ? m->particle.get() : nullptr;
}

void CoinManager::Add(int numb, Transform* fromTrans, Transform* toTrans) {
    const int old = totalCoin();
    // The sum is made in 64 bits because two ints can overflow, and is clamped before it is
    // narrowed.
    SetTotalCoin((int)std::clamp<int64_t>((int64_t)old + numb, INT_MIN, INT_MAX));
    // Read back because the record may store something other than the value asked for; the counter
    // must end on what is stored.
    const int now = totalCoin();

    CoinManager* m = instance();
    if (!m || !m->number) return;
    // Nothing changed: a count already running (the x5 reward's, banked as 0 right after) keeps running.
    if (numb == 0 && now == old) return;
    float time = 0;
    if (numb > 0) {
        ParticleLockAt* fly = m->particle.get();
        if (fromTrans && fly) {
            // A gain of 5 emits 6 coins, a gain of 50 emits 10. The 64-bit addition keeps the
            // largest int from overflowing.
            const int coins = (int)std::clamp<int64_t>((int64_t)numb + 1, 0, 10);
            fly->Emit(coins, fromTrans, toTrans ? toTrans : m->defaultTarget);
        }
        // The effect's lifetime sets the pace even without a source: 2 s of lifetime gives a 1 s
        // count. A spend skips this block and keeps time 0.
        time = fly ? fly->StartLifetime() * 0.5f : 0.5f;
    }
    m->number->DOAnimation(old, now, time, 0, "{0}");
}

void CoinManager::GetByAds(Transform* from, const std::string& placement, StatusCallback status) {
    // The video can outlast the object that asked for it, so the source is held as a Ref and the
    // manager is looked up when the result arrives. Without a source the coins are still added,
    // just not flown.
    Ref<Transform> source(from);
    AdsManager::ShowVideoReward(
        [source, status](AdEvent e) {
            if (e == AdEvent::Success) {
                CoinManager* m = instance();
                // Paid before the notice and the callback, so status already sees the new balance.
                Add(CashByAds(), source.get(), m ? m->defaultTarget : nullptr);
            }
            AdsManager::ShowNotice(e);
            if (status) status(e);
        },
        placement, "cash");
}

std::string CoinManager::CoinByAdsFormat(int fontSize) {
    return "<size=" + std::to_string(fontSize) + ">+</size>" + std::to_string(CashByAds());
}

void CoinManager::UpdateCoinReward(Text* text) {
    if (text) text->SetText(std::string("+").append(std::to_string(CashByAds())));
}

void CoinManager::GetCoinByAdsClick(Transform* from) { GetByAds(from, gameObject->name, nullptr); }
