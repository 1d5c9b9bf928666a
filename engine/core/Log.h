#pragma once
// The engine log: levels, tags, and sinks that other code can add (the in-game debug panel is one).
#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

struct LogEntry {
    LogLevel level;
    std::string tag;      // e.g. "[SaveData]"; may be empty
    std::string message;  // the whole line as the caller wrote it
    double realtime;      // seconds since start-up
};

class Log {
public:
    using Sink = std::function<void(const LogEntry&)>;

    // Lines below this level are dropped (default Info; tests use Warning).
    static void SetLevel(LogLevel level);
    static LogLevel GetLevel();
    static bool ParseLevel(const std::string& text, LogLevel& out);

    static void Debug(const std::string& message, const std::string& tag = {});
    static void Info(const std::string& message, const std::string& tag = {});
    static void Warning(const std::string& message, const std::string& tag = {});
    static void Error(const std::string& message, const std::string& tag = {});
    static void Write(LogLevel level, const std::string& message, const std::string& tag = {});

    // Sinks receive every line at or above the level, on the thread that logged it.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // The console sink (stderr) can be muted, e.g. by tests that check errors through a sink.
    static void SetConsole(bool enabled);
};

}  // namespace engine
