#pragma once
// Scripted input: timed finger and key events for tests and headless runs, fed through the same path as the
// window's events.
//
// One event per line; '#' starts a comment; blank lines are skipped. Times are game-clock seconds since launch
// (unscaled), non-decreasing. Positions are finger 0 in pixels from the bottom-left of a 540 x 960 screen,
// scaled to the real screen size:
//   <seconds> down <x> <y>
//   <seconds> move <x> <y>
//   <seconds> up <x> <y>
//   <seconds> key <name>        press, released the next frame (names as ParseKeyCode: Escape, Space, A...)
// A finger that is down stays down at its last position until its `up`.
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace engine {

struct InputScriptEvent {
    enum class Kind { Down, Move, Up, Key } kind;
    double time;
    Vector2 position;  // reference pixels (540 x 960)
    KeyCode key = KeyCode::None;
    int line = 0;
};

// Parses a script; false with "line N: what is wrong" in `error` at the first bad line.
bool ParseInputScript(const std::string& text, std::vector<InputScriptEvent>& out, std::string& error);

}  // namespace engine
