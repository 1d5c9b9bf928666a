#pragma once
// CameraTakeScreenShot: a developer tool that saves PNG screenshots into the user's desktop folder (the data
// folder when the desktop has none): one of a camera rendered at UpScale times its pixel size, or of the whole
// screen, or one per object of a list shown on its own.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/routine/Routine.h"

namespace Kettrin::Tool {

class CameraTakeScreenShot : public engine::Behaviour {
public:
    int UpScale = 4;
    engine::Ref<engine::Camera> cameraMain;  // the main camera when unset (then kept while it lives)
    float waitToTake = 1;                    // seconds each object is shown before its shot (game time)
    std::vector<engine::Ref<engine::GameObject>> gameObjects;

    // Renders the camera once at UpScale times its pixel size; null without a camera.
    std::shared_ptr<engine::Texture2D> Screenshot();
    // Writes fileName (".png" added when it has none; empty: "SS-" and the local time) into the folder: the
    // camera's image with isTrans, else the screen's next frame.
    void SaveScreenshot(std::string fileName, bool isTrans);
    // Shows each object of gameObjects on its own, in order, and saves it under its name; the last stays shown.
    void SaveAllScreenshot();

    // The folder shots go to.
    static std::string Folder();

private:
    engine::Routine SaveAll();
};

}  // namespace Kettrin::Tool
