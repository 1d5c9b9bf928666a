/*
 * Repairs settings as they are read and exports them in two forms. A repairing getter writes its
 * replacement back into the field, so later reads and exports see the same number. RemoteDefaults
 * reads through those getters and therefore cannot be const, while ToJson writes the raw fields
 * and shows a repair only if a getter has run before it.
 */
#include "core/GameConfig.h"

#include <nlohmann/json.hpp>

int GameConfig::timePlayToShowOpenAds() {
    // A floor, not a fallback: 29 becomes 30, while 300 stays.
    if (_timePlayToShowOpenAds < 30) _timePlayToShowOpenAds = 30;
    return _timePlayToShowOpenAds;
}
int GameConfig::cashByAds() {
    // The repair value differs from the field's initial 1000: a stored 0 turns into 500.
    if (_cashByAds <= 0) _cashByAds = 500;
    return _cashByAds;
}
int GameConfig::priceUpgradeRoom() {
    if (_priceUpgradeRoom <= 0) _priceUpgradeRoom = 500;
    return _priceUpgradeRoom;
}
float GameConfig::priceUpgradeRoomScale() {
    if (_priceUpgradeRoomScale <= 0) _priceUpgradeRoomScale = 2.0f;
    return _priceUpgradeRoomScale;
}
float GameConfig::gameTimeScale() {
    // SetGameTimeScale already ignores values under 0.5, so this catches a 0 or negative number
    // written straight to the field.
    if (_gameTimeScale <= 0) _gameTimeScale = 1.0f;
    return _gameTimeScale;
}
int GameConfig::nextGameType() {
    // 0 is a valid value here and is returned as it is; -1 becomes 1.
    if (_nextGameType < 0) _nextGameType = 1;
    return _nextGameType;
}

// std::any gives a value back only under its exact type, so the enums are cast to int to be read
// like the other whole numbers.
std::vector<std::pair<std::string, std::any>> GameConfig::RemoteDefaults() {
    return {
        {"startGameId", startGameId},
        {"startGameComeBack", startGameComeBack},
        {"timePlayToShowAds", timePlayToShowAds},
        {"timePlayToShowOpenAds", timePlayToShowOpenAds()},
        {"timeWaitToShowOpenAds", timeWaitToShowOpenAds()},
        {"timePlayReduceToShowAds", timePlayReduceToShowAds},
        {"suggestUpdateVersion", suggestUpdateVersion},
        {"cashByAds", cashByAds()},
        {"priceUpgradeRoom", priceUpgradeRoom()},
        {"priceUpgradeRoomScale", priceUpgradeRoomScale()},
        {"adNetWork", (int)adNetWork},
        {"adSupportNetWork", (int)adSupportNetWork},
        {"adInterNotToReward", adInterNotToReward},
        {"adRewardNotToInter", adRewardNotToInter},
        {"adInterViewToReward", adInterViewToReward},
        {"currentVersion", currentVersion},
        {"gameTimeScale", gameTimeScale()},
        {"nextGameType", nextGameType()},
    };
}

std::string GameConfig::ToJson() const {
    // nlohmann builds an object from this list because every element is a pair that starts with a
    // string; one entry of another shape would turn the whole result into an array.
    nlohmann::json j = {
        {"currentVersion", currentVersion},
        {"playAtFirstTime", playAtFirstTime},
        {"playRandomAtStart", playRandomAtStart},
        {"startGameComeBack", startGameComeBack},
        {"startGameId", startGameId},
        {"adNetWork", (int)adNetWork},
        {"adSupportNetWork", (int)adSupportNetWork},
        {"timePlayToShowAds", timePlayToShowAds},
        {"_timePlayToShowOpenAds", _timePlayToShowOpenAds},
        {"_timeWaitToShowOpenAds", _timeWaitToShowOpenAds},
        {"timePlayReduceToShowAds", timePlayReduceToShowAds},
        {"rebornType", (int)rebornType},
        {"rebornBy", (int)rebornBy},
        {"suggestUpdateVersion", suggestUpdateVersion},
        {"adRewardNotToInter", adRewardNotToInter},
        {"adInterNotToReward", adInterNotToReward},
        {"adInterViewToReward", adInterViewToReward},
        {"_cashByAds", _cashByAds},
        {"_priceUpgradeRoom", _priceUpgradeRoom},
        {"_priceUpgradeRoomScale", _priceUpgradeRoomScale},
        {"_gameTimeScale", _gameTimeScale},
        {"_nextGameType", _nextGameType},
        {"_showCharacterMode", (int)_showCharacterMode},
        {"_showCharacterType", (int)_showCharacterType},
        {"_gamePlayMode", (int)_gamePlayMode},
        {"buffTimeExtra", buffTimeExtra},
        {"buffSpeedExtra", buffSpeedExtra},
    };
    return j.dump();
}
