#pragma once
// The user record: money, play counters, streaks, sessions, versions, ad counters and flags.
// Setters drop refused values without a message; the money setters raise the static money events.
#include <cstdint>
#include <string>

#include "engine/core/Delegate.h"
#include "engine/platform/DateTime.h"

class UserBase {
public:
    virtual ~UserBase() = default;
    std::string id;
    std::string email;
    std::string name;
};

class UserAnalysic : public UserBase {
public:
    int VersionInstall() const { return versionInstall; }
    void SetVersionInstall(int v) { if (v != versionInstall) versionInstall = v; }
    int VersionCurrent() const { return versionCurrent; }
    void SetVersionCurrent(int v) { if (v != versionCurrent) versionCurrent = v; }
    int Session() const { return session; }
    void SetSession(int v) { if (v > 0 && v != session) session = v; }
    int64_t TotalPlay() const { return totalPlay; }
    void SetTotalPlay(int64_t v) { if (v > 0 && v != totalPlay) totalPlay = v; }
    int TotalWin() const { return totalWin; }
    void SetTotalWin(int v) { if (v > 0 && v != totalWin) totalWin = v; }
    int WinStreak() const { return winStreak; }
    void SetWinStreak(int v) { if (v != winStreak) winStreak = v; }
    int LoseStreak() const { return loseStreak; }
    void SetLoseStreak(int v) { if (v != loseStreak) loseStreak = v; }
    int64_t TotalTimePlay() const { return totalTimePlay; }
    void SetTotalTimePlay(int64_t v) { if (v > 0 && v != totalTimePlay) totalTimePlay = v; }
    int64_t TotalAdInterstitial() const { return totalAdInterstitial; }
    void SetTotalAdInterstitial(int64_t v) { if (v > 0 && v != totalAdInterstitial) totalAdInterstitial = v; }
    int64_t TotalAdRewarded() const { return totalAdRewarded; }
    void SetTotalAdRewarded(int64_t v) { if (v > 0 && v != totalAdRewarded) totalAdRewarded = v; }
    // "A", "B" or "C", drawn once with equal chance when none is stored.
    const std::string& ABTesting();
    void SetABTesting(const std::string& v) { if (!v.empty() && abTesting.empty()) abTesting = v; }
    const std::string& Source() const { return source; }
    void SetSource(const std::string& v) { if (!v.empty() && v != source) source = v; }

    // The stored fields (read and written by the save format).
    int versionInstall = 0;
    int versionCurrent = 0;
    int session = 0;
    int64_t totalPlay = 0;
    int totalWin = 0;
    int winStreak = 0;
    int loseStreak = 0;
    int64_t totalTimePlay = 0;
    int64_t totalAdInterstitial = 0;
    int64_t totalAdRewarded = 0;
    std::string abTesting;
    std::string source;
};

class UserData : public UserAnalysic {
public:
    using MoneyChangedDelegate = engine::Delegate<void(int change, int current)>;
    static inline engine::Event<int, int> OnCoinChanged;
    static inline engine::Event<int, int> OnDiamondChanged;
    static inline engine::Event<int, int> OnStarChanged;

    UserData();

    int level = 0;
    double limitedPassTimeCountDown = 0;
    bool isVIP = false;
    int totalCoinEarn = 0, totalCoinSpend = 0;
    int totalDiamondEarn = 0, totalDiamondSpend = 0;
    int totalStarEarn = 0, totalStarSpend = 0;
    bool isNew = true;

    // Dates are kept as invariant ISO 8601 text; older local forms still parse; nothing parseable reads 1999-01-01.
    engine::DateTime LastTimeUpdate() const;
    void SetLastTimeUpdate(const engine::DateTime& t);
    engine::DateTime FistTimeOpen() const;
    void SetFistTimeOpen(const engine::DateTime& t);

    bool isRemovedAds() const { return _isRemovedAds; }
    void SetIsRemovedAds(bool v);
    float scaleCoin();  // below 1 or from 2 up reads as 1 (stored)
    void SetScaleCoin(float v) { if (v != _scaleCoin) _scaleCoin = v; }
    int64_t limitedDateTime();  // more than 30 days ahead reads as now + 1 minute (stored)
    void SetLimitedDateTime(int64_t v);

    int totalCoin() const { return coin; }
    void SetTotalCoin(int value);
    int totalDiamond() const { return diamond; }
    void SetTotalDiamond(int value);
    int totalStar() const { return star; }
    void SetTotalStar(int value);
    int TotalPurchased() const { return totalPurchased; }
    void SetTotalPurchased(int v) { if (v > 0 && v != totalPurchased) totalPurchased = v; }

    // The stored fields.
    std::string lastTimeUpdate;
    std::string fistTimeOpen;
    bool _isRemovedAds = false;
    float _scaleCoin = 1.0f;
    int64_t _limitedDateTime = 0;
    int coin = 0;
    int diamond = 0;
    int star = 0;
    int totalPurchased = 0;

    static engine::DateTime ParseDate(const std::string& text);
    static std::string FormatDate(const engine::DateTime& t);
};
