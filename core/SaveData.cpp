/*
 * Reads and writes a reward's status as an integer preference; a missing key, or a number other
 * than 1 and 2, reads as NotTime.
 */
#include "core/SaveData.h"

#include "engine/platform/Preferences.h"

using engine::Preferences;

RewardStatus RewardData::status() {
    const int v = Preferences::GetInt(name, 0);
    status_ = v == 1 ? RewardStatus::CanClaim : v == 2 ? RewardStatus::IsClaimed : RewardStatus::NotTime;
    return status_;
}

void RewardData::SetStatus(RewardStatus value) {
    status_ = value;
    Preferences::SetInt(name, (int)value);
    Preferences::Save();
}
