#pragma once
// UIAnimation: the show / hide animation of a screen, popup, toast, menu or element.
//
// A show plays the in-animation (a slide from an edge or the parent, or a fade of the group alpha), then
// cascades to the direct child elements; a hide plays the out-animation and sends the children out with it.
// Nothing moves by itself: the tweens, the routine runner and the screen/popup registries are static hooks
// that the UI root installs at its creation (UIManager::InitUIAnimation).
//
// Status: IsHide -> IsAnimationShow -> IsShow -> IsAnimationHide -> IsHide. A request that meets an animating
// status waits frame by frame for it to settle; a screen (popup) show is dropped while a registered screen
// (popup) animates in.
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

enum class UIAnimStatus { IsHide = 0, IsAnimationShow = 1, IsAnimationHide = 2, IsShow = 3 };

class UIAnimation : public engine::Behaviour {
public:
    using Callback = std::function<void()>;
    enum class Type { None = 0, SlideIn = 1, SlideOut = 2, FadeIn = 3, FadeOut = 4 };
    enum class MovePosition {
        ParentPosition = 0,
        LocalPosition = 1,
        TopScreenEdge = 2,
        RightScreenEdge = 3,
        BottomScreenEdge = 4,
        LeftScreenEdge = 5
    };
    enum class NavigationType { None = 0, Screen = 1, Menu = 2, Popup = 3, Toast = 4 };
    using OnStatusChangedDelegate = engine::Event<UIAnimStatus>;
    using AnimEvent = engine::EventList<>;

    // ---- settings (the scene's; these are the defaults of a new element) ----
    NavigationType navigation = NavigationType::None;
    bool dontPlayWithParent = false;             // the parent's cascade leaves it alone
    bool hideAtStart = true;                     // deactivated when first active
    bool hideAtEnd = true;                       // deactivated when a hide completes
    bool animationAtStart = false;               // shows itself when first active
    UIAnimStatus status = UIAnimStatus::IsHide;  // read it; write through SetStatus
    OnStatusChangedDelegate OnStatusChanged;     // after every real change, with the new status

    Type animationIn = Type::FadeIn;
    MovePosition startPos = MovePosition::ParentPosition;
    float timeAnimationIn = 0.25f;  // seconds
    float timeDelayIn = 0.0f;
    AnimEvent m_StartEvent, m_ShowCompletedEvent;

    Type animationOut = Type::FadeOut;
    MovePosition endPos = MovePosition::ParentPosition;
    float timeAnimationOut = 0.175f;
    float timeDelayOut = 0.0f;
    AnimEvent m_HideCompletedEvent;

    Callback onHideCompleted;  // one-shot, left by the four-argument Show

    // ---- hooks (installed by the UI root) ----
    static inline std::function<void(engine::RectTransform*, engine::Vector2, float, float, Callback, Callback,
                                     engine::Ease)>
        SlideAnim;  // rect, target anchored position, time, delay, onStart, onDone, ease
    static inline std::function<void(engine::CanvasGroup*, float, float, float, Callback, Callback, engine::Ease)>
        FadeCanvasAnim;  // group, time, delay, end alpha, onStart, onDone, ease
    static inline std::function<void(engine::Image*, float, float, float, Callback, Callback, engine::Ease)>
        FadeImageAnim;  // image, time, delay, end alpha, onStart, onDone, ease
    static inline std::function<void(engine::Routine)> DoStartCoroutine;
    static inline std::function<bool(NavigationType)> CheckScreenExist, CheckPopupExist;
    static inline std::function<void(UIAnimation*)> AddNewScreen, AddNewPopup;
    static inline std::function<engine::RectTransform*()> GetUIParent;
    static inline engine::Vector2 startAnchoredPosition2D{0, 0};
    static inline std::function<void(const std::string&)> SoundPlay;

    // ---- requests ----
    void Show() { Show(nullptr, nullptr, false); }
    void Show(bool playback) { Show(nullptr, nullptr, playback); }
    virtual void Show(Callback onStart, Callback onCompleted, bool playback = false);
    virtual void Show(Callback onStart, Callback onCompleted, Callback onHide, bool playback);
    void Hide() { Hide(nullptr); }
    virtual void Hide(Callback onCompleted);
    // Plays one animation now, without the checks and waits of Show and Hide.
    void Play(Type type, bool playBack, Callback onStart, Callback onShowCompleted, Callback onHideCompleted);
    void ShowElements(Callback onCompleted);
    void HideElements(Callback onCompleted);
    engine::Vector2 GetPosition(MovePosition movePosition);

    // ---- the four primitives ----
    void SlideIn(engine::RectTransform* rect, engine::Vector2 from, float time, float delay, Callback onStart,
                 Callback onCompleted, engine::Ease ease);
    void SlideOut(engine::RectTransform* rect, engine::Vector2 to, float time, float delay, Callback onCompleted,
                  engine::Ease ease);
    void FaceIn(engine::RectTransform* rect, float time, float delay, float end, Callback onStart, Callback onCompleted,
                engine::Ease ease);
    void FaceOut(engine::RectTransform* rect, float time, float delay, float end, Callback onCompleted,
                 engine::Ease ease);

    // ---- properties ----
    UIAnimStatus Status() const { return status; }
    AnimEvent& OnStart() { return m_StartEvent; }
    AnimEvent& OnShowCompleted() { return m_ShowCompletedEvent; }
    AnimEvent& OnHideCompleted() { return m_HideCompletedEvent; }
    void SetStatus(UIAnimStatus value);
    NavigationType Navigation() const { return navigation; }
    bool IsAnimation() const {
        return status == UIAnimStatus::IsAnimationShow || status == UIAnimStatus::IsAnimationHide;
    }
    engine::RectTransform* rectTransform() const { return rectTransform_.get(); }
    void SetRectTransform(engine::RectTransform* r) { rectTransform_ = r; }
    engine::CanvasGroup* canvasGroup() const { return canvasGroup_.get(); }
    void SetCanvasGroup(engine::CanvasGroup* g) { canvasGroup_ = g; }
    engine::RectTransform* GetRectTransform();

    // ---- one-off effects (scaled time unless a hook says otherwise) ----
    static void DoShakeScreen(engine::Transform* tran, float timeAnimation, float strength, float timeDelay,
                              Callback onDone = nullptr);
    static void DoScale(engine::Transform* tran, float scaleTo, float timeAnimation, float delayTime, bool autoRevese);
    static void DoMoveZ(engine::Transform* tran, float from, float to, float timeAnimation, float delayTime,
                        bool autoRevese, Callback onDone = nullptr);
    static void DoRotateZ(engine::Transform* tran, float to, float timeAnimation, float delayTime,
                          Callback onDone = nullptr);
    static void DoAlpha(engine::Image* img, float from, float to, float timeAnimation, float delayTime, bool autoRevese,
                        Callback onDone = nullptr);
    static void DoNumber(engine::Text* text, int startValue, int endValue, const std::string& fomat,
                         Callback onDone = nullptr);
    static void DoNumber(engine::Text* text, int startValue, int endValue, const std::string& fomat,
                         float timeAnimationScale, const std::string& soundCount, const std::string& soundCompleted,
                         Callback onDone);

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Routine ShowAsync(bool playback, Callback onStart, Callback onCompleted);
    engine::Routine HideAsync(Callback onCompleted);
    void PlayChild(bool show, Callback onCompleted);
    void ShowCompletion(const Callback& onCompleted);
    void HideCompletion(const Callback& onCompleted);
    engine::CanvasGroup* GroupForFade();
    engine::Ref<engine::RectTransform> rectTransform_;
    engine::Ref<engine::CanvasGroup> canvasGroup_;
    bool requestIsShow_ = true;  // direction of the last request, for elements without an animation
};
