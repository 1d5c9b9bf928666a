/*
 * Shows one-line messages on a single banner, reached through static calls that look up the
 * current instance. The show calls meet in the five-argument Show(), which stores the type and the
 * time left in statics, sets icon and sound, and then slides the banner in or cross-fades its
 * text. DoCountdown() runs the time down and slides the banner out. Status and slidingOut_
 * together tell Show() which transition fits, so the tween callbacks have to keep both up to date.
 */
#include "ui/UIToast.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/UITweens.h"
#include "gameplay/audio/SoundManager.h"
#include "ui/UIManager.h"

using namespace engine;

namespace {

// For "  hi \n" b is 2 and e is 3, so two characters are kept. A blank string returns early, since
// npos is no usable start for substr.
std::string Trim(const std::string& s) {
    const char* ws = " \t\r\n\f\v";
    size_t b = s.find_first_not_of(ws);
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

void Missing() { Log::Warning("[UIToast]  instance NULL"); }

// A slide-in takes delay plus slide; a cross-fade uses kFadeTime twice, 0.15 s out and 0.15 s in,
// so 0.3 s in all.
constexpr float kSlideTime = 0.125f, kSlideDelay = 0.05f, kFadeTime = 0.15f;

}  // namespace

UIToast* UIToast::instance() { return instance_.get(); }

// ---- static facade ----

void UIToast::ShowNotice(const std::string& mes) {
    if (UIToast* t = instance())
        t->Show(mes, ToastType::Notification, 3.0f, nullptr, "");
    else
        Missing();
}

void UIToast::ShowError(const std::string& mes) {
    if (UIToast* t = instance())
        t->Show(mes, ToastType::Error, 5.0f, nullptr, "");
    else
        Missing();
}

void UIToast::ShowUnlock(const std::string& mes, SpritePtr sprite) {
    if (UIToast* t = instance())
        t->Show(mes, ToastType::Unlock, 5.0f, std::move(sprite), "");
    else
        Missing();
}

void UIToast::ShowLoading(const std::string& mes, float timeAutoHide, SpritePtr icon) {
    if (UIToast* t = instance())
        t->Show(mes, ToastType::Loading, timeAutoHide, std::move(icon), "");
    else
        Missing();
}

void UIToast::Show(const std::string& mes, SpritePtr icon, ToastType type, float timeAutoHide) {
    if (UIToast* t = instance())
        t->Show(mes, type, timeAutoHide, std::move(icon), "");
    else
        Missing();
}

void UIToast::Hide(bool) {
    // Only zeroes the shared time; the running DoCountdown() sees it and does the sliding out.
    // With no countdown running nothing happens, as Show() sets the time afresh.
    if (instance()) elapsedTime = 0;
}

UIToast::SpritePtr UIToast::IconNotification() { return instance() ? instance()->iconNotification : nullptr; }
UIToast::SpritePtr UIToast::IconError() { return instance() ? instance()->iconError : nullptr; }
UIToast::SpritePtr UIToast::IconUnlock() { return instance() ? instance()->iconUnlock : nullptr; }
UIToast::SpritePtr UIToast::IconTip() { return instance() ? instance()->iconTip : nullptr; }

// ---- lifecycle ----

void UIToast::Awake() {
    // The instance that woke last takes over. The statics outlive any one toast, so they are reset
    // here and not left as a former one had them.
    instance_ = this;
    toastType = ToastType::Notification;
    elapsedTime = 0;
    Status = UIAnimStatus::IsHide;
}

void UIToast::Start() {
    if (closeButton) closeButton->onClick.AddListener([] { Hide(true); });
    if (deActive) deActive->SetActive(false);
    if (contentTransform) contentTransform->gameObject->SetActive(false);
    if (mainTransform) mainTransform->SetAnchoredPosition(UIManager::startAnchoredPosition2D);
}

void UIToast::OnDestroy() {
    // A toast destroyed after another has taken over must not clear the newer one's registration.
    if (instance_ == this) instance_.reset();
}

// ---- showing ----

void UIToast::Show(const std::string& mes) { Show(mes, ToastType::Notification, 3.0f, nullptr, ""); }

void UIToast::Close() {
    if (toastType != ToastType::Loading) Hide(true);
}

void UIToast::Test() {
    static const std::array<const char*, 7> samples = {"With music we are the one!",
                                                       "Let's the music!",
                                                       "Let's the music!",
                                                       "",
                                                       "Got music!?",
                                                       "Touching heaven on frequency!",
                                                       "Oops... Don't do that! Touching...!"};
    // indexTest is a public field and may hold any value; it is brought into range before it is
    // used as an index. After sample 6, (6 + 1) % 7 leads back to 0.
    if (indexTest < 0 || indexTest >= (int)samples.size()) indexTest = 0;
    ShowNotice(samples[indexTest]);
    indexTest = (indexTest + 1) % (int)samples.size();
}

void UIToast::Show(const std::string& mes, ToastType type, float timeAutoHide, SpritePtr icon,
                   const std::string& soundEffect) {
    const std::string text = Trim(mes);
    toastType = type;
    // Set before the check for a repeated text, so a repeat does not restart the banner but still
    // gives the running countdown its full time again.
    elapsedTime = timeAutoHide;

    if (iconImage) {
        if (icon) {
            iconImage->SetSprite(icon);
        } else {
            SpritePtr own;
            switch (type) {
                case ToastType::Loading:
                    own = iconLoading;
                    break;
                case ToastType::Notification:
                    own = iconNotification;
                    break;
                case ToastType::Error:
                    own = iconError;
                    break;
                case ToastType::Unlock:
                    own = iconUnlock;
                    break;
            }
            // A type without an icon of its own leaves the previous sprite in place.
            if (own) iconImage->SetSprite(own);
        }
    }

    std::string sound = soundEffect;
    // Without a passed icon the type's own sound, if set, replaces soundEffect; with one,
    // soundEffect alone counts. Loading has no sound of its own. This runs before the repeat
    // check, so a dropped repeat is still heard.
    if (!icon) {
        const std::string* own = nullptr;
        if (type == ToastType::Notification) own = &soundNotification;
        if (type == ToastType::Error) own = &soundError;
        if (type == ToastType::Unlock) own = &soundUnlock;
        if (own && !own->empty()) sound = *own;
    }
    if (!sound.empty()) SoundManager::Play(sound);

    // While sliding out the banner is on its way off screen: the same text must bring it back, not be dropped.
    if (Status == UIAnimStatus::IsShow && !slidingOut_ && message && message->text() == text) {
        Log::Warning("Sample mes... return");
        return;
    }

    // Two countdowns would both subtract from the one elapsedTime, and a 3 s toast would be gone
    // in about 1.5 s.
    if (countdown_) StopCoroutine(countdown_);
    countdown_ = {};

    // The slide-out is tested first because Status does not show it. Its tween must be stopped
    // without completing, or its callback would mark the toast hidden and switch the banner off.
    // The last branch also covers a banner still sliding in: the slide goes on while the text
    // fades over.
    if (slidingOut_) {
        slideOut_.Kill(false);
        slidingOut_ = false;
        SlideIn(text, false);
    } else if (Status == UIAnimStatus::IsHide) {
        SlideIn(text, true);
    } else {
        CrossFade(text);
    }

    countdown_ = StartCoroutine(DoCountdown());
    if (deActive) deActive->SetActive(type == ToastType::Loading);
}

// The layout group stays off for an empty text.
void UIToast::ShowLabel(const std::string& text) {
    if (message) message->SetEnabled(true);
    if (horizontalLayoutGroup) horizontalLayoutGroup->SetEnabled(!text.empty());
}

void UIToast::SlideIn(const std::string& text, bool fromHidden) {
    Status = UIAnimStatus::IsAnimationShow;
    // Without a banner to move, the toast counts as shown at once.
    if (!contentTransform) {
        Status = UIAnimStatus::IsShow;
        if (message) message->SetText(text);
        return;
    }
    contentTransform->gameObject->SetActive(true);
    Tweens::Complete(contentTransform->transform);
    Tweens::Kill(contentTransform->transform);
    // The text is set with the label off, so it is not seen during the delay; OnStart turns the
    // label on.
    if (message) {
        message->SetText(text);
        message->SetEnabled(false);
    }
    if (horizontalLayoutGroup) horizontalLayoutGroup->SetEnabled(false);
    // Coming back from a stopped slide-out the banner starts where it was, so it does not jump.
    if (fromHidden && contentStartPos) contentTransform->SetAnchoredPosition(contentStartPos->anchoredPosition());
    Ref<UIToast> self(this);
    DOAnchorPos(contentTransform, UIManager::startAnchoredPosition2D, kSlideTime)
        .SetDelay(fromHidden ? kSlideDelay : 0.0f)
        .OnStart([self, text] {
            if (!self) return;
            // An empty message leaves the opacity at 0, so the next text has to set it back to 1.
            if (self->contents) self->contents->SetAlpha(text.empty() ? 0.0f : 1.0f);
            self->ShowLabel(text);
        })
        .OnComplete([self, text] {
            if (!self) return;
            self->ShowLabel(text);
            // Until this point a repeat of the same text is not dropped but goes through
            // CrossFade().
            Status = UIAnimStatus::IsShow;
        });
}

void UIToast::CrossFade(const std::string& text) {
    if (horizontalLayoutGroup) horizontalLayoutGroup->SetEnabled(false);
    if (!contents) {
        if (message) message->SetText(text);
        ShowLabel(text);
        return;
    }
    Tweens::Kill(contents, true);
    Ref<UIToast> self(this);
    // The text changes at opacity 0, between the two fades, so the swap itself is not seen. An
    // empty text fades to 0 again and stays invisible.
    DOFade(contents, 0.0f, kFadeTime).OnComplete([self, text] {
        if (!self || !self->contents) return;
        if (self->message) {
            self->message->SetText(text);
            self->message->SetEnabled(false);
        }
        DOFade(self->contents, text.empty() ? 0.0f : 1.0f, kFadeTime)
            .OnStart([self, text] {
                if (self) self->ShowLabel(text);
            })
            .OnComplete([self, text] {
                if (self) self->ShowLabel(text);
            });
    });
}

Routine UIToast::DoCountdown() {
    // elapsedTime is read anew at each step, which is how Hide() and a repeated Show() reach a
    // countdown already running.
    while (elapsedTime > 0) {
        elapsedTime -= Time::deltaTime;
        co_await nullptr;
    }
    // Cleared before the slide-out, so a Show() arriving during it finds no finished coroutine to
    // stop.
    countdown_ = {};
    if (deActive) deActive->SetActive(false);
    if (!contentTransform) {
        Status = UIAnimStatus::IsHide;
        co_return;
    }
    // A toast ended while it still slides in (a loading toast answered under an ad's pause) must not finish that
    // slide after this one and read as shown for ever, with nothing on the screen.
    Tweens::Kill(contentTransform->transform);
    // Without contentStartPos the target is the present position: the banner stays put for the
    // 0.125 s and is then switched off.
    Vector2 hidden = contentStartPos ? contentStartPos->anchoredPosition() : contentTransform->anchoredPosition();
    slidingOut_ = true;
    Ref<UIToast> self(this);
    slideOut_ = DOAnchorPos(contentTransform, hidden, kSlideTime).OnComplete([self] {
        if (!self) return;
        self->slidingOut_ = false;
        // Only now does the next Show() start from the hidden position; until then slidingOut_
        // makes it resume from where the banner is.
        Status = UIAnimStatus::IsHide;
        if (self->contentTransform) self->contentTransform->gameObject->SetActive(false);
    });
}
