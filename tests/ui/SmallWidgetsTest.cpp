/*
 * Checks the countdown widget against a wall clock the test controls, then the in-game canvas's
 * choice of camera and the lists that follow the in-review flag. Make builds a countdown and
 * points the shared label and button at it, and Pass moves game time and wall time together. A
 * countdown's point is stored in the preferences under its object's name, so making a second
 * widget with the same name plays the part of a restart. The event counters belong to the fixture
 * and add up over the widgets made in one test.
 */
#include <gtest/gtest.h>

#include "core/GameUIManager.h"
#include "engine/platform/DateTime.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Camera.h"
#include "engine/ui/Widgets.h"
#include "foundation/FileExtend.h"
#include "support/UIRootFixture.h"
#include "ui/UICanvasInGame.h"
#include "ui/UIInReview.h"
#include "ui/UITimeCountDown.h"

using namespace engine;
using testing_support::UIRootTest;

namespace {

// The countdown on a frozen wall clock that the test moves along with the game clock.
class CountDown : public UIRootTest {
protected:
    void SetUp() override {
        UIRootTest::SetUp();
        Clock::SetOverrideForTests(DateTime(2026, 6, 1, 12, 0, 0, 0, DateTimeKind::Utc));
        Clock::SetLocalOffsetForTests(TimeSpan(2, 0, 0));
    }
    void TearDown() override {
        // The override is global, so it is lifted here; otherwise later tests in the same process
        // would run on the frozen time.
        Clock::ResetForTests();
        UIRootTest::TearDown();
    }
    // The latest call wins: label and button then refer to the new widget, and checks through them
    // no longer see an earlier one. The construction scope lasts until the return, so the fields
    // and listeners are set while it is open.
    UITimeCountDown* Make(const std::string& name = "FreeGift") {
        GameObject* go = CreateUIObject(name, root->transform);
        go->AddComponent<Image>();
        Button* b = go->AddComponent<Button>();
        label = CreateUIObject("Status", go->transform)->AddComponent<Text>();
        ConstructionScope scope(go);
        auto* c = go->AddComponent<UITimeCountDown>();
        c->button = b;
        c->countDownStatus = label;
        c->EventIsTime.AddListener([this] { ++isTimeEvents; });
        c->EventIsNotTime.AddListener([this] { ++notTimeEvents; });
        c->OnTime += [this](DateTime) { ++onTime; };
        button = b;
        return c;
    }
    // Whole seconds of game time; the wall clock steps a second at each half-second, so a refresh at a whole
    // second reads a whole second of wall time.
    void Pass(int seconds) {
        // One pass is 60 frames against one wall second, so Pass(88) runs 5280 frames.
        for (int i = 0; i < seconds; ++i) {
            Frames(30);
            Clock::AdvanceForTests(TimeSpan::FromSeconds(1));
            Frames(30);
        }
    }
    Text* label = nullptr;
    Button* button = nullptr;
    int isTimeEvents = 0, notTimeEvents = 0, onTime = 0;
};

}  // namespace

TEST_F(CountDown, CountsDownEverySecondAndRefreshesOnceMoreAtThePoint) {
    UITimeCountDown* c = Make();
    Frames(1);
    EXPECT_EQ(label->text(), "--");
    EXPECT_FALSE(label->gameObject->activeSelf()) << "hidden while no point is set";
    c->SetTimeInSeconds(90);
    EXPECT_EQ(label->text(), "-01:30");
    EXPECT_TRUE(label->gameObject->activeSelf());
    Pass(1);
    EXPECT_EQ(label->text(), "-01:29");
    // Had this replaced the point, the label would read -05:00.
    c->SetTimeInMinutes(5);  // a point already set is kept
    EXPECT_EQ(label->text(), "-01:29");

    // A press before the point raises the not-time event and leaves the countdown running, as the
    // label further down shows.
    button->Press();
    EXPECT_EQ(notTimeEvents, 1);
    EXPECT_EQ(isTimeEvents, 0);

    // With 1 s gone already, 88 more leave one of the 90 seconds; the next pass reaches the point
    // exactly.
    Pass(88);
    EXPECT_EQ(label->text(), "-00:01");
    EXPECT_EQ(onTime, 0);
    Pass(1);
    EXPECT_EQ(label->text(), "NOW Action!") << "the point reached is shown at once, not one refresh later";
    EXPECT_EQ(onTime, 1);
    EXPECT_TRUE(c->IsTime());

    // A press once the point is reached raises the is-time event and clears the point, which
    // brings the label back to its dashes.
    button->Press();
    EXPECT_EQ(isTimeEvents, 1);
    EXPECT_EQ(label->text(), "--");
    EXPECT_FALSE(c->HasPoint());
}

TEST_F(CountDown, HoursShowWithoutTheirDays) {
    UITimeCountDown* c = Make();
    Frames(1);
    // 26 hours are 1 day and 2 hours, and the label shows just the 2 hours.
    c->SetTimeInHours(26);
    EXPECT_EQ(label->text(), "-02:00:00");
}

TEST_F(CountDown, ThePointIsKeptInAnInvariantFormAndAnUnreadableOneIsNoPoint) {
    UITimeCountDown* c = Make("Chest");
    Frames(1);
    c->SetTimeInMinutes(10);
    const std::string stored = Preferences::GetString("Chest");
    EXPECT_EQ(stored, DateTimeConverter::ToText(c->PointTime()));
    DateTime back;
    // An assertion, since comparing the parsed value means nothing if parsing failed.
    ASSERT_TRUE(DateTime::TryParse(stored, back));
    EXPECT_EQ(back, c->PointTime());

    // Plain frames do not move the frozen wall clock, so the full ten minutes are still left when
    // the second widget reads the point.
    UITimeCountDown* again = Make("Chest");  // the next start reads it back
    Frames(1);
    EXPECT_EQ(again->PointTime(), c->PointTime());
    EXPECT_EQ(label->text(), "-10:00");

    // Month 13 and hour 25 cannot be read as a date, so the widget must behave as if nothing were
    // stored.
    Preferences::SetString("Broken", "27.13.2026 kl. 25:61");
    UITimeCountDown* broken = Make("Broken");
    Frames(1);
    EXPECT_FALSE(broken->HasPoint());
    EXPECT_EQ(label->text(), "--");
    button->Press();
    EXPECT_EQ(notTimeEvents, 1);
    EXPECT_EQ(isTimeEvents, 0);
}

// A cleared point is cleared for good: a restart does not bring back a reward already taken.
TEST_F(CountDown, AClickAfterThePointClearsItAcrossARestart) {
    UITimeCountDown* c = Make("Gift");
    Frames(1);
    c->SetTimeInSeconds(2);
    // Goes one second past the point: a late press still counts.
    Pass(3);
    button->Press();
    EXPECT_EQ(isTimeEvents, 1);
    Make("Gift");
    Frames(1);
    EXPECT_EQ(label->text(), "--");
    button->Press();
    EXPECT_EQ(isTimeEvents, 1) << "nothing to claim twice";

    UITimeCountDown* reset = Make("Timer");
    Frames(1);
    reset->SetTimeInMinutes(3);
    reset->ResetTime();
    EXPECT_EQ(label->text(), "--");
    // The point must be gone from the preferences too, not just from the widget that was reset, or
    // this new one would pick it up.
    EXPECT_FALSE(Make("Timer")->HasPoint());
}

TEST_F(CountDown, TheOnTimeLabelComesFromThePreferences) {
    UITimeCountDown* c = Make();
    EXPECT_EQ(c->CountDownStatusOnTime(), "NOW Action!");
    c->SetCountDownStatusOnTime("Open me!");
    // The setter writes the preference and leaves the field alone; the getter reads the preference
    // and brings the field up to date. Code that reads the field directly can see the old text.
    EXPECT_EQ(c->countDownStatusOnTime, "NOW Action!") << "the field follows at the next read";
    EXPECT_EQ(c->CountDownStatusOnTime(), "Open me!");
}

TEST_F(UIRootTest, CanvasInGameDrawsThroughTheUICamera) {
    // The camera has to exist before the component is added, because the canvas is checked
    // straight afterwards with no frame in between.
    GameObject* camGo = GameObject::Create("UICamera");
    Camera* cam = camGo->AddComponent<Camera>();
    GameObject* go = CreateUIObject("InGameCanvas");
    Canvas* canvas = go->AddComponent<Canvas>();
    go->AddComponent<UICanvasInGame>();
    EXPECT_EQ(canvas->worldCamera, cam);
    EXPECT_EQ(canvas->renderMode, RenderMode::ScreenSpaceCamera);

    // Destroyed at once, as no frame runs before the second canvas looks for a camera and must
    // find none.
    GameObject::DestroyImmediate(camGo);
    GameObject* alone = CreateUIObject("NoCamera");
    Canvas* plain = alone->AddComponent<Canvas>();
    alone->AddComponent<UICanvasInGame>();
    EXPECT_EQ(plain->worldCamera, nullptr);
    EXPECT_EQ(plain->renderMode, RenderMode::ScreenSpaceOverlay);
}

TEST_F(UIRootTest, InReviewListsFollowTheBuildAtEachEnable) {
    GameObject* rate = CreateUIObject("RateButton", root->transform);
    GameObject* notice = CreateUIObject("ReviewNotice", root->transform);
    GameObject* holder = CreateUIObject("Holder", root->transform);
    // The holder stays inactive while the lists and the flag are set, so the first enable sees
    // them complete.
    holder->SetActive(false);
    auto* r = holder->AddComponent<UIInReview>();
    r->hideInReivew = {Ref<GameObject>(rate), Ref<GameObject>()};  // a missing entry is skipped
    r->showInReivew = {Ref<GameObject>(notice)};
    GameUIManager::InReview = true;
    holder->SetActive(true);
    EXPECT_FALSE(rate->activeSelf());
    EXPECT_TRUE(notice->activeSelf());
    // Changing the flag alone is not relied on to update the lists; the holder is switched off and
    // on again so that they are applied anew. With the flag false the two objects swap: the rate
    // button shows and the notice hides.
    holder->SetActive(false);
    GameUIManager::InReview = false;
    holder->SetActive(true);
    EXPECT_TRUE(rate->activeSelf());
    EXPECT_FALSE(notice->activeSelf());
}
