/*
 * Filters log lines by level and hands each accepted one to stderr and to the registered sinks.
 * The named helpers all go through Write, which reads the shared LogState, stamps the entry and
 * delivers it on the calling thread. The mutex guards the sink list, but is not held while output
 * happens.
 */
#include "engine/core/Log.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    LogLevel level = LogLevel::Info;
    bool console = true;
    int nextId = 1;
    std::vector<std::pair<int, Log::Sink>> sinks;
    // Taken when State() first runs, so entry times count from the first use of the log.
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

LogState& State() {
    static LogState s;
    return s;
}

const char* LevelName(LogLevel l) {
    switch (l) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        default: return "off";
    }
}

}  // namespace

void Log::SetLevel(LogLevel level) { State().level = level; }
LogLevel Log::GetLevel() { return State().level; }

// Matching is exact and in lower case, with "warn" as an extra spelling. On failure out is left
// untouched.
bool Log::ParseLevel(const std::string& t, LogLevel& out) {
    for (int i = 0; i <= (int)LogLevel::Off; ++i)
        if (t == LevelName((LogLevel)i)) {
            out = (LogLevel)i;
            return true;
        }
    if (t == "warn") {
        out = LogLevel::Warning;
        return true;
    }
    return false;
}

void Log::Debug(const std::string& m, const std::string& tag) { Write(LogLevel::Debug, m, tag); }
void Log::Info(const std::string& m, const std::string& tag) { Write(LogLevel::Info, m, tag); }
void Log::Warning(const std::string& m, const std::string& tag) { Write(LogLevel::Warning, m, tag); }
void Log::Error(const std::string& m, const std::string& tag) { Write(LogLevel::Error, m, tag); }

void Log::Write(LogLevel level, const std::string& message, const std::string& tag) {
    LogState& s = State();
    // Off is a threshold, not a level to write at. Without the second test, a line written at Off
    // would pass even when the log is off.
    if (level < s.level || level == LogLevel::Off) return;
    LogEntry e{level, tag, message,
               std::chrono::duration<double>(std::chrono::steady_clock::now() - s.start).count()};
    // Sinks are copied under the lock and called after it is released, so a sink may itself log or
    // add and remove sinks without deadlock. One removed meanwhile may still get this line.
    std::vector<Sink> sinks;
    bool console;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        console = s.console;
        sinks.reserve(s.sinks.size());
        for (auto& p : s.sinks) sinks.push_back(p.second);
    }
    if (console) {
        if (tag.empty())
            std::fprintf(stderr, "[%9.3f] %-7s %s\n", e.realtime, LevelName(level), message.c_str());
        else
            std::fprintf(stderr, "[%9.3f] %-7s %s %s\n", e.realtime, LevelName(level), tag.c_str(), message.c_str());
    }
    for (auto& sink : sinks) sink(e);
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Ids only count up and are not reused after a removal, so an old id cannot remove a newer
    // sink.
    int id = s.nextId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::erase_if(s.sinks, [id](auto& p) { return p.first == id; });
}

void Log::SetConsole(bool enabled) { State().console = enabled; }

}  // namespace engine
