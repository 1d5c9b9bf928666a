// The kill test: a headless game process saves its progress without pause (the record through the data manager
// and the preferences) and is killed at a random moment, most often in the middle of a save; the next process is
// started on the same folder. No kill may lose a save that was reported done, damage a file, or send the progress
// back.
//   tests_kill [--kills N] [--seed S]     N kills (default 40); every test flag of GoogleTest also works
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/DataManager.h"
#include "core/GameData.h"
#include "engine/EngineModules.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/PersistentData.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Preferences.h"
#include "foundation/FileExtend.h"
#include "scenes/content/Content.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

int gKills = 40;
unsigned gSeed = 0x5eed;

// ---- the child: a game process that saves for ever ----

int RunChild(const std::string& dir) {
    Log::SetLevel(LogLevel::Off);
    Platform::Init(dir);
    EngineConfig config;
    config.manualClock = true;
    config.seed = 7;
    Engine::Init(config);
    InstallEngineModules(/*headless=*/true);
    auto* data = GameObject::Create("Data")->AddComponent<DataManager>();
    data->configAsset = &Content::Config();
    data->charactersAsset = &Content::Characters();
    data->scenesAsset = &Content::Scenes();
    Engine::Frame();  // loads the record from the folder
    UserData* user = DataManager::UserData();
    if (!user) return 3;
    int saves = Preferences::GetInt("saves", 0);
    std::printf("resumed %d %d %d\n", user->totalCoin(), user->level, saves);
    std::fflush(stdout);
    for (;;) {
        user->SetTotalCoin(user->totalCoin() + 1);
        user->level = user->level + 1;
        if (DataManager::Save(false)) std::printf("saved %d %d\n", user->totalCoin(), user->level);
        Preferences::SetInt("saves", ++saves);
        if (Preferences::Save()) std::printf("prefs %d\n", saves);
        std::fflush(stdout);
    }
}

// ---- the parent ----

struct Child {
    pid_t pid = -1;
    int out = -1;  // the child's stdout
    std::string pending;
};

Child Spawn(const std::string& dir) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<char*> argv = {self.data(), const_cast<char*>("--child"), const_cast<char*>(dir.c_str()), nullptr};
    Child c;
    if (posix_spawn(&c.pid, self.c_str(), &actions, nullptr, argv.data(), environ) != 0) c.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    c.out = fds[0];
    ::fcntl(c.out, F_SETFL, O_NONBLOCK);
    return c;
}

// What the child reported: where it resumed, and the last save and preferences save it saw done.
struct Reports {
    bool resumed = false;
    int resumedCoin = -1, resumedLevel = -1, resumedSaves = -1;
    int savedCoin = -1, savedLevel = -1, prefs = -1;
    void Take(const std::string& line) {
        int a = 0, b = 0, c = 0;
        if (std::sscanf(line.c_str(), "resumed %d %d %d", &a, &b, &c) == 3) {
            resumed = true;
            resumedCoin = a, resumedLevel = b, resumedSaves = c;
        } else if (std::sscanf(line.c_str(), "saved %d %d", &a, &b) == 2) {
            savedCoin = a, savedLevel = b;
        } else if (std::sscanf(line.c_str(), "prefs %d", &a) == 1) {
            prefs = a;
        }
    }
};

// Reads what the child wrote, for up to `ms` milliseconds (or until it ends); complete lines only.
void Read(Child& c, Reports& r, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    char buf[4096];
    for (;;) {
        const int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        pollfd p{c.out, POLLIN, 0};
        if (::poll(&p, 1, std::max(0, left)) > 0) {
            const ssize_t n = ::read(c.out, buf, sizeof buf);
            if (n <= 0) return;  // ended
            c.pending.append(buf, (size_t)n);
            for (size_t eol; (eol = c.pending.find('\n')) != std::string::npos; c.pending.erase(0, eol + 1))
                r.Take(c.pending.substr(0, eol));
        }
        if (left <= 0) return;
    }
}

std::vector<std::string> FilesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Kill, KillsDuringSavesNeverLoseASaveOrSendTheProgressBack) {
    const std::string dir = testing_support::MakeTempDir("kill");
    std::mt19937 rng(gSeed);
    int coin = 0, level = 0, saves = 0;  // what the folder holds, as the last check found it
    int savesSeen = 0;
    for (int kill = 0; kill < gKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        Child child = Spawn(dir);
        ASSERT_GT(child.pid, 0);
        Reports r;
        // Most kills fall among the saves; some during the start, while the record loads.
        const bool early = kill % 8 == 7;
        if (!early) {
            for (int waited = 0; !r.resumed && waited < 30000; waited += 50) Read(child, r, 50);
            ASSERT_TRUE(r.resumed) << "the child never started";
            EXPECT_EQ(r.resumedCoin, coin) << "the restart resumes from what the folder holds";
            EXPECT_EQ(r.resumedLevel, level);
            EXPECT_EQ(r.resumedSaves, saves);
            // Then among the saves: after the first one is done, at a random moment of the ones that follow.
            for (int waited = 0; r.savedCoin < 0 && waited < 30000; waited += 20) Read(child, r, 20);
            ASSERT_GE(r.savedCoin, 0) << "the child never saved";
        }
        Read(child, r, std::uniform_int_distribution<int>(0, early ? 60 : 25)(rng));
        ::kill(child.pid, SIGKILL);
        int status = 0;
        ::waitpid(child.pid, &status, 0);
        Read(child, r, 0);
        ::close(child.out);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;
        if (r.savedCoin >= 0) ++savesSeen;

        // The folder as the next start finds it. A save reported done is there; the one under way may be too.
        PersistentData::Init(dir);  // as a start does: a dead process's temporaries are removed
        std::optional<GameData> record = FileExtend::LoadData<GameData>("GameData");
        if (r.savedCoin >= 0 || coin > 0) {
            ASSERT_TRUE(record && record->user) << "a save was lost";
            const int onDisk = record->user->coin;
            EXPECT_GE(onDisk, std::max(coin, r.savedCoin));
            EXPECT_LE(onDisk, std::max(coin, r.savedCoin) + 1);
            EXPECT_EQ(record->user->level - level, onDisk - coin) << "coins and levels move together";
            coin = onDisk;
            level = record->user->level;
        } else if (record && record->user) {
            coin = record->user->coin;  // the first save finished unreported
            level = record->user->level;
        }
        Preferences::Load();
        const int prefs = Preferences::GetInt("saves", 0);
        EXPECT_GE(prefs, std::max(saves, r.prefs));
        EXPECT_LE(prefs, std::max(saves, r.prefs) + 1);
        saves = prefs;
        for (const std::string& name : FilesIn(dir))
            EXPECT_TRUE(name == "GameData.gd" || name == "GameData.gd.bak" || name == "prefs.json") << name;
    }
    EXPECT_GE(savesSeen, gKills - gKills / 8) << "every kill but the early ones came among the saves";
    std::filesystem::remove_all(dir);
    std::printf("kill test: %d kills, progress reached %d saves of the record\n", gKills, coin);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) return RunChild(argv[2]);
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--kills") == 0) gKills = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--seed") == 0) gSeed = (unsigned)std::strtoul(argv[i + 1], nullptr, 10);
    }
    Log::SetLevel(LogLevel::Off);
    return RUN_ALL_TESTS();
}
