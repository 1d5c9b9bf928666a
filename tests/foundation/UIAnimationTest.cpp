/*
 * Runs UIAnimation elements through shows and hides and checks status, position, alpha and
 * callbacks between simulated frames. The show tests build elements with Element, set their
 * fields, let one frame pass, call Show or Hide and then advance with Frames or Seconds. Checks
 * made straight after a call test what it does at once, and those after an advance test the
 * running tween. Time::timeScale is shared by the whole program, so the tests that set it to 0 put
 * it back to 1. The later tests call the static effects on plain transforms, texts and images,
 * with no element involved.
 */
#include "engine/core/Time.h"
#include "support/UIRootFixture.h"

using namespace engine;
using testing_support::LogCapture;
using testing_support::UIRootTest;
using Nav = UIAnimation::NavigationType;
using Type = UIAnimation::Type;
using Pos = UIAnimation::MovePosition;

namespace {

// Both callbacks capture this, so a Calls object must stay alive and in place for as long as an
// animation may still call them.
struct Calls {
    int start = 0, done = 0;
    UIAnimation::Callback OnStart() {
        return [this] { ++start; };
    }
    UIAnimation::Callback OnDone() {
        return [this] { ++done; };
    }
};

}  // namespace

TEST_F(UIRootTest, SlideInRunsOnUnscaledTimeAtTimeScaleZero) {
    UIAnimation* a = Element("Panel", Nav::Menu, nullptr, {1080, 200});
    a->animationIn = Type::SlideIn;
    a->startPos = Pos::BottomScreenEdge;
    a->animationOut = Type::SlideOut;
    a->endPos = Pos::TopScreenEdge;
    Frames(1);
    EXPECT_FALSE(a->gameObject->activeSelf());  // hidden at start
    // The panel's centre must travel half its own height plus half the root's, 200 / 2 + 960 =
    // 1060, before its top edge clears the bottom of the screen. To the right it is 1080 / 2 +
    // 540.
    EXPECT_EQ(a->GetPosition(Pos::BottomScreenEdge), Vector2(0, -(100 + 960)));
    EXPECT_EQ(a->GetPosition(Pos::RightScreenEdge), Vector2(540 + 540, 0));

    // Scaled time stands still from here on, so a tween that moves at all must be running on
    // unscaled time.
    Time::timeScale = 0;
    Calls c;
    a->Show(c.OnStart(), c.OnDone());
    EXPECT_EQ(a->status, UIAnimStatus::IsAnimationShow);
    EXPECT_TRUE(a->gameObject->activeSelf());
    // No frame has passed since Show, so the call itself activates the object and places it at
    // startPos.
    EXPECT_EQ(GetRect(a)->anchoredPosition(), Vector2(0, -1060));
    Seconds(0.125f);
    // Half way through its time a cubic ease-out has covered 1 - 0.5^3 = 0.875 of the distance,
    // which leaves 1060 * 0.125 = 132.5 to go. That is why the upper bound is -100 and not
    // something nearer to 0.
    float mid = GetRect(a)->anchoredPosition().y;
    EXPECT_GT(mid, -1060);
    EXPECT_LT(mid, -100);  // cubic ease-out: well past half way
    EXPECT_EQ(c.start, 1);
    Seconds(0.15f);
    EXPECT_EQ(a->status, UIAnimStatus::IsShow);
    EXPECT_EQ(c.done, 1);
    EXPECT_EQ(GetRect(a)->anchoredPosition(), Vector2(0, 0));

    Calls h;
    a->Hide(h.OnDone());
    Seconds(0.1f);
    EXPECT_EQ(a->status, UIAnimStatus::IsAnimationHide);
    Seconds(0.1f);
    EXPECT_EQ(a->status, UIAnimStatus::IsHide);
    EXPECT_EQ(h.done, 1);
    // Hiding leaves through endPos, the opposite edge: 100 + 960 above the centre.
    EXPECT_EQ(GetRect(a)->anchoredPosition(), Vector2(0, 1060));
    EXPECT_FALSE(a->gameObject->activeSelf());
    Time::timeScale = 1;
}

TEST_F(UIRootTest, FadeUsesTheGroupAndShowBackEntersFromTheEndPosition) {
    UIAnimation* a = Element("Popup", Nav::Popup);
    Frames(1);
    a->Show();
    CanvasGroup* g = a->gameObject->GetComponent<CanvasGroup>();
    ASSERT_NE(g, nullptr);  // added by the first fade
    // Alpha is already 0 when Show returns, so the popup is not seen opaque for a frame before its
    // fade.
    EXPECT_EQ(g->alpha(), 0);
    Seconds(0.3f);
    EXPECT_EQ(g->alpha(), 1);
    EXPECT_EQ(a->status, UIAnimStatus::IsShow);
    EXPECT_EQ(UIManager::CurPopup(), a);
    ASSERT_EQ(UIManager::listPopup.size(), 1u);

    UIAnimation* b = Element("Slider", Nav::Menu, nullptr, {400, 400});
    b->animationIn = Type::SlideIn;
    b->startPos = Pos::LeftScreenEdge;
    b->endPos = Pos::RightScreenEdge;
    Frames(1);
    // The true argument makes the show enter from endPos instead of startPos. The slider is 400
    // wide, so it begins at 200 + 540 = 740 on the right; startPos would have put it on the left.
    b->Show(true);
    EXPECT_EQ(GetRect(b)->anchoredPosition(), Vector2(200 + 540, 0));
}

TEST_F(UIRootTest, AScreenShowIsDroppedWhileAnotherScreenAnimatesIn) {
    UIAnimation* first = Element("First", Nav::Screen);
    UIAnimation* second = Element("Second", Nav::Screen);
    UIAnimation* popup = Element("Popup", Nav::Popup);
    UIAnimation* toast = Element("Toast", Nav::Toast);
    Frames(1);
    first->Show();
    // Two frames leave the first screen in the middle of its tween, which is the state in which
    // another screen's request is dropped.
    Frames(2);
    ASSERT_EQ(first->status, UIAnimStatus::IsAnimationShow);
    Calls c;
    // This request is dropped, not queued: after half a second the second screen is still hidden.
    // The popup and the toast asked for next are not held back by the running screen.
    second->Show(c.OnStart(), c.OnDone());
    popup->Show();
    toast->Show();
    Seconds(0.5f);
    EXPECT_EQ(first->status, UIAnimStatus::IsShow);
    EXPECT_EQ(second->status, UIAnimStatus::IsHide);
    EXPECT_FALSE(second->gameObject->activeSelf());
    // The counters can't go down, so a sum of 0 proves that neither the start nor the done
    // callback ran.
    EXPECT_EQ(c.start + c.done, 0);
    EXPECT_EQ(popup->status, UIAnimStatus::IsShow);
    EXPECT_EQ(toast->status, UIAnimStatus::IsShow);
    EXPECT_EQ(UIManager::listScreen.size(), 1u);  // toasts are never registered
    EXPECT_EQ(UIManager::CurScreen(), first);
    // Once the first has settled, the second shows.
    second->Show(c.OnStart(), c.OnDone());
    Seconds(0.5f);
    EXPECT_EQ(second->status, UIAnimStatus::IsShow);
    EXPECT_EQ(c.done, 1);
}

TEST_F(UIRootTest, ShowCompletesAfterTheLastChildInChildOrder) {
    UIAnimation* parent = Element("Parent", Nav::Menu);
    UIAnimation* slow = Element("Slow", Nav::None, parent->transform, {100, 100});
    slow->timeAnimationIn = 1.0f;
    UIAnimation* fast = Element("Fast", Nav::None, parent->transform, {100, 100});
    fast->timeAnimationIn = 0.1f;
    // This is the last child in order, but dontPlayWithParent takes it out of the sequence, so the
    // last child that counts is the fast one.
    UIAnimation* alone = Element("Alone", Nav::None, parent->transform, {100, 100});
    alone->dontPlayWithParent = true;
    Frames(1);
    Calls c;
    parent->Show(nullptr, c.OnDone());
    Seconds(0.3f);  // the parent's own fade is done, then the children's start
    EXPECT_EQ(parent->status, UIAnimStatus::IsAnimationShow);
    Seconds(0.15f);
    EXPECT_EQ(fast->status, UIAnimStatus::IsShow);
    EXPECT_EQ(parent->status, UIAnimStatus::IsShow);  // followed the last child, not the longest
    EXPECT_EQ(c.done, 1);
    // The slow child needs 1 s and the whole show has run for 0.45 s, so its tween is still going
    // while its status reads IsHide. Code that looks at a child's status can't tell this from a
    // child at rest.
    EXPECT_EQ(slow->status, UIAnimStatus::IsHide);  // children are not set animating first
    EXPECT_EQ(alone->status, UIAnimStatus::IsHide);
    Seconds(1.0f);
    EXPECT_EQ(slow->status, UIAnimStatus::IsShow);

    // A hide sends the children out at once; the element completes with its own tween.
    parent->Hide(c.OnDone());
    Seconds(0.2f);
    EXPECT_EQ(parent->status, UIAnimStatus::IsHide);
    EXPECT_EQ(fast->status, UIAnimStatus::IsHide);
    // The same counter serves the show and the hide, so 2 means one completion for each.
    EXPECT_EQ(c.done, 2);
}

TEST_F(UIRootTest, ElementWithoutChildrenCompletesAtTheEndOfItsTween) {
    UIAnimation* a = Element("A", Nav::None);
    UIAnimation* kid = Element("Kid", Nav::None, a->transform, {10, 10});
    // The one child sits out, so the parent must complete as if it had none instead of waiting for
    // a child that never plays.
    kid->dontPlayWithParent = true;
    Frames(1);
    a->Show();
    Seconds(0.26f);
    EXPECT_EQ(a->status, UIAnimStatus::IsShow);
}

TEST_F(UIRootTest, AShowDuringAHideWaitsAndThenShows) {
    UIAnimation* a = Element("A", Nav::Popup);
    Frames(1);
    a->Show();
    Seconds(0.3f);
    a->Hide();
    Frames(2);
    Calls c;
    a->Show(nullptr, c.OnDone());
    // The new show doesn't interrupt the hide. The 0.6 s that follow have to cover the rest of the
    // hide and then the full show.
    EXPECT_EQ(a->status, UIAnimStatus::IsAnimationHide);
    Seconds(0.6f);
    EXPECT_EQ(a->status, UIAnimStatus::IsShow);
    EXPECT_TRUE(a->gameObject->activeSelf());
    EXPECT_EQ(c.done, 1);
    // A show of a shown element and a hide of a hidden one do nothing.
    a->Show(nullptr, c.OnDone());
    Frames(2);
    EXPECT_EQ(c.done, 1);
}

TEST_F(UIRootTest, FourArgumentShowLeavesAOneShotHideCallback) {
    UIAnimation* a = Element("A", Nav::None);
    Frames(1);
    int hidden = 0;
    // The third callback belongs to the next hide, not to this show. It is used up when that hide
    // ends, which is why the second hide below leaves the count at 1.
    a->Show(
        nullptr, nullptr, [&] { ++hidden; }, false);
    Seconds(0.3f);
    a->Hide();
    Seconds(0.3f);
    EXPECT_EQ(hidden, 1);
    a->Show();
    Seconds(0.3f);
    a->Hide();
    Seconds(0.3f);
    EXPECT_EQ(hidden, 1);
    // A later show replaces the callback, here with nothing.
    a->Show(
        nullptr, nullptr, [&] { hidden += 10; }, false);
    Seconds(0.3f);
    // The element is already shown, so this call plays nothing, yet it still replaces the stored
    // hide callback. Had the old one survived, the hide would have brought hidden to 11.
    a->Show();
    a->Hide();
    Seconds(0.3f);
    EXPECT_EQ(hidden, 1);
    // Status changes reach the delegate once each.
    std::vector<UIAnimStatus> seen;
    // Subscribed while the element is hidden, so the first status recorded is the start of the
    // next show.
    a->OnStatusChanged += [&](UIAnimStatus s) { seen.push_back(s); };
    a->Show();
    Seconds(0.3f);
    EXPECT_EQ(seen, (std::vector<UIAnimStatus>{UIAnimStatus::IsAnimationShow, UIAnimStatus::IsShow}));
}

TEST_F(UIRootTest, AnOutAnimationOfFadeInEndsTheHideAsAShow) {
    UIAnimation* a = Element("A", Nav::None);
    a->animationOut = Type::FadeIn;
    Frames(1);
    a->Show();
    Seconds(0.3f);
    int hidden = 0;
    // The out animation is a FadeIn, and its end sets the shown state even though Hide started it.
    // The object stays active and the hide callback is not called.
    a->Hide([&] { ++hidden; });
    Seconds(0.4f);
    EXPECT_EQ(a->status, UIAnimStatus::IsShow);
    EXPECT_TRUE(a->gameObject->activeSelf());
    EXPECT_EQ(hidden, 0);
}

TEST_F(UIRootTest, AnElementWithoutAnimationShowsAndHidesAtOnce) {
    UIAnimation* a = Element("A", Nav::Screen);
    a->animationIn = Type::None;
    a->animationOut = Type::None;
    Frames(1);
    LogCapture log;
    Calls c;
    a->Show(c.OnStart(), c.OnDone());
    EXPECT_TRUE(log.Contains("[UIAnimaion] None not implemented!"));
    // No frame passes between Show and these checks: with Type::None the status, the activation
    // and both callbacks are finished before the call returns. Hide below works the same way.
    EXPECT_EQ(a->status, UIAnimStatus::IsShow);
    EXPECT_TRUE(a->gameObject->activeSelf());
    EXPECT_EQ(c.start, 1);
    EXPECT_EQ(c.done, 1);
    a->Hide(c.OnDone());
    EXPECT_EQ(a->status, UIAnimStatus::IsHide);
    EXPECT_FALSE(a->gameObject->activeSelf());
    EXPECT_EQ(c.done, 2);
    // Not left "animating": the next screen is not dropped.
    UIAnimation* b = Element("B", Nav::Screen);
    Frames(1);
    b->Show();
    Frames(1);
    EXPECT_EQ(b->status, UIAnimStatus::IsAnimationShow);
}

TEST_F(UIRootTest, PositionLookupWithoutAParentRectangleFails) {
    // This parent is a plain object without a rectangle, so there are no edges to measure from.
    // The lookup then returns zero and logs the element's name.
    GameObject* loose = GameObject::Create("Loose");
    GameObject* go = CreateUIObject("Orphan", loose->transform);
    auto* a = go->AddComponent<UIAnimation>();
    LogCapture log;
    EXPECT_EQ(a->GetPosition(Pos::TopScreenEdge), Vector2(0, 0));
    EXPECT_TRUE(log.Contains("[UIAnimaion] GetPosition: Orphan"));
}

// ---- one-off effects ----

TEST_F(UIRootTest, DoScalePulsesAndASecondPulseStartsWhereTheFirstStands) {
    Transform* t = CreateUIObject("Score", root->transform)->transform;
    const float d = 0.1f;
    UIAnimation::DoScale(t, 1.5f, 0.25f, d, true);
    // After the delay the 0.25 s are split into 0.0875 s (35%) up to 1.5 and 0.1625 s (65%) back
    // to 1.
    Seconds(d + 0.0875f + 0.001f);
    EXPECT_NEAR(t->localScale().x, 1.5f, 0.02f);
    Seconds(0.1625f + 1.0f / 60);  // the return starts on the frame after the first part ends
    EXPECT_NEAR(t->localScale().x, 1.0f, 1e-3f);

    UIAnimation::DoScale(t, 2.0f, 1.0f, 0, true);
    // With a duration of 1 s the way up takes 0.35 s, so at 0.2 s the scale is still climbing
    // between 1 and 2.
    Seconds(0.2f);
    float where = t->localScale().x;
    EXPECT_GT(where, 1.0f);
    EXPECT_LT(where, 2.0f);
    UIAnimation::DoScale(t, 2.0f, 1.0f, 0, true);
    Frames(1);
    EXPECT_GE(t->localScale().x, where - 1e-3f);  // from where it stood, not from 1

    LogCapture log;
    UIAnimation::DoScale(nullptr, 1, 1, 0, false);
    EXPECT_TRUE(log.Contains("[UIAnimation] DoScale: "));
}

TEST_F(UIRootTest, DoMoveZGoesThereAndBack) {
    Transform* t = CreateUIObject("Revive", root->transform)->transform;
    t->SetLocalPosition({0, 0, -150});
    const float d = 0.2f;
    int done = 0;
    // The 0.25 s after the delay are split into 0.175 s (70%) from -150 to 0 and 0.075 s (30%)
    // back. The callback counts once for the whole round trip.
    UIAnimation::DoMoveZ(t, -150, 0, 0.25f, d, true, [&] { ++done; });
    Seconds(d);
    EXPECT_NEAR(t->localPosition().z, -150, 1e-3f);
    Seconds(0.175f + 0.001f);
    EXPECT_NEAR(t->localPosition().z, 0, 1.0f);
    Seconds(0.075f + 1.0f / 60);
    EXPECT_NEAR(t->localPosition().z, -150, 1e-3f);
    EXPECT_EQ(done, 1);
}

TEST_F(UIRootTest, DoNumberCountsWithLoggedSounds) {
    Text* text = CreateUIObject("Coins", root->transform)->AddComponent<Text>();
    LogCapture log;
    int done = 0;
    UIAnimation::DoNumber(text, 0, 0, "{0} COINS", [&] { ++done; });
    // The start value appears at once as a bare number; the "{0} COINS" format shows at the end.
    // Even a count from 0 to 0 takes time, between 0.2 and 0.3 s.
    EXPECT_EQ(text->text(), "0");
    Seconds(0.2f);
    EXPECT_EQ(done, 0);
    Seconds(0.1f);
    EXPECT_EQ(text->text(), "0 COINS");
    EXPECT_EQ(done, 1);

    UIAnimation::DoNumber(text, 0, 100, "{0}", [&] { ++done; });
    Seconds(0.9f);
    EXPECT_EQ(done, 1);
    EXPECT_NE(text->text(), "100");
    Seconds(0.15f);
    EXPECT_EQ(text->text(), "100");
    EXPECT_EQ(done, 2);
    EXPECT_GT(log.Count("Play sound 'sfx_score_loop'"), 10);
    // The capture covers both counts, so the 2 stop sounds are for the two together.
    EXPECT_EQ(log.Count("Play sound 'sfx_score_stop'"), 2);
}

TEST_F(UIRootTest, ImageFadesStopTheRunningFadeAndRunOnScaledTime) {
    Image* img = CreateUIObject("Img", root->transform)->AddComponent<Image>();
    UIAnimation::FadeImageAnim(img, 1.0f, 0, 0, nullptr, nullptr, Ease::Linear);
    Seconds(0.5f);
    float mid = img->alpha();
    EXPECT_NEAR(mid, 0.5f, 0.05f);
    int first = 0;
    // This fade heads for 1 while the first was heading for 0. If the first kept running, it would
    // pull the alpha below mid.
    UIAnimation::FadeImageAnim(
        img, 1.0f, 0, 1, nullptr, [&] { ++first; }, Ease::Linear);
    Frames(1);
    EXPECT_GE(img->alpha(), mid);  // from where the first stood
    Time::timeScale = 0;
    float held = img->alpha();
    // Unlike the element tweens above, image fades follow scaled time, so half a second at scale 0
    // must leave the alpha exactly as it was.
    Seconds(0.5f);
    EXPECT_EQ(img->alpha(), held);
    Time::timeScale = 1;
    LogCapture log;
    UIAnimation::FadeImageAnim(nullptr, 1, 0, 1, nullptr, nullptr, Ease::Linear);
    EXPECT_EQ(log.lines.size(), 1u);
    // DoAlpha starts from `from` at once.
    UIAnimation::DoAlpha(img, 0.2f, 1.0f, 1.0f, 0, false);
    EXPECT_FLOAT_EQ(img->alpha(), 0.2f);
}
