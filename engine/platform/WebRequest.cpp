/*
 * Runs HTTP and file transfers on a small pool of worker threads and reports their outcome on the
 * main thread. Start queues a handle and adds a worker if too few are idle; WorkerLoop takes it,
 * Run performs the transfer with curl, and Post sends the result through the main-thread queue to
 * Deliver, which calls the callback. While curl works, OnWrite stores the data and OnProgress
 * watches for cancellation and stalls. The pool's mutex guards its queues and is released during a
 * transfer. ShutdownAll cancels, joins and resets the pool, so later requests start new workers.
 */
#include "engine/platform/WebRequest.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/DateTime.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/MainThread.h"
#include "engine/platform/internal/Url.h"

namespace engine {

// There is no default label, so a compiler can warn when a new error lacks a name here.
const char* ToString(WebError e) {
    switch (e) {
        case WebError::None:
            return "None";
        case WebError::InvalidUrl:
            return "InvalidUrl";
        case WebError::NoInternet:
            return "NoInternet";
        case WebError::TimeOut:
            return "TimeOut";
        case WebError::HttpError:
            return "HttpError";
        case WebError::Cancelled:
            return "Cancelled";
        case WebError::FileError:
            return "FileError";
        case WebError::Network:
            return "Network";
    }
    return "?";
}

namespace {

constexpr int kMaxWorkers = 4;

// The mutex guards all members except active, which is atomic so that it can be read without the
// lock. idle counts the workers waiting for a job; a handle is in running from the moment a worker
// takes it until its Run returns.
struct Pool {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<WebRequest::Handle> jobs;
    std::vector<WebRequest::Handle> running;
    std::vector<std::thread> workers;
    int idle = 0;
    bool stopping = false;
    std::atomic<int> active{0};
};

Pool& P() {
    static Pool p;
    return p;
}

// curl's global set-up must happen before its first transfer and only once, even when requests
// start on several threads.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

struct WebRequest::Impl {
    // State of one transfer, owned by the worker running it.
    struct Transfer {
        WebRequest* request = nullptr;
        std::string body;
        int fd = -1;
        bool fileError = false;
        int fileErrno = 0;
        bool stalled = false;
        curl_off_t lastBytes = -1;
        double lastChange = 0;
    };

    static Handle Start(const std::string& url, const std::string& filePath, DoneCallback onDone,
                        ProgressCallback onProgress, const WebRequestOptions& options) {
        auto h = std::make_shared<WebRequest>();
        h->url_ = url;
        h->filePath_ = filePath;
        h->options_ = options;
        h->onDone_ = std::move(onDone);
        h->onProgress_ = std::move(onProgress);
        Pool& p = P();
        // Counted before the checks because refused requests also pass through Deliver, which
        // subtracts one.
        p.active.fetch_add(1);

        // Refusals are still reported from the pump, so callers see one behaviour whatever happens.
        const std::string scheme = url::Scheme(url);
        WebResult refused;
        if (scheme.empty() || !url::IsClean(url) || (scheme != "http" && scheme != "https" && scheme != "file")) {
            refused.error = WebError::InvalidUrl;
            refused.errorText = "unsupported or malformed URL";
        } else if (scheme != "file" && DeviceInfo::ReachabilityOverride() == std::optional<bool>(false)) {
            refused.error = WebError::NoInternet;
            refused.errorText = "no internet connection";
        } else if (!filePath.empty() && filePath.back() == '/') {
            refused.error = WebError::FileError;
            refused.errorText = "no file name";
        }
        if (refused.error != WebError::None) {
            Post(h, std::move(refused));
            return h;
        }

        GlobalInit();
        std::lock_guard lock(p.mutex);
        p.jobs.push_back(h);
        // jobs already includes the new request: with one idle worker and two jobs queued, 2 > 1
        // starts another, up to kMaxWorkers. A new worker first waits for the mutex held here,
        // then finds the job without needing the wake-up.
        if ((int)p.jobs.size() > p.idle && (int)p.workers.size() < kMaxWorkers) p.workers.emplace_back(WorkerLoop);
        p.wake.notify_one();
        return h;
    }

    // The lock is held throughout except during Run. stopping is tested before the queue, so a
    // stopping worker takes no further job.
    static void WorkerLoop() {
        Pool& p = P();
        std::unique_lock lock(p.mutex);
        for (;;) {
            ++p.idle;
            p.wake.wait(lock, [&] { return p.stopping || !p.jobs.empty(); });
            --p.idle;
            if (p.stopping) return;
            Handle h = std::move(p.jobs.front());
            p.jobs.pop_front();
            // Keeps the request reachable for ShutdownAll, which cancels it, and for FindRunning,
            // which needs an owning handle.
            p.running.push_back(h);
            lock.unlock();
            WebResult result = Run(*h);
            lock.lock();
            std::erase(p.running, h);
            if (!p.stopping) Post(h, std::move(result));
        }
    }

    static void Post(const Handle& h, WebResult result) {
        // The lambda is mutable so that the captured result can be moved on instead of copied; the
        // captured handle keeps the request alive until delivery.
        MainThread::Post([h, r = std::move(result)]() mutable { Deliver(*h, std::move(r)); });
    }

    // State is complete before the callback runs: inside it the request is already done and no
    // longer counted as active.
    static void Deliver(WebRequest& w, WebResult result) {
        if (w.done_) return;
        w.result_ = std::move(result);
        w.done_ = true;
        // ShutdownAll sets the count to zero, so a result posted before it must not take the count
        // below that.
        if (P().active.load() > 0) P().active.fetch_sub(1);
        // Callbacks often hold the handle; dropping them here breaks that cycle.
        DoneCallback done = std::move(w.onDone_);
        w.onDone_ = nullptr;
        w.onProgress_ = nullptr;
        if (done) done(w.result_);
    }

    // Returning fewer bytes than offered makes curl stop with CURLE_WRITE_ERROR. Run then tells a
    // cancellation from a disk error by cancel_ and fileError.
    static size_t OnWrite(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t n = size * count;
        if (t->request->cancel_.load()) return 0;
        if (t->fd >= 0) {
            const char* p = data;
            // write may accept only part of the data: if it takes 3000 of 5000 bytes, the loop
            // goes on with the other 2000. An interrupted call is repeated.
            size_t left = n;
            while (left > 0) {
                const ssize_t w = ::write(t->fd, p, left);
                if (w < 0) {
                    if (errno == EINTR) continue;
                    t->fileError = true;
                    t->fileErrno = errno;
                    return 0;
                }
                p += w;
                left -= (size_t)w;
            }
        } else {
            t->body.append(data, n);
        }
        t->request->received_.fetch_add(n);
        return n;
    }

    // A non-zero return makes curl stop with CURLE_ABORTED_BY_CALLBACK. curl also calls this while
    // no data arrives, which lets a silent connection be cancelled or timed out.
    static int OnProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t, curl_off_t) {
        auto* t = static_cast<Transfer*>(user);
        WebRequest& w = *t->request;
        if (w.cancel_.load()) return 1;
        const double now = Clock::MonotonicSeconds();
        // lastBytes starts at -1, so the first call counts as a change and starts the clock. With
        // a limit of 10 s and the last change at 100 s, the first call at 110 s or later aborts; a
        // limit of 0 turns the check off.
        if (dlNow != t->lastBytes) {
            t->lastBytes = dlNow;
            t->lastChange = now;
        } else if (w.options_.stallTimeoutSeconds > 0 && now - t->lastChange >= w.options_.stallTimeoutSeconds) {
            t->stalled = true;
            return 1;
        }
        // Stays at its old value while curl does not know the size; Progress() answers 0 for a
        // total of 0.
        if (dlTotal > 0) w.total_.store((uint64_t)dlTotal);
        // One progress report in flight at a time; it reads the latest numbers when it runs.
        if (w.onProgress_ && dlNow > 0 && !w.progressQueued_.exchange(true)) {
            WebRequest* raw = &w;
            // keep owns the request so that raw is still valid when the pump runs this. The flag
            // is cleared before the callback, so newer numbers can queue another report meanwhile.
            MainThread::Post([raw, keep = FindRunning(raw)] {
                raw->progressQueued_ = false;
                if (!raw->done_ && raw->onProgress_)
                    raw->onProgress_(raw->Progress(), raw->received_.load(), raw->total_.load());
            });
        }
        return 0;
    }

    // Locks the pool mutex, so it must not be called with that held; OnProgress may call it
    // because the worker releases the lock around Run.
    static Handle FindRunning(WebRequest* raw) {
        Pool& p = P();
        std::lock_guard lock(p.mutex);
        for (auto& h : p.running)
            if (h.get() == raw) return h;
        return nullptr;
    }

    static WebResult Run(WebRequest& w) {
        WebResult r;
        // Cancelled while still queued: no file is created and no connection opened.
        if (w.cancel_.load()) {
            r.error = WebError::Cancelled;
            r.errorText = "cancelled";
            return r;
        }
        Transfer t;
        t.request = &w;
        t.lastChange = Clock::MonotonicSeconds();
        std::string temp;
        if (!w.filePath_.empty()) {
            // Data goes to a temporary name and is renamed only on success, so a failed download
            // leaves an existing target file as it was. O_EXCL refuses a name already in use.
            temp = atomicfile_detail::TempPathFor(w.filePath_);
            t.fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (t.fd < 0) {
                r.error = WebError::FileError;
                r.errorText = atomicfile_detail::ErrnoText("cannot create download file", errno);
                return r;
            }
        }

        CURL* curl = curl_easy_init();
        char errorBuffer[CURL_ERROR_SIZE] = {0};
        const bool local = url::Scheme(w.url_) == "file";
        curl_easy_setopt(curl, CURLOPT_URL, w.url_.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, local ? "file" : "http,https");
        // Redirects may lead only to http or https, even though a request may itself start as
        // file:, so a web server cannot send a transfer to a local file.
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, w.options_.maxRedirects > 0 ? 1L : 0L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, (long)w.options_.maxRedirects);
        // Keeps curl from using signals for its timeouts, which would affect the whole process
        // while several threads transfer.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(curl, CURLOPT_USERAGENT, "elimination/" ELIMINATION_VERSION_STRING);
        // Seconds become milliseconds, so 2.5 is passed as 2500. For 0 the option is not set and
        // curl's own default applies.
        if (w.options_.connectTimeoutSeconds > 0)
            curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, (long)(w.options_.connectTimeoutSeconds * 1000));
        if (w.options_.totalTimeoutSeconds > 0)
            curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, (long)(w.options_.totalTimeoutSeconds * 1000));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnWrite);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
        // curl leaves the progress callback uncalled by default; without this the stall check
        // would never run.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);

        const CURLcode code = curl_easy_perform(curl);
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(curl);

        r.httpStatus = status;
        r.bytesReceived = w.received_.load();
        const std::string detail = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
        // The order matters: a stall and a cancellation end with the same curl code, so the flag
        // decides first. Cancellation also needs an abort code, so a cancel that comes after the
        // last byte does not turn a finished transfer into a failure.
        if (t.stalled) {
            r.error = WebError::TimeOut;
            r.errorText = "no data for " + std::to_string(w.options_.stallTimeoutSeconds) + " s";
        } else if (w.cancel_.load() && (code == CURLE_ABORTED_BY_CALLBACK || code == CURLE_WRITE_ERROR)) {
            r.error = WebError::Cancelled;
            r.errorText = "cancelled";
        } else if (t.fileError) {
            r.error = WebError::FileError;
            r.errorText = atomicfile_detail::ErrnoText("cannot write download file", t.fileErrno);
        } else {
            switch (code) {
                case CURLE_OK:
                    // curl reports CURLE_OK for a 404 or 500 as well, so the status must be
                    // checked here. A file: transfer has no HTTP status and is exempt.
                    if (local || (status >= 200 && status < 300)) break;
                    r.error = WebError::HttpError;
                    r.errorText = "HTTP " + std::to_string(status);
                    break;
                case CURLE_OPERATION_TIMEDOUT:
                    r.error = WebError::TimeOut;
                    break;
                case CURLE_COULDNT_RESOLVE_HOST:
                case CURLE_COULDNT_RESOLVE_PROXY:
                case CURLE_COULDNT_CONNECT:
                    r.error = WebError::NoInternet;
                    break;
                // A local file that cannot be read is reported like a page missing on a server, so
                // callers handle both alike.
                case CURLE_FILE_COULDNT_READ_FILE:
                    r.error = WebError::HttpError;
                    r.httpStatus = 404;
                    break;
                case CURLE_UNSUPPORTED_PROTOCOL:
                case CURLE_URL_MALFORMAT:
                    r.error = WebError::InvalidUrl;
                    break;
                default:
                    r.error = WebError::Network;
                    break;
            }
            if (r.error != WebError::None && r.errorText.empty()) r.errorText = detail;
        }

        if (t.fd >= 0) {
            bool kept = false;
            if (r.error == WebError::None) {
                std::string why;
                // The data is flushed before the rename, so the final name does not appear ahead
                // of contents that a crash could lose. The first failure is the one reported.
                if (::fsync(t.fd) != 0) why = atomicfile_detail::ErrnoText("fsync", errno);
                if (::close(t.fd) != 0 && why.empty()) why = atomicfile_detail::ErrnoText("close", errno);
                // Marks the descriptor as closed even when close failed; otherwise the close below
                // could hit a number another thread has since reused.
                t.fd = -1;
                if (why.empty() && ::rename(temp.c_str(), w.filePath_.c_str()) != 0)
                    why = atomicfile_detail::ErrnoText("rename", errno);
                if (why.empty()) {
                    atomicfile_detail::SyncParentFolder(w.filePath_);
                    r.filePath = w.filePath_;
                    kept = true;
                } else {
                    r.error = WebError::FileError;
                    r.errorText = why;
                }
            }
            if (t.fd >= 0) ::close(t.fd);
            if (!kept) ::unlink(temp.c_str());
        } else {
            // Handed over on errors too, so a caller can read the text a server sent with a 500.
            r.body = std::move(t.body);
        }
        return r;
    }
};

WebRequest::Handle WebRequest::Get(const std::string& url, DoneCallback onDone, const WebRequestOptions& options) {
    return Impl::Start(url, "", std::move(onDone), {}, options);
}

WebRequest::Handle WebRequest::Download(const std::string& url, const std::string& filePath, DoneCallback onDone,
                                        ProgressCallback onProgress, const WebRequestOptions& options) {
    if (filePath.empty()) {
        // A path of "/" ends in a slash, so Start refuses it without a worker and the callback
        // still comes from the pump.
        auto h = Impl::Start(url, "/", std::move(onDone), {}, options);  // reported as FileError
        return h;
    }
    return Impl::Start(url, filePath, std::move(onDone), std::move(onProgress), options);
}

// Only sets a flag, which the worker notices before starting, on the next data block or at the
// next progress call. onDone still follows, unless ShutdownAll drops it.
void WebRequest::Cancel() { cancel_ = true; }

float WebRequest::Progress() const {
    if (done_ && result_.Ok()) return 1.0f;
    const uint64_t total = total_.load();
    if (total == 0) return 0.0f;
    // 512 of 2048 bytes gives 0.25; the cap covers a body longer than its announced size.
    return std::min(1.0f, (float)((double)received_.load() / (double)total));
}

void WebRequest::ShutdownAll() {
    Pool& p = P();
    std::vector<std::thread> workers;
    std::vector<Handle> stopped;
    {
        std::lock_guard lock(p.mutex);
        p.stopping = true;
        for (auto& h : p.jobs) h->cancel_ = true;
        for (auto& h : p.running) h->cancel_ = true;
        // Copied because each worker removes its handle from running as it finishes, and the
        // callbacks below must still be cleared.
        stopped.assign(p.jobs.begin(), p.jobs.end());
        stopped.insert(stopped.end(), p.running.begin(), p.running.end());
        p.jobs.clear();
        workers.swap(p.workers);
        p.wake.notify_all();
    }
    // Joined without the lock, since the workers need it to leave their loop. Only after this is
    // it certain that no worker still reads the callbacks cleared below.
    for (auto& t : workers) t.join();
    // Their results are never delivered; a callback holding its own handle would otherwise keep it alive.
    for (auto& h : stopped) {
        h->onDone_ = nullptr;
        h->onProgress_ = nullptr;
    }
    std::lock_guard lock(p.mutex);
    p.running.clear();
    p.idle = 0;
    // Reset only after the join; a worker that saw false too early would go back to waiting and
    // the join would not return.
    p.stopping = false;
    p.active = 0;
}

int WebRequest::ActiveCount() { return P().active.load(); }

}  // namespace engine
