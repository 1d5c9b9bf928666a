#pragma once
// Touch and keyboard input.
//
// Fingers: the mouse's left button is finger 0; touch-screen contacts take the lowest free index. Positions are
// pixels from the bottom-left corner of the screen. Each frame, for every finger, in this order:
//   OnFingerDown   the frame it lands (startScreenPosition = screenPosition)
//   OnFingerUpdate every frame while it is down, the landing frame included (screenDelta: movement since last frame)
//   OnFingerUp     the frame it lifts (position: where it lifted)
//   OnFingerTap    with the up, when it was down at most tapThreshold seconds and moved at most
//                  tapMaxMovement() pixels in all from where it landed
// Fingers that the UI claimed (they landed on a UI element) carry startedOverGui and are not sent to these
// events; the UI reads them itself. isOverGui() tells gameplay code whether a screen point is over the UI.
//
// Keys: GetKeyDown is true in the frame a key went down. Escape is the hardware back key.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/math/Math.h"

namespace engine {

enum class KeyCode {
    None,
    Backspace,
    Tab,
    Return,
    Escape,
    Space,
    Delete,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    Equals,  // "=" (and the keypad's)
    Count
};
// "Escape", "Space", "A", "Alpha1", "F5", "UpArrow"...; also "Back" for Escape. Case-insensitive.
bool ParseKeyCode(const std::string& name, KeyCode& out);
const char* KeyCodeName(KeyCode k);

struct Finger {
    int index = 0;
    bool isDown = false;          // down at the end of this frame's input
    bool down = false;            // landed this frame
    bool up = false;              // lifted this frame
    bool tap = false;             // lifted this frame as a tap
    int tapCount = 0;             // taps in a row (each within tapThreshold of the last, near it)
    bool startedOverGui = false;  // the UI claimed it when it landed
    float age = 0;                // seconds since it landed (unscaled)
    Vector2 startScreenPosition, screenPosition, lastScreenPosition;
    Vector2 screenDelta() const { return screenPosition - lastScreenPosition; }
    Vector2 swipeScreenDelta() const { return screenPosition - startScreenPosition; }
    bool isOverGui() const;  // the UI's answer for the current position
};

class Input {
public:
    // ---- fingers ----
    static inline Event<Finger*> OnFingerDown;
    static inline Event<Finger*> OnFingerUpdate;
    static inline Event<Finger*> OnFingerUp;
    static inline Event<Finger*> OnFingerTap;
    // Fingers down this frame or lifted this frame (gameplay and UI alike), by index.
    static const std::vector<Finger*>& fingers();
    static Finger* GetFinger(int index);       // null when that finger is not down
    static int touchCount();                   // fingers down now
    static inline float tapThreshold = 0.25f;  // seconds
    static inline float tapMovement = 25.0f;   // pixels on a 540 x 960 screen, scaled with the screen's height
    static float tapMaxMovement();

    // ---- pointer and keys ----
    static Vector3 mousePosition();          // the last pointer position, z = 0
    static bool GetMouseButton(int button);  // 0 left, 1 right, 2 middle
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKeyDown();
    static float mouseScrollDelta();  // wheel steps this frame

    // ---- the UI's hook ----
    // The UI sees every finger before gameplay does. down: a finger landed; answering true keeps it for the UI
    // (gameplay events skip it). move: it moved this frame. up: it lifted. overGui: whether a screen point is over
    // an element that blocks raycasts. Any of them may be empty.
    struct UiHook {
        std::function<bool(const Finger&)> down;
        std::function<void(const Finger&)> move;
        std::function<void(const Finger&)> up;
        std::function<bool(Vector2)> overGui;
    };
    static void SetUiHook(UiHook hook);
    static bool IsPointerOverGui(Vector2 screen);
    // Keys that went down this frame, and committed text from the keyboard (for text fields).
    static inline Event<KeyCode> OnKeyDown;
    static inline Event<std::string> OnTextInput;

    // ---- scripted input ----
    // Loads a script of timed events (see InputScript.h for the format); false with the error logged and kept in
    // `error` (with its line number) when a line is malformed. Events are fed at the frames they fall due.
    // LoadScript refuses what is not a regular file or is larger than kMaxScriptBytes.
    static constexpr size_t kMaxScriptBytes = 16u << 20;
    static bool LoadScript(const std::string& path, std::string& error);
    static bool LoadScriptText(const std::string& text, std::string& error);
    static bool scriptRunning();
};

// Installs input into the frame loop (called by InstallEngineModules).
void InstallInputModule(bool headless);

}  // namespace engine
