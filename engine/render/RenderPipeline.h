#pragma once
// The frame's rendering, seen from the game: overlay passes after the 3D cameras, captures, draw statistics.
//
// Order of one frame's rendering (EnginePhase::Render):
//   look-at constraints -> particles' geometry -> every enabled camera by depth (shadow map, opaque, transparent)
//   -> the scene is resolved onto the screen -> overlay passes by order (the UI) -> captures -> present.
#include <functional>
#include <string>

namespace engine {

class Camera;

struct RenderPipeline {
    // An overlay pass runs after the 3D cameras every frame, in order of `order` (then registration), and draws
    // with the Draw2D API (engine/render/Draw2D.h). Answers an id for RemoveOverlayPass.
    static int AddOverlayPass(int order, std::function<void()> fn);
    static void RemoveOverlayPass(int id);

    // Statistics of the last rendered frame (0 on the null device).
    static int drawCalls();
    static int triangles();
    // True when a real GPU device draws (a window or the offscreen driver); false on the null device.
    static bool hasDevice();

    // While an opaque screen covers the whole view (a loading screen fully shown) the 3D cameras are not drawn;
    // the overlay passes still are. Off at start.
    static void SetSceneCovered(bool covered);
    static bool sceneCovered();
};

// Screen captures, written as PNG.
struct ScreenCapture {
    // Writes the next complete frame (3D and overlays) to a PNG file at the end of this frame. The null device
    // writes a black image of the screen size. False when the path cannot be written (logged).
    static void CaptureScreenshot(const std::string& path);
    // Queues a capture for the first frame at or after `seconds` of unscaled time.
    static void CaptureScreenshotAt(double seconds, const std::string& path);
    // Renders `camera` once, now, into an off-screen target of width x height pixels and saves it as PNG.
    // The camera's own target, if any, is left as it was. False on failure (logged).
    static bool CaptureCamera(Camera* camera, int width, int height, const std::string& path);
    // Captures not yet written.
    static int pendingCount();
};

// Window configuration, read when the render module is installed (the runner's --window option).
struct WindowSettings {
    static inline int width = 540;  // window size in screen points (portrait by default)
    static inline int height = 960;
    static inline bool resizable = true;
    static inline std::string title = "elimination";
};

// Installs the renderer and the window into the frame loop (called by InstallEngineModules).
// Headless: the null device with a WindowSettings-sized screen. Otherwise a window with an OpenGL 3.3 device;
// when no window or context can be made, it logs why and falls back to the null device (answering false).
bool InstallRenderModule(bool headless);

}  // namespace engine
