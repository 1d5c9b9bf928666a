#pragma once
// Where window events and the input script hand their events to the input module. Game code never includes this.
#include <cstdint>

#include "engine/input/Input.h"

namespace engine::input_internal {

// Pointer sources: the mouse (finger 0 while its left button is down) and touch contacts (by the device's id).
constexpr int64_t kMouse = -1;
void PointerDown(int64_t source, Vector2 pixels);
void PointerMove(int64_t source, Vector2 pixels);
void PointerUp(int64_t source, Vector2 pixels);
void MouseMoved(Vector2 pixels);          // hover, buttons up
void MouseButton(int button, bool down);  // right and middle buttons (left goes through Pointer*)
void Key(KeyCode key, bool down);
void Scroll(float steps);
void Text(const char* utf8);  // committed keyboard text
void ReleaseAll();            // focus lost: every finger and key goes up

}  // namespace engine::input_internal
