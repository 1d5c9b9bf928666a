/*
 * Counts down to one stored point in time, shows the rest on a label and lets a button report
 * whether the point is reached. Awake() loads the point, the Refresh() coroutine redraws about
 * once a second while the object is enabled, and UpdateStatus() writes the label and raises
 * OnTime. A new point is taken only when none is set, so a click at or after the point, or
 * ResetTime(), has to clear the old one first.
 */
#include "ui/UITimeCountDown.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "foundation/FileExtend.h"

using namespace engine;

UITimeCountDown::UITimeCountDown() {
    OnTime += [](DateTime) { Log::Info("NOW is the time! Do something!"); };
}

void UITimeCountDown::Awake() {
    if (button) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([self = Ref<UITimeCountDown>(this)] {
            if (self) self->OnClick();
        });
    }
    // The object's name is the key: a renamed object no longer finds its saved point, and two
    // objects of one name share theirs.
    const std::string text = Preferences::GetString(name(), DateTimeConverter::ToText(pointTime));
    DateTime read;
    if (DateTime::TryParse(text, read)) {
        pointTime = read;
        Log::Info(text);
    } else {
        pointTime = DateTime::MinValue();
    }
    UpdateStatus();
}

void UITimeCountDown::OnEnable() { Restart(); }
void UITimeCountDown::OnDisable() { Stop(); }

void UITimeCountDown::Restart() {
    Stop();
    if (isActiveAndEnabled()) refresh_ = StartCoroutine(Refresh());
}

// UpdateStatus() calls this from inside Refresh() too; inRefresh_ then keeps the coroutine from
// stopping itself.
void UITimeCountDown::Stop() {
    if (refresh_.IsRunning() && !inRefresh_) StopCoroutine(refresh_);
}

Routine UITimeCountDown::Refresh() {
    if (countDownStatus) countDownStatus->gameObject->SetActive(true);
    inRefresh_ = true;
    UpdateStatus();
    inRefresh_ = false;
    while (HasPoint() && DateTime::Now() < pointTime) {
        inRefresh_ = true;
        UpdateStatus();
        inRefresh_ = false;
        // Never past the point, so the last refresh comes when it is reached.
        const double left = (pointTime - DateTime::Now()).TotalSeconds();
        // With 90 s left this waits 1 s, with 0.4 s left 0.4 s. The lower bound covers a point
        // that passes after the loop's check and makes left negative.
        co_await WaitForSeconds((float)std::clamp(left, 0.0, 1.0));
    }
    // Once more at the point: the label never stays at its last "-00:00" and OnTime comes at once.
    inRefresh_ = true;
    UpdateStatus();
    inRefresh_ = false;
}

void UITimeCountDown::SetPointTime(DateTime value) {
    if (value == pointTime || HasPoint()) return;
    pointTime = value;
    Restart();
    Preferences::SetString(name(), DateTimeConverter::ToText(value));
    Preferences::Save();
}

bool UITimeCountDown::IsTime() {
    isTime = HasPoint() && pointTime <= DateTime::Now();
    return isTime;
}

void UITimeCountDown::SetTimeInSeconds(int n) { SetPointTime(DateTime::Now().AddSeconds(n)); }
void UITimeCountDown::SetTimeInMinutes(int n) { SetPointTime(DateTime::Now().AddMinutes(n)); }
void UITimeCountDown::SetTimeInHours(int n) { SetPointTime(DateTime::Now().AddHours(n)); }

std::string UITimeCountDown::CountDownStatusOnTime() {
    const std::string stored = Preferences::GetString(kOnTimeKey, "NOW Action!");
    if (!stored.empty() && stored != countDownStatusOnTime) countDownStatusOnTime = stored;
    return countDownStatusOnTime;
}

// Writes the preferences only; the field follows when CountDownStatusOnTime() is next called,
// which ignores an empty text. The key is the same for all instances.
void UITimeCountDown::SetCountDownStatusOnTime(const std::string& value) {
    Preferences::SetString(kOnTimeKey, value);
    Preferences::Save();
}

// A cleared point is cleared in the preferences too, so a restart cannot bring back a point already used.
void UITimeCountDown::ClearPoint() {
    pointTime = DateTime::MinValue();
    Preferences::SetString(name(), DateTimeConverter::ToText(pointTime));
    Preferences::Save();
}

void UITimeCountDown::ResetTime() {
    Stop();
    ClearPoint();
    UpdateStatus();
}

void UITimeCountDown::UpdateStatus() {
    status = HasPoint() ? DateTimeConverter::ToCountDown(pointTime) : "";
    if (!status.empty()) {
        if (countDownStatus) countDownStatus->SetText("-" + status);
        return;
    }
    Stop();
    // Reached with an empty status. Each call that finds the point passed raises OnTime again, so
    // listeners must bear repeats.
    if (HasPoint()) {
        if (countDownStatus) countDownStatus->SetText(countDownStatusOnTime);
        OnTime.Invoke(pointTime);
    } else {
        if (countDownStatus) {
            countDownStatus->SetText("--");
            if (hideStatusIfNotTime) countDownStatus->gameObject->SetActive(false);
        }
    }
}

void UITimeCountDown::OnClick() {
    if (IsTime()) {
        // The point is cleared before EventIsTime, so a listener can set the next one at once;
        // SetPointTime() refuses while the old point stands.
        Stop();
        ClearPoint();
        UpdateStatus();
        EventIsTime.Invoke();
    } else {
        EventIsNotTime.Invoke();
    }
}
