// The game's executable: a window where there is a display, or a headless run on the manual clock.
//
// Exit codes: 0 normal end or quit; 1 run-time failure; 2 bad command line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/EngineModules.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "scenes/GameScenes.h"

using namespace engine;

namespace {

struct Options {
    bool headless = false;
    std::string dataDir;
    uint64_t seed = 0x5EED;
    bool seedSet = false;
    int frames = 0;
    double seconds = 0;
    LogLevel logLevel = LogLevel::Info;
};

void Usage(FILE* out) {
    std::fprintf(out,
                 "Usage: elimination [options]\n"
                 "  --headless         run without a window or audio device, on the manual clock (1/60 s a frame)\n"
                 "  --data-dir DIR     folder for the save file and preferences (default $XDG_DATA_HOME/elimination)\n"
                 "  --seed N           seed of the random source (default fixed)\n"
                 "  --frames N         stop after N frames\n"
                 "  --seconds S        stop after S seconds of game-clock time\n"
                 "  --log-level L      debug, info, warning, error or off (default info)\n"
                 "  --help             this text\n"
                 "  --version          the version\n"
                 "Exit codes: 0 normal end, 1 run-time failure, 2 bad command line.\n");
}

bool ParseNumber(const char* s, double& out) {
    char* end = nullptr;
    out = std::strtod(s, &end);
    return end && *end == 0 && end != s;
}

int Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto need = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "elimination: %s needs %s\n", a.c_str(), what);
                return nullptr;
            }
            return argv[++i];
        };
        double n = 0;
        if (a == "--help" || a == "-h") {
            Usage(stdout);
            return 0;
        } else if (a == "--version") {
            std::printf("elimination %s (build %d)\n", Application::version().c_str(), Application::bundleVersion());
            return 0;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--data-dir") {
            const char* v = need("a folder");
            if (!v) return 2;
            o.dataDir = v;
        } else if (a == "--seed") {
            const char* v = need("a number");
            if (!v || !ParseNumber(v, n) || n < 0) return 2;
            o.seed = (uint64_t)n;
            o.seedSet = true;
        } else if (a == "--frames") {
            const char* v = need("a number");
            if (!v || !ParseNumber(v, n) || n < 1) return 2;
            o.frames = (int)n;
        } else if (a == "--seconds") {
            const char* v = need("a number");
            if (!v || !ParseNumber(v, n) || n <= 0) return 2;
            o.seconds = n;
        } else if (a == "--log-level") {
            const char* v = need("a level");
            if (!v || !Log::ParseLevel(v, o.logLevel)) {
                std::fprintf(stderr, "elimination: unknown log level\n");
                return 2;
            }
        } else {
            std::fprintf(stderr, "elimination: unknown option %s\n", a.c_str());
            Usage(stderr);
            return 2;
        }
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    int early = Parse(argc, argv, o);
    if (early >= 0) return early;
    Log::SetLevel(o.logLevel);

    if (!o.headless) {
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        if ((!display || !*display) && (!wayland || !*wayland) && (!driver || !*driver)) {
            std::fprintf(stderr,
                         "elimination: no display found. Run it headless with --headless "
                         "(e.g. elimination --headless --seconds 30), or under xvfb-run.\n");
            return 2;
        }
    }
    Application::headless = o.headless;

    Platform::Init(o.dataDir);
    EngineConfig config;
    config.manualClock = o.headless;
    config.seed = o.seed;
    Engine::Init(config);
    InstallEngineModules(o.headless);
    RegisterGameScenes();
    Application::targetFrameRate = 60;

    if (!SceneManager::LoadSceneAsync(0, LoadSceneMode::Single)) {
        Engine::Shutdown();
        Platform::Shutdown();
        return 1;
    }
    Engine::Run(o.frames, o.seconds);
    int code = Engine::ExitCode();
    Engine::Shutdown();  // quit callbacks run first, so their saves reach the disk below
    Platform::Shutdown();
    return code;
}
