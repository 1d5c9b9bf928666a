#pragma once
// FileExtend: the save file helper and the asset loaders of the foundation.
//
// Save files live in the persistent data folder as "<fileName>.gd". A record type says how it is written:
//
//   template <> struct SaveFormat<GameData> {
//       static constexpr const char* kind = "GameData";  // letters, digits and '_' only
//       static constexpr int version = 2;                 // raise it when the fields change
//       static void Write(nlohmann::json& out, const GameData& data);
//       static GameData Read(const nlohmann::json& in, int version);  // throw on a missing or mistyped field
//   };
//   FileStatus s = FileExtend::SaveData("GameData", data);           // Success, or Fail/Exception with a log line
//   std::optional<GameData> d = FileExtend::LoadData<GameData>("GameData");  // none: start a new record
//
// A save is crash-safe: the record goes to a temporary file that is flushed and renamed over "<fileName>.gd",
// and the previous good file (one the record reader accepts) is kept as "<fileName>.gd.bak". A save that fails
// leaves the old file whole and reports the failure; a record the reader would refuse is never written. The file
// carries its kind, format version, length and checksum; a load reads only the known fields. A damaged or
// foreign file is moved aside to "<name>.bad.<n>" (never deleted; the newest few are kept) and the backup is
// tried.
//
// The loaders are routines (start them on a behaviour, or co_await them) that call their callback once with a
// FileStatus. Web requests run on the platform's worker threads and are polled once per frame. Cache files are
// "<persistent data folder>/<fileName>"; a name with a path separator or ".." is refused with Fail.
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Resources.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/DateTime.h"
#include "engine/platform/WebRequest.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIGeometry.h"
#include "foundation/FileStatus.h"

// How a record type is saved; specialise it per record (see above).
template <class T>
struct SaveFormat;

class FileExtend : public engine::Behaviour {
public:
    using Bytes = std::string;
    template <class T>
    using Result = std::function<void(std::shared_ptr<T>, FileStatus)>;
    enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

    // ---- save files ----
    // The persistent data folder joined with fileName.
    static std::string FileNameToPath(const std::string& fileName);
    template <class T>
    static FileStatus SaveData(const std::string& fileName, const T& data);
    template <class T>
    static std::optional<T> LoadData(const std::string& fileName);
    // Deletes the file at a full path, if there is one, and the backup a save keeps beside it.
    static void DeleteFile(const std::string& path);
    // Deletes "<fileName>.gd" (and its backup).
    static void DeleteData(const std::string& fileName);

    // The untyped layer under SaveData/LoadData: a payload of one kind and format version. `check` is the record
    // reader (it throws to refuse a payload): a payload it refuses is not written (Exception), and the current
    // file becomes the backup only when it passes the header, the checksum and `check`.
    using PayloadCheck = std::function<void(const std::string& payload, int version)>;
    static FileStatus SavePayload(const std::string& fileName, const std::string& kind, int version,
                                  const std::string& payload, const PayloadCheck& check = {});
    // Calls read(payload, version) with the first good copy (the file, then its backup) whose version is at most
    // maxVersion; read throws to reject a copy. False when no copy was accepted.
    static bool LoadPayload(const std::string& fileName, const std::string& kind, int maxVersion,
                            const std::function<void(const std::string& payload, int version)>& read);

    // ---- loaders ----
    static inline FileExtend* instance = nullptr;      // the component Get starts its routines on
    static inline engine::WebRequest::Handle request;  // the last request DODownload started
    static inline NetworkReachability network = NetworkReachability::NotReachable;
    // Last known download progress (0..1), once per frame while a download or clip load waits.
    static inline engine::Event<float> OnProcessChanged;

    // DOGetRes when url is empty, else DOGet, started on instance (nothing without one).
    template <class T>
    static engine::Coroutine Get(Result<T> result, std::string fileName, std::string url);
    // A built-in resource by path without extension: TextAsset, AudioClip or Texture2D. Another kind: (none, Fail).
    template <class T>
    static engine::Routine DOGetRes(Result<T> result, std::string fileName);
    // The cache file, downloaded first when missing (10 s stall time-out), then loaded as T (Bytes or AudioClip).
    template <class T>
    static engine::Routine DOGet(Result<T> result, std::string fileName, std::string url);
    // Downloads url into the cache file: (path, Success) at once when it exists; ("", TimeOut) after timeOut
    // seconds without progress; ("", Fail) on an error. A partial download is never left under the name.
    static engine::Routine DODownload(std::function<void(std::string, FileStatus)> result, std::string fileName,
                                      std::string url, int timeOut = 10);
    // GETs url and parses the body as JSON into T (from_json): Fail on an error or an empty body, Exception
    // when parsing fails.
    template <class T>
    static engine::Routine DODownloadJson(Result<T> result, std::string url);
    // DOLoadBytes for T = Bytes, DOLoadAudioClip for T = AudioClip; another T: (none, Fail).
    template <class T>
    static engine::Routine DOLoad(Result<T> result, std::string url, std::string fileName);
    // The cache file when present, else url. Empty body: NotFound; error: Fail; the cache file is deleted on
    // either when deleteIfError.
    static engine::Routine DOLoadBytes(std::function<void(Bytes, FileStatus)> result, std::string url,
                                       std::string fileName, bool deleteIfError = true);
    // A 16-bit PCM WAV from the cache file or url (5 s stall time-out); accepted after 0.5 s when it has samples
    // and lasts at least 60 s.
    static engine::Routine DOLoadAudioClip(Result<engine::AudioClip> result, std::string url, std::string fileName,
                                           bool deleteIfError = true);
    // An image (PNG, JPEG, ...) from url, decoded off the main thread (5 s stall time-out): Fail on an error or
    // bytes that are not an image.
    static engine::Routine DOLoadTexture(Result<engine::Texture2D> result, std::string url);
    // DOLoadTexture made into a UI sprite of the whole image; none on any failure.
    static engine::Routine DOLoadSprite(std::function<void(std::shared_ptr<engine::Sprite>)> result, std::string url);

    // "Mobile", "Wifi" (any network) or "Unknow" (none); also stored in network.
    static std::string NetworkType();
    // Cancels nothing the loaders above start: each of them ends its own request.
    static void AbortDownload();
    // The last three "/" segments of url, joined with "/"; "" with fewer than three.
    static std::string HideUrl(const std::string& url);

    // Stall time-out: time that passes without progress, not total time.
    struct StallTimer {
        double limit;        // seconds
        double stalled = 0;  // seconds without progress so far
        uint64_t last = 0;   // the last progress seen
        // One frame: true once the stall reaches the limit.
        bool Step(uint64_t progress, double frameSeconds);
    };
    // A cache file name: no path separator, no "..", no control characters ("" means no cache file).
    static bool IsSafeFileName(const std::string& fileName);

protected:
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

private:
    static std::string FileUrl(const std::string& path);
    template <class T>
    static T ReadRecord(const std::string& payload, int version);  // throws when the record reader refuses
};

// Name helpers for paths and web addresses.
struct FileUtils {
    // The last "/" segment up to its first ".", trimmed; "" when it has no ".".
    static std::string GetNameByPath(const std::string& pathOrUrl);
    // GetNameByPath with " - ", "-" and " " turned into "_".
    static std::string GetIdByPath(const std::string& pathOrUrl);
};

// Dates stored as text. The written form is invariant (ISO 8601 round trip), so a change of language or region
// cannot lose or misread a stored date.
struct DateTimeConverter {
    static std::string ToText(const engine::DateTime& time);
    // ISO 8601, and the older month-first and day-first forms; 1 January 1999 00:00:00 when nothing parses.
    static engine::DateTime ToDateTime(const std::string& time);
    // Time left until pointTime: "" when not positive, "mm:ss" under an hour, else "HH:mm:ss" (days dropped).
    static std::string ToCountDown(const engine::DateTime& pointTime);
};

// ---- templates ----

template <class T>
FileStatus FileExtend::SaveData(const std::string& fileName, const T& data) {
    std::string payload;
    try {
        nlohmann::json out = nlohmann::json::object();
        SaveFormat<T>::Write(out, data);
        payload = out.dump();
    } catch (const std::exception& e) {
        engine::Log::Error("Fail: " + fileName + " cannot be written: " + e.what(), "[SaveData]");
        return FileStatus::Exception;
    }
    return SavePayload(fileName, SaveFormat<T>::kind, SaveFormat<T>::version, payload,
                       [](const std::string& p, int version) { (void)ReadRecord<T>(p, version); });
}

template <class T>
T FileExtend::ReadRecord(const std::string& payload, int version) {
    const nlohmann::json in = nlohmann::json::parse(payload);
    if (!in.is_object()) throw std::runtime_error("the record is not an object");
    return SaveFormat<T>::Read(in, version);
}

template <class T>
std::optional<T> FileExtend::LoadData(const std::string& fileName) {
    std::optional<T> record;
    LoadPayload(fileName, SaveFormat<T>::kind, SaveFormat<T>::version,
                [&](const std::string& payload, int version) { record = ReadRecord<T>(payload, version); });
    return record;
}

template <class T>
engine::Coroutine FileExtend::Get(Result<T> result, std::string fileName, std::string url) {
    if (!instance) return {};
    if (url.empty()) return instance->StartCoroutine(DOGetRes<T>(std::move(result), std::move(fileName)));
    return instance->StartCoroutine(DOGet<T>(std::move(result), std::move(fileName), std::move(url)));
}

template <class T>
engine::Routine FileExtend::DOGetRes(Result<T> result, std::string fileName) {
    constexpr bool known = std::is_same_v<T, engine::AudioClip> || std::is_same_v<T, engine::TextAsset> ||
                           std::is_same_v<T, engine::Texture2D>;
    if constexpr (known) {
        // The resource cache owns its assets for the whole run.
        T* asset = engine::Resources::Load<T>(fileName);
        if (result) {
            if (asset)
                result(std::shared_ptr<T>(std::shared_ptr<void>(), asset), FileStatus::Success);
            else
                result(nullptr, FileStatus::NotFound);
        }
    } else {
        if (result) result(nullptr, FileStatus::Fail);
    }
    co_return;
}

template <class T>
engine::Routine FileExtend::DOLoad(Result<T> result, std::string url, std::string fileName) {
    if constexpr (std::is_same_v<T, Bytes>) {
        engine::Routine load = DOLoadBytes(
            [&](Bytes bytes, FileStatus status) {
                if (result)
                    result(status == FileStatus::Success ? std::make_shared<Bytes>(std::move(bytes)) : nullptr, status);
            },
            url, fileName, true);
        co_await std::move(load);
    } else if constexpr (std::is_same_v<T, engine::AudioClip>) {
        engine::Routine load = DOLoadAudioClip(result, url, fileName, true);
        co_await std::move(load);
    } else {
        if (result) result(nullptr, FileStatus::Fail);
    }
}

template <class T>
engine::Routine FileExtend::DOGet(Result<T> result, std::string fileName, std::string url) {
    if (!IsSafeFileName(fileName) || fileName.empty()) {
        engine::Log::Error("DOGet: refused file name '" + fileName + "'", "[FileHelper]");
        if (result) result(nullptr, FileStatus::Fail);
        co_return;
    }
    std::string path = FileNameToPath(fileName);
    if (!engine::AtomicFile::Exists(path)) {
        engine::Log::Info("DOGet: fileName is not exit -> download", "[FileHelper]");
        engine::Routine download = DODownload(
            [&](std::string reported, FileStatus status) {
                path = reported;
                if (reported.empty() && result) result(nullptr, status);
            },
            fileName, url, 10);
        co_await std::move(download);
    } else {
        engine::Log::Info("DOGet: " + fileName + " is exit -> load", "[FileHelper]");
    }
    if (path.empty() || !engine::AtomicFile::Exists(path)) co_return;
    engine::Routine load = DOLoad<T>(std::move(result), path, fileName);
    co_await std::move(load);
}

template <class T>
engine::Routine FileExtend::DODownloadJson(Result<T> result, std::string url) {
    auto req = engine::WebRequest::Get(url, nullptr);
    while (!req->IsDone()) co_await nullptr;
    std::shared_ptr<T> value;
    FileStatus status = FileStatus::Fail;
    const engine::WebResult& r = req->Result();
    if (r.Ok() && !r.body.empty()) {
        try {
            value = std::make_shared<T>(nlohmann::json::parse(r.body).template get<T>());
            status = FileStatus::Success;
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("DODownloadJson: ") + e.what(), "[FileHelper]");
            status = FileStatus::Exception;
        }
    }
    if (result) result(std::move(value), status);
}
