/*
 * Turns raw pointer, key, text and scroll reports into per-frame state and events. The
 * input_internal functions record what happened without calling handlers; a script feeds the same
 * functions. Three steps share the global state and need this order each frame: BeginFrame clears
 * the last frame's edges, FeedScript plays due script events, and Dispatch offers contacts to the
 * UI hook, decides taps and invokes the events. The Input queries read the same state.
 */
#include "engine/input/Input.h"

#include <array>
#include <cctype>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputScript.h"
#include "engine/input/internal/InputFeed.h"
#include "engine/platform/AtomicFile.h"
#include "engine/render/Screen.h"

namespace engine {
namespace {

constexpr int kMaxFingers = 16;

// One contact from press to release. source identifies the device or touch that feeds it;
// pendingUp marks a release that Dispatch has not handled yet, and processedDown a press it has
// already reported.
struct Slot {
    Finger f;
    int64_t source = 0;
    bool active = false;
    bool pendingUp = false;
    bool processedDown = false;
};

struct State {
    std::array<Slot, kMaxFingers> slots;
    // Points into slots, whose fixed array keeps the addresses stable; Dispatch rebuilds it.
    std::vector<Finger*> list;
    bool held[(int)KeyCode::Count] = {};
    bool downNow[(int)KeyCode::Count] = {};
    bool upNow[(int)KeyCode::Count] = {};
    std::vector<KeyCode> releaseNext;
    bool mouse[3] = {}, mouseDown[3] = {}, mouseUp[3] = {};
    Vector2 pointer;
    float scroll = 0;
    // Starts in the past so that the first tap does not count as following another one.
    double lastTapTime = -10;
    Vector2 lastTapPos;
    int lastTapCount = 0;
    Input::UiHook ui;
    std::vector<KeyCode> keysDown;  // in the order they went down this frame
    std::vector<std::string> text;
    std::vector<InputScriptEvent> script;
    size_t scriptNext = 0;
};
State g;

// Skips contacts awaiting release, so a source that lifts and presses again within one frame gets
// a fresh slot instead of reviving the old one.
Slot* FindSource(int64_t source) {
    for (Slot& s : g.slots)
        if (s.active && s.source == source && !s.pendingUp) return &s;
    return nullptr;
}

void SetMouse(int b, bool down) {
    // A repeated report of the same state raises no edge, so one press gives one down flag.
    if (b < 0 || b > 2 || g.mouse[b] == down) return;
    g.mouse[b] = down;
    (down ? g.mouseDown : g.mouseUp)[b] = true;
}

void BeginFrame() {
    for (Slot& s : g.slots) {
        if (!s.active) continue;
        // A released finger stays through the frame that reported its release; its slot is freed
        // here, at the start of the next.
        if (s.f.up) {
            s = Slot();
            continue;
        }
        s.f.down = false;
        s.f.tap = false;
        // Taken before new moves arrive, so during the frame the difference of the two positions
        // is that frame's movement.
        s.f.lastScreenPosition = s.f.screenPosition;
        s.f.age += Time::unscaledDeltaTime;
    }
    for (int i = 0; i < (int)KeyCode::Count; ++i) g.downNow[i] = g.upNow[i] = false;
    for (int i = 0; i < 3; ++i) g.mouseDown[i] = g.mouseUp[i] = false;
    g.scroll = 0;
    g.keysDown.clear();
    g.text.clear();
    // Scripted key presses last one frame.
    for (KeyCode k : g.releaseNext) input_internal::Key(k, false);
    // The releases ran after upNow was cleared, so their up edge is visible during this frame; in
    // the other order it would be wiped at once.
    g.releaseNext.clear();
}

// Scales from a 540 by 960 script space: on a 1080 by 1920 screen, (270, 480) becomes (540, 960).
Vector2 ScriptToScreen(Vector2 p) {
    return {p.x * (float)Screen::width() / 540.0f, p.y * (float)Screen::height() / 960.0f};
}

void FeedScript() {
    // Plays all events that are due, so a long frame catches up. They are taken in stored order:
    // one that is not due yet holds back those behind it. The small tolerance absorbs rounding in
    // the summed frame time.
    while (g.scriptNext < g.script.size() && g.script[g.scriptNext].time <= Time::unscaledTime + 1e-6) {
        const InputScriptEvent& e = g.script[g.scriptNext++];
        switch (e.kind) {
            case InputScriptEvent::Kind::Down:
                input_internal::PointerDown(input_internal::kMouse, ScriptToScreen(e.position));
                break;
            case InputScriptEvent::Kind::Move:
                // With the scripted mouse pressed this drags its finger; otherwise it only moves
                // the pointer.
                if (FindSource(input_internal::kMouse))
                    input_internal::PointerMove(input_internal::kMouse, ScriptToScreen(e.position));
                else
                    input_internal::MouseMoved(ScriptToScreen(e.position));
                break;
            case InputScriptEvent::Kind::Up:
                input_internal::PointerUp(input_internal::kMouse, ScriptToScreen(e.position));
                break;
            case InputScriptEvent::Kind::Key:
                input_internal::Key(e.key, true);
                g.releaseNext.push_back(e.key);
                break;
        }
    }
}

// Handles a press and a release in the same pass, so a touch that begins and ends within one frame
// still reports both down and up and can be a tap.
void Dispatch() {
    g.list.clear();
    for (Slot& s : g.slots) {
        if (!s.active) continue;
        Finger* f = &s.f;
        if (!s.processedDown) {
            s.processedDown = true;
            f->down = true;
            // Decided once, at the press, and kept for the finger's life: a drag that starts on
            // the UI and leaves it still sends no finger events to the game.
            f->startedOverGui = g.ui.down && g.ui.down(*f);
            if (!f->startedOverGui) Input::OnFingerDown.Invoke(f);
        } else if (g.ui.move && !(f->screenPosition == f->lastScreenPosition)) {
            g.ui.move(*f);
        }
        if (s.pendingUp) {
            s.pendingUp = false;
            // The hook runs before isDown, up and tap are updated, so the UI still sees the finger
            // as held.
            if (g.ui.up) g.ui.up(*f);
            f->up = true;
            f->isDown = false;
            f->tap = f->age <= Input::tapThreshold && f->swipeScreenDelta().magnitude() <= Input::tapMaxMovement();
            if (f->tap) {
                // A tap continues a chain when it ends within twice the tap time of the last one
                // and close to it. Two quick taps on one spot give tapCount 1, then 2; a late or
                // distant third starts again at 1.
                bool chain = Time::unscaledTime - g.lastTapTime <= Input::tapThreshold * 2 &&
                             Vector2::Distance(g.lastTapPos, f->screenPosition) <= Input::tapMaxMovement();
                g.lastTapCount = chain ? g.lastTapCount + 1 : 1;
                g.lastTapTime = Time::unscaledTime;
                g.lastTapPos = f->screenPosition;
                f->tapCount = g.lastTapCount;
            }
        }
        g.list.push_back(f);
    }
    for (KeyCode k : g.keysDown) Input::OnKeyDown.Invoke(k);
    for (const std::string& t : g.text) Input::OnTextInput.Invoke(t);
    // Events after the list is whole, so handlers see every finger of the frame.
    for (Finger* f : g.list) {
        if (f->startedOverGui) continue;
        Input::OnFingerUpdate.Invoke(f);
        if (f->up) {
            Input::OnFingerUp.Invoke(f);
            if (f->tap) Input::OnFingerTap.Invoke(f);
        }
    }
}

// Drops the loaded script too, but leaves the UI hook in place; the shutdown step clears that
// itself.
void ResetAll() {
    g.slots = {};
    g.list.clear();
    for (int i = 0; i < (int)KeyCode::Count; ++i) g.held[i] = g.downNow[i] = g.upNow[i] = false;
    for (int i = 0; i < 3; ++i) g.mouse[i] = g.mouseDown[i] = g.mouseUp[i] = false;
    g.releaseNext.clear();
    g.keysDown.clear();
    g.text.clear();
    g.script.clear();
    g.scriptNext = 0;
    g.scroll = 0;
    g.lastTapTime = -10;
    g.lastTapCount = 0;
}

const char* const kKeyNames[] = {
    "None",      "Backspace", "Tab",        "Return",    "Escape",     "Space",       "Delete",
    "Alpha0",    "Alpha1",    "Alpha2",     "Alpha3",    "Alpha4",     "Alpha5",      "Alpha6",
    "Alpha7",    "Alpha8",    "Alpha9",     "A",         "B",          "C",           "D",
    "E",         "F",         "G",          "H",         "I",          "J",           "K",
    "L",         "M",         "N",          "O",         "P",          "Q",           "R",
    "S",         "T",         "U",          "V",         "W",          "X",           "Y",
    "Z",         "F1",        "F2",         "F3",        "F4",         "F5",          "F6",
    "F7",        "F8",        "F9",         "F10",       "F11",        "F12",         "UpArrow",
    "DownArrow", "LeftArrow", "RightArrow", "LeftShift", "RightShift", "LeftControl", "RightControl",
    "LeftAlt",   "RightAlt",  "Equals"};
// Names are looked up by KeyCode value. This catches a missing or extra name, not two in the wrong
// order, so a new key must go at the same place in both.
static_assert(std::size(kKeyNames) == (size_t)KeyCode::Count);

}  // namespace

// ---- feed ----
namespace input_internal {
void PointerDown(int64_t source, Vector2 p) {
    // A second press from a source that is already down counts as a move, so one source cannot
    // hold two fingers at once.
    if (FindSource(source)) return PointerMove(source, p);
    // The mouse takes finger 0; touches the lowest free index (0 too when the mouse is not using it).
    Slot* slot = nullptr;
    int index = 0;
    // Finds the lowest index no active finger has: with 0 and 2 in use, the new one gets 1.
    // Fingers awaiting release still count as used. This index is independent of the slot's place
    // in the array.
    for (;; ++index) {
        bool used = false;
        for (Slot& s : g.slots)
            if (s.active && s.f.index == index) used = true;
        if (!used) break;
    }
    for (Slot& s : g.slots)
        if (!s.active) {
            slot = &s;
            break;
        }
    if (!slot) return;  // more contacts than anyone can use
    *slot = Slot();
    slot->active = true;
    slot->source = source;
    Finger& f = slot->f;
    f.index = index;
    f.isDown = true;
    f.startScreenPosition = f.screenPosition = f.lastScreenPosition = p;
    g.pointer = p;
    if (source == kMouse) SetMouse(0, true);
}
// Touches move the shared pointer too, so mousePosition follows whichever contact reported last,
// pressed or not.
void PointerMove(int64_t source, Vector2 p) {
    if (Slot* s = FindSource(source)) s->f.screenPosition = p;
    g.pointer = p;
}
void PointerUp(int64_t source, Vector2 p) {
    if (Slot* s = FindSource(source)) {
        s->f.screenPosition = p;
        // Only marks the release; the finger counts as down until Dispatch has told the UI hook
        // and the tap test has run.
        s->pendingUp = true;
    }
    g.pointer = p;
    if (source == kMouse) SetMouse(0, false);
}
void MouseMoved(Vector2 p) { g.pointer = p; }
void MouseButton(int b, bool down) { SetMouse(b, down); }
void Key(KeyCode k, bool down) {
    int i = (int)k;
    // Rejects None, values out of range and key repeats, since a held key reported down again
    // changes nothing.
    if (i <= 0 || i >= (int)KeyCode::Count || g.held[i] == down) return;
    g.held[i] = down;
    (down ? g.downNow : g.upNow)[i] = true;
    if (down) g.keysDown.push_back(k);
}
void Text(const char* utf8) {
    if (utf8 && *utf8) g.text.emplace_back(utf8);
}
void Scroll(float steps) { g.scroll += steps; }
// Ends all input as if it had been let go: contacts lift at their last position and go through
// Dispatch as usual, and keys and buttons raise their up edges.
void ReleaseAll() {
    for (Slot& s : g.slots)
        if (s.active && !s.pendingUp) s.pendingUp = true;
    for (int i = 1; i < (int)KeyCode::Count; ++i)
        if (g.held[i]) Key((KeyCode)i, false);
    for (int b = 0; b < 3; ++b) SetMouse(b, false);
}
}  // namespace input_internal

// ---- queries ----
bool Finger::isOverGui() const { return Input::IsPointerOverGui(screenPosition); }

const std::vector<Finger*>& Input::fingers() { return g.list; }
Finger* Input::GetFinger(int index) {
    // A finger released this frame is still in the list, but is not returned here or counted by
    // touchCount.
    for (Finger* f : g.list)
        if (f->index == index && f->isDown) return f;
    return nullptr;
}
int Input::touchCount() {
    int n = 0;
    for (Finger* f : g.list) n += f->isDown ? 1 : 0;
    return n;
}
// Scales the allowance with screen height, so at 1920 pixels it is twice tapMovement.
float Input::tapMaxMovement() { return tapMovement * (float)Screen::height() / 960.0f; }
Vector3 Input::mousePosition() { return Vector3(g.pointer.x, g.pointer.y, 0); }
bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && g.mouse[b]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && g.mouseDown[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && g.mouseUp[b]; }
bool Input::GetKey(KeyCode k) { return (int)k > 0 && (int)k < (int)KeyCode::Count && g.held[(int)k]; }
bool Input::GetKeyDown(KeyCode k) { return (int)k > 0 && (int)k < (int)KeyCode::Count && g.downNow[(int)k]; }
bool Input::GetKeyUp(KeyCode k) { return (int)k > 0 && (int)k < (int)KeyCode::Count && g.upNow[(int)k]; }
// Mouse buttons count as keys here.
bool Input::anyKeyDown() {
    for (int i = 1; i < (int)KeyCode::Count; ++i)
        if (g.downNow[i]) return true;
    return g.mouseDown[0] || g.mouseDown[1] || g.mouseDown[2];
}
float Input::mouseScrollDelta() { return g.scroll; }

void Input::SetUiHook(UiHook hook) { g.ui = std::move(hook); }
// False while no hook is installed.
bool Input::IsPointerOverGui(Vector2 p) { return g.ui.overGui && g.ui.overGui(p); }

bool Input::LoadScriptText(const std::string& text, std::string& error) {
    // Parsed into a local list first, so a script with errors leaves the one already loaded
    // running.
    std::vector<InputScriptEvent> events;
    if (!ParseInputScript(text, events, error)) {
        Log::Error("Input script: " + error, "[Input]");
        return false;
    }
    g.script = std::move(events);
    // Event times are measured against the time since start, not since loading, so events whose
    // time has already passed all play at the next feed.
    g.scriptNext = 0;
    return true;
}
bool Input::LoadScript(const std::string& path, std::string& error) {
    // A regular file of a sane size only: a device or pipe under the name would hang the start or exhaust memory.
    std::string text, why;
    if (!AtomicFile::Read(path, text, &why, kMaxScriptBytes)) {
        // The limit is added only when the reason matches this exact text from AtomicFile; the
        // shift by 20 turns bytes into MiB.
        error = "cannot read " + path + " (" + (why == "file too large" ? why + ", the limit is " +
                                                    std::to_string(kMaxScriptBytes >> 20) + " MiB"
                                                                      : why) +
                ")";
        Log::Error("Input script: " + error, "[Input]");
        return false;
    }
    return LoadScriptText(text, error);
}
bool Input::scriptRunning() { return g.scriptNext < g.script.size(); }

bool ParseKeyCode(const std::string& name, KeyCode& out) {
    auto lower = [](std::string s) {
        // The cast matters: tolower is undefined for negative values, which a plain char can hold
        // for non-ASCII bytes.
        for (char& c : s) c = (char)std::tolower((unsigned char)c);
        return s;
    };
    std::string n = lower(name);
    if (n == "back") {
        out = KeyCode::Escape;
        return true;
    }
    // Starts past None, so the name "None" is refused. On failure out keeps its old value.
    for (int i = 1; i < (int)KeyCode::Count; ++i)
        if (lower(kKeyNames[i]) == n) {
            out = (KeyCode)i;
            return true;
        }
    if (n.size() == 1 && n[0] >= '0' && n[0] <= '9') {
        // A bare digit is shorthand for the number row: "7" gives Alpha0 + 7, which is Alpha7.
        out = (KeyCode)((int)KeyCode::Alpha0 + (n[0] - '0'));
        return true;
    }
    return false;
}
const char* KeyCodeName(KeyCode k) {
    int i = (int)k;
    return i >= 0 && i < (int)KeyCode::Count ? kKeyNames[i] : "None";
}

void InstallInputModule(bool) {
    ResetAll();
    Engine::AddSystem(EnginePhase::Input, -200, [] { BeginFrame(); });
    Engine::AddSystem(EnginePhase::Input, -50, [] { FeedScript(); });
    Engine::AddSystem(EnginePhase::Input, 0, [] { Dispatch(); });
    // Handlers and the UI hook are dropped at shutdown because they are static and would otherwise
    // outlive the objects they refer to.
    Engine::AddSystem(EnginePhase::Shutdown, 0, [] {
        ResetAll();
        Input::OnFingerDown.Clear();
        Input::OnFingerUpdate.Clear();
        Input::OnFingerUp.Clear();
        Input::OnFingerTap.Clear();
        Input::OnKeyDown.Clear();
        Input::OnTextInput.Clear();
        g.ui = Input::UiHook();
    });
}

}  // namespace engine
