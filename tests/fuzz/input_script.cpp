// The input script (--input-script), read from a file as the runner reads it.
// Oracle: the file loader and the parser agree; an accepted script has finite, non-negative, non-decreasing
// times and writes out to a script that parses to the same events; a refused one names a line that exists.
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "FuzzSupport.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"

using engine::InputScriptEvent;

namespace {

std::string Write(const std::vector<InputScriptEvent>& events) {
    std::string out;
    char line[160];
    for (const InputScriptEvent& e : events) {
        if (e.kind == InputScriptEvent::Kind::Key)
            std::snprintf(line, sizeof line, "%.17g key %s\n", e.time, engine::KeyCodeName(e.key));
        else
            std::snprintf(line, sizeof line, "%.17g %s %.9g %.9g\n", e.time,
                          e.kind == InputScriptEvent::Kind::Down   ? "down"
                          : e.kind == InputScriptEvent::Kind::Move ? "move"
                                                                   : "up",
                          (double)e.position.x, (double)e.position.y);
        out += line;
    }
    return out;
}

bool Same(const InputScriptEvent& a, const InputScriptEvent& b) {
    return a.kind == b.kind && a.time == b.time && a.key == b.key &&
           (a.kind == InputScriptEvent::Kind::Key || (a.position.x == b.position.x && a.position.y == b.position.y));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::DataFolder();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string path = fuzz::FileIn("script.txt");
    FUZZ_CHECK(engine::AtomicFile::Write(path, text));
    std::string loadError, parseError;
    const bool loaded = engine::Input::LoadScript(path, loadError);
    std::vector<InputScriptEvent> events;
    const bool parsed = engine::ParseInputScript(text, events, parseError);
    FUZZ_CHECK(loaded == parsed);
    if (!parsed) {
        FUZZ_CHECK(loadError == parseError);
        int line = 0;
        FUZZ_CHECK(std::sscanf(parseError.c_str(), "line %d:", &line) == 1);
        size_t lines = 1;
        for (char c : text) lines += c == '\n';
        FUZZ_CHECK(line >= 1 && (size_t)line <= lines);
        return 0;
    }
    double last = 0;
    for (const InputScriptEvent& e : events) {
        FUZZ_CHECK(std::isfinite(e.time) && e.time >= last);
        last = e.time;
    }
    std::vector<InputScriptEvent> again;
    std::string error;
    FUZZ_CHECK(engine::ParseInputScript(Write(events), again, error));
    FUZZ_CHECK(again.size() == events.size());
    for (size_t i = 0; i < events.size(); ++i) FUZZ_CHECK(Same(again[i], events[i]));
    return 0;
}
