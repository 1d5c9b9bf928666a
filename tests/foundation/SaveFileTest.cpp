/*
 * Tests saving typed records to disk and turning dates into text and back. A record passes through
 * SaveFormat's Write into a file marked with kind and version, and the file it replaces becomes
 * the .bak. Loading checks the file, hands its content to Read, moves a refused file aside as
 * .bad.N and falls back to the backup. Each test has its own temporary folder. Fail points, the
 * SaveFormat flags and the clock overrides are shared by the whole process and have to be put
 * back.
 */
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/DateTime.h"
#include "engine/platform/PersistentData.h"
#include "foundation/FileExtend.h"
#include "support/EngineFixture.h"

using namespace engine;
using testing_support::EngineTest;
using testing_support::LogCapture;

// A small record standing in for the game's save record.
struct TestRecord {
    int coins = 0;
    std::string name;
    std::vector<int> levels;
    // Compares every field, so the tests can check whole records with one EXPECT_EQ.
    bool operator==(const TestRecord&) const = default;
};

// The kind and version stored with a file decide whether it may be read as this record: another
// kind or a version above 2 is refused. The two flags let a test make Write fail or produce
// content that Read rejects.
template <>
struct SaveFormat<TestRecord> {
    static constexpr const char* kind = "TestRecord";
    static constexpr int version = 2;
    static inline bool failWrite = false;
    static inline bool writeUnreadable = false;  // writes a value Read refuses
    static void Write(nlohmann::json& out, const TestRecord& r) {
        if (failWrite) throw std::runtime_error("cannot serialize");
        out["coins"] = r.coins;
        if (writeUnreadable) out["coins"] = "many";
        out["name"] = r.name;
        out["levels"] = r.levels;
    }
    // The version is the one the file was written with. A missing key makes at() throw and a wrong
    // type makes get() throw, which is how incomplete or mistyped content is refused.
    static TestRecord Read(const nlohmann::json& in, int version) {
        TestRecord r;
        r.coins = in.at("coins").get<int>();
        r.name = in.at("name").get<std::string>();
        // Version 1 content has no levels, so the list stays empty instead of the read failing.
        if (version >= 2) r.levels = in.at("levels").get<std::vector<int>>();
        return r;
    }
};

struct OtherRecord {
    int x = 0;
};
// Serves to produce an intact file of a different kind, which must not load as a TestRecord.
template <>
struct SaveFormat<OtherRecord> {
    static constexpr const char* kind = "OtherRecord";
    static constexpr int version = 1;
    static void Write(nlohmann::json& out, const OtherRecord& r) { out["coins"] = r.x; }
    static OtherRecord Read(const nlohmann::json& in, int) { return {in.at("coins").get<int>()}; }
};

namespace {

// Binary mode, so that comparisons are byte for byte. A file that cannot be opened reads as an
// empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
// Goes around FileExtend, so no backup is made. The temporary stream closes at the end of the
// statement, so the bytes are in the file before the next step.
void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class SaveFile : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // mkdtemp replaces the six X characters in place, so it needs this writable string, which
        // then holds the real folder name.
        std::string pattern = (std::filesystem::temp_directory_path() / "foundation-save-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        // Must come before FileNameToPath, whose result lies inside this folder.
        PersistentData::Init(folder);
        path = FileExtend::FileNameToPath("GameData.gd");
    }
    void TearDown() override {
        // Reset here as well as in the tests, because a failed ASSERT leaves a test before its own
        // reset.
        AtomicFile::SetFailPointForTests(AtomicFile::FailPoint::None);
        SaveFormat<TestRecord>::failWrite = false;
        Clock::ResetForTests();
        // With an error code, a failed removal does not throw out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        EngineTest::TearDown();
    }
    std::string folder, path;
    // Serializes longer than small, so a short save over a long one would show any bytes left
    // behind.
    TestRecord big{1500, "Ada", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}};
    TestRecord small{7, "B", {}};
};

TEST_F(SaveFile, MissingFileMeansNoRecordWithAWarning) {
    LogCapture logs;
    EXPECT_FALSE(FileExtend::LoadData<TestRecord>("GameData").has_value());
    EXPECT_TRUE(logs.Contains("[LoadData] Error GameData NOT found"));
}

TEST_F(SaveFile, SaveThenLoadGivesTheSameRecordAndASmallerSaveReplacesTheWholeFile) {
    EXPECT_EQ(FileExtend::SaveData("GameData", big), FileStatus::Success);
    EXPECT_EQ(path, folder + "/GameData.gd");
    EXPECT_EQ(FileExtend::LoadData<TestRecord>("GameData"), big);
    const auto bigSize = std::filesystem::file_size(path);

    EXPECT_EQ(FileExtend::SaveData("GameData", small), FileStatus::Success);
    EXPECT_LT(std::filesystem::file_size(path), bigSize);
    EXPECT_EQ(FileExtend::LoadData<TestRecord>("GameData"), small);
}

TEST_F(SaveFile, DamagedOrForeignFilesAreMovedAsideAndReadAsNoRecord) {
    ASSERT_EQ(FileExtend::SaveData("GameData", big), FileStatus::Success);
    const std::string good = ReadAll(path);
    std::string flipped = good;
    // Changes one bit and leaves the size alone, so the length cannot give the damage away.
    flipped[flipped.size() - 3] ^= 0x20;
    std::string random(512, '\0');
    // Looks random but is the same in each run: index 1 gives 2654435761 >> 13 = 324027, whose low
    // byte is 187.
    for (size_t i = 0; i < random.size(); ++i) random[i] = (char)((i * 2654435761u) >> 13);

    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"random bytes", random},
        {"cut short", good.substr(0, good.size() / 2)},
        {"one byte changed", flipped},
        {"empty", ""},
        {"another record type",
         [&] {
             // These lambdas run while the table is built. Each saves under a name of its own and
             // hands over the bytes, which the loop then plants as GameData.
             FileExtend::SaveData("Other", OtherRecord{5});
             return ReadAll(FileExtend::FileNameToPath("Other.gd"));
         }()},
        {"a newer format",
         [&] {
             // The content is complete; only version 3, one above what SaveFormat knows, stands
             // against it.
             FileExtend::SavePayload("Newer", "TestRecord", 3, R"({"coins":1,"name":"x","levels":[]})");
             return ReadAll(FileExtend::FileNameToPath("Newer.gd"));
         }()},
        {"a missing field",
         [&] {
             // Version 2 requires levels. Read would accept the same content as version 1.
             FileExtend::SavePayload("Partial", "TestRecord", 2, R"({"coins":1,"name":"x"})");
             return ReadAll(FileExtend::FileNameToPath("Partial.gd"));
         }()},
        {"a mistyped field",
         [&] {
             FileExtend::SavePayload("Typed", "TestRecord", 2, R"({"coins":"many","name":"x","levels":[]})");
             return ReadAll(FileExtend::FileNameToPath("Typed.gd"));
         }()},
        {"not json",
         [&] {
             FileExtend::SavePayload("Text", "TestRecord", 2, "coins=1");
             return ReadAll(FileExtend::FileNameToPath("Text.gd"));
         }()},
    };
    // All nine cases use the same path, so the first is kept as .bad.1 and the last as .bad.9. The
    // numbers go on because the earlier files stay.
    int n = 0;
    for (const Case& c : cases) {
        // Takes the good save away, so the planted bytes are all that a load could find.
        FileExtend::DeleteData("GameData");
        WriteAll(path, c.bytes);
        LogCapture logs;
        EXPECT_FALSE(FileExtend::LoadData<TestRecord>("GameData").has_value()) << c.what;
        EXPECT_TRUE(logs.Contains("[LoadData]: Exception: GameData")) << c.what;
        EXPECT_FALSE(std::filesystem::exists(path)) << c.what;
        // Kept whole, not deleted, and a later damaged file does not replace it.
        EXPECT_EQ(ReadAll(path + ".bad." + std::to_string(++n)), c.bytes) << c.what;
        EXPECT_TRUE(logs.Contains("kept the unreadable file as " + path + ".bad." + std::to_string(n))) << c.what;
    }
}

TEST_F(SaveFile, TheBackupIsLoadedWhenTheFileIsDamaged) {
    ASSERT_EQ(FileExtend::SaveData("GameData", big), FileStatus::Success);
    // This second save turns the first file, holding big, into the backup.
    ASSERT_EQ(FileExtend::SaveData("GameData", small), FileStatus::Success);
    WriteAll(path, "garbage");
    EXPECT_EQ(FileExtend::LoadData<TestRecord>("GameData"), big);  // the file before the last save
    EXPECT_EQ(ReadAll(path + ".bad.1"), "garbage");

    // A damaged file never becomes the backup: the good backup survives the next save.
    WriteAll(path, "garbage again");
    ASSERT_EQ(FileExtend::SaveData("GameData", small), FileStatus::Success);
    // Had the save above made "garbage again" the backup, no readable record would be left now.
    WriteAll(path, "and again");
    EXPECT_EQ(FileExtend::LoadData<TestRecord>("GameData"), big);
}

TEST_F(SaveFile, ASaveCutShortLeavesThePreviousRecordLoadable) {
    ASSERT_EQ(FileExtend::SaveData("GameData", big), FileStatus::Success);
    const std::string before = ReadAll(path);
    // Breaks the save at each stage before the rename. Whichever stage fails, the old file must
    // keep its exact bytes.
    for (auto point : {AtomicFile::FailPoint::Open, AtomicFile::FailPoint::PartialWrite, AtomicFile::FailPoint::Sync,
                       AtomicFile::FailPoint::BeforeRename, AtomicFile::FailPoint::CrashBeforeRename}) {
        AtomicFile::SetFailPointForTests(point);
        LogCapture logs;
        EXPECT_EQ(FileExtend::SaveData("GameData", small), FileStatus::Fail) << (int)point;
        EXPECT_TRUE(logs.Contains("[SaveData] Fail: GameData")) << (int)point;
        AtomicFile::SetFailPointForTests(AtomicFile::FailPoint::None);
        EXPECT_EQ(ReadAll(path), before) << (int)point;
        EXPECT_EQ(FileExtend::LoadData<TestRecord>("GameData"), big) << (int)point;
    }
}

TEST_F(SaveFile, ARecordThatCannotBeSerializedIsReportedAndWritesNothing) {
    ASSERT_EQ(FileExtend::SaveData("GameData", big), FileStatus::Success);
    SaveFormat<TestRecord>::failWrite = true;
    LogCapture logs;
    // A record that cannot be turned into content gives Exception, unlike a failed write, which
    // gives Fail.
    EXPECT_EQ(FileExtend::SaveData("GameData", small), FileStatus::Exception);
    EXPECT_TRUE(logs.Contains("cannot serialize"));
    SaveFormat<TestRecord>::failWrite = false;
    EXPECT_EQ(FileExtend::LoadData<TestRecord>("GameData"), big);
}

TEST_F(SaveFile, ARecordTheReaderWouldRefuseIsNeverWritten) {
    ASSERT_EQ(FileExtend::SaveData("GameData", big), FileStatus::Success);
    const std::string before = ReadAll(path);
    SaveFormat<TestRecord>::writeUnreadable = true;
    LogCapture logs;
    // The content is tried with Read before the disk is touched: coins holds "many", get<int>
    // throws, and neither the file nor a backup changes.
    EXPECT_EQ(FileExtend::SaveData("GameData", small), FileStatus::Exception);
    SaveFormat<TestRecord>::writeUnreadable = false;
    EXPECT_TRUE(logs.Contains("would not load again"));
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_FALSE(std::filesystem::exists(path + ".bak")) << "nothing moved either";
}

TEST_F(SaveFile, DeletingTheSaveRemovesItsBackupToo) {
    FileExtend::SaveData("GameData", big);
    // The second save is what creates the backup; the first has no earlier file to keep.
    FileExtend::SaveData("GameData", small);
    ASSERT_TRUE(std::filesystem::exists(path + ".bak"));
    FileExtend::DeleteFile(FileExtend::FileNameToPath("GameData.gd"));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".bak"));
    // With the backup still there, this load would bring the deleted save back.
    EXPECT_FALSE(FileExtend::LoadData<TestRecord>("GameData").has_value());

    FileExtend::SaveData("GameData", big);
    FileExtend::DeleteData("GameData");
    EXPECT_FALSE(std::filesystem::exists(path));
    FileExtend::DeleteFile(folder + "/never-there");  // nothing to do, nothing logged as an error
}

// ---- dates ----

TEST_F(SaveFile, CountDownShowsTheTimeLeftWithoutDays) {
    // A fixed clock keeps the time left from shrinking between building the date and formatting
    // it.
    Clock::SetOverrideForTests(DateTime(2026, 12, 27, 10, 0, 0, 0, DateTimeKind::Utc));
    struct Case {
        TimeSpan ahead;
        const char* text;
    };
    // Hours appear only from one hour on, so 59:59 has none. A time that is up or past gives an
    // empty text, and whole days are dropped: 1 day and 2 hours shows as 02:00:00.
    for (Case c :
         {Case{TimeSpan(0, 1, 30), "01:30"}, Case{TimeSpan(3, 5, 7), "03:05:07"}, Case{TimeSpan(0, 0, 0), ""},
          Case{TimeSpan(0, 0, -5), ""}, Case{TimeSpan(1, 2, 0, 0), "02:00:00"}, Case{TimeSpan(0, 59, 59), "59:59"}}) {
        EXPECT_EQ(DateTimeConverter::ToCountDown(DateTime::Now() + c.ahead), c.text) << c.ahead.ToString();
    }
}

TEST_F(SaveFile, StoredDatesSurviveAChangeOfRegionAndOldFormsStillRead) {
    const DateTime instant(2026, 12, 27, 13, 5, 9, 0, DateTimeKind::Utc);
    Clock::SetOverrideForTests(instant);
    Clock::SetLocalOffsetForTests(TimeSpan(1, 0, 0));
    const DateTime written = DateTime::Now();
    const std::string text = DateTimeConverter::ToText(written);

    // 13:05:09 UTC was written while local time was 14:05:09. Eight hours behind UTC the same
    // instant reads 05:05:09, so the text must fix the instant and not just the local digits.
    Clock::SetLocalOffsetForTests(TimeSpan(-8, 0, 0));  // the player moved
    const DateTime read = DateTimeConverter::ToDateTime(text);
    EXPECT_EQ(read.ToUniversalTime(), instant) << text;
    EXPECT_EQ(read.Hour(), 5);  // the same instant, shown in the new zone

    const DateTime fallback(1999, 1, 1, 0, 0, 0);
    struct Case {
        const char* text;
        DateTime expected;
    };
    // Unreadable text gives the fallback. 27 cannot be a month, so both orders of day and month
    // can be told apart, while 13/13 fits neither.
    for (Case c : {Case{"", fallback}, Case{"not a date", fallback}, Case{"13/13/2026 99:00", fallback},
                   Case{"12/27/2026 2:05:09 PM", DateTime(2026, 12, 27, 14, 5, 9)},
                   Case{"27/12/2026 14:05:09", DateTime(2026, 12, 27, 14, 5, 9)}}) {
        EXPECT_EQ(DateTimeConverter::ToDateTime(c.text), c.expected) << c.text;
    }
}

}  // namespace
