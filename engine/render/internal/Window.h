#pragma once
// The SDL window and its OpenGL device. Game code never includes this.
#include <memory>
#include <string>

#include "engine/render/internal/Device.h"

namespace engine::render_internal {

// Opens the window and a GL 3.3 core context; null with `error` set on failure.
std::unique_ptr<Device> OpenWindowDevice(std::string& error);
// Window, focus and input events of this frame (runs in EnginePhase::Input).
void PumpWindowEvents();
void CloseWindow();
bool WindowOpen();
void ResizeWindow(int width, int height, bool fullScreen);

}  // namespace engine::render_internal
