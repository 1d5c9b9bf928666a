#include "core/GameData.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

json WriteSave(const SaveData& s) {
    return {{"name", s.name},         {"id", s.id},           {"idThumb", s.idThumb},
            {"index", s.index},       {"description", s.description},
            {"unlockType", (int)s.unlockType},                {"unlockPrice", s.unlockPrice},
            {"isUnlocked", s.isUnlocked}, {"isPublished", s.isPublished}, {"isSelected", s.isSelected},
            {"count", s.count},       {"unlockPay", s.unlockPay}, {"complete", s.complete}};
}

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
            {"scaleCoin", u._scaleCoin},
            {"limitedDateTime", u._limitedDateTime},
            {"limitedPassTimeCountDown", u.limitedPassTimeCountDown},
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

struct Reader {
    const json& j;
    template <class T>
    void Get(const char* key, T& out) {
        auto it = j.find(key);
        if (it == j.end()) return;  // absent fields keep their defaults
        bool ok;
        if constexpr (std::is_same_v<T, bool>) ok = it->is_boolean();
        else if constexpr (std::is_same_v<T, std::string>) ok = it->is_string();
        else if constexpr (std::is_floating_point_v<T>) ok = it->is_number();
        else ok = it->is_number_integer();
        if (!ok) throw std::runtime_error(std::string("field ") + key + " has the wrong type");
        out = it->get<T>();
    }
};

void ReadSave(const json& j, SaveData& s) {
    if (!j.is_object()) throw std::runtime_error("a progress entry is not an object");
    Reader r{j};
    int unlockType = (int)s.unlockType;
    r.Get("name", s.name);
    r.Get("id", s.id);
    r.Get("idThumb", s.idThumb);
    r.Get("index", s.index);
    r.Get("description", s.description);
    r.Get("unlockType", unlockType);
    r.Get("unlockPrice", s.unlockPrice);
    r.Get("isUnlocked", s.isUnlocked);
    r.Get("isPublished", s.isPublished);
    r.Get("isSelected", s.isSelected);
    r.Get("count", s.count);
    r.Get("unlockPay", s.unlockPay);
    r.Get("complete", s.complete);
    s.unlockType = (UnlockType)unlockType;
}

void ReadUser(const json& j, UserData& u) {
    if (!j.is_object()) throw std::runtime_error("the user is not an object");
    Reader r{j};
    r.Get("id", u.id);
    r.Get("email", u.email);
    r.Get("name", u.name);
    r.Get("versionInstall", u.versionInstall);
    r.Get("versionCurrent", u.versionCurrent);
    r.Get("session", u.session);
    r.Get("totalPlay", u.totalPlay);
    r.Get("totalWin", u.totalWin);
    r.Get("winStreak", u.winStreak);
    r.Get("loseStreak", u.loseStreak);
    r.Get("totalTimePlay", u.totalTimePlay);
    r.Get("totalAdInterstitial", u.totalAdInterstitial);
    r.Get("totalAdRewarded", u.totalAdRewarded);
    r.Get("abTesting", u.abTesting);
    r.Get("source", u.source);
    r.Get("level", u.level);
    r.Get("lastTimeUpdate", u.lastTimeUpdate);
    r.Get("fistTimeOpen", u.fistTimeOpen);
    r.Get("isRemovedAds", u._isRemovedAds);
    r.Get("scaleCoin", u._scaleCoin);
    r.Get("limitedDateTime", u._limitedDateTime);
    r.Get("limitedPassTimeCountDown", u.limitedPassTimeCountDown);
    r.Get("isVIP", u.isVIP);
    r.Get("coin", u.coin);
    r.Get("totalCoinEarn", u.totalCoinEarn);
    r.Get("totalCoinSpend", u.totalCoinSpend);
    r.Get("diamond", u.diamond);
    r.Get("totalDiamondEarn", u.totalDiamondEarn);
    r.Get("totalDiamondSpend", u.totalDiamondSpend);
    r.Get("star", u.star);
    r.Get("totalStarEarn", u.totalStarEarn);
    r.Get("totalStarSpend", u.totalStarSpend);
    r.Get("totalPurchased", u.totalPurchased);
    r.Get("isNew", u.isNew);
}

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
    out["user"] = d.user ? WriteUser(*d.user) : json(nullptr);
    out["characters"] = chars;
    out["scenes"] = scenes;
}

GameData SaveFormat<GameData>::Read(const json& in, int) {
    GameData d;
    auto u = in.find("user");
    if (u != in.end() && u->is_null()) d.user = nullptr;
    else if (u != in.end()) ReadUser(*u, *d.user);
    ReadList(in, "characters", d.characters);
    ReadList(in, "scenes", d.scenes);
    return d;
}
