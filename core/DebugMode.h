#pragma once
// DebugMode: the hidden tester's panel and the logging facade of the game. Ten taps on a hidden button switch
// the mode on (kept in the preferences); while it is on no analytics are sent. Log lines go to the engine log
// and, while the panel exists, into an in-app list of the latest entries (newest first).
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

class DebugMode : public engine::Behaviour {
public:
    using DebugModeChangedDelegate = engine::Delegate<void(bool isOn)>;

    // ---- editor-set (widgets bind through these hooks until the UI toolkit lands in the scene) ----
    std::vector<engine::Ref<engine::GameObject>> debugGroup;  // shown while the mode is on
    engine::Ref<engine::GameObject> logPanel;
    engine::EventList<> debugModeIsOnEvent;
    engine::EventList<> debugModeIsOffEvent;
    int eventsDebugShow = 20;
    int showDebugModeCount = 0;
    std::string textLog;      // the panel's log text
    std::string textWinLose;  // "WS:{0}  LS:{1}"
    bool debugModeToggle = false;  // the toggle's shown value
    bool debugModeToggleVisible = false;

    static inline const char* datePatt = "hh:mm:ss tt";
    static inline std::vector<std::string> events;
    static inline bool IsAuto = false;
    static inline engine::Event<bool> OnDebugModeChanged;

    static DebugMode* instance();
    static bool IsDebugMode() { return isDebugMode; }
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
