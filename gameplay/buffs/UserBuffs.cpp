/*
 * Picks the speed multiplier, using GameConfig's built-in default when no config is available.
 */
#include "gameplay/buffs/UserBuffs.h"

#include "core/DataManager.h"

float UserBuffs::SpeedFactor(bool speedUp) {
    if (!speedUp) return 1.0f;
    GameConfig* config = DataManager::GameConfig();
    return config ? config->buffSpeedExtra : GameConfig{}.buffSpeedExtra;
}
