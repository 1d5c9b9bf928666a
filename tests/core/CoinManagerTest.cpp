// The coin manager on the main scene's counter: coins flown and the count per Add, spends that jump, the reset
// and range rules, the counter at load, the coin video's sums and texts, and the coin video through the real ad
// facade on the SDK stand-ins.
#include <gtest/gtest.h>

#include <climits>

#include "core/CoinManager.h"
#include "core/DataManager.h"
#include "core/GameStateManager.h"
#include "core/UserData.h"
#include "foundation/ParticleLockAt.h"
#include "foundation/UIToggle.h"
#include "scenes/content/Content.h"
#include "scenes/screens/CoinCounter.h"
#include "scenes/screens/ScreenKit.h"
#include "services/AdsScene.h"
#include "tests/ui/ScreensFixture.h"

using namespace engine;

namespace {

// Every test starts from a counter built under the screens' root, a balance of 1000 and two
// transforms to fly between. The pointers own nothing: `fly` and `flight` reach into parts held by
// the counter, so a test that destroys the counter should not use them afterwards.
class Coins : public testing_support::ShippedScreensTest {
protected:
    void SetUp() override {
        ShippedScreensTest::SetUp();
        coins = BuildCoinCounter(root, nullptr);
        source = screenkit::Node("Source", root->transform, {0.5f, 0.5f}, {-200, -500}, {100, 100})->transform;
        target = screenkit::Node("Target", root->transform, {0, 0}, {150, 150}, {100, 100})->transform;
        Frames(2);
        ASSERT_EQ(CoinManager::instance(), coins);
        fly = coins->particle.get();
        flight = fly->particle.get();
        ASSERT_TRUE(fly && flight);
        SetCoins(1000);
    }
    static int Balance() { return DataManager::UserData()->totalCoin(); }
    static void SetCoins(int v) { DataManager::UserData()->SetTotalCoin(v); }
    std::string Counter() const { return coins->number->uiText->text(); }
    int CounterValue() const { return std::stoi(Counter()); }
    // Goes through ParticleLockAt::PositionOf so that a transform can be compared with particle
    // positions, and drops z because the distances are measured on the screen plane.
    static Vector2 At(Transform* t) {
        Vector3 p = ParticleLockAt::PositionOf(t);
        return {p.x, p.y};
    }
    // Waits until no coin is in the air.
    void Landed() {
        // The limit of 400 frames turns a flight that never stops into a failed assertion instead
        // of an endless loop. The extra frame after the stop leaves time for the reset that brings
        // the live particle count to 0. The ASSERT ends only this helper, so the calling test goes
        // on.
        for (int f = 0; f < 400 && !flight->isStopped(); ++f) Frames(1);
        ASSERT_TRUE(flight->isStopped());
        Frames(1);
    }

    CoinManager* coins = nullptr;
    ParticleLockAt* fly = nullptr;
    ParticleSystem* flight = nullptr;
    Transform* source = nullptr;
    Transform* target = nullptr;
};

TEST_F(Coins, GainsFlyFromTheirSourceAndCountUpSpendsJumpAtOnce) {
    // The counter runs for half of a coin's lifetime, so the checks below look once in the middle
    // of that span and once just past its end.
    const float count = fly->StartLifetime() * 0.5f;  // seconds
    const struct {
        const char* name;
        int numb;
        bool fromSource, toTarget;
        // The coins flown do not equal the amount: a gain of 1 flies 2, while 9 and 100 both fly
        // 10. A spend flies none even when it names a source, and neither does a gain without one.
        int flown;  // coins emitted
    } cases[] = {
        {"1 from a source", 1, true, false, 2},    {"100 from a source to a target", 100, true, true, 10},
        {"9 from a source", 9, true, false, 10},   {"250 without a source", 250, false, false, 0},
        {"a spend of 500", -500, false, false, 0}, {"a spend from a source", -50, true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetCoins(1000);
        Frames(1);
        CoinManager::Add(c.numb, c.fromSource ? source : nullptr, c.toTarget ? target : nullptr);
        EXPECT_EQ(Balance(), 1000 + c.numb) << "the balance changes at once";
        EXPECT_EQ(fly->NumParticlesAlive(), c.flown);
        EXPECT_EQ(flight->isPlaying(), c.flown > 0);
        if (c.flown > 0) {
            EXPECT_FLOAT_EQ(flight->emission.rateOverTime.constant(), (float)c.flown) << "that many in its second";
            // A null target falls back to the counter's own default target.
            EXPECT_EQ(fly->target, c.toTarget ? target : coins->defaultTarget);
            Vector3 e = flight->transform->position();
            EXPECT_NEAR(Vector2::Distance({e.x, e.y}, At(source)), 0, 0.01f) << "from the source";
        }
        Frames(1);
        // A gain of 1 takes neither branch: no whole number lies strictly between 1000 and 1001,
        // so the mid-count check could not hold for it. Its counter is checked only after the
        // landing.
        if (c.numb < 0) {
            EXPECT_EQ(CounterValue(), 1000 + c.numb) << "a spend jumps";
        } else if (c.numb > 1) {
            Seconds(count * 0.5f);
            EXPECT_GT(CounterValue(), 1000) << "counting up";
            EXPECT_LT(CounterValue(), 1000 + c.numb);
            // The added 0.05 seconds carry the clock past the end of the count, so that rounding
            // in the frame steps cannot leave it one step short.
            Seconds(count * 0.5f + 0.05f);
            EXPECT_EQ(CounterValue(), 1000 + c.numb) << "over half the coins' lifetime";
        }
        Landed();
        EXPECT_EQ(CounterValue(), 1000 + c.numb);
        EXPECT_EQ(fly->NumParticlesAlive(), 0) << "reset once the flight stops";
    }
}

TEST_F(Coins, TheFlownCoinsLandOnTheTarget) {
    CoinManager::Add(100, source, target);
    // Starts far beyond any distance on the screen, so the first live particle replaces it. If no
    // particle were ever seen, the last check would fail.
    float closest = 1e9f;
    int most = 0;
    // Coins vanish when they arrive, so the positions are sampled on every frame and the smallest
    // distance of the whole flight is kept.
    for (int f = 0; f < 200 && !flight->isStopped(); ++f) {
        Frames(1);
        most = std::max(most, flight->particleCount());
        for (const Particle& p : flight->particles())
            closest = std::min(closest, Vector2::Distance({p.position.x, p.position.y}, At(target)));
    }
    EXPECT_TRUE(flight->isStopped());
    EXPECT_GE(most, 5);
    // Positions are seen only between frames, so a coin may disappear before it is seen inside the
    // kill distance. Three times that distance leaves room for this.
    EXPECT_LT(closest, fly->distanceToKill * 3) << "they are pulled into the target before they die";
}

TEST_F(Coins, ABalanceAtTheCapBecomes100AndTheCounterCountsDownToIt) {
    // The sum would be 2000000015, which still fits an int, so the 100 comes from the cap rule and
    // not from an overflow.
    SetCoins(2000000005);
    Frames(1);
    CoinManager::Add(10, source, nullptr);
    EXPECT_EQ(Balance(), 100);
    Frames(1);
    // A quarter of the lifetime is half of the count, so the number is still on its way down. The
    // next half brings the total to three quarters, past the count's end at one half.
    Seconds(fly->StartLifetime() * 0.25f);
    EXPECT_GT(CounterValue(), 100) << "from the old balance";
    Seconds(fly->StartLifetime() * 0.5f);
    EXPECT_EQ(Counter(), "100");
}

TEST_F(Coins, TheSumStaysInTheIntRange) {
    // One below 2000000000, so the cap rule does not apply even though the result lies above it:
    // the rule goes by the balance before the change. What is tested here is the sum itself, which
    // would overflow an int.
    SetCoins(1999999999);
    CoinManager::Add(INT_MAX);
    EXPECT_EQ(Balance(), INT_MAX) << "clamped, not wrapped to a debt";
}

// The x5 reward adds its coins, then the result screen banks the round's coins, which the reward set to 0.
TEST_F(Coins, ABankedZeroLeavesARunningCountAlone) {
    CoinManager::Add(2500, source, nullptr);
    Frames(2);
    // An Add of 0 must neither restart the count nor make it jump to the balance. The counter is
    // on its way from 1000 to 3500 and has to be below 3500 two frames later.
    CoinManager::Add(0);
    Frames(2);
    EXPECT_LT(CounterValue(), 3500) << "still counting";
    Seconds(1);
    EXPECT_EQ(Counter(), "3500");
    EXPECT_EQ(Balance(), 3500);
}

TEST_F(Coins, WithoutACounterOrAManagerTheBalanceStillChanges) {
    // Holds the number while the manager's reference is cleared, so that it can be put back for
    // the second half of the test.
    Ref<UITextNumber> counter = coins->number;
    coins->number.reset();
    CoinManager::Add(7, source, nullptr);
    EXPECT_EQ(Balance(), 1007);
    EXPECT_EQ(fly->NumParticlesAlive(), 0) << "nothing flies without a counter";
    coins->number = counter;

    // The destruction is given one frame before the static accessors are expected to return null.
    // Add must still work then, since it changes the user data and needs no manager: 1007 - 7 =
    // 1000.
    Object::Destroy(coins->gameObject);
    Frames(1);
    EXPECT_EQ(CoinManager::instance(), nullptr);
    EXPECT_EQ(CoinManager::Number(), nullptr);
    EXPECT_EQ(CoinManager::Particle(), nullptr);
    CoinManager::Add(-7);
    EXPECT_EQ(Balance(), 1000);
    EXPECT_EQ(CoinManager::totalCoin(), 1000);
}

TEST_F(Coins, TheCounterShowsTheBalanceWhenTheDataLoads) {
    // A text that differs from the balance, so the final check cannot pass on a leftover value.
    coins->number->SetText("0");
    DataManager::UserData()->coin = 4321;  // as a loaded record holds it
    DataManager::OnLoaded.Invoke(DataManager::gameData());
    Frames(1);
    EXPECT_EQ(Counter(), "4321");
}

TEST_F(Coins, TheCoinVideosSumAndItsTexts) {
    EXPECT_EQ(CoinManager::CashByAds(), 1000);
    EXPECT_EQ(CoinManager::CoinByAdsFormat(40), "<size=40>+</size>1000");
    Text* label = screenkit::Label(root->transform, "", 40, Color::white(), TextAnchor::MiddleCenter);
    coins->UpdateCoinReward(label);
    EXPECT_EQ(label->text(), "+1000");

    // A sum of zero or below is replaced with 500, and the repaired value is stored in the
    // settings. That differs from having no settings at all, where the sum is 1000.
    DataManager::GameConfig()->_cashByAds = -1;
    EXPECT_EQ(CoinManager::CashByAds(), 500);
    EXPECT_EQ(DataManager::GameConfig()->_cashByAds, 500) << "written back";
    DataManager::GameConfig()->_cashByAds = 0;
    EXPECT_EQ(CoinManager::CoinByAdsFormat(28), "<size=28>+</size>500");

    DataManager::instance()->configAsset = nullptr;
    EXPECT_EQ(CoinManager::CashByAds(), 1000) << "without settings";
}

// The coin video through the real facade on the SDK stand-ins, each answer set by the stand-ins' settings.
struct VideoCase {
    const char* name;
    // Edits the quick ad settings before the ads start; an empty function leaves them as they are.
    std::function<void(sdk::ServiceSettings&)> settings;
    AdEvent status;
    const char* toast;
};
// GoogleTest calls this to print the parameter, so a failure shows the case's name instead of the
// raw bytes of the struct.
void PrintTo(const VideoCase& c, std::ostream* os) { *os << c.name; }

class CoinVideo : public Coins, public ::testing::WithParamInterface<VideoCase> {
protected:
    void SetUp() override {
        Coins::SetUp();
        sdk::ServiceSettings s = testing_support::QuickAdSettings();
        GetParam().settings(s);
        ASSERT_TRUE(testing_support::StartAdsOnStandIns(root, s));
    }
};

TEST_P(CoinVideo, PaysOnlyWhenTheVideoIsWatched) {
    const VideoCase c = GetParam();
    std::string placement, item;
    AdsManager::AdsDelegate asked = [&](AdType type, AdEvent, const std::string& p, const std::string& i) {
        // Keeps the first rewarded-video event only. Later events of the same video find the
        // placement already filled in and are ignored.
        if (type == AdType::VideoReward && placement.empty()) placement = p, item = i;
    };
    AdsManager::OnStateChanged += asked;
    std::vector<AdEvent> answers;
    CoinManager::GetByAds(source, "coin_video", [&](AdEvent e) { answers.push_back(e); });
    for (int f = 0; f < 900 && answers.empty(); ++f) Frames(1);
    // Removed before the first ASSERT, because the delegate refers to local variables and an early
    // return would leave it subscribed to a static event.
    AdsManager::OnStateChanged -= asked;
    ASSERT_EQ(answers.size(), 1u) << "the status callback hears the outcome once";
    EXPECT_EQ(answers[0], c.status);
    EXPECT_EQ(placement, "coin_video");
    EXPECT_EQ(item, "cash");
    const bool paid = c.status == AdEvent::Success;
    // The payout is the 1000 of CashByAds on top of the starting 1000. Any other outcome must
    // leave the balance alone.
    EXPECT_EQ(Balance(), paid ? 2000 : 1000);
    EXPECT_EQ(fly->NumParticlesAlive(), paid ? 10 : 0) << "the coins fly from the button";
    if (paid) {
        EXPECT_EQ(fly->target, coins->defaultTarget);
    }
    testing_support::WaitForTheVideosAnswer();
    Seconds(0.4f);
    EXPECT_EQ(toast->message->text(), c.toast);
}

TEST_P(CoinVideo, TheCounterButtonAsksUnderTheManagersName) {
    std::string placement, item;
    AdsManager::AdsDelegate asked = [&](AdType type, AdEvent, const std::string& p, const std::string& i) {
        if (type == AdType::VideoReward && placement.empty()) placement = p, item = i;
    };
    AdsManager::OnStateChanged += asked;
    coins->GetCoinByAdsClick(source);
    // Waits only until the request is seen, not for its outcome; the payout is checked after the
    // video has answered.
    for (int f = 0; f < 120 && placement.empty(); ++f) Frames(1);
    AdsManager::OnStateChanged -= asked;
    EXPECT_EQ(placement, coins->gameObject->name);
    EXPECT_EQ(item, "cash");
    testing_support::WaitForTheVideosAnswer();
    Seconds(0.4f);
    EXPECT_EQ(Balance(), GetParam().status == AdEvent::Success ? 2000 : 1000);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, CoinVideo,
    ::testing::Values(VideoCase{"watched", [](sdk::ServiceSettings&) {}, AdEvent::Success,
                                "Thanks for watching video...!"},
                      VideoCase{"no fill",
                                [](sdk::ServiceSettings& s) {
                                    // Both networks must be empty for "not available"; with one
                                    // still filling, the request could be served from there.
                                    s.networkA.rewarded.fillRate = 0;
                                    s.networkB.rewarded.fillRate = 0;
                                },
                                AdEvent::NotAvailable, "Video not ready, please try again...!"},
                      VideoCase{"show fails", [](sdk::ServiceSettings& s) { s.networkA.rewarded.showFails = true; },
                                AdEvent::Fail, "Something wrong, please try again...!"}),
    [](const ::testing::TestParamInfo<VideoCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in test names, so "no fill"
        // becomes "no_fill". The cast matters because isalnum is undefined for negative char
        // values.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum((unsigned char)ch)) ch = '_';
        return n;
    });

}  // namespace
