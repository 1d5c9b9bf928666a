#pragma once
// Helpers for the platform tests: a throw-away data folder and a capture of error log lines.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace engine::testing {

// A fresh folder under the system temp folder, deleted with everything in it at the end.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "elimination-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Records error lines (any thread) and keeps them off the console while it lives.
class ErrorCapture {
public:
    ErrorCapture() {
        Log::SetConsole(false);
        id_ = Log::AddSink([this](const LogEntry& e) {
            if (e.level < LogLevel::Error) return;
            std::lock_guard lock(mutex_);
            lines_.push_back(e.tag + " " + e.message);
        });
    }
    ~ErrorCapture() {
        Log::RemoveSink(id_);
        Log::SetConsole(true);
    }
    std::vector<std::string> Lines() {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    int CountContaining(const std::string& text) {
        int n = 0;
        for (const auto& l : Lines()) n += l.find(text) != std::string::npos;
        return n;
    }

private:
    int id_ = 0;
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace engine::testing
