#pragma once
// The screen (the window's drawable area, or the configured size when headless). Pixels.
#include "engine/math/Math.h"

namespace engine {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

struct Screen {
    static int width();
    static int height();
    static float dpi();  // dots per inch of the display (96 when unknown)
    // From the aspect: Portrait when height >= width, else LandscapeLeft.
    static ScreenOrientation orientation();
    // The area free of notches and system bars, pixels from the bottom-left: the screen less the configured
    // insets, which are none on desktop (the runner's --safe-area sets them, so safe-area layouts can be tried).
    static Rect safeArea();
    // Insets in pixels from each edge, kept across resizes; negative values count as 0.
    static void SetSafeAreaInsets(float top, float right, float bottom, float left);
    static inline bool autorotateToPortrait = true;
    static inline bool autorotateToPortraitUpsideDown = false;
    static inline bool autorotateToLandscapeLeft = false;
    static inline bool autorotateToLandscapeRight = false;
    static inline int sleepTimeout = -1;  // -1: never dim
    // Resizes the window (headless: the configured size).
    static void SetResolution(int width, int height, bool fullScreen = false);
};

}  // namespace engine
