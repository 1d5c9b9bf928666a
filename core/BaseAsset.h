#pragma once
// A list of unlockable items of one kind with the selected item and a change event.
// CharactersAsset and ScenesAsset are its two kinds.
#include <algorithm>
#include <memory>
#include <vector>

#include "core/SaveData.h"
#include "engine/core/Delegate.h"
#include "engine/core/Log.h"

template <class T>
class BaseAsset {
public:
    using Item = std::shared_ptr<T>;
    using List = std::vector<Item>;
    using DataChangedDelegate = engine::Delegate<void(Item current, List unlocked)>;

    virtual ~BaseAsset() = default;

    List list;      // the items, in display order
    Item current;   // not saved; found again from the items' selected flags
    engine::Event<Item, List> OnChanged;

    // The selected item: the last one both selected and unlocked; else the first item, marked unlocked and selected.
    Item Current() {
        if (!current || current->name.empty()) {
            current = nullptr;
            for (auto& it : list)
                if (it && it->isSelected && it->isUnlocked) current = it;
        }
        if (current && !current->name.empty()) return current;
        current = list.empty() ? nullptr : list.front();
        if (current) {
            current->isUnlocked = true;
            current->isSelected = true;
        }
        return current;
    }

    void SetCurrent(Item value) {
        if (value == current) return;
        if (current) current->isSelected = false;
        current = value;
        if (current) current->isSelected = true;
        OnChanged.Invoke(current, unlockedList());
    }

    void SetChanged(Item data) { OnChanged.Invoke(data, unlockedList()); }

    List unlockedList() const {
        List out;
        for (auto& it : list)
            if (it && it->isUnlocked && it->unlockPrice >= 0) out.push_back(it);
        return out;
    }

    // The progress worth saving: unlocked items, or items partly paid.
    std::vector<std::shared_ptr<SaveData>> itemSaveList() const {
        std::vector<std::shared_ptr<SaveData>> out;
        for (auto& it : list) {
            if (!it || !(it->isUnlocked || it->unlockPay > 0)) continue;
            auto s = std::make_shared<SaveData>();
            s->id = it->id;
            s->isUnlocked = it->isUnlocked;
            s->isSelected = it->isSelected;
            s->count = it->count;
            s->complete = it->complete;
            s->unlockPay = it->unlockPay;
            out.push_back(s);
        }
        return out;
    }

    // Merges saved progress: counts are copied, flags are only ever set.
    void ConvertToData(const std::vector<std::shared_ptr<SaveData>>& saveData) {
        for (auto& entry : saveData) {
            if (!entry) continue;
            for (auto& it : list) {
                if (!it || it->id != entry->id) continue;
                it->count = entry->count;
                it->unlockPay = entry->unlockPay;
                it->complete = entry->complete;
                if (entry->isUnlocked) it->isUnlocked = true;
                if (entry->isSelected) it->isSelected = true;
                break;
            }
        }
    }

    List GetNotUnlockedList(float price) const {
        List out;
        for (auto& it : list)
            if (it && !it->isUnlocked && it->unlockPrice <= price) out.push_back(it);
        return out;
    }

    // Debug toggle: unlocks everything, or locks all but the first when all were unlocked.
    bool UnlockAll() {
        size_t u = 0;
        for (auto& it : list)
            if (it && it->isUnlocked) ++u;
        bool all = u >= list.size();
        for (auto& it : list)
            if (it) it->isUnlocked = !all;
        if (!list.empty() && list.front()) list.front()->isUnlocked = true;
        return all;
    }

    virtual void ResetData() {
        for (size_t i = 0; i < list.size(); ++i) {
            auto& it = list[i];
            if (!it) continue;
            it->count = it->unlockPay = it->complete = 0;
            it->isSelected = false;
            it->isUnlocked = i == 0;
        }
        current = nullptr;
    }

    void SetDirty() {}
    void ClearLog() {}
};
