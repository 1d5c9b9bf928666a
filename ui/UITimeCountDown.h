#pragma once
// UITimeCountDown: a button that counts down to a stored point in time. Before the point a click raises
// EventIsNotTime; after it a click clears the point and raises EventIsTime. The label reads "-mm:ss" (or
// "-HH:mm:ss") while counting, countDownStatusOnTime once the point has passed and "--" with no point.
//
// The point is kept under the object's name in an invariant text form, so it survives restarts and a change of
// the device's language; a text that cannot be read counts as no point.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"
#include "engine/platform/DateTime.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

class UITimeCountDown : public engine::Behaviour {
public:
    static constexpr const char* kOnTimeKey = "countDownStatusOnTime";

    // ---- editor-set ----
    engine::Text* countDownStatus = nullptr;  // optional
    engine::Button* button = nullptr;         // optional
    std::string countDownStatusOnTime = "NOW Action!";
    bool hideStatusIfNotTime = true;  // hide the label while no point is set
    engine::EventList<> EventIsTime;
    engine::EventList<> EventIsNotTime;

    // ---- last computed ----
    engine::DateTime pointTime;  // MinValue: no point
    bool isTime = false;
    std::string status;
    engine::Event<engine::DateTime> OnTime;  // a refresh found the point passed

    UITimeCountDown();

    engine::DateTime PointTime() const { return pointTime; }
    // Taken only while no point is set; stored and counted down to.
    void SetPointTime(engine::DateTime value);
    bool HasPoint() const { return pointTime != engine::DateTime::MinValue(); }
    bool IsTime();  // a point is set and lies at or before now
    void SetIsTime(bool value) { isTime = value; }
    void SetTimeInSeconds(int n);
    void SetTimeInMinutes(int n);
    void SetTimeInHours(int n);
    std::string CountDownStatusOnTime();
    void SetCountDownStatusOnTime(const std::string& value);
    void ResetTime();
    void UpdateStatus();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine Refresh();
    void Restart();
    void Stop();
    void ClearPoint();
    void OnClick();
    engine::Coroutine refresh_;
    bool inRefresh_ = false;
};
