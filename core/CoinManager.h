#pragma once
// Least form until the coin counter lands: the balance only, no counter and no coin flight.
#include "engine/core/Transform.h"

class CoinManager {
public:
    static int totalCoin();  // the user record's balance; 0 before the record loads
    // Adds `numb` (negative to pay) to the balance; the transforms are where the coins would fly from and to.
    static void Add(int numb, engine::Transform* fromTrans = nullptr, engine::Transform* toTrans = nullptr);
};
