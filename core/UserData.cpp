/*
 * Holds the record's accessors that do more than store a value. Dates pass through ParseDate and
 * FormatDate, since the stored form is text. The money setters share one pattern: take the
 * difference in 64 bits, add it to the earned or the spent total, store the balance, then raise
 * the event.
 */
#include "core/UserData.h"

#include <climits>

#include "engine/core/Random.h"
#include "services/AdsManager.h"
#include "services/FirebaseHelper.h"
#include "ui/UIToast.h"

using namespace engine;

namespace {
const DateTime kFallbackDate(1999, 1, 1);

// Adds in 64 bits and saturates, so a huge change cannot wrap into a negative total.
int SaturatingAdd(int total, int64_t add) {
    int64_t r = (int64_t)total + add;
    if (r > INT_MAX) return INT_MAX;
    if (r < INT_MIN) return INT_MIN;
    return (int)r;
}
}  // namespace

const std::string& UserAnalysic::ABTesting() {
    if (abTesting.empty()) {
        static const char* groups[] = {"A", "B", "C"};
        // The draw is kept in the field, so later calls return the same group.
        abTesting = groups[Random::Range(0, 3)];
    }
    return abTesting;
}

UserData::UserData() {
    lastTimeUpdate = FormatDate(kFallbackDate);
    fistTimeOpen = FormatDate(DateTime::Now());
}

DateTime UserData::ParseDate(const std::string& text) {
    DateTime t;
    if (!text.empty() && DateTime::TryParse(text, t)) return t;
    return kFallbackDate;
}

std::string UserData::FormatDate(const DateTime& t) { return t.ToIsoString(); }

DateTime UserData::LastTimeUpdate() const { return ParseDate(lastTimeUpdate); }
void UserData::SetLastTimeUpdate(const DateTime& t) { lastTimeUpdate = FormatDate(t); }
DateTime UserData::FistTimeOpen() const { return ParseDate(fistTimeOpen); }
void UserData::SetFistTimeOpen(const DateTime& t) { fistTimeOpen = FormatDate(t); }

void UserData::SetIsRemovedAds(bool v) {
    if (v == _isRemovedAds) return;
    _isRemovedAds = v;
    // Reached only on a real change, after the new flag is stored.
    AdsManager::SetArea();
}

float UserData::scaleCoin() {
    if (_scaleCoin < 1.0f || _scaleCoin >= 2.0f) _scaleCoin = 1.0f;
    return _scaleCoin;
}

int64_t UserData::limitedDateTime() {
    DateTime now = DateTime::Now();
    if (_limitedDateTime > now.AddDays(30).Ticks()) _limitedDateTime = now.AddMinutes(1).Ticks();
    return _limitedDateTime;
}

void UserData::SetLimitedDateTime(int64_t v) {
    // Zero, negative and unchanged values are dropped, so a limit once set cannot be cleared
    // through here.
    if (v <= 0 || v == _limitedDateTime) return;
    _limitedDateTime = v;
    FirebaseHelper::SetUser("Limited", std::to_string(v));
    AdsManager::SetArea();
}

void UserData::SetTotalCoin(int value) {
    // The check reads the balance from before this call; when it trips, value is ignored and both
    // totals restart at 0.
    if (coin >= 2000000000) {
        UIToast::ShowError("Don't do that!");
        coin = 100;
        totalCoinEarn = totalCoinSpend = 0;
        return;
    }
    if (value == coin) return;
    // Widened before subtracting: from -2000000000 to 2000000000 is 4000000000, which an int
    // cannot hold.
    int64_t diff = (int64_t)value - (int64_t)coin;
    if (diff < 0) totalCoinSpend = SaturatingAdd(totalCoinSpend, -diff);
    else totalCoinEarn = SaturatingAdd(totalCoinEarn, diff);
    coin = value;
    // The event gets the size of the change without its sign: going from 100 to 70 sends 30 and
    // 70.
    int change = diff < 0 ? (int)std::min<int64_t>(-diff, INT_MAX) : (int)std::min<int64_t>(diff, INT_MAX);
    OnCoinChanged.Invoke(change, value);
}

void UserData::SetTotalDiamond(int value) {
    if (value == diamond) return;
    int64_t diff = (int64_t)value - (int64_t)diamond;
    // Going from 50 to 20 adds 30 to the spent total and leaves the earned total alone.
    if (diff < 0) totalDiamondSpend = SaturatingAdd(totalDiamondSpend, -diff);
    else totalDiamondEarn = SaturatingAdd(totalDiamondEarn, diff);
    diamond = value;
    OnDiamondChanged.Invoke((int)std::min<int64_t>(diff < 0 ? -diff : diff, INT_MAX), value);
}

void UserData::SetTotalStar(int value) {
    if (value == star) return;
    int64_t diff = (int64_t)value - (int64_t)star;
    if (diff < 0) totalStarSpend = SaturatingAdd(totalStarSpend, -diff);
    else totalStarEarn = SaturatingAdd(totalStarEarn, diff);
    star = value;
    OnStarChanged.Invoke((int)std::min<int64_t>(diff < 0 ? -diff : diff, INT_MAX), value);
}
