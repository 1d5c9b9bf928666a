// The inactive adapters: nothing selects them, and on this platform their requests end without an answer.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "services/AdmobHelper.h"
#include "services/UniAdHelper.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class InactiveAdapters : public testing_support::EngineTest {
protected:
    void TearDown() override {
        AdmobHelper::RewardIsReady = AdmobHelper::InterIsReady = false;
        EngineTest::TearDown();
    }
};

TEST_F(InactiveAdapters, RequestsEndWithoutAnAnswer) {
    std::vector<AdEvent> answers;
    auto record = [&](AdEvent e) { answers.push_back(e); };
    testing_support::LogCapture log;
    AdmobHelper::Init(false);
    AdmobHelper::ShowRewarded(record, "reborn", "cash", 1);
    AdmobHelper::ShowInterstitial(record, "Ingame", "x", 1);
    EXPECT_EQ(log.Count("[ADMOB] instance NULL"), 2);

    GameObject* go = GameObject::Create("Ads");
    auto* admob = go->AddComponent<AdmobHelper>();
    go->AddComponent<UniAdHelper>();
    UniAdHelper::Init(false);
    EXPECT_EQ(UniAdHelper::TAG, "[UNIAD] ");
    EXPECT_EQ(admob->rewardPlacementName, "Default");
    EXPECT_EQ(admob->rewardCountMax, 3);

    // Nothing ready: the wait runs its course (four quarter-second steps), then nothing is shown or answered.
    AdmobHelper::ShowRewarded(record, "reborn", "cash", 1);
    AdmobHelper::InterIsReady = true;
    AdmobHelper::ShowInterstitial(record, "Ingame", "x", 1);
    UniAdHelper::ShowRewarded(record, "reborn", "cash", 1);
    UniAdHelper::ShowInterstitial(record, "Ingame", "x", 1);
    Seconds(2);
    EXPECT_TRUE(answers.empty());
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
}

}  // namespace
