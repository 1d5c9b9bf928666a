/*
 * Adds the rules of characters and scenes to the list kept by BaseAsset: picks and look-ups on one
 * side, and on the other the UpdateData methods that rewrite ids and unlock flags from each item's
 * position. Look-ups by index compare the stored index field, which UpdateData sets to the
 * position, while GetNextIndex counts through the scenes that have an id.
 */
#include "core/CharactersAsset.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Random.h"

using namespace engine;

CharactersAsset::Item CharactersAsset::GetRandom() const {
    if (list.empty()) return nullptr;
    // A fresh random key per item, then the smallest: a uniform pick.
    std::vector<std::pair<std::string, Item>> keyed;
    for (auto& it : list) keyed.emplace_back(Random::NewGuid(), it);
    std::sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) { return a.first < b.first; });
    return keyed.front().second;
}

CharactersAsset::List CharactersAsset::GetListNotUse() {
    List out;
    // Current may unlock and select the first item when nothing valid is selected, so this call
    // can change the list's state. The comparison below is by id, so another item with the same id
    // is left out too.
    Item cur = Current();
    std::string curId = cur ? cur->id : std::string();
    for (auto& it : list)
        if (it && it->id != curId) out.push_back(it);
    return out;
}

static std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    // Text of blanks alone finds no first character and gives an empty string.
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

void CharactersAsset::UpdateData() {
    int ads = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        auto& it = list[i];
        if (!it) continue;
        // Positions 0 to 4 give 0 coins, 1 video, 4000 coins, 2 videos, 16000 coins. Moving an
        // item in the list therefore changes its price.
        if (i % 2 == 1) {
            it->unlockType = UnlockType::Ads;
            it->unlockPrice = ++ads;
        } else {
            it->unlockType = UnlockType::Cash;
            it->unlockPrice = (int)(1000 * i * i);
        }
        it->isUnlocked = it->isSelected = i == 0;
        it->count = 0;
        std::string id = Trim(it->name);
        // "Old Man" becomes "old_man". The unsigned char cast is needed because tolower is
        // undefined for negative values other than EOF.
        for (char& c : id) c = c == ' ' ? '_' : (char)std::tolower((unsigned char)c);
        it->id = id;
    }
}

ScenesAsset::Item ScenesAsset::GetSceneById(const std::string& id) const {
    for (auto& it : list)
        if (it && it->id == id) return it;
    // An unknown id falls back to the first scene that has one.
    for (auto& it : list)
        if (it && !it->id.empty()) return it;
    return nullptr;
}

ScenesAsset::Item ScenesAsset::GetSceneByIndex(int index) const {
    for (auto& it : list)
        if (it && it->index == index) return it;
    return nullptr;
}

ScenesAsset::Item ScenesAsset::GetScenePrevLock() const {
    for (auto& it : list)
        if (it && (it->complete == 0 || !it->isUnlocked)) return it;
    return nullptr;
}

std::string ScenesAsset::GetNameByIndex(int index) const {
    Item it = GetSceneByIndex(index);
    return it ? it->name : "Pre Game";
}

ScenesAsset::Item ScenesAsset::GetNextIndex(int index) const {
    List withId;
    for (auto& it : list)
        if (it && !it->id.empty()) withId.push_back(it);
    if (withId.empty()) {
        Log::Error("GetNextIndex: no scene has an id", "[ScenesAsset]");
        return list.empty() ? nullptr : list.front();
    }
    int n = (int)withId.size();
    // Wraps at both ends: with 3 scenes, index 2 gives 0 and index -5 gives 2. Adding n corrects
    // the negative remainder of C++.
    int pos = ((index + 1) % n + n) % n;
    return withId[pos];
}

ScenesAsset::Item ScenesAsset::UnlockNextIndex(int index) {
    // Doesn't wrap: after the last index nothing is unlocked and the result is null.
    Item it = GetSceneByIndex(index + 1);
    if (it) it->isUnlocked = true;
    return it;
}

void ScenesAsset::UpdateData() {
    for (auto& name : allScenes) {
        if (name.empty()) continue;
        bool found = false;
        for (auto& it : list)
            if (it && it->id == name) found = true;
        if (!found) {
            auto s = std::make_shared<SceneData>();
            s->id = name;
            list.push_back(s);
        }
    }
    for (size_t i = 0; i < list.size(); ++i) {
        auto& it = list[i];
        if (!it) continue;
        // Ids follow the order of allScenes, not the earlier match: a list holding only "b" with
        // names "a", "b" first gains an entry, then its old item becomes "a" and the new one "b".
        if (i < allScenes.size() && !allScenes[i].empty()) {
            it->id = allScenes[i];
            it->isPublished = true;
        } else {
            it->id = "";
            it->isPublished = false;
        }
        it->index = (int)i;
        it->isUnlocked = i == 0;
        it->isSelected = false;
    }
}
