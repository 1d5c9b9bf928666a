#pragma once
// The tunable settings with their built-in defaults. Repairing getters replace an out-of-range value on read
// and store the repair; 18 of the values are offered to and replaced by the remote configuration.
#include <any>
#include <string>
#include <utility>
#include <vector>

#include "core/SaveData.h"

enum class AdMobile { IRON = 0, MAX = 1, ADMOD = 2 };
enum class AdSupport { MULTI = 0, SINGLE = 1 };
enum class RebornType { Continue = 0, Checkpoint = 1 };
enum class RebornBy { Free = 0, Gold = 1, Gem = 2, Ads = 3 };
enum class ShowCharacterMode { None = 0, Main = 1, InGame = 2, EndGame = 3, All = 9 };
enum class GamePlayMode { HyperCasual = 0, HybridCasual = 1, StageMode = 2 };

class GameConfig {
public:
    int currentVersion = 999999999;
    int playAtFirstTime = 1;
    int playRandomAtStart = 1;
    int startGameComeBack = 1;
    std::string startGameId;
    AdMobile adNetWork = AdMobile::MAX;
    AdSupport adSupportNetWork = AdSupport::MULTI;
    int timePlayToShowAds = 10;
    int _timePlayToShowOpenAds = 300;
    int _timeWaitToShowOpenAds = 5;
    int timePlayReduceToShowAds = 15;
    RebornType rebornType = RebornType::Continue;
    RebornBy rebornBy = RebornBy::Ads;
    int suggestUpdateVersion = 0;
    int adRewardNotToInter = 1;
    int adInterNotToReward = 1;
    int adInterViewToReward = 5;
    int _cashByAds = 1000;
    int _priceUpgradeRoom = 500;
    float _priceUpgradeRoomScale = 2.0f;
    float _gameTimeScale = 1.0f;
    int _nextGameType = 2;
    ShowCharacterMode _showCharacterMode = ShowCharacterMode::All;
    UnlockType _showCharacterType = UnlockType::Ads;
    GamePlayMode _gamePlayMode = GamePlayMode::HyperCasual;
    float buffTimeExtra = 20.0f;   // seconds a time buff adds to a round clock
    float buffSpeedExtra = 2.0f;   // speed factor of the speed buff

    int timePlayToShowOpenAds();  // below 30 reads as 30
    void SetTimePlayToShowOpenAds(int v) { _timePlayToShowOpenAds = v; }
    int timeWaitToShowOpenAds() const { return _timeWaitToShowOpenAds; }
    void SetTimeWaitToShowOpenAds(int v) { _timeWaitToShowOpenAds = v; }
    int cashByAds();  // 0 or less reads as 500
    void SetCashByAds(int v) { if (v != _cashByAds) _cashByAds = v; }
    int priceUpgradeRoom();  // 0 or less reads as 500
    void SetPriceUpgradeRoom(int v) { _priceUpgradeRoom = v; }
    float priceUpgradeRoomScale();  // 0 or less reads as 2
    void SetPriceUpgradeRoomScale(float v) { _priceUpgradeRoomScale = v; }
    float gameTimeScale();  // 0 or less reads as 1
    void SetGameTimeScale(float v) { if (v >= 0.5f) _gameTimeScale = v; }
    int nextGameType();  // below 0 reads as 1
    void SetNextGameType(int v) { _nextGameType = v; }
    ShowCharacterMode showCharacterMode() const { return _showCharacterMode; }
    UnlockType showCharacterType() const { return _showCharacterType; }
    GamePlayMode gamePlayMode() const { return _gamePlayMode; }

    // The 18 remote keys with their current values, in order (ints, floats as float, the id as text).
    std::vector<std::pair<std::string, std::any>> RemoteDefaults();
    // The settings as one JSON object of their fields.
    std::string ToJson() const;
};

// The authored data asset that holds the shipped configuration.
class ConfigAsset {
public:
    GameConfig gameConfig;
};
