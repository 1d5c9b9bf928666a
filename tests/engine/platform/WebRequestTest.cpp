// Web requests against local files and a small HTTP server on 127.0.0.1 run by the test itself.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "PlatformTestSupport.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/Platform.h"
#include "engine/platform/WebRequest.h"

namespace engine {
namespace {

using engine::testing::TempFolder;
using namespace std::chrono_literals;

// Serves a few fixed routes on 127.0.0.1 (ephemeral port). Every connection is handled on its own thread and
// every wait inside a handler ends when the server stops, so a test never hangs on it.
class LoopbackServer {
public:
    // Binding to port 0 lets the kernel pick a free port, and getsockname reads back which one.
    // The acceptor starts last, when the socket already listens and port_ is set. A client that
    // connects before the first poll just waits in the backlog.
    LoopbackServer() {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (::bind(listen_, (sockaddr*)&addr, sizeof addr) != 0 || ::listen(listen_, 16) != 0)
            ADD_FAILURE() << "cannot listen on loopback";
        socklen_t len = sizeof addr;
        ::getsockname(listen_, (sockaddr*)&addr, &len);
        port_ = ntohs(addr.sin_port);
        acceptor_ = std::thread([this] { AcceptLoop(); });
    }
    // The order matters. stop_ goes first so that the loops and waits end. The acceptor is joined
    // before handlers_ is walked, because it may still be adding threads until then. The listening
    // socket closes last, when nobody polls it any more.
    ~LoopbackServer() {
        stop_ = true;
        acceptor_.join();
        for (auto& t : handlers_) t.join();
        ::close(listen_);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int Requests() const { return requests_.load(); }

private:
    void AcceptLoop() {
        while (!stop_) {
            pollfd p{listen_, POLLIN, 0};
            // The 20 ms limit brings the loop back to look at stop_. A plain blocking accept would
            // leave the destructor waiting in join for a connection that never comes.
            if (::poll(&p, 1, 20) <= 0) continue;
            const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            // Counts accepted connections, before any request text is read, so a test can tell
            // that a client never even connected.
            ++requests_;
            handlers_.emplace_back([this, fd] {
                Handle(fd);
                ::close(fd);
            });
        }
    }

    // Returns true when the full time went by and false when the server is stopping, so a sending
    // loop can use it as its condition. It sleeps in 5 ms steps, which bounds how late it notices
    // the stop.
    bool Wait(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!stop_ && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(5ms);
        return !stop_;
    }

    // Clients here time out, cancel and shut down in the middle of a reply. MSG_NOSIGNAL turns a
    // write to such a closed connection into an error return, where SIGPIPE would end the whole
    // test process.
    static void Send(int fd, const std::string& s) { ::send(fd, s.data(), s.size(), MSG_NOSIGNAL); }

    void Handle(int fd) {
        std::string request;
        char buf[1024];
        // A request may arrive in pieces, so bytes are collected until the blank line that ends
        // the headers. The size limit and stop_ end the loop for a client that never sends one.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384 && !stop_) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return;
            request.append(buf, (size_t)n);
        }
        // The path lies between the first two spaces. In "GET /hello HTTP/1.1" they are at 3 and
        // 10, so substr(4, 6) gives "/hello".
        const size_t a = request.find(' ');
        const std::string path = request.substr(a + 1, request.find(' ', a + 1) - a - 1);
        if (path == "/hello") {
            Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 11\r\nConnection: close\r\n\r\nhello world");
        } else if (path == "/stall") {
            // Promises 1000 bytes, sends 100 and then goes quiet.
            Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n" + std::string(100, 's'));
            // Keeps the connection open and silent. Returning at once would close it, and the
            // client would see a cut connection and not a stall.
            Wait(20);
        } else if (path == "/cut") {
            // Returning right after this closes the socket with 900 of the promised 1000 bytes
            // unsent.
            Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n" + std::string(100, 'c'));
        } else if (path == "/slow") {
            // 20 chunks of 10 KiB, 30 ms apart: slow but never stalled for long.
            Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 204800\r\nConnection: close\r\n\r\n");
            // 20 times 10240 bytes makes the 204800 announced above. The waits alone add up to 0.6
            // s, longer than the time limits the tests set against this route.
            for (int i = 0; i < 20 && Wait(0.03); ++i) Send(fd, std::string(10240, (char)('a' + i)));
        } else if (path == "/to-file") {
            Send(fd, "HTTP/1.1 302 Found\r\nLocation: file:///etc/hostname\r\nContent-Length: 0\r\n\r\n");
        } else if (path == "/to-hello") {
            Send(fd, "HTTP/1.1 301 Moved\r\nLocation: /hello\r\nContent-Length: 0\r\n\r\n");
        } else {
            Send(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\nConnection: close\r\n\r\nnope");
        }
    }

    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread acceptor_;
    std::vector<std::thread> handlers_;  // only the acceptor thread adds to it
};

// Starts the platform layer on a fresh folder for each test and stops it afterwards. The helpers
// issue one request, pump until it reports and check that its callback ran exactly once.
class WebRequestTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::Init(folder.Path()); }
    void TearDown() override {
        // The override is static and would outlast this test, leaving later ones without a
        // network.
        DeviceInfo::SetReachabilityOverride(std::nullopt);
        // Runs before the folder member is destroyed, so the layer is down by the time its data
        // folder is deleted.
        Platform::Shutdown();
    }

    // Pumps like the frame loop until the request reports (bounded).
    static bool PumpUntilDone(const WebRequest::Handle& h, double seconds = 10) {
        // Results are delivered by Platform::Pump, so sleeping without pumping would wait for
        // nothing. The deadline turns a request that never reports into a failed check and not a
        // hang.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!h->IsDone() && std::chrono::steady_clock::now() < end) {
            Platform::Pump();
            std::this_thread::sleep_for(2ms);
        }
        return h->IsDone();
    }

    // Runs one request and returns what its callback received.
    WebResult Fetch(const std::string& url, const WebRequestOptions& options = {}) {
        WebResult got;
        int calls = 0;
        auto h = WebRequest::Get(
            url, [&](const WebResult& r) { got = r, ++calls; }, options);
        EXPECT_TRUE(PumpUntilDone(h)) << url;
        EXPECT_EQ(calls, 1) << url;
        return got;
    }

    WebResult FetchFile(const std::string& url, const std::string& target, const WebRequestOptions& options = {}) {
        WebResult got;
        int calls = 0;
        auto h = WebRequest::Download(
            url, target, [&](const WebResult& r) { got = r, ++calls; }, {}, options);
        EXPECT_TRUE(PumpUntilDone(h)) << url;
        EXPECT_EQ(calls, 1) << url;
        return got;
    }

    // Only the named files are in the folder: no temporary or partial file was left.
    void ExpectFolderHoldsOnly(std::vector<std::string> names) {
        std::vector<std::string> found;
        for (auto& e : std::filesystem::directory_iterator(folder.Path())) found.push_back(e.path().filename());
        // Directory iteration has no defined order, so both lists are sorted before they are
        // compared.
        std::sort(found.begin(), found.end());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(found, names);
    }

    TempFolder folder;
};

TEST_F(WebRequestTest, ReadsAndCopiesLocalFiles) {
    // The length is given because the data starts with a zero byte, where a plain C string would
    // end. Reading and copying must both carry all 7 bytes.
    ASSERT_TRUE(AtomicFile::Write(folder.File("track.bin"), std::string("\0\1track", 7)));
    const WebResult r = Fetch("file://" + folder.File("track.bin"));
    EXPECT_EQ(r.error, WebError::None) << r.errorText;
    EXPECT_EQ(r.body, std::string("\0\1track", 7));
    EXPECT_EQ(r.bytesReceived, 7u);

    const WebResult missing = Fetch("file://" + folder.File("none.bin"));
    EXPECT_EQ(missing.error, WebError::HttpError);
    // A missing local file is reported like a missing page, so callers can treat both the same
    // way.
    EXPECT_EQ(missing.httpStatus, 404);

    const WebResult copy = FetchFile("file://" + folder.File("track.bin"), folder.File("copy.bin"));
    EXPECT_EQ(copy.error, WebError::None) << copy.errorText;
    EXPECT_EQ(copy.filePath, folder.File("copy.bin"));
    std::string bytes;
    ASSERT_TRUE(AtomicFile::Read(folder.File("copy.bin"), bytes));
    EXPECT_EQ(bytes, std::string("\0\1track", 7));
    ExpectFolderHoldsOnly({"track.bin", "copy.bin"});
}

TEST_F(WebRequestTest, LoopbackSuccessNotFoundAndRedirects) {
    LoopbackServer server;
    const WebResult ok = Fetch(server.Url("/hello"));
    EXPECT_EQ(ok.error, WebError::None) << ok.errorText;
    EXPECT_EQ(ok.httpStatus, 200);
    EXPECT_EQ(ok.body, "hello world");
    EXPECT_TRUE(ok.Ok());

    const WebResult missing = Fetch(server.Url("/missing"));
    EXPECT_EQ(missing.error, WebError::HttpError);
    EXPECT_EQ(missing.httpStatus, 404);
    EXPECT_EQ(missing.body, "nope");

    const WebResult moved = Fetch(server.Url("/to-hello"));
    EXPECT_EQ(moved.error, WebError::None);
    EXPECT_EQ(moved.body, "hello world");

    // A server cannot bounce us onto the local disk.
    const WebResult toFile = Fetch(server.Url("/to-file"));
    EXPECT_FALSE(toFile.Ok());
    EXPECT_TRUE(toFile.body.empty());

    // The 404 reply has a body, "nope", but a download must not store an error page under the
    // target name.
    const WebResult missingFile = FetchFile(server.Url("/missing"), folder.File("x.bin"));
    EXPECT_EQ(missingFile.error, WebError::HttpError);
    EXPECT_TRUE(missingFile.filePath.empty());
    ExpectFolderHoldsOnly({});
}

TEST_F(WebRequestTest, StalledDownloadTimesOutAndKeepsTheOldFile) {
    LoopbackServer server;
    ASSERT_TRUE(AtomicFile::Write(folder.File("music.ogg"), "old track"));
    WebRequestOptions options;
    // The server stays silent for up to 20 s, so a finish between 0.4 and 5 s has to come from the
    // client's own limit.
    options.stallTimeoutSeconds = 0.4;
    const auto start = std::chrono::steady_clock::now();
    const WebResult r = FetchFile(server.Url("/stall"), folder.File("music.ogg"), options);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(r.error, WebError::TimeOut) << r.errorText;
    // The first 100 bytes did arrive, so the old file survives a transfer that had really begun,
    // not just one that failed to connect.
    EXPECT_EQ(r.bytesReceived, 100u);
    EXPECT_TRUE(r.filePath.empty());
    EXPECT_GE(took, 0.4);
    EXPECT_LT(took, 5.0);
    std::string bytes;
    ASSERT_TRUE(AtomicFile::Read(folder.File("music.ogg"), bytes));
    EXPECT_EQ(bytes, "old track");
    ExpectFolderHoldsOnly({"music.ogg"});
}

TEST_F(WebRequestTest, OverallTimeOutCountsEvenWhileBytesArrive) {
    LoopbackServer server;
    WebRequestOptions options;
    // Zero switches the stall limit off, which leaves the overall limit as the one under test. 0.2
    // s passes while chunks are still coming, since the whole reply takes at least 0.6 s.
    options.stallTimeoutSeconds = 0;
    options.totalTimeoutSeconds = 0.2;
    const WebResult r = Fetch(server.Url("/slow"), options);
    EXPECT_EQ(r.error, WebError::TimeOut) << r.errorText;
}

TEST_F(WebRequestTest, CutConnectionIsNeverReportedFinished) {
    LoopbackServer server;
    const WebResult r = FetchFile(server.Url("/cut"), folder.File("music.ogg"));
    EXPECT_FALSE(r.Ok());
    // The status line said 200, yet 100 bytes out of 1000 is a network failure. The length has to
    // be checked before the file gets its final name.
    EXPECT_EQ(r.error, WebError::Network) << r.errorText;
    EXPECT_TRUE(r.filePath.empty());
    ExpectFolderHoldsOnly({});
}

TEST_F(WebRequestTest, DownloadReportsProgressOnTheMainThread) {
    LoopbackServer server;
    const auto mainThread = std::this_thread::get_id();
    std::vector<uint64_t> seen;
    bool offThread = false;
    WebResult got;
    WebRequestOptions options;
    options.stallTimeoutSeconds = 0.4;  // shorter than the whole transfer: only silence counts
    auto h = WebRequest::Download(
        server.Url("/slow"), folder.File("big.bin"), [&](const WebResult& r) { got = r; },
        [&](float progress, uint64_t received, uint64_t total) {
            // Or-ing keeps the flag set once a single report has come from another thread,
            // whatever the later ones do.
            offThread |= std::this_thread::get_id() != mainThread;
            EXPECT_EQ(total, 204800u);
            // After the first chunk, for example, 10240 of 204800 bytes is a progress of 0.05. The
            // tolerance covers float rounding.
            EXPECT_NEAR(progress, received / 204800.0, 1e-4);
            seen.push_back(received);
        },
        options);
    float lastPolled = 0;
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!h->IsDone() && std::chrono::steady_clock::now() < end) {
        Platform::Pump();
        // The polled value may stand still between two pumps but must not go back, or a progress
        // bar would jump.
        EXPECT_GE(h->Progress(), lastPolled);
        lastPolled = h->Progress();
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_TRUE(h->IsDone());
    EXPECT_EQ(got.error, WebError::None) << got.errorText;
    EXPECT_EQ(h->Progress(), 1.0f);
    EXPECT_FALSE(offThread);
    // One report could be just the final one. Two or more show progress while the transfer is
    // running.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(std::filesystem::file_size(folder.File("big.bin")), 204800u);
}

TEST_F(WebRequestTest, RefusesUrlsThatAreNotWebAddresses) {
    // Covers an empty address, other schemes, a missing scheme, and characters that may not stand
    // in a URL. The line break matters most: passed on unchanged, it would add a header line to
    // the request.
    const char* refused[] = {"",
                             "ftp://127.0.0.1/x",
                             "javascript:alert(1)",
                             "gopher://x",
                             "no scheme",
                             "http://127.0.0.1/a b",
                             "http://127.0.0.1/\r\nX-Injected: 1",
                             "://x"};
    for (const char* url : refused) {
        int calls = 0;
        WebResult got;
        auto h = WebRequest::Get(url, [&](const WebResult& r) { got = r, ++calls; });
        EXPECT_EQ(calls, 0) << "results arrive from the pump, never inside Get";
        ASSERT_TRUE(PumpUntilDone(h, 2)) << url;
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(got.error, WebError::InvalidUrl) << url;
    }
    // Both sources are local, so the target is what fails: first an empty name, then a folder that
    // does not exist and is not created on the way.
    const WebResult noName = FetchFile("file:///etc/hostname", "");
    EXPECT_EQ(noName.error, WebError::FileError);
    const WebResult noFolder = FetchFile("file:///etc/hostname", folder.File("missing/dir/file"));
    EXPECT_EQ(noFolder.error, WebError::FileError);
}

TEST_F(WebRequestTest, NoInternetWhenNothingListensOrReachabilityIsOff) {
    int port;
    {
        // Finds a port without a listener: the kernel assigns a free one at bind, its number is
        // noted, and the socket closes without ever listening. A connection to it is then refused.
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, (sockaddr*)&addr, sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(s, (sockaddr*)&addr, &len);
        port = ntohs(addr.sin_port);
        ::close(s);  // nobody listens there now
    }
    EXPECT_EQ(Fetch("http://127.0.0.1:" + std::to_string(port) + "/").error, WebError::NoInternet);

    LoopbackServer server;
    // With reachability off the request must fail before it connects, which the server's count of
    // 0 proves. File URLs need no network and still work.
    DeviceInfo::SetReachabilityOverride(false);
    EXPECT_EQ(Fetch(server.Url("/hello")).error, WebError::NoInternet);
    EXPECT_EQ(server.Requests(), 0);
    ASSERT_TRUE(AtomicFile::Write(folder.File("local.txt"), "still readable"));
    EXPECT_EQ(Fetch("file://" + folder.File("local.txt")).body, "still readable");
}

TEST_F(WebRequestTest, CancelStopsATransferAndReportsCancelled) {
    LoopbackServer server;
    WebRequestOptions options;
    options.stallTimeoutSeconds = 0;
    WebResult got;
    auto h = WebRequest::Download(
        server.Url("/stall"), folder.File("x.bin"), [&](const WebResult& r) { got = r; }, {}, options);
    // Waits for the first bytes so that the cancel meets a running transfer and not a queued one.
    // Nothing is pumped here, so the count has to rise from another thread.
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (h->BytesReceived() == 0 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(2ms);
    h->Cancel();
    // Cancel only asks for the stop. The Cancelled result still arrives through the pump, like any
    // other.
    ASSERT_TRUE(PumpUntilDone(h, 5));
    EXPECT_EQ(got.error, WebError::Cancelled);
    ExpectFolderHoldsOnly({});
}

TEST_F(WebRequestTest, ShutdownStopsRequestsInFlightAndDropsTheirResults) {
    LoopbackServer server;
    WebRequestOptions options;
    // Without a stall limit no request gives up by itself, so it is the shutdown that ends them.
    options.stallTimeoutSeconds = 0;
    int calls = 0;
    std::vector<WebRequest::Handle> handles;
    for (int i = 0; i < 6; ++i)  // more than there are workers, so some wait in the queue
        handles.push_back(WebRequest::Get(
            server.Url("/stall"), [&](const WebResult&) { ++calls; }, options));
    // The count includes requests still waiting for a worker, not just the running ones.
    EXPECT_EQ(WebRequest::ActiveCount(), 6);
    std::this_thread::sleep_for(100ms);
    const auto start = std::chrono::steady_clock::now();
    Platform::Shutdown();
    // The server would hold these connections for up to 20 s, so a quick return means the
    // transfers were broken off and not waited for.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 3.0);
    // A result left in the main-thread queue would be delivered here, to a caller that no longer
    // expects it.
    Platform::Pump();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(WebRequest::ActiveCount(), 0);

    // The layer starts again after a shutdown.
    Platform::Init(folder.Path());
    EXPECT_EQ(Fetch(server.Url("/hello")).body, "hello world");
}

}  // namespace
}  // namespace engine
