/*
 * Turns the save record into JSON and back. Write sends the user and each progress entry through
 * WriteUser and WriteSave; Read starts from a default GameData and lets ReadUser and ReadList
 * overwrite the fields that are present. Both directions name the keys by hand, so a field added
 * on one side needs the same key on the other. Reader does the checking: a wrong type throws out
 * of the whole read, and a number out of range is replaced and logged.
 */
#include "core/GameData.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

using nlohmann::json;

namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();

// A float the reader would take: a non-finite one is written as the value its field repairs to on reading.
template <class F>
F Finite(F v, F repaired) {
    // JSON has no NaN or infinity, and nlohmann would dump either as null.
    return std::isfinite(v) ? v : repaired;
}

// The enum is stored as its number, so renumbering UnlockType would change the meaning of existing
// saves.
json WriteSave(const SaveData& s) {
    return {{"name", s.name},         {"id", s.id},           {"idThumb", s.idThumb},
            {"index", s.index},       {"description", s.description},
            {"unlockType", (int)s.unlockType},                {"unlockPrice", s.unlockPrice},
            {"isUnlocked", s.isUnlocked}, {"isPublished", s.isPublished}, {"isSelected", s.isSelected},
            {"count", s.count},       {"unlockPay", s.unlockPay}, {"complete", s.complete}};
}

// The fields are written directly, without getters. Some keys differ from their field, such as
// isRemovedAds for _isRemovedAds, and ReadUser must use the same spelling, fistTimeOpen included.
json WriteUser(const UserData& u) {
    return {{"id", u.id},
            {"email", u.email},
            {"name", u.name},
            {"versionInstall", u.versionInstall},
            {"versionCurrent", u.versionCurrent},
            {"session", u.session},
            {"totalPlay", u.totalPlay},
            {"totalWin", u.totalWin},
            {"winStreak", u.winStreak},
            {"loseStreak", u.loseStreak},
            {"totalTimePlay", u.totalTimePlay},
            {"totalAdInterstitial", u.totalAdInterstitial},
            {"totalAdRewarded", u.totalAdRewarded},
            {"abTesting", u.abTesting},
            {"source", u.source},
            {"level", u.level},
            {"lastTimeUpdate", u.lastTimeUpdate},
            {"fistTimeOpen", u.fistTimeOpen},
            {"isRemovedAds", u._isRemovedAds},
            {"scaleCoin", Finite(u._scaleCoin, 1.0f)},
            {"limitedDateTime", u._limitedDateTime},
            {"limitedPassTimeCountDown", Finite(u.limitedPassTimeCountDown, 0.0)},
            {"isVIP", u.isVIP},
            {"coin", u.coin},
            {"totalCoinEarn", u.totalCoinEarn},
            {"totalCoinSpend", u.totalCoinSpend},
            {"diamond", u.diamond},
            {"totalDiamondEarn", u.totalDiamondEarn},
            {"totalDiamondSpend", u.totalDiamondSpend},
            {"star", u.star},
            {"totalStarEarn", u.totalStarEarn},
            {"totalStarSpend", u.totalStarSpend},
            {"totalPurchased", u.totalPurchased},
            {"isNew", u.isNew}};
}

// Reads the known fields. A field of the wrong type refuses the record (a file we wrote never holds one); a number
// outside its field's range is repaired, so one stray value cannot cost the player the rest of the record.
struct Reader {
    // Held by reference, so the JSON value must outlive the Reader.
    const json& j;

    const json* Find(const char* key) const {
        auto it = j.find(key);
        return it == j.end() ? nullptr : &*it;  // absent fields keep their defaults
    }
    // The exception leaves through Read, so the caller never receives a half-filled record.
    [[noreturn]] static void WrongType(const char* key) {
        throw std::runtime_error(std::string("field ") + key + " has the wrong type");
    }
    static void Repaired(const char* key, const json& was) {
        engine::Log::Warning(std::string("field ") + key + " was out of range (" + was.dump() + "); repaired",
                             "[LoadData]");
    }

    void Get(const char* key, bool& out) const {
        if (const json* v = Find(key)) {
            // No conversion from numbers: a 0 or 1 stored here is refused.
            if (!v->is_boolean()) WrongType(key);
            out = v->get<bool>();
        }
    }
    void Get(const char* key, std::string& out) const {
        if (const json* v = Find(key)) {
            if (!v->is_string()) WrongType(key);
            out = v->get<std::string>();
        }
    }
    // An integer held to [lo, hi]: beyond the type it would wrap, and the counters and money are never negative.
    template <class T>
    void Int(const char* key, T& out, T lo, T hi) const {
        const json* v = Find(key);
        if (!v) return;
        // True for signed and unsigned integers alike; 3.0 is a float to nlohmann and is refused.
        if (!v->is_number_integer()) WrongType(key);
        T value;
        // The parser stores non-negative integers as unsigned, and one above the int64_t maximum
        // would turn negative if read as signed. Only hi is tested, since no caller passes a lo
        // above 0. For an int field 3000000000 becomes 2147483647.
        if (v->is_number_unsigned()) {
            const uint64_t u = v->get<uint64_t>();
            value = u > (uint64_t)hi ? hi : (T)u;
        } else {
            const int64_t i = v->get<int64_t>();
            // Negative numbers arrive here: with lo at 0, -5 becomes 0.
            value = i < (int64_t)lo ? lo : i > (int64_t)hi ? hi : (T)i;
        }
        // Compares in the signedness the number was stored with, so a warning appears just when
        // the clamp changed it.
        if (v->is_number_unsigned() ? v->get<uint64_t>() != (uint64_t)value : v->get<int64_t>() != (int64_t)value)
            Repaired(key, *v);
        out = value;
    }
    // A float that its type cannot hold (or the null an older writer left for one) takes the value its field's
    // own rule gives for a value out of range.
    template <class F>
    void Float(const char* key, F& out, F repaired) const {
        const json* v = Find(key);
        if (!v) return;
        // Null has to be tested before is_number, which is false for it and would refuse the
        // record.
        if (v->is_null()) {
            Repaired(key, *v);
            out = repaired;
            return;
        }
        // Whole numbers pass too, so a rate stored as 1 is read as 1.0.
        if (!v->is_number()) WrongType(key);
        const double d = v->get<double>();
        // Tested as a double before the cast: 1e39 is finite as a double but beyond float, so a
        // float field takes the repaired value.
        if (!std::isfinite(d) || std::fabs(d) > (double)std::numeric_limits<F>::max()) {
            Repaired(key, *v);
            out = repaired;
            return;
        }
        out = (F)d;
    }
};

void ReadSave(const json& j, SaveData& s) {
    if (!j.is_object()) throw std::runtime_error("a progress entry is not an object");
    Reader r{j};
    // Starts from the current value, so an absent key leaves unlockType at its default when it is
    // assigned back below.
    int unlockType = (int)s.unlockType;
    r.Get("name", s.name);
    r.Get("id", s.id);
    r.Get("idThumb", s.idThumb);
    // The index may be negative, so it gets the full int range, unlike the prices and counts
    // below.
    r.Int("index", s.index, std::numeric_limits<int>::min(), kIntMax);
    r.Get("description", s.description);
    r.Int("unlockType", unlockType, std::numeric_limits<int>::min(), kIntMax);
    r.Int("unlockPrice", s.unlockPrice, 0, kIntMax);
    r.Get("isUnlocked", s.isUnlocked);
    r.Get("isPublished", s.isPublished);
    r.Get("isSelected", s.isSelected);
    r.Int("count", s.count, 0, kIntMax);
    r.Int("unlockPay", s.unlockPay, 0, kIntMax);
    r.Int("complete", s.complete, 0, kIntMax);
    s.unlockType = (UnlockType)unlockType;
}

void ReadUser(const json& j, UserData& u) {
    if (!j.is_object()) throw std::runtime_error("the user is not an object");
    Reader r{j};
    r.Get("id", u.id);
    r.Get("email", u.email);
    r.Get("name", u.name);
    r.Int("versionInstall", u.versionInstall, 0, kIntMax);
    r.Int("versionCurrent", u.versionCurrent, 0, kIntMax);
    r.Int("session", u.session, 0, kIntMax);
    // T is deduced from the field and both bounds together, so a 64-bit field needs int64_t{0}; a
    // plain 0 would deduce int and not compile.
    r.Int("totalPlay", u.totalPlay, int64_t{0}, kInt64Max);
    r.Int("totalWin", u.totalWin, 0, kIntMax);
    r.Int("winStreak", u.winStreak, 0, kIntMax);
    r.Int("loseStreak", u.loseStreak, 0, kIntMax);
    r.Int("totalTimePlay", u.totalTimePlay, int64_t{0}, kInt64Max);
    r.Int("totalAdInterstitial", u.totalAdInterstitial, int64_t{0}, kInt64Max);
    r.Int("totalAdRewarded", u.totalAdRewarded, int64_t{0}, kInt64Max);
    r.Get("abTesting", u.abTesting);
    r.Get("source", u.source);
    r.Int("level", u.level, 0, kIntMax);
    r.Get("lastTimeUpdate", u.lastTimeUpdate);
    r.Get("fistTimeOpen", u.fistTimeOpen);
    r.Get("isRemovedAds", u._isRemovedAds);
    r.Float("scaleCoin", u._scaleCoin, 1.0f);  // the getter's own rule for a rate out of range
    r.Int("limitedDateTime", u._limitedDateTime, int64_t{0}, kInt64Max);
    r.Float("limitedPassTimeCountDown", u.limitedPassTimeCountDown, 0.0);
    r.Get("isVIP", u.isVIP);
    // A balance from 2,000,000,000 up is a stored state of its own (the next change resets it), so only the
    // type's end holds it.
    r.Int("coin", u.coin, 0, kIntMax);
    r.Int("totalCoinEarn", u.totalCoinEarn, 0, kIntMax);
    r.Int("totalCoinSpend", u.totalCoinSpend, 0, kIntMax);
    r.Int("diamond", u.diamond, 0, kIntMax);
    r.Int("totalDiamondEarn", u.totalDiamondEarn, 0, kIntMax);
    r.Int("totalDiamondSpend", u.totalDiamondSpend, 0, kIntMax);
    r.Int("star", u.star, 0, kIntMax);
    r.Int("totalStarEarn", u.totalStarEarn, 0, kIntMax);
    r.Int("totalStarSpend", u.totalStarSpend, 0, kIntMax);
    r.Int("totalPurchased", u.totalPurchased, 0, kIntMax);
    r.Get("isNew", u.isNew);
}

// An absent or null list adds nothing. Entries are appended in file order, each starting from a
// default SaveData, and one bad entry refuses the whole record by its exception.
void ReadList(const json& j, const char* key, std::vector<std::shared_ptr<SaveData>>& out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    if (!it->is_array()) throw std::runtime_error(std::string(key) + " is not a list");
    for (const json& e : *it) {
        auto s = std::make_shared<SaveData>();
        ReadSave(e, *s);
        out.push_back(s);
    }
}

}  // namespace

void SaveFormat<GameData>::Write(json& out, const GameData& d) {
    json chars = json::array(), scenes = json::array();
    for (auto& c : d.characters)
        if (c) chars.push_back(WriteSave(*c));
    for (auto& s : d.scenes)
        if (s) scenes.push_back(WriteSave(*s));
    // A missing user is written as an explicit null, which Read tells apart from an absent key.
    out["user"] = d.user ? WriteUser(*d.user) : json(nullptr);
    out["characters"] = chars;
    out["scenes"] = scenes;
}

// The version argument is not used; fields are matched by key alone.
GameData SaveFormat<GameData>::Read(const json& in, int) {
    GameData d;
    auto u = in.find("user");
    // Three cases: null gives no user, an absent key keeps the default one, and anything else is
    // read into the default one. GameData creates that user itself, so the dereference below has
    // an object to fill.
    if (u != in.end() && u->is_null()) d.user = nullptr;
    else if (u != in.end()) ReadUser(*u, *d.user);
    ReadList(in, "characters", d.characters);
    ReadList(in, "scenes", d.scenes);
    return d;
}
