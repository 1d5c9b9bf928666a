/*
 * Turns script text into a list of events whose times never decrease, checking one line at a time.
 * Each line loses its comment, is split at white space and has its time checked before its event
 * word picks the remaining checks. The first bad line ends the parse, and events from the lines
 * above it stay in the output, so callers must test the result before using the list.
 */
#include "engine/input/InputScript.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace engine {

// strtod must use up the whole word, so "1.5x" fails here where plain strtod would read 1.5. The
// finite test turns away "inf", "nan" and an overflow such as "1e999".
static bool Number(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == 0 && std::isfinite(out);
}

bool ParseInputScript(const std::string& text, std::vector<InputScriptEvent>& out, std::string& error) {
    out.clear();
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    double last = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
        std::istringstream ls(raw);
        std::vector<std::string> w;
        for (std::string t; ls >> t;) w.push_back(t);
        if (w.empty()) continue;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            return false;
        };
        InputScriptEvent e{};
        e.line = lineNo;
        if (!Number(w[0], e.time) || e.time < 0) return fail("bad time '" + w[0] + "'");
        // Equal times pass, so several events can share an instant and keep their order in the
        // script.
        if (e.time < last) return fail("time goes backwards");
        last = e.time;
        if (w.size() < 2) return fail("missing event");
        const std::string& kind = w[1];
        if (kind == "down" || kind == "move" || kind == "up") {
            double x = 0, y = 0;
            if (w.size() != 4) return fail(kind + " needs <x> <y>");
            // A position must fit the float it is kept in: beyond that it would become an infinite finger.
            auto fits = [](double v) { return std::fabs(v) <= (double)std::numeric_limits<float>::max(); };
            if (!Number(w[2], x) || !Number(w[3], y) || !fits(x) || !fits(y)) return fail("bad position");
            e.kind = kind == "down"   ? InputScriptEvent::Kind::Down
                     : kind == "move" ? InputScriptEvent::Kind::Move
                                      : InputScriptEvent::Kind::Up;
            e.position = Vector2((float)x, (float)y);
        } else if (kind == "key") {
            if (w.size() != 3) return fail("key needs one <name>");
            if (!ParseKeyCode(w[2], e.key)) return fail("unknown key '" + w[2] + "'");
            e.kind = InputScriptEvent::Kind::Key;
        } else {
            return fail("unknown event '" + kind + "'");
        }
        out.push_back(e);
    }
    return true;
}

}  // namespace engine
