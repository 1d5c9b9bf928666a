/*
 * Plays a text toast as a chain of tweens: Show sets timings, text and colour, ScaleAnimation or
 * ZoomAnimation brings the text in, and the completion callbacks queue the leaving tweens and
 * finally clear isAnimation. The timings and flags are static, so instances share them.
 * generation_ is per instance and tells a running chain that a newer Show has replaced it.
 */
#include "foundation/UIPerfectToast.h"

#include "engine/core/Log.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/UITweens.h"

using namespace engine;

UIPerfectToast* UIPerfectToast::instance() { return instance_ && !instance_->IsDestroyed() ? instance_ : nullptr; }

void UIPerfectToast::Awake() {
    if (!textMes) {
        Log::Error("[PerfectToast] textMes NULL");
        return;
    }
    if (!textMesRectTransform) {
        Log::Error("[PerfectToast] textMesRectTransform NULL");
        return;
    }
    textColor = textMes->color();
    textMes->SetText("");
    beginTranY = textMesRectTransform->anchoredPosition().y;
    // Reached only with both references set, so a toast whose Awake stopped early is not
    // registered here.
    instance_ = this;
}

void UIPerfectToast::OnDestroy() {
    // A later toast may have taken the slot, and must keep it.
    if (instance_ == this) instance_ = nullptr;
}

void UIPerfectToast::Show(const std::string& mes, float timeAutoHide, bool waitAnimation, Color color) {
    if (isAnimation && waitAnimationDone) return;
    if (!textMes || !textMesRectTransform) return;
    // For 1.5 seconds: 0.375 in, 1.125 staying, 0.375 out, 1.875 in total.
    timeIn = 0.25f * timeAutoHide;
    timeDelay = 0.75f * timeAutoHide;
    waitAnimationDone = waitAnimation;
    textMes->SetText(mes);
    textMes->SetColor(color == Color(0, 0, 0, 0) ? textColor : color);
    // Raised before the kills, so a completion callback they might run finds a newer generation
    // and returns.
    ++generation_;
    Tweens::Kill(textMes, true);
    Tweens::Kill(textMesRectTransform->transform, true);
    textMes->SetAlpha(0);
    // isAnimation still describes the previous toast here; both animations set it to true
    // themselves.
    if (type == UIAnimType::Scale)
        ScaleAnimation(isAnimation ? scaleRe : scaleMax);
    else
        ZoomAnimation(isAnimation ? -150.0f : -500.0f);
}

void UIPerfectToast::ScaleAnimation(Vector3 from) {
    isAnimation = true;
    RectTransform* rt = textMesRectTransform;
    // An earlier leave may have ended with the text raised to maxTranY.
    rt->SetAnchoredPosition({0, 0});
    rt->SetLocalZ(0);
    rt->SetLocalScale(from);
    DOFade(textMes, 0.95f, timeIn);
    Ref<UIPerfectToast> self(this);
    int gen = generation_;
    DOScale(rt->transform, scaleMin, timeIn).OnComplete([self, gen] {
        if (!self || self->generation_ != gen) return;
        RectTransform* r = self->textMesRectTransform;
        DOFade(self->textMes, 0, timeIn).SetDelay(timeDelay);
        Tween leave =
            self->maxTranY == 0 ? DOScale(r->transform, 0.0f, timeIn) : DOAnchorPosY(r, self->maxTranY, timeIn);
        leave.SetDelay(timeDelay).OnComplete([self, gen] {
            if (self && self->generation_ == gen) isAnimation = false;
        });
    });
}

void UIPerfectToast::ZoomAnimation(float z) {
    isAnimation = true;
    RectTransform* rt = textMesRectTransform;
    DOAnchorPosY(rt, beginTranY, 0);
    rt->SetLocalZ(z);
    DOFade(textMes, 1, timeIn);
    Ref<UIPerfectToast> self(this);
    int gen = generation_;
    DOLocalMoveZ(rt->transform, 0, timeIn).OnComplete([self, gen, z] {
        if (!self || self->generation_ != gen) return;
        DOFade(self->textMes, 0, timeIn).SetDelay(timeDelay);
        // z is captured so the text leaves to the depth it came from, -500 or -150.
        DOLocalMoveZ(self->textMesRectTransform->transform, z, timeIn).SetDelay(timeDelay).OnComplete([self, gen] {
            if (self && self->generation_ == gen) isAnimation = false;
        });
    });
}
