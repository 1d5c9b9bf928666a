#pragma once
// Unlockable items (characters and mini-game scenes) and the small records of the same family.
#include <memory>
#include <string>
#include <vector>

namespace engine {
struct Prefab;
}

enum class UnlockType { None = 0, Cash = 1, Gem = 2, Ads = 3, Star = 4, Level = 5, All = 9999 };

// An unlockable item, and the saved progress entry of one.
class SaveData {
public:
    virtual ~SaveData() = default;

    std::string name;          // display name; an item without a name cannot stay current
    std::string id;            // key of the saved progress; a scene's id is its scene name
    std::string idThumb;
    int index = 0;             // position of a scene
    std::string description;   // text of a mini-game card
    UnlockType unlockType = UnlockType::Level;
    int unlockPrice = 1;       // coins for Cash, videos for Ads
    bool isUnlocked = false;
    bool isPublished = false;
    bool isSelected = false;
    int count = 0;             // rounds started
    int unlockPay = 0;         // coins or videos already paid
    int complete = 0;          // rounds completed

    bool isCanUnlock() const;
};

class CharacterData : public SaveData {
public:
    const engine::Prefab* modelPrefab = nullptr;  // the character model
    std::string thumbnail;                        // picture key
};

class SceneData : public SaveData {
public:
    std::string thumbnail;
};

// Static shortcuts on the user record.
struct ItemExtend {
    static int totalCoin();
    static int totalDiamond();
    static int userLevel();
    static bool IsCanUnlock(const SaveData& item);
    static std::shared_ptr<SaveData> Clone(const SaveData& temp);
};

enum class RewardStatus { NotTime = 0, CanClaim = 1, IsClaimed = 2 };

class ItemData {
public:
    virtual ~ItemData() = default;
    std::string id = "default";
};

// A daily login reward card; its status lives in the preferences under its name.
class RewardData : public ItemData {
public:
    std::string name;
    std::string description;
    int index = 0;
    int value = 500;
    float rateItem = 0.0f;

    RewardStatus status();
    void SetStatus(RewardStatus value);

private:
    RewardStatus status_ = RewardStatus::NotTime;
};

struct BossData {
    int level = 0, health = 0, damage = 0;
};

struct CloudStages {
    std::string time_created;
    CloudStages();
};
