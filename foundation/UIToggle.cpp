/*
 * Holds three independent UI helpers. UIToggle keeps a toggle's state in the preferences under the
 * object's name, UITextNumber runs a counting text with sounds, and ContentSizeHelper switches a
 * size fitter off and on after its text's layout changes. The first and last react through
 * listeners they add in Awake and Start.
 */
#include "foundation/UIToggle.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "foundation/TextExtend.h"
#include "gameplay/audio/SoundManager.h"

using namespace engine;

// ---- UIToggle ----

void UIToggle::Awake() {
    if (!toggle) toggle = gameObject->GetComponent<Toggle>();
    // Applied before the listener below is added, so loading does not come back through
    // OnValueChanged and get saved again.
    if (toggle && autoSaveLoad) toggle->SetIsOn(Preferences::GetInt(name(), toggle->isOn() ? 1 : 0) == 1);
    // Stored before anyone else hears the change: a listener that reads isOn must see the new value, not
    // the stored old one (which would flip the toggle back).
    if (toggle) toggle->onValueChanged.AddListener(Delegate<void(bool)>(this, &UIToggle::OnValueChanged));
}

void UIToggle::OnValueChanged(bool on) {
    if (autoSaveLoad) {
        Preferences::SetInt(name(), on ? 1 : 0);
        Preferences::Save();
    }
    Log::Info(name() + " " + (on ? "True" : "False"));
}

// Not a plain getter: a stored preference wins over the toggle and is written into it, so a call
// can change the toggle. With nothing stored, the current state is the default and comes back
// unchanged.
bool UIToggle::isOn() {
    bool current = toggle ? toggle->isOn() : false;
    bool stored = Preferences::GetInt(name(), current ? 1 : 0) == 1;
    if (toggle) toggle->SetIsOn(stored);
    return stored;
}

void UIToggle::SetIsOn(bool value) {
    if (toggle) toggle->SetIsOn(value);
}

void UIToggle::OnChangedAction(std::function<void(bool)> action) {
    if (!toggle) toggle = gameObject->GetComponent<Toggle>();
    if (action && toggle) toggle->onValueChanged.AddListener(std::move(action));
}

// ---- UITextNumber ----

void UITextNumber::Awake() {
    if (!uiText) uiText = gameObject->GetComponent<Text>();
}

void UITextNumber::SetText(const std::string& text) {
    if (uiText) uiText->SetText(text);
}

void UITextNumber::DOAnimation(int startValue, int endValue, float timeAnimation, float delayTime,
                               const std::string& fomat, std::function<void()> onDone) {
    // Copied so the callbacks own their sound names and do not touch this component, which may be
    // gone before the count ends.
    std::string tick = soundCount, done = soundCompleted;
    TextExtend::DOText(
        uiText, startValue, endValue, timeAnimation, delayTime, fomat, [tick](int) { SoundManager::Play(tick); },
        [done, onDone] {
            SoundManager::Play(done);
            if (onDone) onDone();
        });
}

// ---- ContentSizeHelper ----

void ContentSizeHelper::Start() {
    try {
        if (!contentText) throw std::runtime_error("Object reference not set: contentText");
        contentText->onLayoutDirty += Delegate<void()>(this, &ContentSizeHelper::OnLayoutDirty);
        // Remembers the text actually subscribed to, so OnDestroy detaches from that one even if
        // contentText is reassigned.
        registered_ = contentText;
    } catch (const std::exception& e) {
        Log::Error("ContentSizeHelper: " + name() + "\n" + e.what());
    }
}

void ContentSizeHelper::OnDestroy() {
    if (registered_ && !registered_->IsDestroyed())
        registered_->onLayoutDirty -= Delegate<void()>(this, &ContentSizeHelper::OnLayoutDirty);
}

void ContentSizeHelper::OnLayoutDirty() {
    if (isActiveAndEnabled()) StartCoroutine(Refit());
}

Routine ContentSizeHelper::Refit() {
    if (!contentSizeFitter) co_return;
    co_await WaitForEndOfFrame();
    // The fitter stays off until the next end of frame. The pointer is tested again after each
    // wait, as it may have been cleared meanwhile.
    if (contentSizeFitter) contentSizeFitter->SetEnabled(false);
    co_await WaitForEndOfFrame();
    if (contentSizeFitter) contentSizeFitter->SetEnabled(true);
}
