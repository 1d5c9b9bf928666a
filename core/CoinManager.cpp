#include "core/CoinManager.h"

#include <algorithm>
#include <climits>

#include "core/DataManager.h"
#include "core/UserData.h"

int CoinManager::totalCoin() {
    ::UserData* u = DataManager::UserData();
    return u ? u->totalCoin() : 0;
}

void CoinManager::Add(int numb, engine::Transform*, engine::Transform*) {
    ::UserData* u = DataManager::UserData();
    if (!u) return;
    const long long sum = (long long)u->totalCoin() + numb;
    u->SetTotalCoin((int)std::clamp<long long>(sum, INT_MIN, INT_MAX));
}
