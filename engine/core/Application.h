#pragma once
// Application-wide settings and events.
#include <string>

#include "engine/core/Delegate.h"

namespace engine {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer };

struct Application {
    static inline int targetFrameRate = -1;    // -1: as fast as the display allows
    static inline bool isPlaying = false;
    static inline bool isFocused = true;
    static inline bool runInBackground = false;
    static inline bool headless = false;       // no window, no audio device, manual clock
    static inline RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    static inline std::string productName = "elimination";
    static inline std::string identifier = "com.elimination.game";
    static std::string version();              // "1.0.0"
    static int bundleVersion();                // the build's integer version
    static std::string persistentDataPath();   // the data folder (no trailing slash)

    // Asks the frame loop to stop after this frame; quit callbacks run, files are saved.
    static void Quit(int exitCode = 0);

    static inline Event<> quitting;
    static inline Event<bool> focusChanged;
};

struct QualitySettings {
    static inline int vSyncCount = 0;
};

}  // namespace engine
