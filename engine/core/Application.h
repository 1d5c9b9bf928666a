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

enum class ShadowQuality { Disable, HardOnly, All };  // All: hard and soft (filtered) shadows

// Render settings of the quality levels. The renderer reads the fields every frame; SetQualityLevel applies a row
// (the fields start as level 2).
//   level     render scale  shadows   anti-aliasing      shadow map redrawn while casters move
//   0 Low     0.7           none      off                -
//   1 Normal  0.8           hard      off                every 2nd frame
//   2 High    0.9           soft      off                every 2nd frame
//   3 Ultra   1.0           soft      on (4x MSAA)       every frame
struct QualitySettings {
    static inline int vSyncCount = 0;
    static inline float resolutionScalingFixedDPIFactor = 0.9f;  // 3D render size / window size, 0.25..1
    static inline ShadowQuality shadows = ShadowQuality::All;
    static inline int antiAliasing = 0;   // MSAA samples: 0 off, 2, 4, 8; 1 means on (4 samples)
    static inline float shadowDistance = 40.0f;  // world units from the camera that get shadows
    static inline int shadowResolution = 1024;   // shadow map size, texels
    static inline int shadowUpdateInterval = 2;  // frames between shadow-map redraws while casters move, 1..8

    static int GetQualityLevel() { return level_; }
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);  // clamped to 0..3
    static const char* const* names();  // "Low", "Normal", "High", "Ultra"
    static constexpr int levelCount = 4;

    static inline int level_ = 2;
};

}  // namespace engine
