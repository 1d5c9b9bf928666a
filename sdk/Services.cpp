// The services' hub: start and stop, the settings file, the engine-driven scheduler and worker, the buffered
// logs and the headless full-screen presenter.
//
// Sections: worker, hub state, settings file, logs, scheduler, frame systems, runtime API, Services API.
#include "sdk/Services.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <unordered_map>

#include "engine/EngineModules.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/PersistentData.h"
#include "sdk/AdNetworkA.h"
#include "sdk/AdNetworkB.h"
#include "sdk/AdOverlay.h"
#include "sdk/Analytics.h"
#include "sdk/AppOpenAds.h"
#include "sdk/Attribution.h"
#include "sdk/Device.h"
#include "sdk/LocalNotifications.h"
#include "sdk/LocalServices.h"
#include "sdk/Messaging.h"
#include "sdk/RemoteConfig.h"
#include "sdk/ServiceRuntime.h"

namespace sdk {
namespace {

using engine::Log;
using runtime::Json;
using runtime::On;

constexpr const char* kTag = "[Services]";
constexpr const char* kLogFile = "services.log";
constexpr const char* kAnalyticsFile = "analytics.jsonl";
constexpr const char* kRemoteFile = "remote_config.json";
// 8 << 20 is 8,388,608 bytes. The size is looked at only in Services::Start, so a log may grow
// past it during a run.
constexpr uintmax_t kRotateBytes = 8u << 20;

// ---------------------------------------------------------------------------------------------------------------
// Worker: one thread that runs posted jobs in order.
// ---------------------------------------------------------------------------------------------------------------
class Worker {
public:
    // Does nothing while a thread exists. The lock is held until id_ is stored, and Loop needs the
    // same lock to take a job, so IsWorker already answers correctly in the first one.
    void Start() {
        std::lock_guard lock(m_);
        if (thread_.joinable()) return;
        stop_ = false;
        thread_ = std::thread([this] { Loop(); });
        id_ = thread_.get_id();
    }
    // Lets the running job finish and drops the waiting ones. It must not be called from a job, as
    // the worker would then join itself. The lock is released before the join because Loop needs
    // it to see stop_ and leave.
    void Stop() {
        {
            std::lock_guard lock(m_);
            if (!thread_.joinable()) return;
            stop_ = true;
            jobs_.clear();
        }
        cv_.notify_all();
        thread_.join();
        std::lock_guard lock(m_);
        thread_ = std::thread();
        id_ = std::thread::id();
    }
    void Post(std::function<void()> fn) {
        {
            std::lock_guard lock(m_);
            jobs_.push_back(std::move(fn));
        }
        cv_.notify_all();
    }
    // Returns at once without a thread. Called from a job it would wait for itself, since busy_
    // stays true until that job ends.
    void WaitIdle() {
        std::unique_lock lock(m_);
        idle_.wait(lock, [this] { return (jobs_.empty() && !busy_) || !thread_.joinable(); });
    }
    // id_ is atomic because callers do not hold m_. With no worker it holds the default id, which
    // matches no running thread.
    bool IsWorker() const { return std::this_thread::get_id() == id_.load(); }

private:
    void Loop() {
        std::unique_lock lock(m_);
        while (true) {
            cv_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
            if (stop_) break;
            std::function<void()> fn = std::move(jobs_.front());
            jobs_.pop_front();
            busy_ = true;
            // Unlocked while the job runs, so the job can post more; busy_ tells WaitIdle that a
            // job already taken off the queue is still going.
            lock.unlock();
            // An exception that left the thread function would end the process, so it is logged
            // here and the loop goes on.
            try {
                fn();
            } catch (const std::exception& e) {
                Log::Error(std::string("Exception in a service callback on the worker: ") + e.what(), kTag);
            } catch (...) {
                Log::Error("Exception in a service callback on the worker", kTag);
            }
            lock.lock();
            busy_ = false;
            if (jobs_.empty()) idle_.notify_all();
        }
        busy_ = false;
        idle_.notify_all();
    }

    std::mutex m_;
    std::condition_variable cv_, idle_;
    std::deque<std::function<void()>> jobs_;
    std::thread thread_;
    std::atomic<std::thread::id> id_{};
    bool stop_ = false;
    bool busy_ = false;
};

// ---------------------------------------------------------------------------------------------------------------
// Hub state. `mutex` guards every field; it is never held while service code or callbacks run.
// ---------------------------------------------------------------------------------------------------------------
struct Entry {
    On on;
    std::function<void()> fn;
};

struct FileStamp {
    bool exists = false;
    int64_t mtimeNs = 0;
    int64_t size = 0;
    bool operator==(const FileStamp&) const = default;
};

struct Hub {
    std::mutex mutex;
    bool running = false;
    std::string dir;
    // Replaced as a whole and never edited in place, so a reader holding a copy of the pointer
    // keeps one consistent set across a reload. It is not null even after Stop.
    std::shared_ptr<const ServiceSettings> settings = std::make_shared<ServiceSettings>();
    // Sorted by due time, then by id, so entries due at the same moment run in the order they were
    // scheduled. dueOf holds the due time of the same ids, from which Cancel rebuilds the key; the
    // two maps have to change together.
    std::map<std::pair<double, uint64_t>, Entry> queue;
    std::unordered_map<uint64_t, double> dueOf;
    // Not reset by Start or Stop, so an id kept from an earlier run cannot cancel an entry of the
    // present one.
    uint64_t nextId = 1;
    std::mt19937_64 rng{1};
    std::vector<std::string> secrets;
    std::string logBuffer, analyticsBuffer;
    std::shared_ptr<FullScreenPresenter> presenter;
    double lastSettingsCheck = 0;
    FileStamp settingsStamp;
    engine::RuntimePlatform platformBefore = engine::RuntimePlatform::LinuxPlayer;
    runtime::Identifiers madeUpIds;

    std::shared_ptr<AdNetworkA> networkA;
    std::shared_ptr<AdNetworkB> networkB;
    std::shared_ptr<AppOpenAds> appOpen;
    local::AnalyticsSuite analytics;
    std::shared_ptr<AttributionService> attribution;
    std::shared_ptr<LocalNotifications> notifications;
    std::shared_ptr<DeviceService> device;
};

Hub& H() {
    static Hub h;
    return h;
}
// The worker has to be stopped before the program exits, because destroying a std::thread that is
// still joinable ends the process. The Shutdown system does this through Services::Stop.
Worker& W() {
    static Worker w;
    return w;
}
// The time of the current frame, set by Start and Frame. It stands still while a frame's callbacks
// run, and is atomic because jobs on the worker can read it too.
std::atomic<double> gNow{0.0};
std::mutex gFlushMutex;  // one flush at a time, so lines keep their order in the files

// ---------------------------------------------------------------------------------------------------------------
// Settings file
// ---------------------------------------------------------------------------------------------------------------
FileStamp Stamp(const std::string& path) {
    FileStamp s;
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return s;
    s.exists = true;
    s.mtimeNs = (int64_t)st.st_mtim.tv_sec * 1'000'000'000 + st.st_mtim.tv_nsec;
    s.size = (int64_t)st.st_size;
    return s;
}

// Without a data folder the path is empty, which Stamp, ReadSettingsFile and AppendFile take as
// having no file.
std::string JoinPath(const std::string& dir, const char* name) { return dir.empty() ? "" : dir + "/" + name; }

// Reads services.json (creating it with the defaults when missing). A damaged file is reported and the defaults
// are used; the file is left as it is so its author can mend it.
ServiceSettings ReadSettingsFile(const std::string& dir) {
    ServiceSettings s;
    const std::string path = JoinPath(dir, ServiceSettings::FileName);
    if (path.empty()) return s;
    if (!engine::AtomicFile::Exists(path)) {
        std::string error;
        if (!engine::AtomicFile::Write(path, s.ToJson(), &error))
            Log::Error("Could not create " + std::string(ServiceSettings::FileName) + ": " + error, kTag);
        return s;
    }
    std::string text, error;
    if (!engine::AtomicFile::Read(path, text, &error, 1u << 20)) {
        Log::Error(std::string(ServiceSettings::FileName) + " could not be read (" + error + "); the defaults are used",
                   kTag);
        return s;
    }
    std::vector<std::string> problems;
    const bool ok = ServiceSettings::FromJson(text, s, &problems);
    if (!ok) {
        // FromJson returns false after adding a single reason, so problems[0] is the cause.
        Log::Error(std::string(ServiceSettings::FileName) + " is damaged (" + (problems.empty() ? "" : problems[0]) +
                       "); the defaults are used",
                   kTag);
        return ServiceSettings();
    }
    for (const auto& p : problems) Log::Error(std::string(ServiceSettings::FileName) + ": " + p, kTag);
    return s;
}

engine::RuntimePlatform PlatformOf(const std::string& name, engine::RuntimePlatform fallback) {
    if (name == "android") return engine::RuntimePlatform::Android;
    if (name == "iphone") return engine::RuntimePlatform::IPhonePlayer;
    if (name == "linux") return engine::RuntimePlatform::LinuxPlayer;
    return fallback;
}

// Called with the hub mutex held.
void ApplyLocked(Hub& h, std::shared_ptr<const ServiceSettings> s) {
    h.settings = std::move(s);
    const ServiceSettings& st = *h.settings;
    engine::DeviceInfo::SetReachabilityOverride(st.device.online);
    // Falling back to platformBefore, not to the current value, lets a reload that clears the
    // platform setting undo an earlier override.
    engine::Application::platform = PlatformOf(st.device.platform, h.platformBefore);
    // Texts are only added, so a key that a reload replaces stays masked until Start or Stop
    // clears the list. A new setting that must not show in the logs has to be named here.
    for (const std::string* k : {&st.keys.networkAAppKeyAndroid, &st.keys.networkAAppKeyIphone, &st.keys.networkBSdkKey,
                                 &st.keys.attributionDevKey, &st.device.deviceId, &st.device.advertisingId,
                                 &st.attribution.attributionId, &st.messaging.token})
        if (!k->empty() && std::find(h.secrets.begin(), h.secrets.end(), *k) == h.secrets.end())
            h.secrets.push_back(*k);
}

// ---------------------------------------------------------------------------------------------------------------
// Logs
// ---------------------------------------------------------------------------------------------------------------
template <class J>
void Redact(J& j, const std::vector<std::string>& secrets) {
    if (j.is_string()) {
        std::string s = j.template get<std::string>();
        bool changed = false;
        for (const auto& secret : secrets) {
            if (secret.size() < 4) continue;
            for (size_t at = s.find(secret); at != std::string::npos; at = s.find(secret, at)) {
                s.replace(at, secret.size(), "<redacted>");
                changed = true;
            }
        }
        if (changed) j = s;
    } else if (j.is_structured()) {
        for (auto& item : j) Redact(item, secrets);
    }
}

// Appends to a regular file of the data folder itself: a link planted under the name is not followed, so the
// lines never land outside the folder. What cannot be appended is dropped, said once per run.
void AppendFile(const std::string& path, const std::string& text) {
    if (path.empty() || text.empty()) return;
    static std::atomic<bool> reported{false};
    auto drop = [&](const std::string& why) {
        if (!reported.exchange(true)) Log::Error(path + ": " + why + "; its lines are dropped", kTag);
    };
    // O_NONBLOCK keeps the open from waiting when the name belongs to a pipe without a reader.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) return drop(errno == ELOOP ? "a link, not a file" : engine::atomicfile_detail::ErrnoText("open", errno));
    struct stat st {};
    // Asked of the open descriptor and not of the path, so the answer is about the very file that
    // will be written.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return drop("not a regular file");
    }
    for (size_t done = 0; done < text.size();) {
        // write may take only part of the text; `done` moves on by that much and the loop sends
        // the rest. A call interrupted by a signal is tried again.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            drop(n < 0 ? engine::atomicfile_detail::ErrnoText("write", errno) : "write: nothing written");
            break;
        }
        done += (size_t)n;
    }
    ::close(fd);
}

void RotateIfLarge(const std::string& path) {
    FileStamp s = Stamp(path);
    if (s.exists && (uintmax_t)s.size > kRotateBytes) engine::AtomicFile::MoveAside(path, ".1");
}

// Moves the lines out under the hub mutex and writes them after releasing it, so the disk does not
// hold up callers. It locks that mutex itself, so a caller must not hold it. Without a data folder
// the lines are dropped, which keeps the buffers from growing.
void FlushLogs() {
    std::lock_guard flush(gFlushMutex);
    std::string log, analytics, dir;
    {
        Hub& h = H();
        std::lock_guard lock(h.mutex);
        if (h.logBuffer.empty() && h.analyticsBuffer.empty()) return;  // the usual frame: no allocation
        log.swap(h.logBuffer);
        analytics.swap(h.analyticsBuffer);
        dir = h.dir;
    }
    AppendFile(JoinPath(dir, kLogFile), log);
    AppendFile(JoinPath(dir, kAnalyticsFile), analytics);
}

// Lines keep their fields in a fixed order (time first) so people can read them.
using Ordered = nlohmann::ordered_json;

// Adds one line to the buffer; FlushLogs writes it later. The hub mutex is locked here, so
// runtime::Call and runtime::Event must not be used while holding it.
void Line(const char* service, const char* kind, const std::string& name, Json args) {
    Ordered j = Ordered::object();
    // Rounded to milliseconds: 12.34567 becomes 12346 / 1000 = 12.346.
    j["t"] = std::round(runtime::Now() * 1000.0) / 1000.0;
    j["service"] = service;
    j["kind"] = kind;
    j["name"] = name;
    j["thread"] = runtime::OnWorker() ? "worker" : "main";
    j["args"] = Ordered(args);
    Hub& h = H();
    std::lock_guard lock(h.mutex);
    Redact(j, h.secrets);
    // Indent -1 keeps the record on one line, and the replace handler substitutes invalid UTF-8
    // where the default one would throw.
    h.logBuffer += j.dump(-1, ' ', false, Ordered::error_handler_t::replace);
    h.logBuffer += '\n';
}

// ---------------------------------------------------------------------------------------------------------------
// Scheduler and frame systems
// ---------------------------------------------------------------------------------------------------------------
void Guarded(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception in a service callback: ") + e.what(), kTag);
    } catch (...) {
        Log::Error("Exception in a service callback", kTag);
    }
}

void CheckSettingsFile() {
    Hub& h = H();
    std::string dir;
    FileStamp before;
    {
        std::lock_guard lock(h.mutex);
        dir = h.dir;
        before = h.settingsStamp;
    }
    if (dir.empty()) return;
    FileStamp now = Stamp(JoinPath(dir, ServiceSettings::FileName));
    if (now == before) return;
    auto fresh = std::make_shared<const ServiceSettings>(ReadSettingsFile(dir));
    // Taken again because ReadSettingsFile creates an absent file; with the earlier stamp, that
    // new file would look like a change at the next check.
    FileStamp after = Stamp(JoinPath(dir, ServiceSettings::FileName));
    {
        std::lock_guard lock(h.mutex);
        h.settingsStamp = after;
        ApplyLocked(h, fresh);
    }
    runtime::Event("services", "SettingsReloaded");
}

// Sets the frame's time, looks at the settings file and then hands out what is due. Entries are
// taken out under the lock and run without it, so a callback may itself use After, Cancel or Call.
void Frame() {
    gNow = engine::Time::realtimeSinceStartup;
    Hub& h = H();
    double now = gNow;
    {
        std::lock_guard lock(h.mutex);
        if (!h.running) return;
    }
    bool check = false;
    {
        std::lock_guard lock(h.mutex);
        // With the last check at 10.0, a frame at 10.5 skips it and one at 11.02 does it.
        if (now - h.lastSettingsCheck >= 1.0) {
            h.lastSettingsCheck = now;
            check = true;
        }
    }
    if (check) CheckSettingsFile();
    const bool waitForWorker = engine::Engine::Config().manualClock;
    // A callback that schedules another without delay gets the same due time, so that one can run
    // in this frame too. The bound cuts off a chain that never ends; what is left stays queued for
    // the next frame.
    for (int guard = 0; guard < 100000; ++guard) {
        Entry e;
        {
            std::lock_guard lock(h.mutex);
            // `running` is read again each time because a callback may have called Services::Stop.
            if (!h.running || h.queue.empty() || h.queue.begin()->first.first > now) break;
            auto it = h.queue.begin();
            // Done first, while `it` still gives the id. From here on Cancel no longer finds the
            // entry, even if it is still waiting for the worker.
            h.dueOf.erase(it->first.second);
            e = std::move(it->second);
            h.queue.erase(it);
        }
        if (e.on == On::Main) {
            Guarded(e.fn);
        } else {
            W().Post(std::move(e.fn));
            // On the manual clock each worker delivery finishes inside its frame, so runs replay exactly.
            if (waitForWorker) W().WaitIdle();
        }
    }
}

// Entries are handed out in the Input phase, the lines they log are written at EndOfFrame, and
// Shutdown stops the services, which also joins the worker.
void InstallSystems(bool headless) {
    (void)headless;
    engine::Engine::AddSystem(engine::EnginePhase::Input, -50, [] { Frame(); });
    engine::Engine::AddSystem(engine::EnginePhase::EndOfFrame, 100, [] { FlushLogs(); });
    engine::Engine::AddSystem(engine::EnginePhase::Shutdown, 0, [] { Services::Stop(); });
}

// The comma expression registers the installer as a side effect of initialising this constant, so
// no other code has to call for it.
const bool gRegistered = (engine::AddModuleInstaller(&InstallSystems), true);

// ---------------------------------------------------------------------------------------------------------------
// Headless presenter: the ad plays out on its simulated times.
// ---------------------------------------------------------------------------------------------------------------
void PresentHeadless(const FullScreenAd& ad, FullScreenCallbacks cb) {
    double closeAt = ad.duration;
    if (ad.earlyClose >= 0 && ad.earlyClose < closeAt) closeAt = ad.earlyClose;
    const bool earned = ad.rewardTime >= 0 && ad.rewardTime <= closeAt;
    // The scheduled callbacks share this one object, which lives until the last of them has run or
    // been dropped.
    auto shared = std::make_shared<FullScreenCallbacks>(std::move(cb));
    if (ad.click && 1.0 < closeAt && shared->clicked) runtime::After(1.0, On::Main, [shared] { shared->clicked(); });
    // Scheduled before the close, so when rewardTime equals closeAt the smaller id puts the reward
    // first.
    if (earned && !ad.rewardAfterClose && shared->rewarded)
        runtime::After(ad.rewardTime, On::Main, [shared] { shared->rewarded(); });
    const bool after = earned && ad.rewardAfterClose;
    runtime::After(closeAt, On::Main, [shared, after] {
        if (shared->closed) shared->closed();
        if (after && shared->rewarded) shared->rewarded();
    });
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Runtime API
// ---------------------------------------------------------------------------------------------------------------
namespace runtime {

double Now() { return gNow.load(); }

// Queues `fn` for the first frame that reaches its due time: at 12.0 with a delay of 0.5, a frame
// at 12.5 or later. A negative delay counts as 0, and `fn` does not run inside this call. Entries
// queued while the services are stopped are cleared by Start.
uint64_t After(double delay, On thread, std::function<void()> fn) {
    Hub& h = H();
    std::lock_guard lock(h.mutex);
    const uint64_t id = h.nextId++;
    const double due = gNow.load() + std::max(0.0, delay);
    h.queue.emplace(std::make_pair(due, id), Entry{thread, std::move(fn)});
    h.dueOf[id] = due;
    return id;
}

// An id that has run, was cancelled or never existed is ignored. dueOf gives the very value used
// in the key, so the erase finds the exact entry.
void Cancel(uint64_t id) {
    Hub& h = H();
    std::lock_guard lock(h.mutex);
    auto it = h.dueOf.find(id);
    if (it == h.dueOf.end()) return;
    h.queue.erase(std::make_pair(it->second, id));
    h.dueOf.erase(it);
}

bool OnWorker() { return W().IsWorker(); }

std::shared_ptr<const ServiceSettings> Settings() {
    Hub& h = H();
    std::lock_guard lock(h.mutex);
    return h.settings;
}

// Spreads the base evenly: 2.0 with a jitter of 0.2 gives 1.6 to 2.4. Clamping the jitter to 1
// keeps the result from going below 0. Chance and RandomHex draw from the same source, so an added
// or removed draw changes the later results of a seed.
double Latency(double base) {
    Hub& h = H();
    std::lock_guard lock(h.mutex);
    const double jitter = std::clamp(h.settings->latencyJitter, 0.0, 1.0);
    if (base <= 0) return 0;
    if (jitter <= 0) return base;
    std::uniform_real_distribution<double> d(1.0 - jitter, 1.0 + jitter);
    return base * d(h.rng);
}

// Rates at or beyond 0 and 1 are settled without a draw. With p = 0.25, a draw of 0.1 is a hit and
// 0.25 is not.
bool Chance(double p) {
    if (p >= 1.0) return true;
    if (p <= 0.0) return false;
    Hub& h = H();
    std::lock_guard lock(h.mutex);
    return std::uniform_real_distribution<double>(0.0, 1.0)(h.rng) < p;
}

std::string RandomHex(int digits) {
    static const char* hex = "0123456789abcdef";
    Hub& h = H();
    std::lock_guard lock(h.mutex);
    std::string s;
    // `& 15` keeps the low four bits, an index from 0 to 15.
    for (int i = 0; i < digits; ++i) s += hex[h.rng() & 15];
    return s;
}

bool Online() { return Settings()->device.online; }

void Call(const char* service, const std::string& name, Json args) { Line(service, "call", name, std::move(args)); }
void Event(const char* service, const std::string& name, Json args) { Line(service, "event", name, std::move(args)); }

// `fields` has to be an object, since key() throws on an array. Its order is kept after the time,
// and a field named "t" replaces the time.
void Analytics(const nlohmann::ordered_json& fields) {
    Ordered record = Ordered::object();
    record["t"] = std::round(Now() * 1000.0) / 1000.0;
    for (auto it = fields.begin(); it != fields.end(); ++it) record[it.key()] = it.value();
    Hub& h = H();
    std::lock_guard lock(h.mutex);
    Redact(record, h.secrets);
    h.analyticsBuffer += record.dump(-1, ' ', false, Ordered::error_handler_t::replace);
    h.analyticsBuffer += '\n';
}

// A setting that is not empty replaces the made-up value. The made-up ones stay until the next
// Start, so clearing a setting brings the same id back.
Identifiers Ids() {
    Hub& h = H();
    std::lock_guard lock(h.mutex);
    const ServiceSettings& s = *h.settings;
    Identifiers ids = h.madeUpIds;
    if (!s.device.deviceId.empty()) ids.deviceId = s.device.deviceId;
    if (!s.device.advertisingId.empty()) ids.advertisingId = s.device.advertisingId;
    if (!s.attribution.attributionId.empty()) ids.attributionId = s.attribution.attributionId;
    if (!s.messaging.token.empty()) ids.messagingToken = s.messaging.token;
    return ids;
}

// Masks lines built from now on, not those already in the buffer. Start and Stop clear the list,
// so a value has to be added again in each run.
void AddSecret(const std::string& value) {
    if (value.empty()) return;
    Hub& h = H();
    std::lock_guard lock(h.mutex);
    if (std::find(h.secrets.begin(), h.secrets.end(), value) == h.secrets.end()) h.secrets.push_back(value);
}

// Empty without a data folder or before the first Start. Stop leaves the folder set, so the paths
// can still be asked for after it.
std::string DataPath(const std::string& fileName) {
    Hub& h = H();
    std::lock_guard lock(h.mutex);
    return h.dir.empty() ? "" : h.dir + "/" + fileName;
}

void Present(const FullScreenAd& ad, FullScreenCallbacks callbacks) {
    std::shared_ptr<FullScreenPresenter> presenter;
    {
        Hub& h = H();
        std::lock_guard lock(h.mutex);
        // The copied pointer keeps the presenter alive through the call, even if SetPresenter
        // replaces it meanwhile.
        presenter = h.presenter;
    }
    Event("screen", "Present",
          {{"service", ad.service}, {"format", ad.format}, {"unit", ad.unit}, {"duration", ad.duration}});
    if (presenter)
        presenter->Present(ad, std::move(callbacks));
    else
        PresentHeadless(ad, std::move(callbacks));
}

namespace {
std::shared_ptr<FullScreenPresenter> CurrentPresenter() {
    Hub& h = H();
    std::lock_guard lock(h.mutex);
    return h.presenter;
}
}  // namespace

// Goes through the scheduler so that the presenter is called on the main thread, whichever thread
// asks. The banner is copied because the caller's may be gone by then. Without a presenter only
// the log line remains.
void ShowBanner(const BannerAd& banner) {
    Event("screen", "BannerShown", {{"service", banner.service}, {"top", banner.top}});
    After(0, On::Main, [banner] {
        if (auto presenter = CurrentPresenter()) presenter->ShowBanner(banner);
    });
}

// Takes the same way as ShowBanner, so a show and a hide in one frame reach the presenter in the
// order asked.
void HideBanner(const std::string& service) {
    Event("screen", "BannerHidden", {{"service", service}});
    After(0, On::Main, [service] {
        if (auto presenter = CurrentPresenter()) presenter->HideBanner(service);
    });
}

}  // namespace runtime

namespace detail {
void PostToMain(std::function<void()> fn) { runtime::After(0, On::Main, std::move(fn)); }
}  // namespace detail

// A service error with the name X, the code 3 and the message "busy" reads "Error.X (3): busy";
// other errors show just the message.
std::string TaskError::ToString() const {
    return serviceError ? "Error." + codeName + " (" + std::to_string(code) + "): " + message : message;
}

// ---------------------------------------------------------------------------------------------------------------
// Services API
// ---------------------------------------------------------------------------------------------------------------
void Services::Start() {
    (void)gRegistered;
    Hub& h = H();
    {
        std::lock_guard lock(h.mutex);
        if (h.running) return;
    }
    // Set before the first line is logged, so that it does not carry 0 or a time from an earlier
    // run.
    gNow = engine::Time::realtimeSinceStartup;
    const std::string dir = engine::PersistentData::Path();
    if (dir.empty()) Log::Warning("No data folder: the services use their default settings and keep no logs", kTag);
    auto settings = std::make_shared<const ServiceSettings>(ReadSettingsFile(dir));
    if (!dir.empty()) {
        RotateIfLarge(JoinPath(dir, kLogFile));
        RotateIfLarge(JoinPath(dir, kAnalyticsFile));
        const std::string remote = JoinPath(dir, kRemoteFile);
        // Created only when absent, so values already put there are kept.
        if (!engine::AtomicFile::Exists(remote)) engine::AtomicFile::Write(remote, "{}\n");
    }
    {
        std::lock_guard lock(h.mutex);
        h.dir = dir;
        h.queue.clear();
        h.dueOf.clear();
        h.secrets.clear();
        h.logBuffer.clear();
        h.analyticsBuffer.clear();
        h.rng.seed(settings->seed);
        // Does the work of RandomHex without its lock, because the hub mutex is already held here
        // and must not be locked twice by one thread.
        auto hex = [&h](int n) {
            std::string out;
            for (int i = 0; i < n; ++i) out += "0123456789abcdef"[h.rng() & 15];
            return out;
        };
        h.madeUpIds.deviceId = hex(32);
        // 8 + 4 + 4 + 4 + 12 digits and four dashes make 36 characters, the layout of a UUID.
        h.madeUpIds.advertisingId = hex(8) + "-" + hex(4) + "-" + hex(4) + "-" + hex(4) + "-" + hex(12);
        h.madeUpIds.attributionId = hex(13) + "-" + hex(19);
        h.madeUpIds.messagingToken = hex(22) + ":" + hex(140);
        for (const std::string* id : {&h.madeUpIds.deviceId, &h.madeUpIds.advertisingId, &h.madeUpIds.attributionId,
                                      &h.madeUpIds.messagingToken})
            h.secrets.push_back(*id);
        // Read before ApplyLocked can change it, since Stop puts this value back.
        h.platformBefore = engine::Application::platform;
        h.settingsStamp = Stamp(JoinPath(dir, ServiceSettings::FileName));
        h.lastSettingsCheck = gNow;
        ApplyLocked(h, settings);
        h.running = true;
    }
    W().Start();
    // Stand-ins are made outside the lock: their constructors use the runtime.
    auto a = local::MakeNetworkA();
    auto b = local::MakeNetworkB();
    auto open = local::MakeAppOpenAds();
    auto analytics = local::MakeAnalytics();
    auto attribution = local::MakeAttribution();
    auto notifications = local::MakeNotifications();
    auto device = local::MakeDevice();
    {
        std::lock_guard lock(h.mutex);

        auto keep = [](auto& slot, const auto& made) {
            if (!slot) slot = made;
        };
        keep(h.networkA, a);
        keep(h.networkB, b);
        keep(h.appOpen, open);
        keep(h.analytics.app, analytics.app);
        keep(h.analytics.analytics, analytics.analytics);
        keep(h.analytics.remoteConfig, analytics.remoteConfig);
        keep(h.analytics.messaging, analytics.messaging);
        // Window runs (the real clock) show ads as the modal overlay; headless ones play them out by themselves.
        if (!h.presenter && !engine::Engine::Config().manualClock) h.presenter = MakeAdOverlayPresenter();
        keep(h.attribution, attribution);
        keep(h.notifications, notifications);
        keep(h.device, device);
    }
    runtime::Event("services", "Started", {{"data_folder", !dir.empty()}});
    if (!dir.empty())
        Log::Info(
            "Local stand-ins of the outside services started: settings in services.json, calls and events in "
            "services.log, analytics in analytics.jsonl",
            kTag);
}

// The order matters: `running` goes first so that Frame hands out nothing more, the join lets the
// worker's last lines reach the buffer, the flush writes them, and only then are the services let
// go. Those given through Use go too and have to be given again before the next Start. It must not
// be called on the worker, which cannot join itself.
void Services::Stop() {
    Hub& h = H();
    {
        std::lock_guard lock(h.mutex);
        if (!h.running) return;
        h.running = false;
        h.queue.clear();
        h.dueOf.clear();
    }
    runtime::Event("services", "Stopped");
    W().Stop();
    FlushLogs();
    local::AnalyticsSuite analytics;
    std::shared_ptr<void> keep[7];
    {
        std::lock_guard lock(h.mutex);
        // Released outside the lock: destructors may log.
        keep[0] = std::move(h.networkA);
        keep[1] = std::move(h.networkB);
        keep[2] = std::move(h.appOpen);
        keep[3] = std::move(h.attribution);
        keep[4] = std::move(h.notifications);
        keep[5] = std::move(h.device);
        keep[6] = std::move(h.presenter);
        analytics = std::move(h.analytics);
        h.analytics = {};
        // Cleared again, because a job that was still running may have scheduled more since the
        // first time.
        h.queue.clear();
        h.dueOf.clear();
        h.secrets.clear();
        h.settings = std::make_shared<ServiceSettings>();
        engine::Application::platform = h.platformBefore;
    }
    engine::DeviceInfo::SetReachabilityOverride(std::nullopt);
}

bool Services::Running() {
    Hub& h = H();
    std::lock_guard lock(h.mutex);
    return h.running;
}

namespace {
// Starts the services when they are not running, also after a Stop. The hub owns the object, so
// the reference should not be kept past Stop or past a Use for the same slot.
template <class T>
T& Get(std::shared_ptr<T> Hub::*member) {
    Services::Start();
    Hub& h = H();
    std::lock_guard lock(h.mutex);
    return *(h.*member);
}
template <class T>
T& GetAnalytics(std::shared_ptr<T> local::AnalyticsSuite::*member) {
    Services::Start();
    Hub& h = H();
    std::lock_guard lock(h.mutex);
    return *(h.analytics.*member);
}
}  // namespace

AdNetworkA& Services::NetworkA() { return Get(&Hub::networkA); }
AdNetworkB& Services::NetworkB() { return Get(&Hub::networkB); }
AppOpenAds& Services::AppOpen() { return Get(&Hub::appOpen); }
AnalyticsApp& Services::App() { return GetAnalytics(&local::AnalyticsSuite::app); }
AnalyticsService& Services::Analytics() { return GetAnalytics(&local::AnalyticsSuite::analytics); }
RemoteConfigService& Services::RemoteConfig() { return GetAnalytics(&local::AnalyticsSuite::remoteConfig); }
MessagingService& Services::Messaging() { return GetAnalytics(&local::AnalyticsSuite::messaging); }
AttributionService& Services::Attribution() { return Get(&Hub::attribution); }
LocalNotifications& Services::Notifications() { return Get(&Hub::notifications); }
DeviceService& Services::Device() { return Get(&Hub::device); }

void Services::Use(std::shared_ptr<AdNetworkA> service) {
    std::lock_guard lock(H().mutex);
    H().networkA = std::move(service);
}
void Services::Use(std::shared_ptr<AdNetworkB> service) {
    std::lock_guard lock(H().mutex);
    H().networkB = std::move(service);
}
void Services::Use(std::shared_ptr<AppOpenAds> service) {
    std::lock_guard lock(H().mutex);
    H().appOpen = std::move(service);
}
void Services::Use(std::shared_ptr<AnalyticsApp> service) {
    std::lock_guard lock(H().mutex);
    H().analytics.app = std::move(service);
}
void Services::Use(std::shared_ptr<AnalyticsService> service) {
    std::lock_guard lock(H().mutex);
    H().analytics.analytics = std::move(service);
}
void Services::Use(std::shared_ptr<RemoteConfigService> service) {
    std::lock_guard lock(H().mutex);
    H().analytics.remoteConfig = std::move(service);
}
void Services::Use(std::shared_ptr<MessagingService> service) {
    std::lock_guard lock(H().mutex);
    H().analytics.messaging = std::move(service);
}
void Services::Use(std::shared_ptr<AttributionService> service) {
    std::lock_guard lock(H().mutex);
    H().attribution = std::move(service);
}
void Services::Use(std::shared_ptr<LocalNotifications> service) {
    std::lock_guard lock(H().mutex);
    H().notifications = std::move(service);
}
void Services::Use(std::shared_ptr<DeviceService> service) {
    std::lock_guard lock(H().mutex);
    H().device = std::move(service);
}

ServiceSettings Services::Settings() { return *runtime::Settings(); }

// The settings take effect in memory even if the file cannot be written; the result only tells
// whether it was. Without a data folder it is false and no error is logged.
bool Services::SaveSettings(const ServiceSettings& settings) {
    Hub& h = H();
    const std::string path = SettingsPath();
    std::string error;
    const bool ok = !path.empty() && engine::AtomicFile::Write(path, settings.ToJson(), &error);
    if (!ok && !path.empty())
        Log::Error("Could not write " + std::string(ServiceSettings::FileName) + ": " + error, kTag);
    {
        std::lock_guard lock(h.mutex);
        // Remembers the file as it now stands, so CheckSettingsFile does not take this write for
        // an outside change.
        h.settingsStamp = Stamp(path);
        ApplyLocked(h, std::make_shared<const ServiceSettings>(settings));
    }
    runtime::Event("services", "SettingsSaved");
    return ok;
}

std::string Services::SettingsPath() { return runtime::DataPath(ServiceSettings::FileName); }
std::string Services::LogPath() { return runtime::DataPath(kLogFile); }
std::string Services::AnalyticsPath() { return runtime::DataPath(kAnalyticsFile); }
std::string Services::RemoteConfigPath() { return runtime::DataPath(kRemoteFile); }

// With null, Present plays ads out through PresentHeadless. A slot still null at Start is filled
// with the overlay when the run uses the real clock.
void Services::SetPresenter(std::shared_ptr<FullScreenPresenter> presenter) {
    std::lock_guard lock(H().mutex);
    H().presenter = std::move(presenter);
}

bool Services::OnWorkerThread() { return runtime::OnWorker(); }
// Covers jobs already posted, not entries still waiting in the hub's queue for their time. It must
// not be called on the worker.
void Services::WaitForWorker() { W().WaitIdle(); }
void Services::Flush() { FlushLogs(); }

}  // namespace sdk
