// The main-thread pump, the URL opener and device information.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "PlatformTestSupport.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/MainThread.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Preferences.h"

namespace engine {
namespace {

using engine::testing::ErrorCapture;
using engine::testing::TempFolder;
using namespace std::chrono_literals;

// ---- main-thread pump -----------------------------------------------------------------------------------------

TEST(MainThreadPump, RunsPostsFromOtherThreadsInOrderOnTheCaller) {
    // The queue is static, so posts left over from an earlier test would run here and spoil the
    // counts.
    MainThread::Clear();
    std::vector<int> order;
    const auto mainThread = std::this_thread::get_id();
    bool offThread = false;
    // The posts capture i by value because the loop variable is gone by the time they run. The
    // other variables are captured by reference and need no lock: they are touched when the pump
    // runs on this thread, after the worker has been joined.
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            Platform::PostToMainThread([&, i] {
                offThread |= std::this_thread::get_id() != mainThread;
                order.push_back(i);
            });
    });
    worker.join();
    EXPECT_TRUE(order.empty());  // nothing runs before the pump
    Platform::Pump();
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
    EXPECT_FALSE(offThread);
}

TEST(MainThreadPump, PostsMadeDuringAPumpWaitForTheNextOne) {
    MainThread::Clear();
    int inner = 0;
    // The first run takes just the outer post and returns 1. The nested Pump finds a run in
    // progress and does nothing, so the inner post waits for the second run. Without that rule, a
    // post that posts itself again could keep one pump going forever.
    Platform::PostToMainThread([&] {
        Platform::PostToMainThread([&] { ++inner; });
        Platform::Pump();  // re-entering must not run the batch twice or the new post early
    });
    EXPECT_EQ(MainThread::RunPending(), 1);
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(MainThread::RunPending(), 1);
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(MainThread::RunPending(), 0);
}

TEST(MainThreadPump, AThrowingCallbackIsLoggedAndTheRestStillRun) {
    MainThread::Clear();
    ErrorCapture errors;
    int ran = 0;
    // The exception must be caught around each callback and not around the whole batch; otherwise
    // the second post would be lost and the error would leave Pump.
    Platform::PostToMainThread([] { throw std::runtime_error("boom"); });
    Platform::PostToMainThread([&] { ++ran; });
    Platform::Pump();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(errors.CountContaining("boom"), 1);
}

// ---- lifecycle ------------------------------------------------------------------------------------------------

TEST(PlatformLifecycle, InitLoadsAndShutdownSavesPreferences) {
    TempFolder folder;
    Platform::Init(folder.Path());
    EXPECT_TRUE(Platform::Initialized());
    Preferences::SetString("localize", "de");
    Platform::Shutdown();
    EXPECT_FALSE(Platform::Initialized());
    EXPECT_TRUE(AtomicFile::Exists(folder.File("prefs.json")));
    // Clears the memory between the two runs, so "de" can come from nowhere but the file that
    // Shutdown wrote.
    Preferences::DeleteAll();
    Platform::Init(folder.Path());
    EXPECT_EQ(Preferences::GetString("localize"), "de");
    Platform::Shutdown();
    Preferences::DeleteAll();
}

// ---- URL opener -----------------------------------------------------------------------------------------------

class OpenUrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The hook takes the place of starting a process: it records the argument list and reports
        // success, so these tests open no browser.
        Platform::SetOpenURLHookForTests([this](const std::vector<std::string>& argv) {
            calls.push_back(argv);
            return true;
        });
    }
    // The hook holds a pointer to this fixture, so it has to be removed before the fixture is
    // destroyed. It is static and would otherwise also catch the real spawn tested further down.
    void TearDown() override { Platform::SetOpenURLHookForTests(nullptr); }
    std::vector<std::vector<std::string>> calls;
};

TEST_F(OpenUrlTest, AcceptsWebAndMailLinksAsOneArgument) {
    struct Case {
        const char* url;
        const char* argument;
    };
    // The scheme is matched without regard to case, but the link is passed on as written. Shell
    // characters such as $( ) and ; stay as they are, because the link travels as one argument.
    // Spaces in a mail link become %20.
    const Case accepted[] = {
        {"https://example.com/app?id=1&x=$(reboot);ls", "https://example.com/app?id=1&x=$(reboot);ls"},
        {"http://example.com", "http://example.com"},
        {"HTTPS://Example.com/", "HTTPS://Example.com/"},
        {"mailto:support@example.com?subject=Feedback from device&body=Model: x",
         "mailto:support@example.com?subject=Feedback%20from%20device&body=Model:%20x"},
        {"MailTo:a@b.c", "MailTo:a@b.c"},
    };
    for (const auto& c : accepted) {
        calls.clear();
        EXPECT_TRUE(Platform::OpenURL(c.url)) << c.url;
        ASSERT_EQ(calls.size(), 1u) << c.url;
        EXPECT_EQ(calls[0], (std::vector<std::string>{"xdg-open", c.argument}));
    }
}

TEST_F(OpenUrlTest, RefusesEverythingElseAndLogsIt) {
    // The refusals fall into groups: schemes other than web and mail, control characters such as
    // line breaks and 0x7f, links with no host or address after the scheme, and links that do not
    // start with the scheme, be it for a dash or a space.
    const char* refused[] = {"javascript:alert(1)",
                             "JAVASCRIPT:alert(1)",
                             "file:///etc/passwd",
                             "https://example.com/\n--help",
                             "https://example.com/\r",
                             "https://example.com/\x7f",
                             "",
                             "https:",
                             "https://",
                             "https:///etc/passwd",
                             "http:example.com",
                             "mailto:",
                             "data:text/html,<script>",
                             "ftp://example.com",
                             "-https://example.com",
                             " https://example.com"};
    for (const char* url : refused) {
        ErrorCapture errors;
        EXPECT_FALSE(Platform::OpenURL(url)) << url;
        EXPECT_EQ(errors.CountContaining("[Platform] OpenURL refused"), 1) << url;
    }
    // The length is given so that the zero byte stays inside the string: 20 characters of link,
    // the zero and "rm" make 23. Passed on as a C string, it would end at the zero and look like a
    // valid link.
    EXPECT_FALSE(Platform::OpenURL(std::string("https://example.com/\0rm", 23)));
    EXPECT_TRUE(calls.empty());
}

// A stand-in opener on PATH shows the real spawn: the link arrives as one argument, no shell ran, and the
// child is reaped.
bool HasZombieChild() {
    DIR* proc = ::opendir("/proc");
    bool found = false;
    while (dirent* e = proc ? ::readdir(proc) : nullptr) {
        // Entries in /proc that start with a digit are processes; the rest are system files.
        if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
        std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
        std::string line;
        std::getline(stat, line);
        // The process name stands in parentheses and may itself contain spaces or ")", so the
        // search runs from the end. For "12 (a) b) Z 7" the last ")" is the right one, and the
        // state letter follows two characters later.
        const size_t paren = line.rfind(')');
        // A process can end between the listing and this read. The line is then empty and the
        // entry is skipped.
        if (paren == std::string::npos || paren + 4 > line.size()) continue;
        char state = 0;
        long ppid = 0;
        // The parent id limits the search to children of this test, as other processes on the
        // machine may have zombies of their own.
        if (std::sscanf(line.c_str() + paren + 2, "%c %ld", &state, &ppid) == 2 && ppid == ::getpid() && state == 'Z')
            found = true;
    }
    if (proc) ::closedir(proc);
    return found;
}

TEST(OpenUrlSpawn, StartsTheOpenerWithoutAShellAndReapsIt) {
    TempFolder folder;
    const std::string out = folder.File("argv.txt");
    const std::string script = folder.File("xdg-open");
    {
        std::ofstream s(script);
        // The script writes the number of its arguments and then each argument, all followed by
        // "|". One intact link gives "1|link|"; a link split at a space or a semicolon would give
        // a different count.
        s << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << out << "'\n";
    }
    ::chmod(script.c_str(), 0755);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (folder.Path() + ":" + oldPath).c_str(), 1);

    // If a shell read this link, $(id>...) would create the file "pwned", and the backticks, ";"
    // and "|" would change the text. The test checks for both signs.
    const std::string url = "https://example.com/?q=$(id>" + folder.File("pwned") + ")&a=`id`;x|y";
    const bool started = Platform::OpenURL(url);
    ::setenv("PATH", oldPath.c_str(), 1);
    // Checked after PATH has been put back, because a failing ASSERT leaves the test at once and
    // would leave the changed PATH to the tests that follow.
    ASSERT_TRUE(started);

    std::string got;
    // OpenURL does not wait for the opener to finish, so the output is polled for up to 200 * 10
    // ms = 2 s, stopping as soon as a line arrives.
    for (int i = 0; i < 200 && got.empty(); ++i) {
        std::this_thread::sleep_for(10ms);
        std::ifstream in(out);
        std::getline(in, got);
    }
    EXPECT_EQ(got, "1|" + url + "|");
    EXPECT_FALSE(AtomicFile::Exists(folder.File("pwned")));
    // Starts as true so that at least one check is made. The child is reaped some time after it
    // ends, so this too may take a few rounds.
    bool zombie = true;
    for (int i = 0; i < 200 && zombie; ++i) {
        std::this_thread::sleep_for(10ms);
        zombie = HasZombieChild();
    }
    EXPECT_FALSE(zombie);
}

// ---- device information ---------------------------------------------------------------------------------------

TEST(DeviceInfoTest, ReadsMemoryAndLanguage) {
    // 16384000 kB / 1024 = 16000 MB. The line is found by its label and need not come first. A
    // missing or unreadable value gives 0, meaning that the size is not known.
    EXPECT_EQ(DeviceInfo::ParseMemTotalMB("MemFree:  100 kB\nMemTotal:       16384000 kB\n"), 16000);
    EXPECT_EQ(DeviceInfo::ParseMemTotalMB("MemFree:  100 kB\n"), 0);
    EXPECT_EQ(DeviceInfo::ParseMemTotalMB("MemTotal: garbage\n"), 0);
    EXPECT_GT(DeviceInfo::SystemMemoryMB(), 0);

    // The language is the part before the first separator, in lower case, and is accepted with two
    // or three letters. "C", "POSIX", an empty text, and parts that are too long or not letters
    // give "en".
    const std::pair<const char*, const char*> locales[] = {
        {"en_US.UTF-8", "en"}, {"fr_FR", "fr"},   {"de", "de"},         {"pt_BR.UTF-8@euro", "pt"}, {"zh-Hans", "zh"},
        {"C", "en"},           {"POSIX", "en"},   {"", "en"},           {"C.UTF-8", "en"},          {"../etc", "en"},
        {"VI_vn", "vi"},       {"fil_PH", "fil"}, {"toolong_XX", "en"},
    };
    for (auto [locale, lang] : locales) EXPECT_EQ(DeviceInfo::LanguageFromLocale(locale), lang) << locale;

    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string saved[3];
    bool had[3];
    for (int i = 0; i < 3; ++i) {
        const char* v = std::getenv(names[i]);
        // Kept apart from the text, because a variable set to an empty string must be restored as
        // such, while one that was not set has to be removed again.
        had[i] = v != nullptr;
        saved[i] = v ? v : "";
        ::unsetenv(names[i]);
    }
    ::setenv("LANG", "es_ES.UTF-8", 1);
    EXPECT_EQ(DeviceInfo::SystemLanguage(), "es");
    ::setenv("LC_ALL", "ja_JP.UTF-8", 1);  // LC_ALL wins
    EXPECT_EQ(DeviceInfo::SystemLanguage(), "ja");
    for (int i = 0; i < 3; ++i) {
        if (had[i])
            ::setenv(names[i], saved[i].c_str(), 1);
        else
            ::unsetenv(names[i]);
    }
}

TEST(DeviceInfoTest, NamesTheSystemAndFollowsTheReachabilityOverride) {
    EXPECT_EQ(DeviceInfo::OperatingSystem().rfind("Linux", 0), 0u);
    EXPECT_FALSE(DeviceInfo::DeviceModel().empty());
    // The override has three states: forced off, forced on, and none. After it is cleared, just
    // the override itself is checked, because InternetReachable() would then depend on the
    // machine's network.
    DeviceInfo::SetReachabilityOverride(false);
    EXPECT_FALSE(DeviceInfo::InternetReachable());
    DeviceInfo::SetReachabilityOverride(true);
    EXPECT_TRUE(DeviceInfo::InternetReachable());
    EXPECT_EQ(DeviceInfo::ReachabilityOverride(), std::optional<bool>(true));
    DeviceInfo::SetReachabilityOverride(std::nullopt);
    EXPECT_FALSE(DeviceInfo::ReachabilityOverride().has_value());
}

}  // namespace
}  // namespace engine
