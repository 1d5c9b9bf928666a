// The developer screenshot tool: file names, the folder (the desktop's, else the data folder), the camera's
// image at its scale, and the one-object-at-a-time series.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/Prefab.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "foundation/CameraTakeScreenShot.h"
#include "support/EngineFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Gives each test a temporary folder with its own data and config folders. The desktop lookup goes
// through XDG_CONFIG_HOME, so pointing that at the test's folder keeps the real user's desktop out
// of the results.
class Shots : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // mkdtemp replaces the X characters in place, so this has to be a writable array.
        char tmpl[] = "/tmp/elimination-shots-XXXXXX";
        dir = mkdtemp(tmpl);
        fs::create_directories(dir + "/data");
        fs::create_directories(dir + "/config");
        Platform::Init(dir + "/data");
        const char* config = std::getenv("XDG_CONFIG_HOME");
        // Copied because the setenv below may invalidate the pointer from getenv. The flag tells a
        // variable that was unset from one that was set but empty.
        oldConfig = config ? config : "";
        hadConfig = config != nullptr;
        setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
        GameObject* cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<Camera>();
        tool = GameObject::Create("Shots")->AddComponent<Kettrin::Tool::CameraTakeScreenShot>();
        tool->UpScale = 1;
    }
    void TearDown() override {
        // The environment belongs to the whole process, so it is put back as found, and removed if
        // it was not there before.
        if (hadConfig)
            setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        EngineTest::TearDown();
        Platform::Shutdown();
        fs::remove_all(dir);
    }
    // Until this is called there is no user-dirs.dirs and shots go to the data folder. The stream
    // is a temporary, so the file is written and closed before the method returns.
    void Desktop(const std::string& path) {
        fs::create_directories(path);
        std::ofstream(dir + "/config/user-dirs.dirs") << "XDG_DESKTOP_DIR=\"" << path << "\"\n";
    }
    std::string dir, oldConfig;
    bool hadConfig = false;
    Kettrin::Tool::CameraTakeScreenShot* tool = nullptr;
};

TEST_F(Shots, NamesGetOnePngExtensionAndGoToTheDataFolderWithoutADesktop) {
    testing_support::LogCapture log;
    EXPECT_EQ(Kettrin::Tool::CameraTakeScreenShot::Folder(), dir + "/data");
    // With true the camera's image is on disk when the call returns; no frame is run before the
    // check.
    tool->SaveScreenshot("shot", true);
    EXPECT_TRUE(fs::exists(dir + "/data/shot.png"));
    tool->SaveScreenshot("menu.png.old", true);
    EXPECT_TRUE(fs::exists(dir + "/data/menu.png.old")) << ".png anywhere: no second extension";
    tool->SaveScreenshot("", true);
    // The folder also holds the two earlier shots, so only names of the dated form count: 3
    // characters for the prefix, 19 for the date and 4 for the extension, 26 in all.
    int dated = 0;
    for (const auto& e : fs::directory_iterator(dir + "/data")) {
        const std::string name = e.path().filename().string();
        // SS-yyyy.MM.dd.HH.mm.ss.png
        dated += name.rfind("SS-", 0) == 0 && name.size() == 3 + 19 + 4 && name.substr(name.size() - 4) == ".png";
    }
    EXPECT_EQ(dated, 1);
    // The message is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST_F(Shots, TheDesktopFolderTakesTheShotsAndTheScreenCaptureToo) {
    // The space checks that the quoted path is read whole.
    Desktop(dir + "/Desk top");
    tool->SaveScreenshot("camera", true);
    tool->SaveScreenshot("screen", false);
    Frames(1);  // the screen capture is written at the end of the frame
    EXPECT_TRUE(fs::exists(dir + "/Desk top/camera.png"));
    EXPECT_TRUE(fs::exists(dir + "/Desk top/screen.png"));
}

TEST_F(Shots, TheCameraIsRenderedAtItsScale) {
    tool->UpScale = 2;
    auto shot = tool->Screenshot();
    ASSERT_TRUE(shot);
    Camera* cam = Camera::main();
    EXPECT_EQ(shot->width(), cam->pixelWidth() * 2);
    EXPECT_EQ(shot->height(), cam->pixelHeight() * 2);
    EXPECT_EQ(tool->cameraMain.get(), cam) << "the main camera is kept";
    EXPECT_EQ(cam->targetTexture, nullptr) << "the camera gets its screen back";

    // A kept camera that goes with its scene is replaced by the next main camera, not used dead.
    Object::DestroyImmediate(cam->gameObject);
    // The tag is what lets this camera be found as the new main camera.
    GameObject* next = GameObject::Create("Next Camera");
    next->tag = "MainCamera";
    Camera* second = next->AddComponent<Camera>();
    ASSERT_TRUE(tool->Screenshot());
    EXPECT_EQ(tool->cameraMain.get(), second);
}

TEST_F(Shots, TheSeriesShowsOneObjectAtATimeAndKeepsTheLast) {
    std::vector<GameObject*> objects;
    for (const char* name : {"Red", "Green", "Blue"}) {
        objects.push_back(GameObject::Create(name));
        tool->gameObjects.emplace_back(objects.back());
    }
    tool->waitToTake = 0.5f;
    tool->SaveAllScreenshot();
    EXPECT_FALSE(objects[0]->activeSelf() && objects[1]->activeSelf());
    // A quarter of a second falls inside the first half-second wait, so Red alone is showing.
    Seconds(0.25f);
    EXPECT_TRUE(objects[0]->activeSelf());
    EXPECT_FALSE(objects[1]->activeSelf());
    EXPECT_FALSE(objects[2]->activeSelf());
    // Brings the total to 2.25 s, past the three waits of 0.5 s each.
    Seconds(2);
    for (const char* name : {"Red", "Green", "Blue"}) EXPECT_TRUE(fs::exists(dir + "/data/" + name + ".png")) << name;
    EXPECT_FALSE(objects[0]->activeSelf());
    EXPECT_FALSE(objects[1]->activeSelf());
    EXPECT_TRUE(objects[2]->activeSelf()) << "the last stays shown";
}

}  // namespace
