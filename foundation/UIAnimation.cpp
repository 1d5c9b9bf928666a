/*
 * Shows and hides a UI element by sliding or fading it, and passes the same request on to its
 * animated children. Show and Hide start coroutines through the DoStartCoroutine hook; these wait
 * for a running animation, set the status and call Play, which picks the primitive for the
 * configured type. The primitive's tween ends in ShowCompletion or HideCompletion, where the final
 * status is set and callbacks and events fire. Showing brings in the children after the element
 * itself, while hiding runs them alongside it. The remaining methods are separate effects on a
 * given transform, image or text that leave the status alone.
 */
#include "foundation/UIAnimation.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/UITweens.h"
#include "foundation/TextExtend.h"

using namespace engine;

namespace {
// Text for Play's log line. The switch has no default, so compilers that check enum switches can
// point out a newly added type; a value outside the enum gives "Unknown".
const char* TypeName(UIAnimation::Type t) {
    switch (t) {
        case UIAnimation::Type::None:
            return "None";
        case UIAnimation::Type::SlideIn:
            return "SlideIn";
        case UIAnimation::Type::SlideOut:
            return "SlideOut";
        case UIAnimation::Type::FadeIn:
            return "FadeIn";
        case UIAnimation::Type::FadeOut:
            return "FadeOut";
    }
    return "Unknown";
}
}  // namespace

void UIAnimation::Awake() { rectTransform_ = gameObject->GetComponent<RectTransform>(); }

void UIAnimation::Start() {
    try {
        // Visibility is settled before the opening animation is requested, because that animation
        // activates the object itself and must come second to win over hideAtStart.
        gameObject->SetActive(!hideAtStart);
        if (animationAtStart) Show(nullptr, nullptr, false);
    } catch (const std::exception& e) {
        Log::Error("[UIAnimation] " + name() + std::string(37, '!') + e.what());
    }
}

void UIAnimation::SetStatus(UIAnimStatus value) {
    // Listeners hear about real changes only; the new value is stored before the event, so a
    // listener that reads status already sees it.
    if (status == value) return;
    status = value;
    OnStatusChanged.Invoke(value);
}

RectTransform* UIAnimation::GetRectTransform() {
    // Looks the rect up on demand, so callers do not depend on Awake having run.
    if (!rectTransform_) rectTransform_ = GetRect(gameObject);
    return rectTransform_.get();
}

// ---- requests ----

void UIAnimation::Show(Callback onStart, Callback onCompleted, bool playback) {
    Show(std::move(onStart), std::move(onCompleted), nullptr, playback);
}

void UIAnimation::Show(Callback onStart, Callback onCompleted, Callback onHide, bool playback) {
    // The hide callback belongs to the latest Show: it replaces an earlier one, and passing none
    // clears it. HideCompletion uses it up.
    onHideCompleted = std::move(onHide);
    // Without the coroutine hook the request does nothing and its callbacks do not run.
    if (DoStartCoroutine) DoStartCoroutine(ShowAsync(playback, std::move(onStart), std::move(onCompleted)));
}

void UIAnimation::Hide(Callback onCompleted) {
    if (DoStartCoroutine) DoStartCoroutine(HideAsync(std::move(onCompleted)));
}

Routine UIAnimation::ShowAsync(bool playback, Callback onStart, Callback onCompleted) {
    // The element can be destroyed while the coroutine is suspended, so self is tested after each
    // wait before a member is touched.
    Ref<UIAnimation> self(this);
    // A screen or popup reported as existing drops the request before any waiting; neither onStart
    // nor onCompleted runs.
    if ((CheckScreenExist && CheckScreenExist(navigation)) || (CheckPopupExist && CheckPopupExist(navigation)))
        co_return;
    while (self && self->IsAnimation()) co_await nullptr;
    // Of two Show requests waiting together, the first plays; the second then finds IsShow and
    // ends without its callbacks.
    if (!self || status == UIAnimStatus::IsShow) co_return;
    // The status must change before Play, because a type without animation can complete inside
    // that call, and setting it afterwards would overwrite the final IsShow.
    SetStatus(UIAnimStatus::IsAnimationShow);
    requestIsShow_ = true;
    Play(animationIn, playback, std::move(onStart), std::move(onCompleted), nullptr);
}

Routine UIAnimation::HideAsync(Callback onCompleted) {
    Ref<UIAnimation> self(this);
    while (self && self->IsAnimation()) co_await nullptr;
    // Hiding an element that is already hidden ends here, without calling onCompleted.
    if (!self || status == UIAnimStatus::IsHide) co_return;
    SetStatus(UIAnimStatus::IsAnimationHide);
    // Tells Play's fallback branch which way to go when the type has no animation of its own.
    requestIsShow_ = false;
    Play(animationOut, false, nullptr, nullptr, std::move(onCompleted));
}

void UIAnimation::Play(Type type, bool playBack, Callback onStart, Callback onShowCompleted,
                       Callback onHideCompleted_) {
    if (navigation == NavigationType::Popup && AddNewPopup)
        AddNewPopup(this);
    else if (navigation == NavigationType::Screen && AddNewScreen)
        AddNewScreen(this);
    // The callbacks are moved into whichever primitive is chosen. The entering types take onStart
    // and onShowCompleted, the leaving types take onHideCompleted_ alone.
    try {
        RectTransform* rect = GetRectTransform();
        switch (type) {
            // With playBack the element enters from endPos, the side it normally leaves by,
            // instead of startPos. It uses the same time, delay and easing.
            case Type::SlideIn:
                SlideIn(rect, GetPosition(playBack ? endPos : startPos), timeAnimationIn, timeDelayIn,
                        std::move(onStart), std::move(onShowCompleted), Ease::OutCubic);
                break;
            case Type::SlideOut:
                SlideOut(rect, GetPosition(playBack ? startPos : endPos), timeAnimationOut, timeDelayOut,
                         std::move(onHideCompleted_), Ease::InCubic);
                break;
            case Type::FadeIn:
                FaceIn(rect, timeAnimationIn, timeDelayIn, 1.0f, std::move(onStart), std::move(onShowCompleted),
                       Ease::OutCubic);
                break;
            case Type::FadeOut:
                FaceOut(rect, timeAnimationOut, timeDelayOut, 0.0f, std::move(onHideCompleted_), Ease::InCubic);
                break;
            default:
                Log::Warning(std::string("[UIAnimaion] ") + TypeName(type) + " not implemented!");
                // Without an animation the element shows or hides at once, so it never stays "animating".
                if (requestIsShow_) {
                    // Keeps the order of the animated path: activate, onStart, start event,
                    // children, then completion.
                    gameObject->SetActive(true);
                    if (onStart) onStart();
                    m_StartEvent.Invoke();
                    Ref<UIAnimation> self(this);
                    ShowElements([self, onShowCompleted] {
                        if (self) self->ShowCompletion(onShowCompleted);
                    });
                } else {
                    // The children are told to hide first, but the element completes without
                    // waiting for them.
                    HideElements(nullptr);
                    HideCompletion(onHideCompleted_);
                }
                break;
        }
    } catch (const std::exception& e) {
        // Leaves the animating status after a failure, so requests waiting for the animation to
        // end are not held up and a later Show can try again.
        SetStatus(UIAnimStatus::IsHide);
        Log::Error(std::string("[UIAnimaion] SlideIn: ") + (IsDestroyed() ? "True" : "False") + "  " + name() + " | " +
                   " " + e.what());
    }
}

// ---- completions ----

void UIAnimation::ShowCompletion(const Callback& onCompleted) {
    // The status is set first, so the callback and the event's listeners already see IsShow.
    SetStatus(UIAnimStatus::IsShow);
    if (onCompleted) onCompleted();
    m_ShowCompletedEvent.Invoke();
}

void UIAnimation::HideCompletion(const Callback& onCompleted) {
    SetStatus(UIAnimStatus::IsHide);
    if (onCompleted) onCompleted();
    m_HideCompletedEvent.Invoke();
    if (onHideCompleted) {
        // Moved out and cleared before the call, so it runs once, and an onHide that the callback
        // registers through a new Show is not wiped afterwards.
        Callback once = std::move(onHideCompleted);
        onHideCompleted = nullptr;
        once();
    }
    // Comes last, so the callbacks above run before the object is switched off. With hideAtEnd
    // unset the object is left active.
    gameObject->SetActive(!hideAtEnd);
}

// ---- primitives ----

CanvasGroup* UIAnimation::GroupForFade() {
    // Fading needs a CanvasGroup, so one is added when the object has none. The result is kept,
    // which spares later fades the lookup.
    if (!canvasGroup_) {
        RectTransform* rect = GetRectTransform();
        CanvasGroup* g = rect->gameObject->GetComponent<CanvasGroup>();
        if (!g) g = rect->gameObject->AddComponent<CanvasGroup>();
        canvasGroup_ = g;
    }
    return canvasGroup_.get();
}

void UIAnimation::SlideIn(RectTransform* rect, Vector2 from, float time, float delay, Callback onStart,
                          Callback onCompleted, Ease ease) {
    // Sliding needs no group, so none is added here; but one left at alpha 0 by an earlier fade
    // out would make the slide invisible, hence the reset to 1.
    if (!canvasGroup_) canvasGroup_ = rect->gameObject->GetComponent<CanvasGroup>();
    if (canvasGroup_) canvasGroup_->SetAlpha(1);
    gameObject->SetActive(true);
    // Earlier tweens are finished before the start position is written; finishing them afterwards
    // could move the rect away from it.
    Tweens::Complete(rect->transform);
    rect->SetAnchoredPosition(from);
    Ref<UIAnimation> self(this);
    // Slides from the given point to startAnchoredPosition2D, the element's resting place. The
    // element counts as shown when the slide has ended and ShowElements has reported back.
    SlideAnim(
        rect, startAnchoredPosition2D, time, delay,
        [self, onStart] {
            if (onStart) onStart();
            if (self) self->m_StartEvent.Invoke();
        },
        [self, onCompleted] {
            if (self)
                self->ShowElements([self, onCompleted] {
                    if (self) self->ShowCompletion(onCompleted);
                });
        },
        ease);
}

void UIAnimation::SlideOut(RectTransform* rect, Vector2 to, float time, float delay, Callback onCompleted, Ease ease) {
    Tweens::Kill(rect->transform, true);
    Ref<UIAnimation> self(this);
    SlideAnim(
        rect, to, time, delay, nullptr,
        [self, onCompleted] {
            if (self) self->HideCompletion(onCompleted);
        },
        ease);
    // Starts the children's hiding right after the element's own slide begins. No callback is
    // passed, so HideCompletion depends on the slide alone.
    HideElements(nullptr);
}

void UIAnimation::FaceIn(RectTransform* rect, float time, float delay, float end, Callback onStart,
                         Callback onCompleted, Ease ease) {
    CanvasGroup* group = GroupForFade();
    // Made transparent before it is activated, so it does not appear at full strength ahead of the
    // fade.
    group->SetAlpha(0);
    gameObject->SetActive(true);
    Tweens::Kill(group, true);
    Tweens::Kill(rect->transform, true);
    Ref<UIAnimation> self(this);
    Ref<CanvasGroup> g(group);
    // A slide of zero length puts the rect back at its resting place, which matters if it last
    // left by sliding out. The fade is started from that slide's completion, so it begins with the
    // rect in position.
    SlideAnim(
        rect, startAnchoredPosition2D, 0, 0, nullptr,
        [self, g, time, delay, end, onStart, onCompleted, ease] {
            if (!self || !g) return;
            FadeCanvasAnim(
                g.get(), time, delay, end,
                [self, onStart] {
                    if (onStart) onStart();
                    if (self) self->m_StartEvent.Invoke();
                },
                [self, onCompleted] {
                    if (self)
                        self->ShowElements([self, onCompleted] {
                            if (self) self->ShowCompletion(onCompleted);
                        });
                },
                ease);
        },
        Ease::Linear);
}

void UIAnimation::FaceOut(RectTransform* rect, float time, float delay, float end, Callback onCompleted, Ease ease) {
    (void)rect;
    CanvasGroup* group = GroupForFade();
    Tweens::Kill(group, true);
    Ref<UIAnimation> self(this);
    // Fades where the element stands, without moving it; HideCompletion follows when the fade
    // ends.
    FadeCanvasAnim(
        group, time, delay, end, nullptr,
        [self, onCompleted] {
            if (self) self->HideCompletion(onCompleted);
        },
        ease);
    HideElements(nullptr);
}

// ---- cascade ----

void UIAnimation::PlayChild(bool show, Callback onCompleted) {
    // Goes straight to Play, without the existence checks, the waiting and the animating status of
    // ShowAsync and HideAsync. The child's status therefore changes when its own completion runs.
    // The direction is stored first because Play's fallback branch reads it.
    requestIsShow_ = show;
    if (show)
        Play(animationIn, false, nullptr, std::move(onCompleted), nullptr);
    else
        Play(animationOut, false, nullptr, nullptr, std::move(onCompleted));
}

namespace {
// Looks at direct children only. Deeper levels are reached when a child runs its own cascade, so
// elements below a child that has no UIAnimation, or that opts out with dontPlayWithParent, are
// not played from here.
std::vector<UIAnimation*> PlayableChildren(Transform* t) {
    std::vector<UIAnimation*> out;
    for (Transform* c : t->children())
        if (UIAnimation* a = c->gameObject->GetComponent<UIAnimation>(); a && !a->dontPlayWithParent) out.push_back(a);
    return out;
}
}  // namespace

void UIAnimation::ShowElements(Callback onCompleted) {
    std::vector<UIAnimation*> kids = PlayableChildren(transform);
    // With no children to play the callback runs at once, inside this call; otherwise a childless
    // element would not complete.
    if (kids.empty()) {
        if (onCompleted) onCompleted();
        return;
    }
    // The children start together and the last in the list carries the callback. Of three, the
    // first two get null and the third reports back, after its own children if it has some. Its
    // place in the list decides this, not its duration.
    for (size_t i = 0; i < kids.size(); ++i) kids[i]->PlayChild(true, i + 1 == kids.size() ? onCompleted : nullptr);
}

void UIAnimation::HideElements(Callback onCompleted) {
    std::vector<UIAnimation*> kids = PlayableChildren(transform);
    if (kids.empty()) {
        if (onCompleted) onCompleted();
        return;
    }
    for (size_t i = 0; i < kids.size(); ++i) kids[i]->PlayChild(false, i + 1 == kids.size() ? onCompleted : nullptr);
}

// ---- positions ----

Vector2 UIAnimation::GetPosition(MovePosition movePosition) {
    try {
        RectTransform* rect = GetRectTransform();
        RectTransform* parent = rect->parentRect();
        if (!parent) {
            // An element without a parent rect needs the GetUIParent hook. The throw is caught
            // below, so a missing hook ends in a log line and position {0, 0}.
            if (!GetUIParent) throw std::runtime_error("Object reference not set: GetUIParent");
            parent = GetUIParent();
        }
        Vector2 start = startAnchoredPosition2D;
        Canvas* canvas = nullptr;
        // The element's own canvas leads to the root canvas; otherwise the first canvas under the
        // topmost transform is used, inactive ones included.
        if (Canvas* own = gameObject->GetComponent<Canvas>())
            canvas = own->rootCanvas();
        else
            canvas = transform->root()->gameObject->GetComponentInChildren<Canvas>(true);
        if (!canvas) throw std::runtime_error("Object reference not set: canvas");
        Vector2 C = GetRect(canvas->gameObject)->rect().size();
        Rect r = rect->rect();
        Vector2 pv = rect->pivot();
        // Distance from the canvas centre that puts the element just outside the edge, for a
        // centred anchor and pivot. A canvas 1080 wide and an element 200 wide with pivot 0.5 give
        // 100 + 540 = 640, so right is 640 and left is -640. The other axis keeps its resting
        // value.
        float ex = r.width * pv.x + C.x * 0.5f;
        float ey = r.height * pv.y + C.y * 0.5f;
        switch (movePosition) {
            case MovePosition::ParentPosition:
                return parent ? parent->anchoredPosition() : start;
            case MovePosition::LocalPosition:
                return parent ? Vector2{0, 0} : start;
            case MovePosition::TopScreenEdge:
                return {start.x, ey};
            case MovePosition::RightScreenEdge:
                return {ex, start.y};
            case MovePosition::BottomScreenEdge:
                return {start.x, -ey};
            case MovePosition::LeftScreenEdge:
                return {-ex, start.y};
        }
        Log::Warning("[UIAnimaion] This should not happen! DoMoveIn in UIAnimator went to the default setting!");
        return start;
    } catch (const std::exception& e) {
        Log::Error("[UIAnimaion] GetPosition: " + name() + " " + e.what() + "\n");
        return {0, 0};
    }
}

// ---- one-off effects ----

void UIAnimation::DoShakeScreen(Transform* tran, float timeAnimation, float strength, float timeDelay,
                                Callback onDone) {
    Tween t = DOShakePosition(tran, timeAnimation, strength, 10, 90, true).SetDelay(timeDelay);
    if (onDone) t.OnComplete(std::move(onDone));
}

void UIAnimation::DoScale(Transform* tran, float scaleTo, float timeAnimation, float delayTime, bool autoRevese) {
    if (!tran) {
        Log::Error("[UIAnimation] DoScale: tran NULL");
        return;
    }
    // Stops what is still running on the transform, so two tweens do not pull at the scale
    // together. This also ends moves and turns on the same transform.
    Tweens::Kill(tran, false);
    Tween t = DOScale(tran, scaleTo, 0.35f * timeAnimation).SetEase(Ease::InCubic);
    if (autoRevese) {
        Ref<Transform> tr(tran);
        // The way back ends at scale 1, whatever the scale was before the call. With timeAnimation
        // 1 the first leg takes 0.35 s and the return 0.65 s, and the delay comes before the first
        // leg.
        t.SetDelay(delayTime).OnComplete([tr, timeAnimation] {
            if (tr) DOScale(tr.get(), 1.0f, 0.65f * timeAnimation).SetEase(Ease::OutCubic);
        });
    }
}

void UIAnimation::DoMoveZ(Transform* tran, float from, float to, float timeAnimation, float delayTime, bool autoRevese,
                          Callback onDone) {
    if (!tran) {
        Log::Error("[UIAnimation] DoMoveZ: tran NULL");
        return;
    }
    Tweens::Kill(tran, false);
    if (autoRevese) {
        // The first leg starts from the current z; from serves as the target of the return. A
        // timeAnimation of 1 splits into 0.7 s out and 0.3 s back, and onDone waits for the
        // return. If the transform is gone by then, onDone does not run.
        Ref<Transform> tr(tran);
        DOLocalMoveZ(tran, to, 0.7f * timeAnimation)
            .SetEase(Ease::InCubic)
            .SetDelay(delayTime)
            .OnComplete([tr, from, timeAnimation, onDone] {
                if (!tr) return;
                Tween back = DOLocalMoveZ(tr.get(), from, 0.3f * timeAnimation).SetEase(Ease::OutCubic);
                if (onDone) back.OnComplete(onDone);
            });
    } else {
        Tween t = DOLocalMoveZ(tran, to, timeAnimation).SetEase(Ease::OutCubic).SetDelay(delayTime);
        if (onDone) t.OnComplete(std::move(onDone));
    }
}

void UIAnimation::DoRotateZ(Transform* tran, float to, float timeAnimation, float delayTime, Callback onDone) {
    if (!tran) {
        Log::Error("[UIAnimation] DoRotateZ: tran NULL");
        return;
    }
    Tweens::Kill(tran, false);
    // The turn takes 0.7 of timeAnimation, so 1 s gives 0.7 s, and the target angles for x and y
    // are 0.
    Tween t = DORotate(tran, {0, 0, to}, 0.7f * timeAnimation).SetEase(Ease::InOutCubic).SetDelay(delayTime);
    if (onDone) t.OnComplete(std::move(onDone));
}

void UIAnimation::DoAlpha(Image* img, float from, float to, float timeAnimation, float delayTime, bool autoRevese,
                          Callback onDone) {
    // The start alpha is set at once: a zero-length fade would be stopped unapplied by the fade that follows.
    if (img)
        img->SetAlpha(from);
    else if (FadeImageAnim)
        FadeImageAnim(img, 0, 0, from, nullptr, nullptr, Ease::Linear);
    if (!FadeImageAnim || !img) return;
    if (autoRevese) {
        // Fades to the target in 70 percent of the time and back to from in the remaining 30, with
        // onDone handed to the second fade. Image and hook are tested again in between, because
        // that step runs later.
        Ref<Image> im(img);
        FadeImageAnim(
            img, 0.7f * timeAnimation, delayTime, to, nullptr,
            [im, from, timeAnimation, onDone] {
                if (im && FadeImageAnim)
                    FadeImageAnim(im.get(), 0.3f * timeAnimation, 0, from, nullptr, onDone, Ease::OutCubic);
            },
            Ease::Linear);
    } else {
        FadeImageAnim(img, timeAnimation, 0, to, nullptr, std::move(onDone), Ease::OutCubic);
    }
}

void UIAnimation::DoNumber(Text* text, int startValue, int endValue, const std::string& fomat, Callback onDone) {
    DoNumber(text, startValue, endValue, fomat, 0.01f, "sfx_score_loop", "sfx_score_stop", std::move(onDone));
}

void UIAnimation::DoNumber(Text* text, int startValue, int endValue, const std::string& fomat, float timeAnimationScale,
                           const std::string& soundCount, const std::string& soundCompleted, Callback onDone) {
    if (!text) return;
    text->SetText(std::to_string(startValue));
    // The length follows endValue, not the distance counted: at scale 0.01 an endValue of 100
    // takes 1 s, 10 is raised to 0.25 s and 500 is cut to 1.5 s.
    float duration = std::clamp(endValue * timeAnimationScale, 0.25f, 1.5f);
    Ref<Text> t(text);
    // Shared, so copies of the tween's callback see the same last number.
    auto last = std::make_shared<int>(startValue);
    Tweens::Number((float)startValue, (float)endValue, duration,
                   [t, last, fomat, soundCount](float value) {
                       // Steps are frequent but whole numbers change less often; 12.2 and 12.9
                       // both floor to 12, so the text and the counting sound are touched once for
                       // 12.
                       int v = (int)std::floor(value);
                       if (v == *last || !t) return;
                       if (!soundCount.empty() && SoundPlay) SoundPlay(soundCount);
                       t->SetText(TextExtend::Format(fomat, v));
                       *last = v;
                   })
        .SetTarget(text)
        .OnComplete([t, endValue, fomat, soundCompleted, onDone] {
            if (!soundCompleted.empty() && SoundPlay) SoundPlay(soundCompleted);
            // Writes the exact integer, since the tween counts in float, which cannot hold every
            // integer above 16,777,216. It also applies the format when start and end are equal
            // and no step changed the text.
            if (t) t->SetText(TextExtend::Format(fomat, endValue));
            if (onDone) onDone();
        });
}
