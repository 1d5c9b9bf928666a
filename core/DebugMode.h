#pragma once
// DebugMode: the hidden tester's panel and the logging facade of the game. Ten taps on a hidden button switch
// the mode on (kept in the preferences); while it is on no analytics are sent. Log lines go to the engine log
// and, while the panel exists, into an in-app list of the latest entries (newest first).
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

class DebugMode : public engine::Behaviour {
public:
    using DebugModeChangedDelegate = engine::Delegate<void(bool isOn)>;

    // ---- editor-set ----
    engine::Ref<engine::Toggle> debugModeToggle;       // shows and switches the mode; hidden while it is off
    engine::Ref<engine::Button> buttonDebugModeButton;  // the hidden button counted for ten taps
    engine::EventList<> debugModeIsOnEvent;
    engine::EventList<> debugModeIsOffEvent;
    std::vector<engine::Ref<engine::GameObject>> debugGroup;  // shown while the mode is on
    engine::Ref<engine::Button> sendDebugButton;
    engine::Ref<engine::Toggle> showLogPanelToggle;
    engine::Ref<engine::GameObject> logPanel;
    engine::Ref<engine::Text> textLog;
    engine::Ref<engine::Text> textWinLose;  // "WS:{0}  LS:{1}"
    int eventsDebugShow = 20;
    int showDebugModeCount = 0;

    static inline const char* datePatt = "hh:mm:ss tt";
    static inline std::vector<std::string> events;
    static inline bool IsAuto = false;
    static inline engine::Event<bool> OnDebugModeChanged;

    static DebugMode* instance();
    static bool IsDebugMode() { return isDebugMode; }
    // A development key (a round's shortcut for testers) went down this frame, counted only in debug mode.
    static bool DevKeyDown(engine::KeyCode key);
    static void SetIsDebugMode(bool value);

    static void Log(const std::string& log, bool isError = false);
    static void LogError(const std::string& log) { Log(log, true); }
    static void UpdateWinLose();

    void ShowDebugMode();
    void ShowLogPanel(bool isOn);
    void SendDebugMode();
    void SwitchAutoPlay();
    void SetLog(bool clear);
    static std::string logData();

    static void ResetStaticsForTests();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline bool isDebugMode = false;
    static inline engine::Ref<DebugMode> instance_;
};
