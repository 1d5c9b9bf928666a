// The game's executable: a window where there is a display, or a headless run on the manual clock.
//
// Exit codes: 0 normal end or quit; 1 run-time failure; 2 bad command line.
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/EngineModules.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Screen.h"
#include "scenes/GameScenes.h"
#include "scenes/demos/CharacterDemo.h"
#include "scenes/demos/RenderDemo.h"
#include "scenes/demos/UIDemo.h"
#include "scenes/rounds/TestArena.h"

using namespace engine;

namespace {

// Turns the command line into a run of the game. Parse fills an Options record and returns either
// an exit code or -1 to go on, and main then starts the platform layer, the engine, its modules
// and the scenes in that order. Bad options and a missing display are refused before any of these
// are started, so those returns need no teardown. Once the engine is up, each way out of main
// shuts down the engine first and the platform after it. Screenshots go two ways: timed ones are
// queued before the run, the others are asked for after it.
struct Options {
    bool headless = false;
    // Empty means the option was not given: IsGameFolder refuses an empty name, so a user cannot
    // set it to that.
    std::string dataDir;
    uint64_t seed = 0x5EED;
    bool seedSet = false;
    // Here and in `seconds`, 0 stands for "no limit given". Parse refuses 0 for both options, so
    // the two cases cannot be confused.
    int frames = 0;
    double seconds = 0;
    LogLevel logLevel = LogLevel::Info;
    int windowW = 540, windowH = 960;
    float safeArea[4] = {0, 0, 0, 0};  // insets: top, right, bottom, left (pixels)
    // One per --screenshot, in command-line order. A following --at fills in the time of the last
    // one.
    struct Shot {
        std::string path;
        double at = -1;  // -1: at the last frame
    };
    std::vector<Shot> shots;
    std::string inputScript;
    std::string demo;
};

// The stream is a parameter because --help is normal output on stdout, while the same text after
// an unknown option belongs on stderr.
void Usage(FILE* out) {
    std::fprintf(
        out,
        "Usage: elimination [options]\n"
        "  --headless         run without a window or audio device, on the manual clock (1/60 s a frame)\n"
        "  --data-dir DIR     folder for the save file and preferences (default $XDG_DATA_HOME/elimination)\n"
        "  --seed N           seed of the random source (default fixed)\n"
        "  --frames N         stop after N frames\n"
        "  --seconds S        stop after S seconds of game-clock time\n"
        "  --log-level L      debug, info, warning, error or off (default info)\n"
        "  --window WxH       window size in points (default 540x960, portrait); headless: the screen size\n"
        "  --safe-area T,R,B,L  screen insets in pixels kept free of UI, as a phone's notch and bars (default none)\n"
        "  --screenshot FILE  write a PNG of the frame at the time of the next --at (repeatable)\n"
        "  --at SECONDS       when the preceding --screenshot is taken (game-clock seconds; default: the end)\n"
        "  --input-script F   feed timed finger and key events from F (see engine/input/InputScript.h)\n"
        "  --demo render      show the renderer's test scene instead of the game\n"
        "  --demo characters  show a lineup of the character models, guards and doll in their clips\n"
        "  --demo ui          show a test screen with every widget of the UI toolkit\n"
        "  --demo arena       play the gameplay test arena's rounds one after another\n"
        "  --help             this text\n"
        "  --version          the version\n"
        "Exit codes: 0 normal end, 1 run-time failure, 2 bad command line.\n");
}

// Longest run the command line accepts: the frame counter's range at 60 frames a second.
constexpr double kMaxSeconds = (double)INT_MAX / 60.0;

// A finite number in [lo, hi]; NaN, infinities and trailing text are refused.
bool ParseNumber(const char* s, double& out, double lo, double hi) {
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an ERANGE left from
    // an earlier call would refuse a good number.
    errno = 0;
    out = std::strtod(s, &end);
    // `end != s` refuses text with no number in it, and `*end == 0` refuses a tail: "12x" stops at
    // the x. Both bounds are inclusive. `out` is written even when the result is false, so callers
    // must test the result before using it.
    return end && *end == 0 && end != s && errno != ERANGE && std::isfinite(out) && out >= lo && out <= hi;
}

// Returns the exit code for a bad command line, so that Parse can print and leave in one
// statement.
int Refuse(const std::string& option, const char* what) {
    std::fprintf(stderr, "elimination: %s needs %s\n", option.c_str(), what);
    return 2;
}

// A folder that can hold a game's files: named, and neither the root nor the home folder itself, where the save,
// the preferences and the services' files would be scattered among the user's own.
bool IsGameFolder(const std::string& dir, std::string& why) {
    // The comma operator sets the reason and returns false in one statement. Each reason is worded
    // to follow the folder's name in the message Parse prints.
    if (dir.empty()) return why = "is empty", false;
    std::error_code ec;
    // weakly_canonical resolves links and ".." in the part of the path that exists and accepts a
    // rest that does not. A folder still to be created passes, and a link to the home folder is
    // recognised as the home folder.
    std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(dir, ec), ec);
    // If the disk cannot be asked, the path is tidied as text alone, so that "/tmp/.." still
    // compares equal to the root.
    if (ec) p = std::filesystem::absolute(dir, ec).lexically_normal();
    if (p == p.root_path()) return why = "is the root folder", false;
    const char* home = std::getenv("HOME");
    // With HOME unset or empty there is nothing to compare with, and the root folder is the one
    // place still refused.
    if (home && *home) {
        std::filesystem::path h = std::filesystem::weakly_canonical(home, ec);
        if (!ec && !h.empty() && p == h) return why = "is the home folder itself", false;
    }
    return true;
}

// Reads the arguments from left to right and stops at the first bad one, so --help after a mistake
// is not reached. Returns 0 or 2 as the exit code, or -1 when the run should go on. A repeated
// option overwrites the earlier value, except --screenshot, which adds another shot.
int Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument whatever it looks like and moves `i` past it, so the loop does
        // not read the value as an option. "--at -1" therefore reaches ParseNumber and is refused
        // by its range.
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
            std::string why;
            if (!IsGameFolder(v, why)) {
                std::fprintf(stderr, "elimination: --data-dir '%s' %s; give a folder of the game's own\n", v,
                             why.c_str());
                return 2;
            }
            o.dataDir = v;
        } else if (a == "--seed") {
            const char* v = need("a number");
            if (!v) return 2;
            char* end = nullptr;
            errno = 0;
            const unsigned long long seed = std::strtoull(v, &end, 10);
            // strtoull skips leading blanks and accepts a sign, turning "-1" into
            // 18446744073709551615. Requiring a digit first refuses these and the empty string.
            if (!std::isdigit((unsigned char)v[0]) || *end != 0 || errno == ERANGE)
                return Refuse(a, "a whole number from 0 to 18446744073709551615");
            o.seed = seed;
            o.seedSet = true;
        } else if (a == "--frames") {
            const char* v = need("a number");
            if (!v) return 2;
            // The floor test refuses 1.5 but lets 1e3 through as 1000. A double holds INT_MAX
            // exactly, so the cast below cannot overflow.
            if (!ParseNumber(v, n, 1, INT_MAX) || n != std::floor(n))
                return Refuse(a, "a whole number of frames from 1 to 2147483647");
            o.frames = (int)n;
        } else if (a == "--seconds") {
            const char* v = need("a number");
            if (!v) return 2;
            // ParseNumber's lower bound is inclusive, so 0 has to be refused separately.
            if (!ParseNumber(v, n, 0, kMaxSeconds) || n <= 0)
                return Refuse(a, "a number of seconds above 0 and at most 35791394");
            o.seconds = n;
        } else if (a == "--log-level") {
            const char* v = need("a level");
            if (!v || !Log::ParseLevel(v, o.logLevel)) {
                std::fprintf(stderr, "elimination: unknown log level\n");
                return 2;
            }
        } else if (a == "--window") {
            const char* v = need("WxH");
            int w = 0, h = 0;
            char tail = 0;
            // The extra %c catches trailing text: "540x960" fills two fields, "540x960px" fills
            // three and "540" only one. The values go to locals first, so Options changes only
            // once both are in range.
            if (!v || std::sscanf(v, "%dx%d%c", &w, &h, &tail) != 2 || w < 16 || h < 16 || w > 16384 || h > 16384) {
                std::fprintf(stderr, "elimination: --window needs WxH, e.g. 540x960\n");
                return 2;
            }
            o.windowW = w;
            o.windowH = h;
        } else if (a == "--safe-area") {
            const char* v = need("T,R,B,L");
            float* s = o.safeArea;
            char tail = 0;
            // %f also reads "nan" and "inf", which the finite test keeps out of the layout.
            auto inset = [](float f) { return std::isfinite(f) && f >= 0 && f <= 16384; };
            // Writes straight into Options; a refusal ends the program, so a half-filled set of
            // insets is not used.
            if (!v || std::sscanf(v, "%f,%f,%f,%f%c", &s[0], &s[1], &s[2], &s[3], &tail) != 4 || !inset(s[0]) ||
                !inset(s[1]) || !inset(s[2]) || !inset(s[3])) {
                std::fprintf(stderr, "elimination: --safe-area needs four insets T,R,B,L in pixels, e.g. 88,0,68,0\n");
                return 2;
            }
        } else if (a == "--screenshot") {
            const char* v = need("a file");
            if (!v) return 2;
            o.shots.push_back({v, -1});
        } else if (a == "--at") {
            const char* v = need("seconds");
            if (!v) return 2;
            if (!ParseNumber(v, n, 0, kMaxSeconds)) return Refuse(a, "a number of seconds from 0 to 35791394");
            // A time of 0 or more means the shot already has its --at. "--screenshot a.png --at 2
            // --at 3" is refused, and so is a second time after "--at 0".
            if (o.shots.empty() || o.shots.back().at >= 0) {
                std::fprintf(stderr, "elimination: --at must follow a --screenshot\n");
                return 2;
            }
            o.shots.back().at = n;
        } else if (a == "--input-script") {
            const char* v = need("a file");
            if (!v) return 2;
            o.inputScript = v;
        } else if (a == "--demo") {
            const char* v = need("a name");
            // Keep this list in step with the scene choice in main. There CharacterDemo is the
            // fall-through, so a name added only here would open the character lineup.
            if (!v || (std::string(v) != "render" && std::string(v) != "characters" && std::string(v) != "ui" &&
                       std::string(v) != "arena")) {
                std::fprintf(stderr, "elimination: --demo knows: render, characters, ui, arena\n");
                return 2;
            }
            o.demo = v;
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
    // Tested after Parse rather than inside it, because the two options may come in either order.
    if (o.headless && !o.shots.empty()) {
        // Headless draws nothing, so a screenshot would be a black picture that only looks taken.
        std::fprintf(stderr,
                     "elimination: --screenshot needs the renderer and --headless has none; leave out --headless "
                     "(SDL_VIDEODRIVER=offscreen draws without a display)\n");
        return 2;
    }

    if (!o.headless) {
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        // One non-empty variable of the three is enough, and a variable set to nothing counts as
        // unset. SDL_VIDEODRIVER=offscreen passes without a display.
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
    // Headless frames advance the clock by a fixed 1/60 s, so --seconds 30 is about 1800 frames
    // however long they take to compute.
    config.manualClock = o.headless;
    config.seed = o.seed;
    Engine::Init(config);
    WindowSettings::width = o.windowW;
    WindowSettings::height = o.windowH;
    InstallEngineModules(o.headless);
    Screen::SetSafeAreaInsets(o.safeArea[0], o.safeArea[1], o.safeArea[2], o.safeArea[3]);
    RegisterGameScenes();
    // The demos are loaded by name below; index 0 is the one the normal game starts from.
    SceneManager::RegisterScene("RenderDemo", -1, [](Scene) { BuildRenderDemo(); });
    SceneManager::RegisterScene("CharacterDemo", -1, [](Scene) { BuildCharacterDemo(); });
    SceneManager::RegisterScene("UIDemo", -1, [](Scene) { BuildUIDemo(); });
    TestArena::RegisterDemo();
    Application::targetFrameRate = 60;

    if (!o.inputScript.empty()) {
        std::string error;
        // The engine is already up here, so a script that fails to load needs both shutdowns. It
        // still exits with 2, as the fault is in what the command line named.
        if (!Input::LoadScript(o.inputScript, error)) {
            std::fprintf(stderr, "elimination: input script %s: %s\n", o.inputScript.c_str(), error.c_str());
            Engine::Shutdown();
            Platform::Shutdown();
            return 2;
        }
    }
    // Queued before the run starts, so that even a shot at 0 seconds is known from the first
    // frame.
    for (const auto& shot : o.shots)
        if (shot.at >= 0) ScreenCapture::CaptureScreenshotAt(shot.at, shot.path);

    // Without --demo the scene at index 0 is loaded. A false result is a run-time failure, hence
    // exit code 1 and not 2.
    bool loaded = o.demo.empty() ? (bool)SceneManager::LoadSceneAsync(0, LoadSceneMode::Single)
                                 : (bool)SceneManager::LoadSceneAsync(o.demo == "render"  ? "RenderDemo"
                                                                      : o.demo == "ui"    ? "UIDemo"
                                                                      : o.demo == "arena" ? "ArenaDemo"
                                                                                          : "CharacterDemo",
                                                                      LoadSceneMode::Single);
    if (!loaded) {
        Engine::Shutdown();
        Platform::Shutdown();
        return 1;
    }
    Engine::Run(o.frames, o.seconds);
    // Captures without a time are of the last frame; the frame is still on the screen.
    for (const auto& shot : o.shots)
        if (shot.at < 0) ScreenCapture::CaptureScreenshot(shot.path);
    // Gives the captures requested just above one more frame to be taken in. What is still pending
    // after it had a time the run did not reach, such as --at 5 with --frames 60. That earns a
    // warning and leaves the exit code alone.
    if (ScreenCapture::pendingCount() > 0) Engine::Frame();
    if (ScreenCapture::pendingCount() > 0)
        Log::Warning("Some screenshots were not taken: the run ended before their time", "[Render]");
    // Read while the engine is still up, since the next line takes it down.
    int code = Engine::ExitCode();
    Engine::Shutdown();  // quit callbacks run first, so their saves reach the disk below
    Platform::Shutdown();
    return code;
}
