/*
 * Connects the canvas root to the animation system and watches the screen's shape. Awake resets
 * the measurements and installs the UIAnimation hooks, Start empties and opens the registries and
 * launches two routines for the first measurement and orientation, and LateUpdate compares uiRect
 * with the last measurement every frame. A change there rescales the listed transforms, checks the
 * orientation and then raises OnSizeChanged. Nearly all of this state is static and outlives a
 * root, which is why Awake and Start set it up again.
 */
#include "ui/UIManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/DebugMode.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/Screen.h"
#include "engine/render/SystemInfo.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UITweens.h"
#include "foundation/UIAnimation.h"
#include "foundation/UIToggle.h"
#include "ui/UIToast.h"

using namespace engine;

UIManager* UIManager::instance() { return instance_.get(); }

// ---- creation and start ----

void UIManager::Awake() {
    instance_ = this;
    // A new root measures afresh.
    firstPass = true;
    hasScreenRect = false;
    // Unknown makes GetOrientation check the screen; with a known value it would only log it and
    // end.
    currentOrientation = Orientation::Unknown;
    Screen::autorotateToLandscapeLeft = false;
    Screen::autorotateToLandscapeRight = false;
    Application::targetFrameRate = 60;
    // The hooks are in place from here, but the registry ones do nothing until a Start has set
    // registries_.
    InitUIAnimation();
}

void UIManager::Start() {
    TweenDefaults::ease = Ease::OutQuad;  // the tween library's defaults
    listScreen.clear();
    listPopup.clear();
    // Set after the lists are cleared; from now on animations can register. It is not set back
    // when the root is destroyed.
    registries_ = true;
    if (Application::platform == RuntimePlatform::Android) {
        for (GameObject* go : androidList)
            if (go) go->SetActive(false);
        shareUrl = urlAndroid();
    } else if (Application::platform == RuntimePlatform::IPhonePlayer) {
        for (GameObject* go : iOSList)
            if (go) go->SetActive(false);
        // On any other platform shareUrl is left as it was.
        shareUrl = urlIOS();
    }
    for (Text* t : versionBuildTexts)
        if (t) t->SetText(appVerstionDetail());
    StartCoroutine(GetScreenSize());
    StartCoroutine(GetOrientation());
}

void UIManager::OnDestroy() {
    // A newer root may already hold the slot, and destroying the old one must not clear it.
    if (instance_.get() == this) instance_.reset();
}

// The hooks are stored in UIAnimation's statics and outlive this call, so they capture the local
// helpers by value. None captures a root: they go through static members, and so work with
// whichever root is current.
void UIManager::InitUIAnimation() {
    UIAnimation::startAnchoredPosition2D = startAnchoredPosition2D;
    UIAnimation::DoStartCoroutine = [](Routine r) { DoStartCoroutine(std::move(r)); };
    // Counts only an animation that is on its way in (IsAnimationShow); one that is fully shown or
    // hidden doesn't match.
    auto exists = [](const std::vector<Ref<UIAnimation>>& list, UIAnimation::NavigationType n) {
        if (!registries_) return false;
        for (const auto& a : list)
            if (a && a->navigation == n && a->status == UIAnimStatus::IsAnimationShow) return true;
        return false;
    };
    UIAnimation::CheckScreenExist = [exists](UIAnimation::NavigationType n) { return exists(listScreen, n); };
    UIAnimation::CheckPopupExist = [exists](UIAnimation::NavigationType n) { return exists(listPopup, n); };
    auto add = [](std::vector<Ref<UIAnimation>>& list, UIAnimation* a) {
        if (!registries_ || !a) return;
        // A screen shown many times registers each time, but gets a single entry. The hooks below
        // still make it the current one on every call.
        if (std::find(list.begin(), list.end(), Ref<UIAnimation>(a)) == list.end()) list.push_back(a);
    };
    UIAnimation::AddNewScreen = [add](UIAnimation* a) {
        add(listScreen, a);
        if (registries_) SetCurScreen(a);
    };
    UIAnimation::AddNewPopup = [add](UIAnimation* a) {
        add(listPopup, a);
        if (registries_) SetCurPopup(a);
    };
    UIAnimation::SlideAnim = [](RectTransform* rect, Vector2 target, float time, float delay,
                                UIAnimation::Callback onStart, UIAnimation::Callback onDone, Ease ease) {
        // SetUpdate(true) runs the slide on unscaled time, so a time scale of 0 doesn't freeze a
        // screen halfway.
        Tween t = DOAnchorPos(rect, target, time).SetEase(ease).SetDelay(delay).SetUpdate(true);
        // An empty callback is not attached, since calling an empty std::function throws.
        if (onStart) t.OnStart(std::move(onStart));
        if (onDone) t.OnComplete(std::move(onDone));
    };
    UIAnimation::FadeCanvasAnim = [](CanvasGroup* group, float time, float delay, float end,
                                     UIAnimation::Callback onStart, UIAnimation::Callback onDone, Ease ease) {
        Tween t = DOFade(group, end, time).SetEase(ease).SetDelay(delay).SetUpdate(true);
        if (onStart) t.OnStart(std::move(onStart));
        if (onDone) t.OnComplete(std::move(onDone));
    };
    UIAnimation::FadeImageAnim = [](Image* image, float time, float delay, float end, UIAnimation::Callback onStart,
                                    UIAnimation::Callback onDone, Ease ease) {
        if (!image) {
            Log::Error("[UIManager] FadeImageAnim: image NULL");
            return;
        }
        // Stops a fade still running on this image where it stands, without jumping to its end, so
        // two tweens don't write the same alpha.
        Tweens::Kill(image, false);
        Tween t = DOFade(image, end, time).SetEase(ease).SetDelay(delay);
        if (onStart) t.OnStart(std::move(onStart));
        if (onDone) t.OnComplete(std::move(onDone));
    };
    UIAnimation::SoundPlay = [](const std::string& name) { Log::Warning("Play sound '" + name + "'"); };
    UIAnimation::GetUIParent = nullptr;
}

// ---- statics ----

RectTransform* UIManager::UIContainer() {
    UIManager* m = instance();
    if (!m) return nullptr;
    // An unset container is searched for on first use and kept in the instance, so later calls
    // skip the search.
    if (!m->uiContainer)
        if (UIManager* first = FindObjectOfType<UIManager>()) m->uiContainer = GetRect(first->gameObject);
    return m->uiContainer;
}
void UIManager::SetUIContainer(RectTransform* r) {
    if (UIManager* m = instance()) m->uiContainer = r;
}

int UIManager::BundleVersion() { return instance_ ? instance_->bundleVersion : ELIMINATION_BUNDLE_VERSION; }
std::string UIManager::AppId() { return instance_ ? instance_->appIdDROI : std::string(); }
std::string UIManager::appVersion() { return Application::version(); }
std::string UIManager::appVerstionDetail() {
    return "ver " + appVersion() + " build " + std::to_string(BundleVersion());
}
std::string UIManager::screenshotFileName() {
    std::string s = Application::productName;
    // Blanks become underscores and the rest goes to lower case: "My Game" gives "my_game.png".
    // The cast matters because std::tolower is undefined for negative char values.
    for (char& c : s) c = c == ' ' ? '_' : (char)std::tolower((unsigned char)c);
    return s + ".png";
}

UIAnimation* UIManager::CurScreen() { return curScreen_.get(); }
void UIManager::SetCurScreen(UIAnimation* a) {
    if (curScreen_.get() != a) curScreen_ = a;
}
UIAnimation* UIManager::CurPopup() { return curPopup_.get(); }
void UIManager::SetCurPopup(UIAnimation* a) {
    if (curPopup_.get() != a) curPopup_ = a;
}

// Without a root there is nothing to run on, and the routine is dropped.
void UIManager::DoStartCoroutine(Routine routine) {
    if (UIManager* m = instance()) m->StartCoroutine(std::move(routine));
}
void UIManager::DoStopCoroutine(const Coroutine& routine) {
    if (UIManager* m = instance()) m->StopCoroutine(routine);
}

// Measures at the end of the frame and without raising OnSizeChanged, which only LateUpdate does.
// firstPass falls after the measurement, so it stays true until one has been taken here.
Routine UIManager::GetScreenSize() {
    co_await WaitForEndOfFrame();
    UpdateUIScreenRect();
    firstPass = false;
}

Routine UIManager::GetOrientation() {
    if (currentOrientation != Orientation::Unknown) {
        Log::Info(std::string("DeviceOrientation_") + OrientationName(currentOrientation));
        co_return;
    }
    // One check per frame, with 1000 frames as the limit so the routine can't poll forever.
    for (int frame = 0; frame < 1000; ++frame) {
        CheckDeviceOrientation();
        if (currentOrientation != Orientation::Unknown) break;
        co_await nullptr;
    }
}

void UIManager::LateUpdate() {
    Vector2 size = uiRect.size(), pos = uiRect.position();
    // An exact comparison, so the smallest change of size or position counts. hasScreenRect forces
    // the first pass through even if uiRect equals the default rectangle.
    if (hasScreenRect && uiScreenRect.size == size && uiScreenRect.position == pos) return;
    UpdateUIScreenRect();
    CheckDeviceOrientation();
    // Raised last, so listeners read the new ratio, scale and orientation. The new rectangle is
    // stored by then too; otherwise the event would fire again every frame.
    OnSizeChanged.Invoke();
}

void UIManager::UpdateUIScreenRect() {
    UIManager* m = instance();
    Rect r = m ? m->uiRect : Rect{};
    uiScreenRect = UIScreenRect{r.size(), r.position()};
    hasScreenRect = true;
    // Height over width, so portrait is above 1: 1080 x 1920 gives about 1.778 and a factor of 1.
    // Without a root the rectangle is empty, the ratio is NaN and scaleRatio answers 1.
    screenRatio = r.height / r.width;  // 0/0 and x/0 are handled by the table
    if (m) {
        float f = scaleRatio();
        for (Transform* t : m->scaleRatioTransform)
            if (t) t->SetLocalScale({f, f, f});
    }
}

// The first limit that fits wins, so the limits must stay in rising order. A ratio of 1.5 passes
// 1.34 and stops at 1.67 for 1.02; 2.0 gives 0.96; anything above 2.06, infinity included, gives
// 1.
float UIManager::ScaleRatioFor(float r) {
    if (std::isnan(r)) return 1.0f;
    // 1.0 and 2.0 compare in single precision, the other thresholds in double.
    double d = r;
    if (r <= 1.0f) return 1.22f;
    if (d <= 1.34) return 1.12f;
    if (d <= 1.67) return 1.02f;
    if (d <= 1.78) return 1.0f;
    if (r <= 2.0f) return 0.96f;
    if (d <= 2.06) return 0.95f;
    return 1.0f;
}
float UIManager::scaleRatio() { return ScaleRatioFor(screenRatio); }

const char* UIManager::OrientationName(Orientation o) {
    switch (o) {
        case Orientation::Landscape:
            return "Landscape";
        case Orientation::Portrait:
            return "Portrait";
        default:
            return "Unknown";
    }
}

void UIManager::CheckDeviceOrientation() {
    switch (Screen::orientation()) {
        case ScreenOrientation::LandscapeLeft:
        case ScreenOrientation::LandscapeRight:
            // Both landscape directions count as one, so turning the device from left to right
            // raises no event; the two portrait ones work the same way.
            if (currentOrientation != Orientation::Landscape) ChangeOrientation(Orientation::Landscape);
            break;
        case ScreenOrientation::Portrait:
        case ScreenOrientation::PortraitUpsideDown:
            if (currentOrientation != Orientation::Portrait) ChangeOrientation(Orientation::Portrait);
            break;
        default:
            // Any other value counts as Landscape. ChangeOrientation logs every call but drops a
            // repeated value.
            ChangeOrientation(Orientation::Landscape);
            break;
    }
}

void UIManager::ChangeOrientation(Orientation value) {
    Log::Info(std::string("OnOrientationChanged: ") + OrientationName(currentOrientation) + " " +
              OrientationName(value));
    if (value == currentOrientation) return;
    // Stored before the event, so a listener that reads currentOrientation gets the new value.
    currentOrientation = value;
    OnOrientationChanged.Invoke(value);
}

// Answers the anchored position an animation starts from or moves to: the parent's, its own
// origin, or a spot outside one screen edge. Every failure inside is thrown, caught at the end,
// logged and answered with {0, 0}, so callers get no exception.
Vector2 UIManager::GetPosition(RectTransform* rectTransform, Position position) {
    // Taken outside the try so the catch can name the element, or log a blank name when the
    // pointer is null.
    std::string name = rectTransform ? rectTransform->name() : "";
    try {
        if (!rectTransform) throw std::runtime_error("Object reference not set: rectTransform");
        RectTransform* parent = rectTransform->parentRect();
        if (!parent) parent = UIContainer();
        Canvas* canvas = nullptr;
        // An element with its own Canvas may be nested, so the root canvas is used to get the full
        // screen size. Otherwise the search goes down from the top of the hierarchy, inactive
        // objects included.
        if (Canvas* own = rectTransform->gameObject->GetComponent<Canvas>())
            canvas = own->rootCanvas();
        else
            canvas = rectTransform->transform->root()->gameObject->GetComponentInChildren<Canvas>(true);
        if (!canvas) throw std::runtime_error("Object reference not set: canvas");
        Vector2 C = GetRect(canvas->gameObject)->rect().size();
        Rect r = rectTransform->rect();
        Vector2 pv = rectTransform->pivot();
        // Half the canvas plus the element's extent on the pivot side. For a 400 x 200 element
        // with a centred pivot on a 1080 x 1920 canvas, h is 100 + 960 = 1060 and w is 200 + 540 =
        // 740. Anchored at the centre, at y = 1060 its lower edge is at 960, just touching the top
        // of the screen.
        float h = r.height * pv.y + C.y / 2, w = r.width * pv.x + C.x / 2;
        Vector2 s = startAnchoredPosition2D;
        switch (position) {
            case Position::ParentPosition:
                return parent ? parent->anchoredPosition() : s;
            case Position::LocalPosition:
                return parent ? Vector2{0, 0} : s;
            case Position::TopScreenEdge:
                return {s.x, h};
            case Position::BottomScreenEdge:
                return {s.x, -h};
            case Position::RightScreenEdge:
                return {w, s.y};
            case Position::LeftScreenEdge:
                return {-w, s.y};
        }
        // Reached only with a value outside the enum, such as a bad cast.
        Log::Warning("[UIAnimaion] This should not happen! DoMoveIn in UIAnimator went to the default setting!");
        return s;
    } catch (const std::exception& e) {
        Log::Error("[UIAnimaion] GetPosition: " + name + " " + e.what() + "\n");
        return {0, 0};
    }
}

void UIManager::ResetAllUIAnimaion(std::function<void()> actionOnDone) {
    // Works on copies, because a Hide that leads to a new registration would grow the static lists
    // and invalidate the iteration.
    std::vector<Ref<UIAnimation>> popups = listPopup, screens = listScreen;
    for (auto& p : popups)
        if (p) p->Hide();
    for (auto& s : screens)
        if (s) s->Hide();
    // Runs once Hide has been called on every entry; it doesn't wait for the hide animations to
    // finish.
    if (actionOnDone) actionOnDone();
}

std::string UIManager::escapeURL(const std::string& url) {
    // Percent-encoding of everything but the unreserved characters; a blank reads %20 (never "+").
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Goes byte by byte, so a UTF-8 character gives one escape per byte: "&" (0x26) becomes %26
    // and "é" becomes %C3%A9. Unsigned, so c >> 4 stays within 0 to 15 as an index into hex.
    for (unsigned char c : url) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~')
            out += (char)c;
        else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

void UIManager::Share(const std::string&, const std::string&, const std::string&, const std::string&,
                      const std::string&, const std::string&) {
    DebugMode::Log("No sharing set up for this platform.");
}

// ---- instance operations ----

void UIManager::OpenUrl(const std::string& url) {
    try {
        // A refusal is turned into an exception so that it ends in the same log line as a platform
        // error; the caller isn't told of either.
        if (!Platform::OpenURL(url)) throw std::runtime_error("the link was refused");
    } catch (const std::exception& e) {
        Log::Error(std::string("Unable to open URL: ") + e.what());
    }
}

std::string UIManager::Feedback(const std::string& data) {
    // Subject and body are escaped separately, before the link is put together, so an "&" or a
    // line break in the product name or data can't end a field early. The two addresses go in as
    // they are.
    std::string subject = escapeURL("Feedback from " + Application::productName);
    std::string body =
        escapeURL("Please enter your message here\n\n\n\n\n" + data + "!!! Please DO NOT modify this: \n" +
                  appVerstionDetail() + "\nDevice Model: " + SystemInfo::deviceModel() +
                  "\nSystem Memory: " + std::to_string(SystemInfo::systemMemorySize()) +
                  "\nGraphics Memory: " + std::to_string(SystemInfo::graphicsMemorySize()) + "\nGraphics Name: " +
                  SystemInfo::graphicsDeviceName() + "\nGraphics Vendor: " + SystemInfo::graphicsDeviceVendor() +
                  "\nGraphics Version: " + SystemInfo::graphicsDeviceVersion());
    // The first field after the address takes "?" and the rest "&", so a copy address moves the
    // subject to second place.
    std::string link = emailCC.empty() ? "mailto:" + email + "?subject=" + subject + "&body=" + body
                                       : "mailto:" + email + "?cc=" + emailCC + "&subject=" + subject + "&body=" + body;
    OpenUrl(link);
    return link;
}

void UIManager::SupportLandScape(UIToggle* toggle) {
    // A null toggle counts as off.
    bool on = toggle && toggle->isOn();
    Screen::autorotateToLandscapeLeft = on;
    Screen::autorotateToLandscapeRight = on;
    CheckDeviceOrientation();
    const char* names[] = {"Portrait", "PortraitUpsideDown", "LandscapeLeft", "LandscapeRight", "AutoRotation"};
    // names is indexed by the raw ScreenOrientation value, so its order and length must follow
    // that enum.
    UIToast::ShowNotice(std::string("Support LandScape: ") + names[(int)Screen::orientation()]);
}
