// The piggy bank: the opening burst, the trickle that uses up poolList, the death bursts heard after the round's
// own death listeners, and what stops them.
#include <gtest/gtest.h>

#include "core/PiggyMoneys.h"
#include "engine/core/Random.h"
#include "foundation/EventDispatcher.h"
#include "foundation/Messages.h"
#include "tests/gameplay/GameplayFixture.h"

using namespace engine;

namespace {

// Bills are counted as children of the start point, so Bank must run before Bills is called. Each
// call to Bank replaces `start`, and the count then belongs to the newest bank.
class Piggy : public gameplay_test::GameplayTest {
protected:
    void SetUp() override {
        GameplayTest::SetUp();
        // The gaps between bills, the size of death bursts and the turns are random; a fixed seed
        // makes each run repeat.
        Random::InitState(7);
        bill = GameObject::Create("Bill");  // a plain template: the bank only places copies
        bill->SetActive(false);
    }
    PiggyMoneys* Bank(int poolList, bool autoPool = true) {
        GameObject* go = GameObject::Create("PiggyBank");
        start = GameObject::Create("StartPos", go->transform);
        start->transform->SetPosition({2, 5, 1});
        ConstructionScope scope(go);
        auto* bank = go->AddComponent<PiggyMoneys>();
        bank->startPos = start->transform;
        bank->moneyPrefab = bill;
        bank->poolList = poolList;
        bank->autoPoolAtStart = autoPool;
        return bank;
    }
    int Bills() const { return start->transform->childCount(); }
    // The message is left at its defaults, as the bank is only expected to react to the event
    // itself.
    static void Death() { EventDispatcherExtension::PostEvent(EventID::OnDeath, std::make_shared<MessageAttack>()); }

    GameObject* bill = nullptr;
    GameObject* start = nullptr;
};

TEST_F(Piggy, ABankWithThreeLeftMakesTheBurstAndThreeMoreThenOnlyDeathBursts) {
    PiggyMoneys* bank = Bank(3);
    Frames(1);
    // The burst and the trickle run side by side, and each drops its first bill without waiting.
    EXPECT_EQ(Bills(), 2) << "the first of the burst and the first of the trickle at once";
    Seconds(5);
    EXPECT_GE(Bills(), 11);
    EXPECT_LT(Bills(), 23) << "a bill every 0.25 to 0.5 s";
    // The burst's 20 bills have 19 gaps of at most 0.5 s, 9.5 s in all, so 15 s from the start is
    // enough.
    Seconds(10);
    EXPECT_EQ(Bills(), 23) << "20 for the burst, 3 for the trickle";
    EXPECT_EQ(bank->poolList, 0);
    Seconds(10);
    EXPECT_EQ(Bills(), 23) << "nothing more on its own";

    // Each bill at the start point, turned a whole number of degrees about the vertical only.
    for (int i = 0; i < start->transform->childCount(); ++i) {
        Transform* t = start->transform->GetChild(i);
        EXPECT_EQ(t->position(), Vector3(2, 5, 1));
        Vector3 e = t->localEulerAngles();
        EXPECT_NEAR(e.x, 0, 1e-3f);
        EXPECT_NEAR(e.z, 0, 1e-3f);
        // The angle has been through a quaternion, so it is compared with the nearest whole degree
        // within a tolerance.
        EXPECT_NEAR(e.y, std::round(e.y), 1e-2f);
    }

    // All five are posted in the same frame, so their bursts overlap and none may cancel another:
    // between 5 and 20 bills in total.
    for (int i = 0; i < 5; ++i) Death();
    Seconds(3);
    EXPECT_GE(Bills(), 23 + 5) << "1 to 4 bills for each death";
    EXPECT_LE(Bills(), 23 + 20);
    EXPECT_EQ(bank->poolList, 0) << "bursts do not use up the trickle";
}

TEST_F(Piggy, DeathBurstsComeAfterTheRoundsOwnDeathListeners) {
    Bank(0, false);
    Frames(1);
    ASSERT_EQ(Bills(), 0) << "no burst without autoPoolAtStart";
    // Not a possible count, so a listener that was never called cannot pass for one that saw 0
    // bills.
    int seen = -1;
    EventCallback normal = [&](const std::any&) { seen = Bills(); };
    // Registered later than the bank, so registration order alone would run it second; seeing 0
    // bills shows that priority decides.
    EventDispatcherExtension::RegisterListener(EventID::OnDeath, normal);  // after the bank registered
    Death();
    EXPECT_EQ(seen, 0) << "a Normal listener ran before the bank's first bill";
    EXPECT_EQ(Bills(), 1) << "a burst's first bill comes at once";
    // The callback refers to the local `seen`, so it must not outlive this test.
    EventDispatcherExtension::RemoveListener(EventID::OnDeath, normal);
}

TEST_F(Piggy, StoppingOrDeactivatingEndsTheBurstsAndTheTrickle) {
    PiggyMoneys* bank = Bank(999);
    Seconds(1);
    const int before = Bills();
    bank->StopPool();
    Seconds(4);
    EXPECT_EQ(Bills(), before) << "StopPool";
    // The trickle is much slower than the burst: in the first second it used up one of its 999.
    EXPECT_EQ(bank->poolList, 999 - 1) << "the trickle's first bill only";

    bank->StartPool();
    Seconds(1);
    EXPECT_GT(Bills(), before);
    bank->gameObject->SetActive(false);
    const int stopped = Bills();
    Death();
    Seconds(4);
    EXPECT_EQ(Bills(), stopped) << "an inactive bank neither fills nor hears deaths";

    bank->gameObject->SetActive(true);
    Death();
    Frames(1);
    // Exactly one more, from the death. Activating the bank does not by itself resume the burst or
    // the trickle.
    EXPECT_EQ(Bills(), stopped + 1) << "active again, it hears deaths";
}

TEST_F(Piggy, AddBurstsOnlyPositiveValuesOnAnExistingBank) {
    PiggyMoneys::Add(5);  // no bank: nothing
    PiggyMoneys* bank = Bank(0, false);
    // With poolList at 0 and no opening burst, any bill seen below must come from Add.
    Frames(1);
    PiggyMoneys::Add(0);
    PiggyMoneys::Add(-3);
    Seconds(3);
    EXPECT_EQ(Bills(), 0);
    PiggyMoneys::Add(5);
    // Five bills have four gaps of at most 0.5 s, so 2 s would do.
    Seconds(3);
    EXPECT_EQ(Bills(), 5);
    Object::Destroy(bank->gameObject);
    Frames(1);
    EXPECT_EQ(PiggyMoneys::instance(), nullptr);
    PiggyMoneys::Add(5);  // gone with its object: nothing, no crash
}

TEST_F(Piggy, RandomRotateTurnsWholeDegreesWithinItsRange) {
    for (int i = 0; i < 200; ++i) {
        Vector3 e = PiggyMoneys::RandomRotate(10, 20).eulerAngles();
        EXPECT_NEAR(e.y, std::round(e.y), 1e-2f);
        EXPECT_GE(std::round(e.y), 10);
        // The upper bound is exclusive: a range of 10 to 20 gives 10 to 19.
        EXPECT_LE(std::round(e.y), 19);
    }
}

}  // namespace
