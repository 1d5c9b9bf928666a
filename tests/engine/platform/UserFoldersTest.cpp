// The desktop folder from user-dirs.dirs: $HOME-relative and absolute entries, the last one winning, and every
// way of having none (no file, $HOME alone, a relative path, a folder that is not there).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "engine/platform/UserFolders.h"
#include "support/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Runs each test against a throw-away home folder, so the lookup reads what the test wrote and not
// the user's own settings. Environment variables belong to the whole process, so TearDown has to
// put both back for the tests that follow.
class Desktop : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testing_support::MakeTempDir("userdirs");
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
            const char* v = std::getenv(name);
            // An unset variable is kept as nullopt, apart from one set to an empty string, because
            // TearDown must unset the first and set the second again.
            saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
        }
        setenv("HOME", (dir + "/home").c_str(), 1);
        fs::create_directories(dir + "/home/.config");
        fs::create_directories(dir + "/home/Bureau");
        fs::create_directories(dir + "/elsewhere");
        // With this variable gone the lookup falls back to $HOME/.config. A value inherited from
        // the session would be read first and hide the files written there.
        unsetenv("XDG_CONFIG_HOME");
    }
    void TearDown() override {
        for (auto& [name, value] : saved)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        fs::remove_all(dir);
    }
    void Write(const std::string& folder, const std::string& text) {
        // Opening truncates the old file, and the temporary stream closes at the end of the
        // statement, so the next lookup sees this text alone and complete.
        std::ofstream(folder + "/user-dirs.dirs") << text;
    }
    std::string dir;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(Desktop, TheConfiguredFolderOrNone) {
    const std::string home = dir + "/home";
    const struct {
        const char* name;
        std::string file;
        std::string expected;
    } cases[] = {
        {"$HOME-relative", "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"\n", home + "/Bureau"},
        {"absolute, trailing slash", "XDG_DESKTOP_DIR=\"" + dir + "/elsewhere/\"\n", dir + "/elsewhere"},
        {"the last entry wins", "XDG_DESKTOP_DIR=\"$HOME/Gone\"\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"\n", home + "/Bureau"},
        {"other folders only", "XDG_MUSIC_DIR=\"$HOME/Bureau\"\n", ""},
        {"$HOME alone: none", "XDG_DESKTOP_DIR=\"$HOME/\"\n", ""},
        {"relative: refused", "XDG_DESKTOP_DIR=\"Bureau\"\n", ""},
        {"not there", "XDG_DESKTOP_DIR=\"$HOME/Missing\"\n", ""},
        {"commented out", "# XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n", ""},
        {"unquoted", "XDG_DESKTOP_DIR=$HOME/Bureau\n", ""},
    };
    // Desktop() is called again after every rewrite within one process, so an answer remembered
    // from an earlier case would fail a later one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write(home + "/.config", c.file);
        EXPECT_EQ(UserFolders::Desktop(), c.expected);
    }
    fs::remove(home + "/.config/user-dirs.dirs");
    EXPECT_EQ(UserFolders::Desktop(), "") << "no file";
}

TEST_F(Desktop, XdgConfigHomeIsReadFirst) {
    fs::create_directories(dir + "/config");
    Write(dir + "/config", "XDG_DESKTOP_DIR=\"" + dir + "/elsewhere\"\n");
    Write(dir + "/home/.config", "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
    setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
    EXPECT_EQ(UserFolders::Desktop(), dir + "/elsewhere");
    // The file in the absolute config folder still exists, so getting Bureau here shows that the
    // lookup went back to $HOME/.config.
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    EXPECT_EQ(UserFolders::Desktop(), dir + "/home/Bureau") << "a relative XDG_CONFIG_HOME is ignored";
}

}  // namespace
