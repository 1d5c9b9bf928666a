#pragma once
// Fixture for the SDK stand-in tests: a fresh engine on the manual clock, a throw-away data folder with a
// services.json written by the test (no latency jitter), and a recorder of SDK events with their threads.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Time.h"
#include "engine/platform/PersistentData.h"
#include "sdk/ServiceSettings.h"
#include "sdk/Services.h"
#include "support/EngineFixture.h"

namespace sdk_testing {

// Records "Name@main" or "Name@worker" for each event, from any thread.
class Recorder {
public:
    Recorder() : main_(std::this_thread::get_id()) {}
    void Add(const std::string& name) {
        std::lock_guard lock(m_);
        events_.push_back(name + (std::this_thread::get_id() == main_ ? "@main" : "@worker"));
        times_.push_back(engine::Time::realtimeSinceStartup);
    }
    // Engine real time of the first event whose text starts with `name`; -1 when there is none.
    double TimeOf(const std::string& name) {
        std::lock_guard lock(m_);
        for (size_t i = 0; i < events_.size(); ++i)
            if (events_[i].rfind(name, 0) == 0) return times_[i];
        return -1;
    }
    std::function<void()> Mark(const std::string& name) {
        return [this, name] { Add(name); };
    }
    std::vector<std::string> Events() {
        std::lock_guard lock(m_);
        return events_;
    }
    void Clear() {
        std::lock_guard lock(m_);
        events_.clear();
        times_.clear();
    }

private:
    std::thread::id main_;
    std::mutex m_;
    std::vector<std::string> events_;
    std::vector<double> times_;
};

class SdkTest : public testing_support::EngineTest {
protected:
    // Tests change `settings` before StartServices().
    sdk::ServiceSettings settings;
    Recorder rec;

    void SetUp() override {
        testing_support::EngineTest::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "elimination-sdk-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        engine::PersistentData::Init(dir_);
        settings = sdk::ServiceSettings();
        settings.latencyJitter = 0;
        rec.Clear();
    }
    void TearDown() override {
        testing_support::EngineTest::TearDown();  // the engine's shutdown stops the services
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    void StartServices() {
        WriteFile(sdk::ServiceSettings::FileName, settings.ToJson());
        sdk::Services::Start();
    }
    const std::string& Dir() const { return dir_; }
    std::string PathOf(const std::string& name) const { return dir_ + "/" + name; }
    void WriteFile(const std::string& name, const std::string& text) {
        std::ofstream(PathOf(name), std::ios::binary) << text;
    }
    std::string ReadFile(const std::string& name) {
        std::ifstream in(PathOf(name), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // The JSON lines of a log file, after a flush.
    std::vector<nlohmann::json> Lines(const std::string& name) {
        sdk::Services::Flush();
        std::vector<nlohmann::json> out;
        std::istringstream in(ReadFile(name));
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    // The services.log lines of one service and kind ("call" or "event"), by name.
    std::vector<std::string> Logged(const std::string& service, const std::string& kind) {
        std::vector<std::string> names;
        for (auto& j : Lines("services.log"))
            if (j["service"] == service && j["kind"] == kind) names.push_back(j["name"].get<std::string>());
        return names;
    }

private:
    std::string dir_;
};

}  // namespace sdk_testing
