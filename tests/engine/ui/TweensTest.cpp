/*
 * Runs tweens on an image, its rectangle and its canvas group, and checks scaled against unscaled
 * time and stopping by target. All start together, so the expected values follow from the time
 * each clock has run.
 */
#include "UITest.h"
#include "engine/core/Time.h"
#include "engine/ui/UITweens.h"

namespace ui_test {

TEST_F(UITest, UIPropertiesTweenAndStopByTarget) {
    Image* img = ImageBox("Bar", {0, 0}, {100, 100});
    img->SetType(Image::Type::Filled);
    img->SetFillAmount(0);
    RectTransform* rt = GetRect(img);
    auto* group = img->gameObject->AddComponent<CanvasGroup>();
    DOFillAmount(img, 1, 0.5f).SetEase(Ease::Linear);
    DOColor(img, Color::red(), 0.5f).SetEase(Ease::Linear);
    DOFade(group, 0, 0.5f).SetEase(Ease::Linear).SetUpdate(true);
    DOSizeDelta(rt, {300, 100}, 0.5f).SetEase(Ease::Linear);
    DOAnchorPos(rt, {200, 0}, 1.0f).SetEase(Ease::Linear);
    Time::timeScale = 0;  // only the unscaled group fade moves
    Seconds(0.25f);
    EXPECT_EQ(img->fillAmount(), 0);
    EXPECT_NEAR(group->alpha(), 0.5f, 0.02f);
    Time::timeScale = 1;
    Seconds(0.25f);
    // Scaled time has run for only 0.25 of 0.5 seconds, since the paused stretch did not count.
    EXPECT_NEAR(img->fillAmount(), 0.5f, 0.02f);
    EXPECT_NEAR(img->color().g, 0.5f, 0.02f);
    Seconds(0.3f);
    EXPECT_EQ(img->fillAmount(), 1);
    EXPECT_EQ(img->color(), Color::red());
    EXPECT_EQ(rt->sizeDelta(), Vector2(300, 100));
    // Rectangle tweens are the Transform's: killing it stops moves as well as scales.
    float x = rt->anchoredPosition().x;
    EXPECT_GT(x, 0);
    // The size tween has already finished, so only the one-second move, about 0.55 through, is
    // left to kill.
    EXPECT_EQ(Tweens::Kill(rt->transform), 1);
    Seconds(0.2f);
    EXPECT_EQ(rt->anchoredPosition().x, x);
}

}  // namespace ui_test
