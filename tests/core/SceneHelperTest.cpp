/*
 * Runs SceneHelper's loading coroutine beside the main scene and checks, through its callback,
 * that an unknown scene fails exactly once and that two loads started together run in turn, the
 * later scene replacing the earlier.
 */
#include <gtest/gtest.h>

#include "core/SceneHelper.h"
#include "support/game/GameFixture.h"

using namespace engine;

namespace {

// Adds nothing of its own; it is there because a coroutine needs a behaviour to run on.
struct Host : Behaviour {};

class SceneLoads : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        SceneManager::LoadScene("1_Main");
        host = GameObject::Create("Host")->AddComponent<Host>();
    }
    Host* host = nullptr;
};

TEST_F(SceneLoads, UnknownSceneReportsFailureOnce) {
    int calls = 0;
    bool ok = true;
    host->StartCoroutine(SceneHelper::DoLoadScene("No_Such_Scene", [&](bool r) {
        ++calls;
        ok = r;
    }));
    Seconds(2);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(ok);
}

TEST_F(SceneLoads, SecondSceneIsSwappedAndLoadsRunOneAtATime) {
    std::vector<std::string> done;
    host->StartCoroutine(SceneHelper::DoLoadScene("2_Idle", [&](bool r) { done.push_back(r ? "idle" : "idle failed"); }));
    host->StartCoroutine(SceneHelper::DoLoadScene("3_Battle_RedGreen", [&](bool r) {
        // The first load has finished before this one started: only the round is loaded beside the main scene.
        done.push_back(r && !SceneManager::GetSceneByName("2_Idle").IsValid() ? "round" : "round wrong");
    }));
    ASSERT_TRUE(RunUntil([&] { return done.size() == 2; }, 10));
    EXPECT_EQ(done, (std::vector<std::string>{"idle", "round"}));
    // The main scene and the round; the idle scene is gone.
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "3_Battle_RedGreen");
    // May turn true slightly after the callback, hence the wait.
    EXPECT_TRUE(RunUntil([] { return SceneHelper::isLoaded; }, 1));
}

}  // namespace
