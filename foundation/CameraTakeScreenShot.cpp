/*
 * Turns a camera view or the screen into a PNG on disk. For a camera shot, the camera is rendered
 * into a temporary texture, the pixels are read back, encoded and written in one go; a screen shot
 * is handed to the engine with just a path. The batch run is a coroutine that hides the whole
 * list, then shows one object at a time and passes its name to the same save method.
 */
#include "foundation/CameraTakeScreenShot.h"

#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/DateTime.h"
#include "engine/platform/PersistentData.h"
#include "engine/platform/UserFolders.h"
#include "engine/render/RenderPipeline.h"

using namespace engine;

namespace Kettrin::Tool {

std::string CameraTakeScreenShot::Folder() {
    std::string desktop = UserFolders::Desktop();
    return desktop.empty() ? PersistentData::Path() : desktop;
}

std::shared_ptr<Texture2D> CameraTakeScreenShot::Screenshot() {
    if (!cameraMain) cameraMain = Ref<Camera>(Camera::main());
    if (!cameraMain) {
        Log::Warning("[CameraTakeScreenShot] no camera");
        return nullptr;
    }
    // A scale of zero or less counts as 1. At scale 4, a 480 by 270 camera gives a 1920 by 1080
    // image.
    const int scale = UpScale > 0 ? UpScale : 1;
    Camera* cam = cameraMain.get();
    const int w = cam->pixelWidth() * scale, h = cam->pixelHeight() * scale;
    if (w <= 0 || h <= 0) return nullptr;
    auto target = std::make_shared<RenderTexture>(w, h, 32);
    // Holds the camera's own target while it is replaced; without putting it back, the camera
    // would go on drawing into the shot's texture.
    std::shared_ptr<RenderTexture> own = cam->targetTexture;
    cam->targetTexture = target;
    cam->Render();
    cam->targetTexture = own;
    std::vector<uint8_t> rgba;
    if (!target->ReadPixels(rgba)) return nullptr;
    auto shot = std::make_shared<Texture2D>();
    shot->SetPixels32(rgba, w, h);
    shot->Apply();
    return shot;
}

void CameraTakeScreenShot::SaveScreenshot(std::string fileName, bool isTrans) {
    const std::string folder = Folder();
    if (fileName.empty()) fileName = "SS-" + DateTime::Now().ToString("yyyy.MM.dd.HH.mm.ss");
    if (fileName.find(".png") == std::string::npos) fileName += ".png";
    const std::string path = folder + "/" + fileName;
    if (isTrans) {
        std::shared_ptr<Texture2D> shot = Screenshot();
        // A missing shot becomes an empty buffer, so it ends in the same warning as a failed
        // encoding and nothing is written.
        std::vector<uint8_t> png = shot ? shot->EncodeToPNG() : std::vector<uint8_t>{};
        std::string error;
        if (png.empty() || !AtomicFile::Write(path, std::string_view((const char*)png.data(), png.size()), &error)) {
            Log::Warning("[CameraTakeScreenShot] not saved: " + path + (error.empty() ? "" : " " + error));
            return;
        }
    } else {
        ScreenCapture::CaptureScreenshot(path);
    }
    Log::Info("CaptureScreenshot save to " + folder);
}

void CameraTakeScreenShot::SaveAllScreenshot() { StartCoroutine(SaveAll()); }

Routine CameraTakeScreenShot::SaveAll() {
    for (auto& go : gameObjects)
        if (go) go->SetActive(false);
    Ref<GameObject> shown;
    for (auto& go : gameObjects) {
        if (!go) continue;
        // Everything was hidden at the start, so hiding the previous object is enough to leave one
        // visible.
        if (shown) shown->SetActive(false);
        shown = go;
        shown->SetActive(true);
        co_await WaitForSeconds(waitToTake);
        co_await WaitForEndOfFrame();
        // The object may have been destroyed during the waits, so it is tested again before its
        // name is read.
        if (go) SaveScreenshot(go->name, true);
        co_await WaitForEndOfFrame();
    }
}

}  // namespace Kettrin::Tool
