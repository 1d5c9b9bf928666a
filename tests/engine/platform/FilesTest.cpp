// The data folder, atomic files and preferences.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "PlatformTestSupport.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/PersistentData.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Preferences.h"

namespace engine {
namespace {

using engine::testing::ErrorCapture;
using engine::testing::TempFolder;

// Writes through a plain stream and not through AtomicFile, so a test can plant damaged or foreign
// files without using the code it checks. Binary mode keeps the bytes as given.
void WriteRaw(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A failed read is recorded as a test failure but does not stop the test; the caller then goes on
// with an empty string.
std::string ReadRaw(const std::string& path) {
    std::string s;
    EXPECT_TRUE(AtomicFile::Read(path, s)) << path;
    return s;
}

// Counts regular files directly in the folder. Subfolders add nothing, so a test may create one
// and still expect 0. A leftover temporary file shows up as one more than expected.
size_t CountFiles(const std::string& folder) {
    size_t n = 0;
    for (auto& e : std::filesystem::directory_iterator(folder)) n += e.is_regular_file();
    (void)n;
    return n;
}

class FilesTest : public ::testing::Test {
protected:
    // Preferences are static and outlive a test, so the values in memory are dropped after Init,
    // and each test starts with an empty store in its own folder.
    void SetUp() override {
        Platform::Init(folder.Path());
        Preferences::DeleteAll();
    }
    // The order matters. The fail point goes first so that it is off when Shutdown saves, and the
    // store is emptied last, because clearing it earlier would change what Shutdown writes. The
    // folder member is destroyed after TearDown, so it still exists during that save.
    void TearDown() override {
        AtomicFile::SetFailPointForTests(AtomicFile::FailPoint::None);
        Platform::Shutdown();
        Preferences::DeleteAll();
    }
    TempFolder folder;
};

// ---- data folder ----------------------------------------------------------------------------------------------

TEST_F(FilesTest, DataFolderIsCreatedAndNormalised) {
    // Neither "a" nor "b" exists yet, so Init has to create both levels. The slash at the end is
    // dropped from Path(), so Join can add its own without doubling it.
    const std::string nested = folder.Path() + "/a/b/";
    PersistentData::Init(nested);
    EXPECT_EQ(PersistentData::Path(), folder.Path() + "/a/b");
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    EXPECT_TRUE(PersistentData::Writable());
    EXPECT_EQ(PersistentData::Join("GameData.gd"), folder.Path() + "/a/b/GameData.gd");
}

TEST_F(FilesTest, DefaultFolderFollowsXdgDataHome) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // The text is copied because a later setenv may change the memory that getenv points to. After
    // this, "old" just tells whether the variable was set, which decides between restoring and
    // unsetting it.
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", folder.Path().c_str(), 1);
    // Init without a path picks the default folder and reads the environment at that moment, so
    // the variable must be set before this call.
    PersistentData::Init();
    EXPECT_EQ(PersistentData::Path(), folder.Path() + "/elimination");
    // A relative value is not a valid XDG folder and falls back to the home folder.
    ::setenv("XDG_DATA_HOME", "relative/dir", 1);
    const char* home = std::getenv("HOME");
    ::setenv("HOME", folder.Path().c_str(), 1);
    PersistentData::Init();
    EXPECT_EQ(PersistentData::Path(), folder.Path() + "/.local/share/elimination");
    if (home) ::setenv("HOME", home, 1);
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

TEST_F(FilesTest, UnwritableFolderIsReportedOnceAndWritesFailCleanly) {
    if (::geteuid() == 0) {
        // Root writes through permissions; a path under a regular file can never be created.
        WriteRaw(folder.File("plain"), "x");
    }
    const std::string locked = ::geteuid() == 0 ? folder.File("plain") + "/data" : folder.File("locked");
    if (::geteuid() != 0) {
        std::filesystem::create_directory(locked);
        ::chmod(locked.c_str(), 0500);
    }
    ErrorCapture errors;
    PersistentData::Init(locked);
    EXPECT_FALSE(PersistentData::Writable());
    // Init logs the problem once. The count is checked again at the end and must still be 1: the
    // failed save and the failed write below report through their return value and error text and
    // add no further line to the log.
    EXPECT_EQ(errors.CountContaining("[Platform]"), 1);

    Preferences::SetInt("coins", 5);
    EXPECT_FALSE(Preferences::Save());
    EXPECT_EQ(Preferences::GetInt("coins"), 5);  // still playable in memory
    std::string why;
    EXPECT_FALSE(AtomicFile::Write(PersistentData::Join("GameData.gd"), "data", &why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(errors.CountContaining("[Platform]"), 1);
}

// ---- atomic files ---------------------------------------------------------------------------------------------

TEST_F(FilesTest, AtomicWriteReplacesWholeFile) {
    const std::string path = folder.File("save.gd");
    // The long file comes first on purpose. If the second write went over the first in place,
    // 9,995 old bytes would follow "small".
    ASSERT_TRUE(AtomicFile::Write(path, std::string(10000, 'a')));
    ASSERT_TRUE(AtomicFile::Write(path, "small"));
    EXPECT_EQ(ReadRaw(path), "small");
    // The length is passed because the text starts with a zero byte; without it the string would
    // be empty. The four bytes show that nothing is treated as text or has its line ends changed.
    const std::string binary("\0\x01\xff\n", 4);
    ASSERT_TRUE(AtomicFile::Write(path, binary));
    EXPECT_EQ(ReadRaw(path), binary);
    EXPECT_EQ(CountFiles(folder.Path()), 1u);  // no temporary left behind
}

TEST_F(FilesTest, WriteCutShortLeavesThePreviousFileWhole) {
    const std::string path = folder.File("save.gd");
    ASSERT_TRUE(AtomicFile::Write(path, "old contents"));
    // Walks through the steps of a write in order: opening the temporary, writing part of it,
    // syncing it, and the moment before the rename. The target must not be touched before the
    // rename, so at each stop the old contents are still whole.
    for (auto point : {AtomicFile::FailPoint::Open, AtomicFile::FailPoint::PartialWrite, AtomicFile::FailPoint::Sync,
                       AtomicFile::FailPoint::BeforeRename}) {
        AtomicFile::SetFailPointForTests(point);
        std::string why;
        EXPECT_FALSE(AtomicFile::Write(path, "new contents that never land", &why)) << (int)point;
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(ReadRaw(path), "old contents") << (int)point;
        EXPECT_EQ(CountFiles(folder.Path()), 1u) << "temporary removed after failure " << (int)point;
    }
}

TEST_F(FilesTest, CrashBeforeRenameKeepsOldFileAndTheStrayTempIsCleanedAtStart) {
    const std::string path = folder.File("save.gd");
    ASSERT_TRUE(AtomicFile::Write(path, "old"));
    // Unlike BeforeRename in the test above, this point also skips the clean-up, as a process that
    // dies would. The folder then holds two files: save.gd and the stray temporary.
    AtomicFile::SetFailPointForTests(AtomicFile::FailPoint::CrashBeforeRename);
    EXPECT_FALSE(AtomicFile::Write(path, "new"));
    AtomicFile::SetFailPointForTests(AtomicFile::FailPoint::None);
    EXPECT_EQ(ReadRaw(path), "old");
    EXPECT_EQ(CountFiles(folder.Path()), 2u);  // what a power cut leaves

    // The name resembles a temporary but is not one that AtomicFile makes. The clean-up in Init
    // must tell them apart and not delete files it did not create.
    WriteRaw(folder.File("notes.tmp-keep"), "not ours");
    PersistentData::Init(folder.Path());  // the next start
    EXPECT_EQ(ReadRaw(path), "old");
    EXPECT_TRUE(AtomicFile::Exists(folder.File("notes.tmp-keep")));
    // There were three files before Init: save.gd, the stray temporary and the note. With the note
    // known to exist, a count of 2 means the stray one is gone.
    EXPECT_EQ(CountFiles(folder.Path()), 2u);
}

TEST_F(FilesTest, WriteFailsWhenTheTargetCannotBeReplaced) {
    std::filesystem::create_directory(folder.File("dir"));
    // A file cannot be renamed over a folder, so this write fails late, after its temporary may
    // already exist. A missing parent folder is not created, and an empty path is refused. The
    // count of 0 below shows that no temporary stays behind.
    EXPECT_FALSE(AtomicFile::Write(folder.File("dir"), "x"));
    EXPECT_FALSE(AtomicFile::Write(folder.File("missing/file"), "x"));
    EXPECT_FALSE(AtomicFile::Write("", "x"));
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("dir")));
    EXPECT_EQ(CountFiles(folder.Path()), 0u);
}

TEST_F(FilesTest, ReadExistsRemoveAndMoveAside) {
    const std::string path = folder.File("a.json");
    // The marker text shows that the output is written on success alone: it must survive the
    // missing file, the folder, the pipe and the size limit.
    std::string out = "untouched";
    EXPECT_FALSE(AtomicFile::Exists(path));
    EXPECT_FALSE(AtomicFile::Read(path, out));
    EXPECT_EQ(out, "untouched");
    EXPECT_FALSE(AtomicFile::Read(folder.Path(), out));  // a folder is no file
    EXPECT_FALSE(AtomicFile::Exists(folder.Path()));
    ASSERT_EQ(::mkfifo(folder.File("pipe").c_str(), 0600), 0);
    EXPECT_FALSE(AtomicFile::Read(folder.File("pipe"), out));  // fails at once instead of waiting for a writer
    ::unlink(folder.File("pipe").c_str());

    ASSERT_TRUE(AtomicFile::Write(path, "0123456789"));
    EXPECT_TRUE(AtomicFile::Exists(path));
    // The file has 10 bytes and the limit is 5. The read is refused as a whole; it does not return
    // the first 5 bytes.
    EXPECT_FALSE(AtomicFile::Read(path, out, nullptr, 5));  // over the size limit
    EXPECT_EQ(out, "untouched");

    // A copy under the same name is already there, and MoveAside replaces it. Callers that need to
    // keep earlier copies use KeepAside, which numbers them.
    ASSERT_TRUE(AtomicFile::Write(path + ".bad", "older bad"));
    ASSERT_TRUE(AtomicFile::MoveAside(path, ".bad"));
    EXPECT_FALSE(AtomicFile::Exists(path));
    EXPECT_EQ(ReadRaw(path + ".bad"), "0123456789");
    EXPECT_FALSE(AtomicFile::MoveAside(path, ".bad"));  // nothing left to move
    // The file to move exists here, so the suffix is what gets refused: with a slash in it the
    // result would land in another folder.
    EXPECT_FALSE(AtomicFile::MoveAside(path + ".bad", "/../x"));

    EXPECT_TRUE(AtomicFile::Remove(path + ".bad"));
    EXPECT_FALSE(AtomicFile::Exists(path + ".bad"));
    EXPECT_TRUE(AtomicFile::Remove(path + ".bad"));  // already gone counts as removed
    EXPECT_FALSE(AtomicFile::Remove(folder.Path()));
}

TEST_F(FilesTest, KeepAsideNumbersEveryCopyAndKeepsTheNewestFew) {
    const std::string path = folder.File("save.gd");
    // The next number is the highest one present plus one, so with 7 on disk the first new copy is
    // 8. Numbers do not start again at 1 or fill gaps, so a higher number means a newer copy.
    ASSERT_TRUE(AtomicFile::Write(path + ".bad.7", "left by an earlier run"));
    ASSERT_TRUE(AtomicFile::Write(path + ".bad.x", "not one of ours"));
    std::string movedTo;
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(AtomicFile::Write(path, "damaged " + std::to_string(i)));
        // With a limit of 3, the copies 7, 8 and 9 stay until 10 is made, and then 7 goes. After
        // six rounds 11, 12 and 13 are left. The ".bad.x" file has no number, so it neither takes
        // up a place nor gets deleted.
        ASSERT_TRUE(AtomicFile::KeepAside(path, ".bad", 3, &movedTo));
        EXPECT_EQ(movedTo, path + ".bad." + std::to_string(8 + i)) << "never replaces an older copy";
        EXPECT_FALSE(AtomicFile::Exists(path));
    }
    // 8..13 were made; the three newest stay, with their own bytes.
    for (int n = 7; n <= 13; ++n) EXPECT_EQ(AtomicFile::Exists(path + ".bad." + std::to_string(n)), n >= 11) << n;
    EXPECT_EQ(ReadRaw(path + ".bad.13"), "damaged 5");
    EXPECT_EQ(ReadRaw(path + ".bad.11"), "damaged 3");
    EXPECT_TRUE(AtomicFile::Exists(path + ".bad.x")) << "only numbered copies are counted";
    std::string error;
    EXPECT_FALSE(AtomicFile::KeepAside(path, ".bad", 3, &movedTo, &error));  // nothing left to move
    EXPECT_FALSE(AtomicFile::KeepAside(path, "/../x"));
}

// ---- preferences ----------------------------------------------------------------------------------------------

TEST_F(FilesTest, PreferencesAnswerDefaultsForMissingAndWrongTypedKeys) {
    EXPECT_EQ(Preferences::GetInt("missing"), 0);
    EXPECT_EQ(Preferences::GetInt("missing", 7), 7);
    EXPECT_EQ(Preferences::GetString("missing", "en-UK"), "en-UK");
    Preferences::SetInt("GraphicManager", 2);
    Preferences::SetFloat("volume", 0.5f);
    Preferences::SetString("localize", "fr");
    // Values are not converted between types: an int asked for as a float or a string gives the
    // caller's default, just as a missing key does. A key has one type at a time, so setting it
    // again as a string makes the int unreadable.
    EXPECT_EQ(Preferences::GetFloat("GraphicManager", -1.0f), -1.0f);
    EXPECT_EQ(Preferences::GetString("GraphicManager", "d"), "d");
    EXPECT_EQ(Preferences::GetInt("volume", 9), 9);
    EXPECT_EQ(Preferences::GetInt("localize", 9), 9);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("volume"), 0.5f);

    // A set of another type replaces the value.
    Preferences::SetString("GraphicManager", "high");
    EXPECT_EQ(Preferences::GetInt("GraphicManager", -3), -3);
    EXPECT_EQ(Preferences::GetString("GraphicManager"), "high");

    EXPECT_TRUE(Preferences::HasKey("volume"));
    Preferences::DeleteKey("volume");
    EXPECT_FALSE(Preferences::HasKey("volume"));
    Preferences::DeleteAll();
    EXPECT_FALSE(Preferences::HasKey("localize"));
}

TEST_F(FilesTest, PreferencesSurviveARestart) {
    Preferences::SetInt("lastClaimIndex", 3);
    // The values sit at the edges of what a text file can carry: the smallest int, a float that
    // needs all its digits to compare equal, one below the smallest normal float, and NaN and
    // infinity, which JSON numbers cannot express.
    Preferences::SetInt("min", std::numeric_limits<int>::min());
    Preferences::SetFloat("pi", 3.14159274f);
    Preferences::SetFloat("tiny", 1e-38f);
    Preferences::SetFloat("nan", std::nanf(""));
    Preferences::SetFloat("inf", -INFINITY);
    Preferences::SetString("lastClaimTime", "12/27/2026 2:05:09 PM");
    Preferences::SetString("quotes \"and\" \\ unicode", "h\u00e9llo\n\"x\"");
    Preferences::SetString("", "empty key");
    Platform::Shutdown();      // saves
    // Without this, the values would still be in memory and the checks below would pass even if
    // nothing had been saved or loaded.
    Preferences::DeleteAll();  // what a new process starts with
    Platform::Init(folder.Path());

    EXPECT_EQ(Preferences::GetInt("lastClaimIndex"), 3);
    EXPECT_EQ(Preferences::GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(Preferences::GetFloat("pi"), 3.14159274f);
    EXPECT_EQ(Preferences::GetFloat("tiny"), 1e-38f);
    // The default is 1.0, so a NaN here must come from the file and cannot be the fallback.
    EXPECT_TRUE(std::isnan(Preferences::GetFloat("nan", 1.0f)));
    EXPECT_EQ(Preferences::GetFloat("inf"), -INFINITY);
    EXPECT_EQ(Preferences::GetString("lastClaimTime"), "12/27/2026 2:05:09 PM");
    EXPECT_EQ(Preferences::GetString("quotes \"and\" \\ unicode"), "h\u00e9llo\n\"x\"");
    EXPECT_EQ(Preferences::GetString(""), "empty key");
    EXPECT_EQ(Preferences::GetInt("pi", -1), -1);  // types survive too
}

TEST_F(FilesTest, BytesThatAreNotUtf8DoNotStopASave) {
    Preferences::SetString("name", std::string("bad \xff\xfe bytes"));
    Preferences::SetInt(std::string("key\xc3"), 4);
    ASSERT_TRUE(Preferences::Save());
    Preferences::DeleteAll();
    Preferences::Load();
    // JSON text has to be valid UTF-8, so each byte that is not is saved as U+FFFD, the bytes ef
    // bf bd. Two bad bytes give two of them. The same happens to keys, so after a reload the int
    // is found under the changed key and not under the one it was set with.
    EXPECT_EQ(Preferences::GetString("name"), "bad \xef\xbf\xbd\xef\xbf\xbd bytes");
    EXPECT_EQ(Preferences::GetInt("key\xef\xbf\xbd"), 4);
}

TEST_F(FilesTest, DamagedPreferencesAreMovedAsideAndStartEmpty) {
    // Each text fails in its own way: nothing at all, cut short, not JSON, a wrong root, no format
    // mark, another version, or a value of the wrong type. 99999999999 does not fit an int, and
    // 1e300 does not fit a float. The 100,000 open brackets would exhaust the stack of a recursive
    // parser that has no depth limit.
    const std::string damaged[] = {
        "",
        "{\"format\":\"elimination-preferences\",\"version\":1,\"ints\":{\"a\":1}",  // cut short
        "\x89PNG\r\n\x1a\n random bytes",
        "[1,2,3]",
        "{\"coins\":5}",  // foreign JSON
        "{\"format\":\"elimination-preferences\",\"version\":2}",
        "{\"format\":\"elimination-preferences\",\"version\":1,\"ints\":{\"a\":\"text\"}}",
        "{\"format\":\"elimination-preferences\",\"version\":1,\"ints\":{\"a\":1.5}}",
        "{\"format\":\"elimination-preferences\",\"version\":1,\"ints\":{\"a\":99999999999}}",
        "{\"format\":\"elimination-preferences\",\"version\":1,\"floats\":{\"a\":1e300}}",
        "{\"format\":\"elimination-preferences\",\"version\":1,\"floats\":{\"a\":\"1.5\"}}",
        "{\"format\":\"elimination-preferences\",\"version\":1,\"strings\":{\"a\":[\"x\"]}}",
        "{\"format\":\"elimination-preferences\",\"version\":1,\"strings\":[]}",
        "{\"format\":\"elimination-preferences\",\"version\":1,\"ints\":" + std::string(100000, '[') + "}",
    };
    const std::string path = Preferences::FilePath();
    int n = 0;
    for (const std::string& text : damaged) {
        WriteRaw(path, text);
        // Planted so that the check below can tell an emptied store from one that Load left as it
        // was when the file turned out to be damaged.
        Preferences::SetInt("stale", 1);
        ErrorCapture errors;
        Preferences::Load();
        // The number keeps rising although older copies are deleted on the way, because the newest
        // copy stays and the next number follows from it. After the 14 texts, the names have run
        // from 1 to 14.
        const std::string kept = path + ".bad." + std::to_string(++n);
        EXPECT_FALSE(Preferences::HasKey("stale")) << text.substr(0, 80);
        EXPECT_FALSE(AtomicFile::Exists(path)) << text.substr(0, 80);
        EXPECT_EQ(ReadRaw(kept), text) << "each damaged file is kept under a name of its own";
        EXPECT_EQ(errors.CountContaining("[Platform] Preferences file"), 1) << text.substr(0, 80);
        EXPECT_EQ(errors.CountContaining("moved aside to " + kept), 1) << text.substr(0, 80);
    }
    // Only the newest few copies stay.
    for (int i = 1; i <= n; ++i)
        EXPECT_EQ(AtomicFile::Exists(path + ".bad." + std::to_string(i)), i > n - AtomicFile::DamagedCopiesKept) << i;
    // The game goes on: new values save to a fresh file.
    Preferences::SetInt("coins", 10);
    ASSERT_TRUE(Preferences::Save());
    Preferences::DeleteAll();
    Preferences::Load();
    EXPECT_EQ(Preferences::GetInt("coins"), 10);
}

TEST_F(FilesTest, MissingPreferencesFileIsAnEmptyStoreWithoutErrors) {
    ErrorCapture errors;
    // A missing file is a normal first start: it empties the store and logs nothing. An empty
    // file, the first case of the test above, counts as damage instead.
    Preferences::SetInt("stale", 1);
    Preferences::Load();
    EXPECT_FALSE(Preferences::HasKey("stale"));
    EXPECT_TRUE(errors.Lines().empty());
}

TEST_F(FilesTest, PreferencesAreSafeAcrossThreads) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 500; ++i) {
                // Each thread has 20 keys of its own, so the final values do not depend on how the
                // threads interleave. The last i is 499, and 499 % 20 = 19, so the key ending in
                // _19 must end up as 499.
                const std::string key = "k" + std::to_string(t) + "_" + std::to_string(i % 20);
                Preferences::SetInt(key, i);
                Preferences::GetInt(key);
                // Saves at i = 0, 100, 200, 300 and 400, while other threads may be setting values
                // or saving too, so the store and the file are both under contention.
                if (i % 100 == 0) Preferences::Save();
            }
        });
    for (auto& th : threads) th.join();
    // Saved once more after the join, because the last save inside a thread ran at i = 400 and
    // need not hold the final values.
    ASSERT_TRUE(Preferences::Save());
    Preferences::DeleteAll();
    Preferences::Load();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(Preferences::GetInt("k" + std::to_string(t) + "_19"), 499);
}

}  // namespace
}  // namespace engine
