// The services as the main scene carries them, from a fresh launch: the app-open ad over the start-up (the game
// paused behind it, the start-up going on after it), the notification templates scheduled on leaving and
// cancelled on return, an app-open ad on a return after five minutes, the banner areas registered, the second
// analytics object off and the attribution counts never loaded.
#include <gtest/gtest.h>

#include "core/GameStateManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "sdk/Services.h"
#include "engine/ui/RectTransform.h"
#include "services/AdsManager.h"
#include "services/AdsOpenManager.h"
#include "services/AppsflyerHelper.h"
#include "services/GameAnalyticsHelper.h"
#include "services/NotifiManager.h"
#include "support/game/GameFixture.h"

using namespace engine;

namespace {

class MainSceneServices : public testing_support::GameTest {
protected:
    int Logged(const std::string& service, const std::string& name) {
        int n = 0;
        for (auto& j : JsonLines("services.log")) n += j.value("service", "") == service && j.value("name", "") == name;
        return n;
    }
};

TEST_F(MainSceneServices, AFreshLaunchToLeavingAndComingBack) {
    testing_support::LogCapture quiet;
    AppsflyerHelper::ResetStaticsForTests();
    Launch();
    ASSERT_TRUE(RunUntil([] { return AdsOpenManager::IsShowing; }, 5)) << "the first ad loads quickly: it shows";
    EXPECT_EQ(Time::timeScale, 0.0f);
    ASSERT_TRUE(RunUntil([] { return GameStateManager::CurrentState() == GameState::Init; }, 20));
    EXPECT_FALSE(AdsOpenManager::IsShowing);
    EXPECT_EQ(Time::timeScale, 1.0f);

    EXPECT_TRUE(NotifiManager::IsInit);
    EXPECT_EQ(AdsManager::AdsBannerAreaList.size(), 4u) << "the menu and the result screen's three panels";
    ASSERT_TRUE(AdsManager::instance()->parentTransform);
    const auto helpers = GameObject::FindObjectsOfType<GameAnalyticsHelper>();
    ASSERT_EQ(helpers.size(), 1u);
    ASSERT_TRUE(helpers[0]->gameAnalytics);
    EXPECT_EQ(helpers[0]->gameAnalytics->name, "GameAnalytics");
    EXPECT_FALSE(helpers[0]->gameAnalytics->activeSelf());
    EXPECT_FALSE(AppsflyerHelper::eventDic.has_value()) << "nothing loads the attribution counts";

    const int scheduledBefore = Logged("notifications", "SendNotification");
    AdsManager::SetLastTimeShowAd(AdsManager::Clock() - 301);
    Engine::SetApplicationPause(true);
    Frames(1);
    EXPECT_EQ(Logged("notifications", "SendNotification") - scheduledBefore, 4) << "every template";
    Engine::SetApplicationPause(false);
    Frames(1);
    EXPECT_EQ(Logged("notifications", "CancelAllNotifications"), 1);
    EXPECT_TRUE(RunUntil([] { return AdsOpenManager::IsShowing; }, 2)) << "back after five minutes";
}

}  // namespace
