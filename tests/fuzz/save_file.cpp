// The save file and its record. The first byte picks how the rest is planted as GameData.gd: as the whole file
// (the header, length and checksum have to survive), or as a record payload wrapped in a good header (so the
// record reader itself is reached).
// Oracle: a refused file is kept aside byte for byte; an accepted record saves, and loads again from the main file
// alone as the same record.
#include <cstdint>
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "core/GameData.h"
#include "foundation/FileExtend.h"

namespace {

std::string Dump(const GameData& d) {
    nlohmann::json out = nlohmann::json::object();
    SaveFormat<GameData>::Write(out, d);
    return out.dump();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzz::DataFolder();
    fuzz::EmptyDataFolder();
    const std::string main = fuzz::FileIn("GameData.gd");
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 1)
        FUZZ_CHECK(FileExtend::SavePayload("GameData", "GameData", 1, bytes) == FileStatus::Success);
    else
        FUZZ_CHECK(engine::AtomicFile::Write(main, bytes));
    const std::string planted = fuzz::ReadOrEmpty(main);

    std::optional<GameData> record = FileExtend::LoadData<GameData>("GameData");
    if (!record) {
        FUZZ_CHECK(!engine::AtomicFile::Exists(main));
        FUZZ_CHECK(fuzz::ReadOrEmpty(main + ".bad.1") == planted);
        return 0;
    }
    const std::string first = Dump(*record);
    FUZZ_CHECK(FileExtend::SaveData("GameData", *record) == FileStatus::Success);
    FUZZ_CHECK(engine::AtomicFile::Remove(main + ".bak"));
    std::optional<GameData> again = FileExtend::LoadData<GameData>("GameData");
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(Dump(*again) == first);
    FUZZ_CHECK(!engine::AtomicFile::Exists(main + ".bad.1"));

    // The getters that read stored text and numbers by their own rules.
    if (UserData* u = again->user.get()) {
        (void)u->LastTimeUpdate();
        (void)u->FistTimeOpen();
        const float scale = u->scaleCoin();
        FUZZ_CHECK(scale >= 1.0f && scale < 2.0f);
        (void)u->limitedDateTime();
    }
    return 0;
}
