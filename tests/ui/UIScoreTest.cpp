/*
 * Drives the score display from the outside: the tests set score, combo count and quality on
 * static managers and read back the texts, the combo object's visibility and the scale of the
 * score. The display comes from a complete round HUD, so the floating text it announces with is
 * the one of the screens. Since the managers' state is static, it is reset before the HUD is built
 * and again after each test.
 */
#include <gtest/gtest.h>

#include "core/GameStatisticsManager.h"
#include "foundation/QualityManager.h"
#include "foundation/UIPerfectToast.h"
#include "scenes/kit/RoundHud.h"
#include "tests/ui/ScreensFixture.h"
#include "ui/UIScore.h"

using namespace engine;

namespace {

class ScoreDisplay : public testing_support::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        GameStatisticsManager::ResetStaticsForTests();
        score = BuildRoundHud(RoundHudKind::Clock, {}, true).score;
        // A fatal failure in SetUp makes the framework skip the test body, so the tests may use
        // both pointers unchecked.
        ASSERT_NE(score, nullptr);
        ASSERT_NE(score->perfectToast, nullptr) << "the screens' floating text";
    }
    void TearDown() override {
        GameStatisticsManager::ResetStaticsForTests();
        QualityManager::SetQuality(Quality::Unknown);
        ScreensTest::TearDown();
    }
    std::string Floating() const { return score->perfectToast->textMes->text(); }
    UIScore* score = nullptr;
};

TEST_F(ScoreDisplay, HighScoreIsAnnouncedOnceAbove50) {
    GameStatisticsManager::SetScore(50);
    EXPECT_EQ(score->scoreTxt->text(), "50");
    EXPECT_NE(Floating(), "HIGH SCORE");
    // 50 and 51 bracket the limit: 50 itself is not announced, one more is.
    GameStatisticsManager::SetScore(51);
    EXPECT_EQ(Floating(), "HIGH SCORE");
    Seconds(3.0f);
    // The old announcement is wiped by hand, so a second one at 80 could not hide behind the same
    // text.
    score->perfectToast->textMes->SetText("");
    GameStatisticsManager::SetScore(80);
    EXPECT_EQ(score->scoreTxt->text(), "80");
    EXPECT_EQ(Floating(), "") << "not a second time";
}

TEST_F(ScoreDisplay, ComboHidesAtZeroWithItsStylesRestTextAndShowsACount) {
    struct Case {
        UIAnimType type;
        int perfect;
        bool shown;
        const char* text;
    } cases[] = {{UIAnimType::Scale, 0, false, "1"},
                 {UIAnimType::Zoom, 0, false, "-"},
                 {UIAnimType::Scale, 3, true, "3"},
                 {UIAnimType::Zoom, 4, true, "4"}};
    for (const Case& c : cases) {
        score->type = c.type;
        // Passing through -1 makes each row a real change of count; otherwise the second row would
        // set 0 over the 0 of the first.
        GameStatisticsManager::SetPerfect(-1);
        GameStatisticsManager::SetPerfect(c.perfect);
        EXPECT_EQ(score->comboTxt->gameObject->activeSelf(), c.shown) << c.perfect;
        EXPECT_EQ(score->comboTxt->text(), c.text) << c.perfect;
    }
}

TEST_F(ScoreDisplay, TheScorePulsesExceptAtTheLowestQuality) {
    for (Quality q : {Quality::Normal, Quality::Low}) {
        QualityManager::SetQuality(q);
        GameStatisticsManager::SetScore(GameStatisticsManager::Score() + 1);
        // The pulse grows and shrinks again, so the largest scale over 20 frames is kept; one
        // reading could miss the peak.
        float most = 1;
        for (int i = 0; i < 20; ++i) {
            Frames(1);
            most = std::max(most, score->scoreTxtTransform->localScale().x);
        }
        if (q == Quality::Low)
            EXPECT_FLOAT_EQ(most, 1.0f);
        else
            EXPECT_GT(most, 1.1f);
        // Lets the Normal pulse run out, or its tail would be measured in the Low pass.
        Seconds(0.5f);
    }
}

}  // namespace
