#pragma once
// Web requests on worker threads (libcurl). Results and progress are reported on the main thread, from
// Platform::Pump(); a request can also be polled (IsDone, Progress, BytesReceived) from the main thread.
// Only http:// and https:// URLs are fetched (file:// too, for local files and tests); anything else fails with
// InvalidUrl without touching the network.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

enum class WebError {
    None,        // finished with a 2xx status (or a local file was read)
    InvalidUrl,  // empty, malformed or a scheme other than http, https, file
    NoInternet,  // could not resolve or connect (or reachability is overridden off)
    TimeOut,     // no bytes for the stall time, or over the overall time
    HttpError,   // a status outside 2xx; a missing local file reads as 404
    Cancelled,   // Cancel() or shutdown
    FileError,   // the download target could not be written
    Network,     // any other transfer failure (TLS, reset connection, bad reply)
};
const char* ToString(WebError error);

struct WebResult {
    WebError error = WebError::None;
    long httpStatus = 0;    // 0 for file:// and when no reply came
    std::string body;       // Get: the response bytes (also for HTTP errors)
    std::string filePath;   // Download: the finished file, set only on success
    std::string errorText;  // human-readable reason, empty on success
    uint64_t bytesReceived = 0;

    bool Ok() const { return error == WebError::None; }
};

struct WebRequestOptions {
    double stallTimeoutSeconds = 10.0;    // no new bytes for this long aborts with TimeOut (checked about
                                          // once a second); 0 = off
    double totalTimeoutSeconds = 0.0;     // whole request limit; 0 = none
    double connectTimeoutSeconds = 10.0;  // name lookup and connect
    int maxRedirects = 5;                 // followed only to http and https
};

class WebRequest {
public:
    using DoneCallback = std::function<void(const WebResult&)>;
    // progress 0..1 (0 while the size is unknown), bytes so far, total bytes (0 when unknown).
    using ProgressCallback = std::function<void(float progress, uint64_t received, uint64_t total)>;
    using Handle = std::shared_ptr<WebRequest>;

    // GET into memory. onDone runs once, on the main thread.
    static Handle Get(const std::string& url, DoneCallback onDone, const WebRequestOptions& options = {});
    // GET into filePath: the bytes go to a temporary file in the same folder that is renamed over filePath only
    // when the transfer succeeded, so a partial file is never reported finished (nor left behind).
    static Handle Download(const std::string& url, const std::string& filePath, DoneCallback onDone,
                           ProgressCallback onProgress = {}, const WebRequestOptions& options = {});

    // Stops the transfer; onDone then reports Cancelled (unless the result was already in). Any thread.
    void Cancel();

    // Main thread: these change when the result is delivered, just before onDone runs.
    bool IsDone() const { return done_; }
    const WebResult& Result() const { return result_; }  // valid once IsDone()
    // Any thread: live transfer state.
    float Progress() const;
    uint64_t BytesReceived() const { return received_.load(); }
    uint64_t BytesTotal() const { return total_.load(); }
    const std::string& Url() const { return url_; }

    // Stops every request and joins the workers (Platform::Shutdown). Results not yet delivered are dropped.
    static void ShutdownAll();
    static int ActiveCount();  // requests started and not yet delivered

    struct Impl;
    WebRequest() = default;  // use Get or Download

private:
    friend struct Impl;
    std::string url_;
    std::string filePath_;
    WebRequestOptions options_;
    DoneCallback onDone_;
    ProgressCallback onProgress_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> progressQueued_{false};
    std::atomic<uint64_t> received_{0};
    std::atomic<uint64_t> total_{0};
    bool done_ = false;
    WebResult result_;
};

}  // namespace engine
