/*
 * Stores game records on disk and fetches remote or cached files. A save wraps the payload in a
 * checked header and keeps the last good file as a backup; a load checks the same header, hands
 * the payload to the caller's reader and falls back to the backup. The fetching side consists of
 * coroutines that poll a request once per frame and report through a callback with a status. A
 * guard in each coroutine's frame owns the request, so stopping the coroutine also ends the
 * transfer. Small helpers for names, paths and times complete it.
 */
#include "foundation/FileExtend.h"

#include <cctype>
#include <cstdio>
#include <chrono>
#include <filesystem>
#include <future>
#include <sstream>
#include <vector>

#include "engine/audio/Wav.h"
#include "engine/core/Time.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/PersistentData.h"
#include "engine/ui/Graphic.h"

using namespace engine;

namespace {

constexpr const char* kSaveTag = "[SaveData]";
constexpr const char* kLoadTag = "[LoadData]";
constexpr const char* kFileTag = "[FileHelper]";
constexpr const char* kMagic = "EGSAVE1";
constexpr const char* kBackupSuffix = ".bak";
constexpr const char* kAsideSuffix = ".bad";

// This is 64-bit FNV-1a, which relies on unsigned multiplication wrapping around. Stored files
// carry its result, so changing it would make existing saves fail their check.
uint64_t Checksum(const std::string& bytes) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

// The kind becomes one word of a header split at spaces, so a space or line break in it would
// shift the fields after it.
bool IsKindName(const std::string& kind) {
    if (kind.empty() || kind.size() > 64) return false;
    for (unsigned char c : kind)
        if (!std::isalnum(c) && c != '_') return false;
    return true;
}

// "EGSAVE1 <kind> <version> <length> <checksum>\n<payload>": the header lets a load refuse a foreign, cut or
// damaged file before its payload is parsed.
std::string Encode(const std::string& kind, int version, const std::string& payload) {
    // Sixteen hex digits and the closing zero.
    char checksum[17];
    std::snprintf(checksum, sizeof checksum, "%016llx", (unsigned long long)Checksum(payload));
    return std::string(kMagic) + " " + kind + " " + std::to_string(version) + " " + std::to_string(payload.size()) +
           " " + checksum + "\n" + payload;
}

bool Decode(const std::string& bytes, const std::string& kind, int& version, std::string& payload, std::string& why) {
    const size_t eol = bytes.find('\n');
    // The cap stops a long foreign file from being taken for a header. A real one stays well below
    // it: a kind of 64 characters, a length of 20 digits, the checksum and the other fields come
    // to about 120.
    if (eol == std::string::npos || eol > 200) {
        why = "not a save file";
        return false;
    }
    std::istringstream header(bytes.substr(0, eol));
    std::string magic, fileKind, checksum;
    long long fileVersion = -1;
    unsigned long long length = 0;
    if (!(header >> magic >> fileKind >> fileVersion >> length >> checksum) || magic != kMagic) {
        why = "not a save file";
        return false;
    }
    if (fileKind != kind) {
        why = "a '" + fileKind + "' record, not '" + kind + "'";
        return false;
    }
    if (fileVersion < 1 || fileVersion > 1'000'000) {
        why = "bad format version";
        return false;
    }
    // Everything after the line break must be payload: in a file of 100 bytes with the break at
    // index 40, the header has to say 59.
    if (bytes.size() - eol - 1 != length) {
        why = "cut short or padded (" + std::to_string(bytes.size() - eol - 1) + " of " + std::to_string(length) +
              " bytes)";
        return false;
    }
    // The payload is filled in before its checksum is tested, so callers may use it only when the
    // result is true.
    payload = bytes.substr(eol + 1);
    char expected[17];
    std::snprintf(expected, sizeof expected, "%016llx", (unsigned long long)Checksum(payload));
    if (checksum != expected) {
        why = "checksum mismatch";
        return false;
    }
    version = (int)fileVersion;
    return true;
}

std::string SaveFilePath(const std::string& fileName) { return FileExtend::FileNameToPath(fileName + ".gd"); }

// A failed move is only logged, so that LoadPayload can still go on to the backup.
void MoveAside(const std::string& path) {
    std::string error, movedTo;
    if (!AtomicFile::KeepAside(path, kAsideSuffix, AtomicFile::DamagedCopiesKept, &movedTo, &error))
        Log::Error("cannot move " + path + " aside: " + error, kLoadTag);
    else
        Log::Warning("kept the unreadable file as " + movedTo, kLoadTag);
}

// An empty path means that the caller named no cache file, so there is nothing to delete.
void DeleteCache(const std::string& cachePath, bool deleteIfError) {
    if (deleteIfError && !cachePath.empty()) FileExtend::DeleteFile(cachePath);
}

std::string Trim(const std::string& s) {
    // The cast matters, because isspace is undefined for negative char values. Text made only of
    // blanks ends as an empty string.
    size_t a = 0, b = s.size();
    while (a < b && std::isspace((unsigned char)s[a])) ++a;
    while (b > a && std::isspace((unsigned char)s[b - 1])) --b;
    return s.substr(a, b - a);
}

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. The searched text must not be empty, or the loop would not end.
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

std::string TwoDigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// Ends a request that its routine no longer waits for (the routine was stopped or ended early).
struct CancelOnExit {
    WebRequest::Handle request;
    // Also runs when a suspended coroutine's frame is destroyed, which is how stopping a routine
    // ends its transfer. A finished request is left alone.
    ~CancelOnExit() {
        if (request && !request->IsDone()) request->Cancel();
    }
};

}  // namespace

// ---- save files ----

std::string FileExtend::FileNameToPath(const std::string& fileName) {
    return (std::filesystem::path(PersistentData::Path()) / fileName).string();
}

// Works in a fixed order: test the arguments, test the new payload, back up the old file, then
// write. The first two tests return before the disk is touched. Fail stands for bad arguments or a
// failed write, Exception for a payload that the check rejects.
FileStatus FileExtend::SavePayload(const std::string& fileName, const std::string& kind, int version,
                                   const std::string& payload, const PayloadCheck& check) {
    const std::string path = SaveFilePath(fileName);
    if (!IsKindName(kind) || version < 1) {
        Log::Error("Fail: " + fileName + " has a bad record kind or version", kSaveTag);
        return FileStatus::Fail;
    }
    // Turns the check's exception into a reason and false, so the new payload and the old file go
    // through the same test. Without a check everything passes.
    auto passes = [&](const std::string& bytes, int v, std::string& why) {
        if (!check) return true;
        try {
            check(bytes, v);
            return true;
        } catch (const std::exception& e) {
            why = e.what();
            return false;
        }
    };
    if (std::string why; !passes(payload, version, why)) {
        Log::Error("Fail: " + fileName + " would not load again (" + why + "); the file is left as it was", kSaveTag);
        return FileStatus::Exception;
    }
    const bool existed = AtomicFile::Exists(path);
    if (existed) {
        // Keep the previous file as the backup, but only a good one: a damaged file must not replace a good backup.
        std::string current, why, old;
        int oldVersion = 0;
        if (AtomicFile::Read(path, current) && Decode(current, kind, oldVersion, old, why) &&
            passes(old, oldVersion, why)) {
            std::string error;
            // Must come before the main write, which replaces the old record. The bytes are copied
            // with their header, so the backup loads through the same Decode. A failed backup only
            // warns and the save goes on.
            if (!AtomicFile::Write(path + kBackupSuffix, current, &error))
                Log::Warning("no backup of " + fileName + ": " + error, kSaveTag);
        }
    }
    std::string error;
    if (!AtomicFile::Write(path, Encode(kind, version, payload), &error)) {
        Log::Error("Fail: " + fileName + " " + error + "\n" + path, kSaveTag);
        return FileStatus::Fail;
    }
    if (existed)
        Log::Info("Done: " + fileName + " " + DateTime::Now().ToString("G") + "\n" + path, kSaveTag);
    else
        Log::Info("Done: " + fileName + "\n" + path, kSaveTag);
    return FileStatus::Success;
}

// Tries the main file, then the backup. The reader may therefore run twice, first on a payload it
// rejects by throwing, so it must not keep anything from a failed attempt. A restored backup is
// not written back to the main file; the next save does that.
bool FileExtend::LoadPayload(const std::string& fileName, const std::string& kind, int maxVersion,
                             const std::function<void(const std::string&, int)>& read) {
    const std::string path = SaveFilePath(fileName);
    const std::string backup = path + kBackupSuffix;
    const bool haveFile = AtomicFile::Exists(path), haveBackup = AtomicFile::Exists(backup);
    if (!haveFile && !haveBackup) {
        Log::Warning("Error " + fileName + " NOT found", kLoadTag);
        return false;
    }
    // Brings read errors, header errors, too new a version and exceptions from the reader down to
    // one answer with a reason.
    auto accept = [&](const std::string& file, std::string& why) {
        std::string bytes, payload;
        int version = 0;
        if (!AtomicFile::Read(file, bytes, &why)) return false;
        if (!Decode(bytes, kind, version, payload, why)) return false;
        if (version > maxVersion) {
            why = "written by a newer version (" + std::to_string(version) + ")";
            return false;
        }
        try {
            read(payload, version);
        } catch (const std::exception& e) {
            why = e.what();
            return false;
        }
        return true;
    };
    std::string why;
    if (haveFile) {
        if (accept(path, why)) {
            Log::Info("Done: " + fileName, kLoadTag);
            return true;
        }
        Log::Error("[LoadData]: Exception: " + fileName + " " + why);
        // Moving the file frees its name, so the next save finds no previous file there and leaves
        // the backup as it is.
        MoveAside(path);
    }
    if (haveBackup) {
        // Cleared so that the backup's message cannot carry the main file's reason.
        why.clear();
        if (accept(backup, why)) {
            Log::Warning(fileName + " restored from its backup", kLoadTag);
            Log::Info("Done: " + fileName, kLoadTag);
            return true;
        }
        Log::Error("[LoadData]: Exception: " + fileName + " (backup) " + why);
        MoveAside(backup);
    }
    return false;
}

void FileExtend::DeleteFile(const std::string& path) {
    // The backup has to go as well, or the next LoadPayload would bring the deleted record back.
    for (const std::string& file : {path, path + kBackupSuffix}) {
        if (!AtomicFile::Exists(file)) continue;
        std::string error;
        if (!AtomicFile::Remove(file, &error)) Log::Error("[WWWWHeper] + Delete: " + error);
    }
}

void FileExtend::DeleteData(const std::string& fileName) { DeleteFile(SaveFilePath(fileName)); }

// ---- loaders ----

bool FileExtend::StallTimer::Step(uint64_t progress, double frameSeconds) {
    // Only time without change adds up: with a limit of 5 and frames of 0.02 s, about 250
    // unchanged frames in a row reach it. One new byte starts the count again, so a slow but
    // moving transfer is not ended.
    if (progress == last) {
        stalled += frameSeconds;
    } else {
        last = progress;
        stalled = 0;
    }
    return stalled >= limit;
}

namespace {

// A GET whose stall is measured frame by frame here rather than by the platform.
WebRequest::Handle GetWithOurStallTimer(const std::string& url) {
    WebRequestOptions options;
    options.stallTimeoutSeconds = 0;
    return WebRequest::Get(url, nullptr, options);
}

// Waits frame by frame for a request, reporting its progress; when `limit` seconds pass without progress the
// request is cancelled and timedOut set.
Routine AwaitWithStallTimeOut(const WebRequest::Handle& request, double limit, bool& timedOut) {
    // The request and the flag are references, so the caller must keep both alive until this
    // routine ends; the callers hold them in their own frames while they wait.
    FileExtend::StallTimer stall{limit};
    while (!request->IsDone()) {
        // Unscaled time keeps the timeout running while game time is slowed or paused.
        if (stall.Step(request->BytesReceived(), Time::unscaledDeltaTime)) {
            request->Cancel();
            timedOut = true;
            co_return;
        }
        // Reported only while the request is running, so listeners should not count on a final
        // value for the finished state.
        FileExtend::OnProcessChanged.Invoke(request->Progress());
        co_await nullptr;
    }
}

}  // namespace

// An empty name passes: DODownload tests for it separately, while the loaders take it to mean that
// there is no cache file. Two dots in a row are refused anywhere, even in "a..b".
bool FileExtend::IsSafeFileName(const std::string& fileName) {
    if (fileName.find("..") != std::string::npos) return false;
    for (unsigned char c : fileName)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    return true;
}

std::string FileExtend::FileUrl(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            url.push_back((char)c);
        } else {
            url.push_back('%');
            url.push_back(hex[c >> 4]);
            url.push_back(hex[c & 15]);
        }
    }
    return url;
}

// The strings are taken by value because the coroutine outlives the call that started it. The time
// limit counts seconds without progress, not the whole transfer. Every path that runs to its end
// reports once; a routine stopped on the way reports nothing.
Routine FileExtend::DODownload(std::function<void(std::string, FileStatus)> result, std::string fileName,
                               std::string url, int timeOut) {
    auto report = [&](std::string path, FileStatus status) {
        if (result) result(std::move(path), status);
    };
    if (fileName.empty() || !IsSafeFileName(fileName)) {
        Log::Error("DODownloadFile: refused file name '" + fileName + "'", kFileTag);
        report("", FileStatus::Fail);
        co_return;
    }
    const std::string path = FileNameToPath(fileName);
    // An existing file is the answer, without a request. This comes before the test of the url, so
    // a file already on disk succeeds even with an empty url.
    if (AtomicFile::Exists(path)) {
        report(path, FileStatus::Success);
        co_return;
    }
    AbortDownload();
    if (url.empty()) {
        Log::Error("DODownloadFile: url is Null or empty", kFileTag);
        report("", FileStatus::Fail);
        co_return;
    }
    Log::Info("DODownloadFile->url: " + url, kFileTag);
    WebRequestOptions options;
    options.stallTimeoutSeconds = 0;  // measured here, frame by frame
    // The platform writes to a temporary name and renames it only on success.
    CancelOnExit guard{WebRequest::Download(url, path, nullptr, nullptr, options)};
    request = guard.request;
    bool timedOut = false;
    Routine wait = AwaitWithStallTimeOut(guard.request, timeOut, timedOut);
    co_await std::move(wait);
    // Must be tested before the result is read, so that a request cancelled for stalling is
    // reported as TimeOut and not as a plain failure.
    if (timedOut) {
        Log::Error("DODownloadFile -> TimeOut: " + path, kFileTag);
        report("", FileStatus::TimeOut);
        co_return;
    }
    const WebResult& r = guard.request->Result();
    if (r.Ok()) {
        Log::Info("Successfully downloaded and saved to " + path + "\n url: " + url);
        report(path, FileStatus::Success);
    } else {
        Log::Error("DODownloadFile -> request error: " + r.errorText + " " + url, kFileTag);
        report("", FileStatus::Fail);
    }
}

// Reads from the cache file when there is one and from the url otherwise; it does not write the
// cache itself. The stall is not measured here, so TimeOut is not among the statuses it reports.
Routine FileExtend::DOLoadBytes(std::function<void(Bytes, FileStatus)> result, std::string url, std::string fileName,
                                bool deleteIfError) {
    auto report = [&](Bytes bytes, FileStatus status) {
        if (result) result(std::move(bytes), status);
    };
    if (url.empty()) {
        Log::Error("DOLoadBytes: url is Null or empty", kFileTag);
        report({}, FileStatus::Fail);
        co_return;
    }
    if (!IsSafeFileName(fileName)) {
        Log::Error("DOLoadBytes: refused file name '" + fileName + "'", kFileTag);
        report({}, FileStatus::Fail);
        co_return;
    }
    Log::Info("DOLoadBytes: " + url, kFileTag);
    const std::string cache = fileName.empty() ? "" : FileNameToPath(fileName);
    const std::string source = !cache.empty() && AtomicFile::Exists(cache) ? FileUrl(cache) : url;
    CancelOnExit guard{WebRequest::Get(source, nullptr)};
    while (!guard.request->IsDone()) co_await nullptr;
    // Held as a separate object so that the body can be moved out to the callback.
    WebResult r = guard.request->Result();
    if (r.Ok() && !r.body.empty()) {
        Log::Info("DOLoadBytes DONE " + source, kFileTag);
        report(std::move(r.body), FileStatus::Success);
        co_return;
    }
    Log::Error("DOLoadBytes FAIL: " + r.errorText + "\n" + source, kFileTag);
    // With the cache file gone, the next call goes to the url again instead of meeting the same
    // bad file.
    DeleteCache(cache, deleteIfError);
    // A request that succeeded with an empty body is reported as NotFound.
    report({}, r.Ok() ? FileStatus::NotFound : FileStatus::Fail);
}

// Takes its source as DOLoadBytes does, but gives up after 5 seconds without progress and accepts
// only WAV data. The clip must then pass a length test before it is handed over.
Routine FileExtend::DOLoadAudioClip(Result<AudioClip> result, std::string url, std::string fileName,
                                    bool deleteIfError) {
    auto report = [&](std::shared_ptr<AudioClip> clip, FileStatus status) {
        if (result) result(std::move(clip), status);
    };
    if (url.empty()) {
        Log::Error("DOLoadAudioClip: url is Null or empty", kFileTag);
        report(nullptr, FileStatus::Fail);
        co_return;
    }
    if (!IsSafeFileName(fileName)) {
        Log::Error("DOLoadAudioClip: refused file name '" + fileName + "'", kFileTag);
        report(nullptr, FileStatus::Fail);
        co_return;
    }
    Log::Info("DOLoadAudioClip: " + url, kFileTag);
    const std::string cache = fileName.empty() ? "" : FileNameToPath(fileName);
    const std::string source = !cache.empty() && AtomicFile::Exists(cache) ? FileUrl(cache) : url;
    CancelOnExit guard{GetWithOurStallTimer(source)};
    bool timedOut = false;
    Routine wait = AwaitWithStallTimeOut(guard.request, 5.0, timedOut);
    co_await std::move(wait);
    if (timedOut) {
        Log::Error("DOLoadAudioClip: " + source + " TimeOut", kFileTag);
        DeleteCache(cache, deleteIfError);
        report(nullptr, FileStatus::TimeOut);
        co_return;
    }
    const WebResult& r = guard.request->Result();
    if (!r.Ok()) {
        Log::Error("DOLoadAudioClip: " + r.errorText + "\n" + source, kFileTag);
        DeleteCache(cache, deleteIfError);
        report(nullptr, FileStatus::Fail);
        co_return;
    }
    PcmData pcm;
    std::shared_ptr<AudioClip> clip;
    // If parsing fails the clip stays null, which the test below handles together with a failed
    // creation.
    if (ParseWav(reinterpret_cast<const uint8_t*>(r.body.data()), r.body.size(), pcm))
        clip = AudioClip::Create(FileUtils::GetNameByPath(fileName.empty() ? url : fileName), pcm.channels,
                                 pcm.frequency, std::move(pcm.samples));
    if (!clip) {
        Log::Error("DOLoadAudioClip -> clip null:" + source, kFileTag);
        report(nullptr, FileStatus::Fail);
        DeleteCache(cache, deleteIfError);
        co_return;
    }
    co_await WaitForSeconds(0.5f);
    // Clips under a minute are refused: one of 59 s is reported as Fail, and its cache file is
    // deleted when deleteIfError is set.
    if (clip->samples() > 0 && clip->length() >= 60.0f) {
        report(std::move(clip), FileStatus::Success);
        co_return;
    }
    std::ostringstream line;
    line << "[[FileHelper] DOLoadAudioClip -> samples " << clip->samples() << " length :" << clip->length() << " "
         << source;
    Log::Error(line.str());
    report(nullptr, FileStatus::Fail);
    DeleteCache(cache, deleteIfError);
}

// Uses no cache file, so the url is requested on each call.
Routine FileExtend::DOLoadTexture(Result<Texture2D> result, std::string url) {
    auto report = [&](std::shared_ptr<Texture2D> texture, FileStatus status) {
        if (result) result(std::move(texture), status);
    };
    CancelOnExit guard{GetWithOurStallTimer(url)};
    bool timedOut = false;
    Routine wait = AwaitWithStallTimeOut(guard.request, 5.0, timedOut);
    co_await std::move(wait);
    if (timedOut) {
        Log::Error("DOLoadTexture: " + url + " TimeOut", kFileTag);
        report(nullptr, FileStatus::TimeOut);
        co_return;
    }
    const WebResult& r = guard.request->Result();
    if (!r.Ok()) {
        Log::Error(r.errorText.empty() ? ToString(r.error) : r.errorText);
        report(nullptr, FileStatus::Fail);
        co_return;
    }
    // Decoding a large image takes frames' worth of time: do it on a worker and poll.
    std::future<std::shared_ptr<Texture2D>> decoded = std::async(std::launch::async, [bytes = r.body] {
        return Texture2D::LoadFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    });
    while (decoded.wait_for(std::chrono::seconds(0)) != std::future_status::ready) co_await nullptr;
    // Does not block, as the loop ended only once the result was ready. An exception thrown while
    // decoding is raised again here.
    std::shared_ptr<Texture2D> texture = decoded.get();
    if (!texture) {
        Log::Error("DOLoadTexture: not an image: " + url, kFileTag);
        report(nullptr, FileStatus::Fail);
        co_return;
    }
    texture->name = FileUtils::GetNameByPath(url);
    Log::Info("DOLoadTexture:  " + url, kFileTag);
    report(std::move(texture), FileStatus::Success);
}

// Reduces DOLoadTexture's outcome to a sprite or null, so the caller learns that loading failed
// but not why.
Routine FileExtend::DOLoadSprite(std::function<void(std::shared_ptr<Sprite>)> result, std::string url) {
    std::shared_ptr<Sprite> sprite;
    try {
        std::shared_ptr<Texture2D> texture;
        FileStatus status = FileStatus::Fail;
        // The callback writes to locals of this coroutine, which stay valid because it is
        // suspended until the load ends.
        Routine load = DOLoadTexture(
            [&](std::shared_ptr<Texture2D> t, FileStatus s) {
                texture = std::move(t);
                status = s;
            },
            url);
        co_await std::move(load);
        if (status == FileStatus::Success && texture)
            sprite = Sprites::FromPixels(texture->name, texture->width(), texture->height(), texture->pixels32());
    } catch (const std::exception& e) {
        Log::Error(std::string("DoLoadSprite: ") + e.what());
        sprite = nullptr;
    }
    // Stands outside the try block, so an exception from the callback is not logged as a failed
    // load.
    if (result) result(std::move(sprite));
}

std::string FileExtend::NetworkType() {
    // Set anew on each call, so the text follows the present connection and not an earlier one.
    network = DeviceInfo::InternetReachable() ? NetworkReachability::ReachableViaLocalAreaNetwork
                                              : NetworkReachability::NotReachable;
    switch (network) {
        case NetworkReachability::ReachableViaCarrierDataNetwork:
            return "Mobile";
        case NetworkReachability::ReachableViaLocalAreaNetwork:
            return "Wifi";
        default:
            return "Unknow";
    }
}

void FileExtend::AbortDownload() {
    // Every request here is owned by the routine that started it and ended by it (or by its guard when the
    // routine is stopped), so a new download never cuts another one short.
}

// Shortens a url to its last three pieces: "x/a/b/c" gives "a/b/c", while "a/b" has too few and
// gives an empty string. A slash at the end counts as an empty last piece, so "a/b/c/" gives
// "b/c/".
std::string FileExtend::HideUrl(const std::string& url) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = url.find('/', start)) != std::string::npos; start = at + 1)
        parts.push_back(url.substr(start, at - start));
    parts.push_back(url.substr(start));
    if (parts.size() < 3) return "";
    const size_t n = parts.size();
    return parts[n - 3] + "/" + parts[n - 2] + "/" + parts[n - 1];
}

// ---- FileUtils ----

std::string FileUtils::GetNameByPath(const std::string& pathOrUrl) {
    if (pathOrUrl.empty()) return "";
    const size_t slash = pathOrUrl.rfind('/');
    const std::string last = slash == std::string::npos ? pathOrUrl : pathOrUrl.substr(slash + 1);
    // The name ends at the first dot, so "a/song.v2.wav" gives "song". A last piece without a dot
    // gives an empty string.
    const size_t dot = last.find('.');
    if (dot == std::string::npos) return "";
    return Trim(last.substr(0, dot));
}

std::string FileUtils::GetIdByPath(const std::string& pathOrUrl) {
    std::string id = GetNameByPath(pathOrUrl);
    // The longest pattern has to go first: "A - B" becomes "A_B", whereas replacing the dash and
    // the spaces singly would give "A___B".
    ReplaceAll(id, " - ", "_");
    ReplaceAll(id, "-", "_");
    ReplaceAll(id, " ", "_");
    return Trim(id);
}

// ---- DateTimeConverter ----

std::string DateTimeConverter::ToText(const DateTime& time) { return time.ToString("o"); }

DateTime DateTimeConverter::ToDateTime(const std::string& time) {
    DateTime parsed;
    if (!time.empty() && DateTime::TryParse(time, parsed)) return parsed;
    // Missing or unreadable text gives a fixed moment in the past, for which ToCountDown returns
    // an empty string.
    return DateTime(1999, 1, 1, 0, 0, 0);
}

std::string DateTimeConverter::ToCountDown(const DateTime& pointTime) {
    const TimeSpan left = pointTime - DateTime::Now();
    // A moment that has passed gives an empty string, which callers can tell from "00:00" in the
    // last second.
    if (left.ticks <= 0) return "";
    const std::string ms = TwoDigits(left.Minutes()) + ":" + TwoDigits(left.Seconds());
    // Hours appear only when there are some: 5 minutes 7 seconds give "05:07", and with 2 hours
    // more "02:05:07".
    return left.Hours() == 0 ? ms : TwoDigits(left.Hours()) + ":" + ms;
}
