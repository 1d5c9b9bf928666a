/*
 * Pins down the rules of the character and scene lists, the game config and the user data, using
 * small objects built in memory. Several getters under test also repair or change what they read,
 * so the tests check the stored fields as well as the returned values. UserData's coin event is
 * static and outlives a test, so a handler added to it has to be removed again.
 */
#include <gtest/gtest.h>

#include "core/CharactersAsset.h"
#include "core/GameConfig.h"
#include "core/UserData.h"

namespace {

// The name doubles as the id, which is enough until UpdateData derives the id from the name.
std::shared_ptr<CharacterData> Char(const std::string& name, bool unlocked = false, bool selected = false) {
    auto c = std::make_shared<CharacterData>();
    c->name = name;
    c->id = name;
    c->isUnlocked = unlocked;
    c->isSelected = selected;
    return c;
}

TEST(Assets, CurrentTakesLastSelectedUnlockedElseFirst) {
    CharactersAsset a;
    a.list = {Char("a", true, true), Char("b"), Char("c", true, true)};
    EXPECT_EQ(a.Current()->name, "c");
    EXPECT_TRUE(a.list[0]->isSelected) << "the earlier one keeps its flag";
    CharactersAsset none;
    none.list = {Char("x"), Char("y")};
    // With nothing selected, Current falls back to the first item and also unlocks and selects it,
    // so this read changes the data.
    EXPECT_EQ(none.Current()->name, "x");
    EXPECT_TRUE(none.list[0]->isUnlocked && none.list[0]->isSelected);
    CharactersAsset empty;
    EXPECT_EQ(empty.Current(), nullptr);
}

TEST(Assets, SettingCurrentToItselfRaisesNothing) {
    CharactersAsset a;
    a.list = {Char("a", true, true), Char("b", true)};
    int events = 0;
    a.OnChanged += CharactersAsset::DataChangedDelegate([&](auto, auto) { ++events; });
    a.SetCurrent(a.Current());
    EXPECT_EQ(events, 0);
    a.SetCurrent(a.list[1]);
    EXPECT_EQ(events, 1);
    EXPECT_FALSE(a.list[0]->isSelected);
}

TEST(Assets, UnlockAllToggles) {
    CharactersAsset a;
    // Starts mixed, with c0 and c1 unlocked. The first call returns false and unlocks all five;
    // the second returns true and locks all but c0, including c1, which had been unlocked before.
    for (int i = 0; i < 5; ++i) a.list.push_back(Char("c" + std::to_string(i), i < 2));
    EXPECT_FALSE(a.UnlockAll());
    for (auto& c : a.list) EXPECT_TRUE(c->isUnlocked);
    EXPECT_TRUE(a.UnlockAll());
    EXPECT_TRUE(a.list[0]->isUnlocked);
    for (size_t i = 1; i < 5; ++i) EXPECT_FALSE(a.list[i]->isUnlocked);
}

TEST(Assets, CharacterPriceRuleAndIds) {
    CharactersAsset a;
    for (const char* n : {"Red Fox", "b", "c", "d", "e", "f"}) a.list.push_back(Char(n));
    a.UpdateData();
    struct Want {
        UnlockType type;
        // Even positions cost cash, 1000 times the position squared: 2 gives 4000 and 4 gives
        // 16000. Odd positions cost ads, (position + 1) / 2: 5 gives 3.
        int price;
    } want[] = {{UnlockType::Cash, 0},     {UnlockType::Ads, 1},      {UnlockType::Cash, 4000},
                {UnlockType::Ads, 2},      {UnlockType::Cash, 16000}, {UnlockType::Ads, 3}};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(a.list[i]->unlockType, want[i].type) << i;
        EXPECT_EQ(a.list[i]->unlockPrice, want[i].price) << i;
    }
    EXPECT_TRUE(a.list[0]->isUnlocked && a.list[0]->isSelected);
    // UpdateData replaces the id "Red Fox" with a lower-case form that has an underscore for the
    // space.
    EXPECT_EQ(a.list[0]->id, "red_fox");
}

TEST(Assets, SceneLookups) {
    ScenesAsset s;
    for (int i = 0; i < 5; ++i) {
        auto d = std::make_shared<SceneData>();
        d->id = i == 2 ? "" : "s" + std::to_string(i);
        d->index = i;
        s.list.push_back(d);
    }
    // Scenes with ids: s0, s1, s3, s4.
    EXPECT_EQ(s.GetNextIndex(3)->id, "s0");
    // The argument is a position among the scenes with ids, not a scene's index: position 1 is s1,
    // followed by s3, while position 3 is s4, the last one, so the call above wraps to s0.
    EXPECT_EQ(s.GetNextIndex(1)->id, "s3");
    // An unknown id falls back to the first scene, but an unknown index gives nullptr, which
    // callers have to test for.
    EXPECT_EQ(s.GetSceneById("nope")->id, "s0");
    EXPECT_EQ(s.GetSceneByIndex(4)->id, "s4");
    EXPECT_EQ(s.GetSceneByIndex(9), nullptr);
    s.list[0]->isUnlocked = true;
    s.list[0]->complete = 1;
    EXPECT_EQ(s.GetScenePrevLock()->id, "s1");
}

TEST(Assets, MergeSetsFlagsButNeverClearsThem) {
    CharactersAsset a;
    a.list = {Char("a", true, true), Char("b")};
    auto e1 = std::make_shared<SaveData>();
    e1->id = "a";
    e1->isUnlocked = false;  // must not lock the item
    e1->count = 3;
    auto e2 = std::make_shared<SaveData>();
    e2->id = "b";
    e2->unlockPay = 200;
    auto ghost = std::make_shared<SaveData>();
    ghost->id = "gone";
    // The entry that matches no item comes first, to show that it is skipped and the ones after it
    // are still merged.
    a.ConvertToData({ghost, e1, e2});
    EXPECT_TRUE(a.list[0]->isUnlocked);
    EXPECT_EQ(a.list[0]->count, 3);
    EXPECT_FALSE(a.list[1]->isUnlocked);
    EXPECT_EQ(a.list[1]->unlockPay, 200);
    auto saved = a.itemSaveList();
    ASSERT_EQ(saved.size(), 2u) << "the locked item with 200 paid is saved again";
}

TEST(Config, RepairingGetters) {
    GameConfig c;
    c._cashByAds = 0;
    EXPECT_EQ(c.cashByAds(), 500);
    EXPECT_EQ(c._cashByAds, 500) << "the repair is stored";
    c.SetTimePlayToShowOpenAds(10);
    EXPECT_EQ(c.timePlayToShowOpenAds(), 30);
    // A value too low reads as 1.0 and is not raised to the nearest limit; 0.8 is kept.
    c.SetGameTimeScale(0.3f);
    EXPECT_FLOAT_EQ(c.gameTimeScale(), 1.0f);
    c.SetGameTimeScale(0.8f);
    EXPECT_FLOAT_EQ(c.gameTimeScale(), 0.8f);
    // Written straight to the field, past the setter, so the getter alone has to repair it.
    c._gameTimeScale = 0;
    EXPECT_FLOAT_EQ(c.gameTimeScale(), 1.0f);
    c._nextGameType = -3;
    EXPECT_EQ(c.nextGameType(), 1);
    // Adding or removing a remote default changes this count, so update it together with them.
    EXPECT_EQ(c.RemoteDefaults().size(), 18u);
}

TEST(User, GuardedSettersAndCoins) {
    UserData u;
    u.SetSession(3);
    // Zero does not overwrite the session, just as -1 below leaves the play count at 0.
    u.SetSession(0);
    u.SetTotalPlay(-1);
    u.SetWinStreak(0);
    EXPECT_EQ(u.Session(), 3);
    EXPECT_EQ(u.TotalPlay(), 0);
    std::vector<std::pair<int, int>> events;
    UserData::MoneyChangedDelegate rec = [&](int change, int cur) { events.push_back({change, cur}); };
    UserData::OnCoinChanged += rec;
    u.SetTotalCoin(100);
    // Going from 100 to 40 spends 60, and the event carries that as a positive change. Setting 40
    // again raises nothing, which leaves two events.
    u.SetTotalCoin(40);
    u.SetTotalCoin(40);
    EXPECT_EQ(u.totalCoinSpend, 60);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1], std::make_pair(60, 40));
    u.SetTotalCoin(1999999999);
    // The cap is tested against the old balance, so 2000000005 is still stored. The next call
    // finds it there and resets to 100, ignoring the 5 it was given and raising no event.
    u.SetTotalCoin(2000000005);
    EXPECT_EQ(u.totalCoin(), 2000000005);
    events.clear();
    u.SetTotalCoin(5);
    EXPECT_EQ(u.totalCoin(), 100) << "a balance at the cap is reset";
    EXPECT_EQ(u.totalCoinEarn, 0);
    EXPECT_TRUE(events.empty());
    // A change wider than an int still counts as earned, not spent.
    u.coin = -2000000000;
    u.totalCoinSpend = 0;
    // The change is 4000000000, which would wrap to -294967296 in a 32-bit int and look like
    // spending.
    u.SetTotalCoin(2000000000);
    EXPECT_EQ(u.totalCoinSpend, 0);
    EXPECT_GT(u.totalCoinEarn, 0);
    // The handler holds a reference to the local events vector, so leaving it on the static event
    // would let later coin changes write to a dead object.
    UserData::OnCoinChanged -= rec;
}

TEST(User, ScaleCoinABGroupAndDates) {
    UserData u;
    u._scaleCoin = 2;
    EXPECT_FLOAT_EQ(u.scaleCoin(), 1);
    u._scaleCoin = 1.5f;
    EXPECT_FLOAT_EQ(u.scaleCoin(), 1.5f);
    u.abTesting = "A";
    // The first group assigned stays; a later one is ignored.
    u.SetABTesting("B");
    EXPECT_EQ(u.ABTesting(), "A");
    // Dates round-trip in the invariant form; older local forms still read; garbage reads 1999-01-01.
    engine::DateTime t(2026, 3, 4, 5, 6, 7);
    u.SetLastTimeUpdate(t);
    EXPECT_EQ(u.LastTimeUpdate(), t);
    // The older form puts the month first: this is 4 March, not 3 April.
    u.lastTimeUpdate = "3/4/2026 5:06:07 AM";
    EXPECT_EQ(u.LastTimeUpdate(), t);
    u.lastTimeUpdate = "not a date";
    EXPECT_EQ(u.LastTimeUpdate().Year(), 1999);
}

}  // namespace
