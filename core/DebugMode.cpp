/*
 * Keeps the debug flag and the in-app log in statics, so the flag can be read and switched with no
 * panel alive, and reaches the panel's widgets through instance_. A mode change goes through
 * SetIsDebugMode, which sets the flag, raises the events, updates the widgets and saves the
 * choice. Log puts entries into events while a panel is registered, and logData joins them for
 * both the label and the share call. Awake has to register the panel before any of the widget work
 * can happen.
 */
#include "core/DebugMode.h"

#include "core/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/Behaviour.h"
#include "engine/platform/DateTime.h"
#include "engine/platform/Preferences.h"
#include "ui/UIManager.h"
#include "ui/UIToast.h"

using namespace engine;

bool DebugMode::DevKeyDown(engine::KeyCode key) { return isDebugMode && engine::Input::GetKeyDown(key); }

DebugMode* DebugMode::instance() { return instance_.get(); }

// instance_ is set first because SetIsDebugMode finds the toggle, the groups and the preference
// key through it. The saved mode is read only if debugModeToggle is assigned.
void DebugMode::Awake() {
    instance_ = this;
    if (showLogPanelToggle) showLogPanelToggle->onValueChanged.AddPersistentListener({this, &DebugMode::ShowLogPanel});
    else engine::Log::Warning("[UILog] showLogPanel is NULL");
    if (sendDebugButton) sendDebugButton->onClick.AddPersistentListener({this, &DebugMode::SendDebugMode});
    else engine::Log::Warning("[UILog] sendDebugButton is NULL");
    if (buttonDebugModeButton) buttonDebugModeButton->onClick.AddPersistentListener({this, &DebugMode::ShowDebugMode});
    else engine::Log::Warning("[UILog] buttonDebugModeButton is NULL");
    if (debugModeToggle) {
        // The saved mode is applied before the toggle's listener is wired, so it runs once.
        SetIsDebugMode(Preferences::GetInt(gameObject->name, 0) == 1);
        debugModeToggle->onValueChanged.AddPersistentListener([](bool on) { SetIsDebugMode(on); });
    }
}

void DebugMode::OnDestroy() {
    // The check keeps a newer panel registered when an older one is destroyed after the newer
    // one's Awake.
    if (instance_.get() == this) instance_.reset();
}

// Listeners of OnDebugModeChanged must accept the same value twice in a row: when the toggle has
// to flip, its listener calls this method again from inside SetIsOn. The nested call finds the
// toggle already at v, which ends the recursion.
void DebugMode::SetIsDebugMode(bool v) {
    isDebugMode = v;
    OnDebugModeChanged.Invoke(v);
    DebugMode* d = instance_.get();
    // With no panel the change lives in the static flag alone, since the preference key is the
    // panel object's name.
    if (!d) return;
    if (v) d->debugModeIsOnEvent.Invoke();
    else d->debugModeIsOffEvent.Invoke();
    if (d->debugModeToggle) {
        d->debugModeToggle->SetIsOn(v);  // notifies its listener on a change, which writes the same value again
        d->debugModeToggle->gameObject->SetActive(v);
    }
    for (auto& g : d->debugGroup)
        if (g) g->SetActive(v);
    Preferences::SetInt(d->gameObject->name, v ? 1 : 0);
    Preferences::Save();
}

void DebugMode::Log(const std::string& log, bool isError) {
    DebugMode* d = instance_.get();
    // With no panel the line goes to the engine log and is not kept in events.
    if (!d) {
        if (isError) engine::Log::Error(log);
        else engine::Log::Info(log);
        return;
    }
    try {
        std::string time = DateTime::Now().ToString(datePatt);
        if ((int)events.size() >= d->eventsDebugShow && !events.empty()) events.pop_back();  // the oldest
        if (isError) {
            // Each insert goes to the front, so the three end up as rule, entry, rule from the
            // top.
            events.insert(events.begin(), "--------------------\n");
            events.insert(events.begin(), time + " - [ERROR] - " + log + "\n");
            events.insert(events.begin(), "--------------------\n");
        } else {
            events.insert(events.begin(), time + " - " + log + "\n");
        }
        if (isError) engine::Log::Error(log);
        else engine::Log::Info(log);
        d->SetLog(false);
    } catch (const std::exception& e) {
        // Reports through the engine log directly; calling DebugMode::Log here could fail the same
        // way again.
        engine::Log::Error(std::string("[UILog] : ") + e.what());
    }
}

void DebugMode::UpdateWinLose() {
    DebugMode* d = instance_.get();
    if (!d) return;
    UserData* u = DataManager::UserData();
    // Without a user record both streaks show as 0.
    int ws = u ? u->WinStreak() : 0, ls = u ? u->LoseStreak() : 0;
    if (d->textWinLose) d->textWinLose->SetText("WS:" + std::to_string(ws) + "  LS:" + std::to_string(ls));
}

void DebugMode::ShowDebugMode() {
    ++showDebugModeCount;
    // The tenth tap raises the count from 9 to 10, the first value to pass. The count is not reset
    // here, so an eleventh tap switches the mode on again at once.
    if (showDebugModeCount > 9) {
        UIToast::ShowLoading("Debug mode is show!", 3.0f);
        SetIsDebugMode(true);
        UpdateWinLose();
    }
}

void DebugMode::ShowLogPanel(bool isOn) {
    if (logPanel) logPanel->SetActive(isOn);
    if (isOn) {
        SetLog(false);
    } else {
        // Hiding the panel drops the entries, so a later share or reopening has only what was
        // logged since.
        events = {};
        if (textLog) textLog->SetText("");
    }
}

std::string DebugMode::logData() {
    std::string all;
    // Entries carry their own line ends, so they are joined without a separator.
    for (auto& e : events) all += e;
    return all;
}

void DebugMode::SetLog(bool clear) {
    if (clear) events.clear();
    if (textLog) textLog->SetText(logData());
}

void DebugMode::SendDebugMode() { UIManager::Share("LogData", "LogData", logData(), "", "image/png", ""); }

void DebugMode::SwitchAutoPlay() {
    IsAuto = !IsAuto;
    UIToast::ShowNotice(std::string("Auto play is turned ") + (IsAuto ? "ON" : "OFF") + "!");
}

void DebugMode::ResetStaticsForTests() {
    // instance_ is not reset here; Awake and OnDestroy manage it.
    isDebugMode = false;
    IsAuto = false;
    events.clear();
    OnDebugModeChanged.Clear();
}
