/*
 * Drives the coroutines that fetch files, raw bytes, textures, sprites, audio clips, resources and
 * JSON, and checks the path helpers beside them. Tests start a coroutine on a host object and,
 * where it needs time, run frames until its callback sets a done flag; they then compare the
 * status and the result with the cache folder and the log. Sources are file URLs into a temporary
 * web folder, a small loopback HTTP server, or a socket that never answers. Frames advance a
 * manual clock while requests run on worker threads, so time-outs are measured in frames.
 */
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <utility>

#include "engine/audio/Wav.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/PersistentData.h"
#include "engine/render/Texture.h"
#include "foundation/FileExtend.h"
#include "support/EngineFixture.h"

using namespace engine;
using testing_support::EngineTest;
using testing_support::LogCapture;

namespace {

// Replaces what the file held. The stream is a temporary, so the bytes are flushed and the file
// closed before the function returns.
void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A listening socket on a free loopback port.
int ListenOnLoopback(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and the kernel picks a free one. getsockname then reads back the
    // chosen port, which is why it has to follow bind.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // ADD_FAILURE records the failure and carries on; the ASSERT macros cannot be used in a
    // function that returns a value.
    if (::bind(fd, (sockaddr*)&addr, len) != 0 || ::listen(fd, 8) != 0) ADD_FAILURE() << "cannot listen";
    ::getsockname(fd, (sockaddr*)&addr, &len);
    port = ntohs(addr.sin_port);
    return fd;
}

// A loopback port that takes connections (through the backlog) and never answers.
class SilentServer {
public:
    // Nothing calls accept, but the kernel still completes the handshake for a listening socket.
    // The client therefore sees an open connection with no bytes coming, which is a stall and not
    // a refused connection.
    SilentServer() { fd_ = ListenOnLoopback(port_); }
    ~SilentServer() { ::close(fd_); }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A loopback HTTP server answering each path with a fixed status and body (404 for the rest).
class LocalHttpServer {
public:
    // The socket is already listening when the thread starts, so a URL can be used as soon as the
    // constructor returns: an early connection waits in the backlog until accept takes it.
    explicit LocalHttpServer(std::map<std::string, std::pair<int, std::string>> routes) : routes_(std::move(routes)) {
        fd_ = ListenOnLoopback(port_);
        thread_ = std::thread([this] { Serve(); });
    }
    // The order matters: shutdown ends the accept loop, join waits for the thread to leave it, and
    // only then is the descriptor closed, so its number cannot be reused while the thread still
    // holds it.
    ~LocalHttpServer() {
        ::shutdown(fd_, SHUT_RDWR);  // wakes the blocked accept
        thread_.join();
        ::close(fd_);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    void Serve() {
        // Serves one client at a time. The loop's last expression closes each client after its
        // reply, and a negative result from accept ends the loop.
        for (int client; (client = ::accept(fd_, nullptr, nullptr)) >= 0; ::close(client)) {
            std::string request;
            char buf[1024];
            // The request may arrive in pieces, so it reads until the blank line that ends the
            // headers, or until the peer closes or an error occurs.
            for (ssize_t n; request.find("\r\n\r\n") == std::string::npos && (n = ::recv(client, buf, sizeof buf, 0)) > 0;)
                request.append(buf, (size_t)n);
            // Takes the path between the first two spaces. For "GET /logo.png HTTP/1.1" start is 4
            // and end is 13, which gives the nine characters of /logo.png.
            const size_t start = request.find(' ') + 1, end = request.find(' ', start);
            auto it = routes_.find(request.substr(start, end - start));
            const auto [status, body] = it != routes_.end() ? it->second : std::pair<int, std::string>{404, "no"};
            // The length tells the client where the body ends, and Connection: close that no
            // second reply follows on this socket.
            const std::string reply = "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " +
                                      std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
            // send may take only part of the data, so the rest is sent from where it stopped.
            // MSG_NOSIGNAL turns a client that has gone away into an error return, where the
            // default would be a signal that kills the test process.
            for (size_t sent = 0; sent < reply.size();) {
                const ssize_t n = ::send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += (size_t)n;
            }
        }
    }
    std::map<std::string, std::pair<int, std::string>> routes_;
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// A 3 x 2 image whose bottom-left pixel is red and top-right pixel is blue, as PNG bytes.
std::string TestPng() {
    // Width and height differ and two opposite corners have their own colours, so a flipped,
    // mirrored or transposed image would be noticed.
    Texture2D image(3, 2, Color::white());
    image.SetPixel(0, 0, Color::red());
    image.SetPixel(2, 1, Color::blue());
    const std::vector<uint8_t> png = image.EncodeToPNG();
    // Built from a range because PNG data contains zero bytes, which would cut a C string short.
    return std::string(png.begin(), png.end());
}

// Adds nothing to Behaviour; the tests only need an object to start coroutines on.
struct Host : Behaviour {};

class Loaders : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "foundation-dl-XXXXXX").string();
        // mkdtemp fills in the pattern in place, so folder is set from it only after the call has
        // succeeded.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        std::filesystem::create_directories(folder + "/data");
        std::filesystem::create_directories(folder + "/web");
        // Makes folder/data the cache, the same place that Cache() builds its paths for. The web
        // folder beside it plays the remote side.
        PersistentData::Init(folder + "/data");
        host = GameObject::Create("host")->AddComponent<Host>();
    }
    // Requests are shut down before the folder they may be using is removed. Clearing the
    // reachability override keeps a forced value from reaching later tests, and the error_code
    // form of remove_all does not throw if the removal fails.
    void TearDown() override {
        DeviceInfo::SetReachabilityOverride(std::nullopt);
        WebRequest::ShutdownAll();
        EngineTest::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    // A file served from the fake web folder.
    std::string Serve(const std::string& name, const std::string& bytes) {
        // Serving a name again replaces its content under the same URL, which the JSON test relies
        // on.
        WriteAll(folder + "/web/" + name, bytes);
        return "file://" + folder + "/web/" + name;
    }
    // Builds the path only; it does not create the file or check for it.
    std::string Cache(const std::string& name) const { return folder + "/data/" + name; }
    // Runs frames until done is set (at most maxFrames); answers the frames it took. The manual clock runs far
    // ahead of real time, so each frame also gives the request's worker thread a moment.
    int Until(const bool& done, int maxFrames = 600) {
        // done is taken by reference, so a callback that runs inside Frames is seen at the next
        // check. If it is already true the answer is 0. Reaching maxFrames is not reported as a
        // failure, so callers have to check the outcome themselves.
        int n = 0;
        while (!done && n < maxFrames) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Frames(1);
            ++n;
        }
        return n;
    }
    // Makes a silent clip and returns it as file bytes. At 1000 Hz a minute needs just 60000
    // samples, and adding 0.5 rounds to the nearest count, so a product slightly under a whole
    // number loses no sample. WriteWav takes a path, hence the detour through a temporary file,
    // whose process id keeps parallel runs apart.
    static std::string Wav(double seconds) {
        PcmData pcm;
        pcm.frequency = 1000;
        pcm.samples.assign((size_t)(seconds * 1000 + 0.5), 0);
        const std::string path =
            std::filesystem::temp_directory_path() / ("foundation-clip-" + std::to_string(::getpid()) + ".wav");
        WriteWav(path, pcm);
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::filesystem::remove(path);
        return bytes;
    }

    std::string folder;
    Host* host = nullptr;
};

// Collects what a download reports. The initial status is one that no test here expects at the
// end, so a callback that never came cannot pass for a result.
struct DownloadOutcome {
    bool done = false;
    int calls = 0;
    std::string path;
    FileStatus status = FileStatus::Download;
    // The returned function writes through this, so the outcome has to stay in place until the
    // coroutine has finished with it.
    std::function<void(std::string, FileStatus)> Callback() {
        return [this](std::string p, FileStatus s) {
            ++calls;
            done = true;
            path = std::move(p);
            status = s;
        };
    }
};

TEST_F(Loaders, DownloadSavesToTheCacheAndACachedFileNeedsNoRequest) {
    const std::string url = Serve("track.wav", "RIFF-bytes");
    DownloadOutcome first;
    LogCapture logs;
    host->StartCoroutine(FileExtend::DODownload(first.Callback(), "track.wav", url));
    Until(first.done);
    EXPECT_EQ(first.status, FileStatus::Success);
    EXPECT_EQ(first.path, Cache("track.wav"));
    std::ifstream in(Cache("track.wav"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "RIFF-bytes");

    DownloadOutcome second;
    // The .invalid domain is reserved and never resolves, so a success can only come from the
    // cached file.
    host->StartCoroutine(FileExtend::DODownload(second.Callback(), "track.wav", "http://unused.invalid/x"));
    EXPECT_TRUE(second.done);  // at once, in the starting call
    EXPECT_EQ(second.status, FileStatus::Success);
    EXPECT_EQ(second.calls, 1);
}

TEST_F(Loaders, DownloadFailuresLeaveNoFileUnderTheName) {
    // The cases share the status Fail, so the log text is what tells a refused name from a request
    // that was made and failed.
    struct Case {
        const char* what;
        std::string fileName, url;
        const char* log;
    };
    const std::string missing = "file://" + folder + "/web/none.bin";
    for (const Case& c :
         {Case{"empty url", "a.bin", "", "url is Null or empty"}, Case{"not found", "b.bin", missing, "request error"},
          Case{"parent folder", "../escape.bin", missing, "refused file name"},
          Case{"separator", "sub/x.bin", missing, "refused file name"},
          Case{"dots", "..", missing, "refused file name"}, Case{"backslash", "a\\b", missing, "refused file name"}}) {
        DownloadOutcome out;
        LogCapture logs;
        host->StartCoroutine(FileExtend::DODownload(out.Callback(), c.fileName, c.url));
        Until(out.done);
        EXPECT_EQ(out.status, FileStatus::Fail) << c.what;
        EXPECT_EQ(out.path, "") << c.what;
        EXPECT_TRUE(logs.Contains(c.log)) << c.what;
    }
    // "../escape.bin" taken from the data folder would land here, one level up. The empty data
    // folder also shows that no partial file was left behind.
    EXPECT_FALSE(std::filesystem::exists(folder + "/escape.bin"));
    EXPECT_TRUE(std::filesystem::is_empty(folder + "/data"));
}

TEST_F(Loaders, ADownloadThatStopsProgressingTimesOut) {
    SilentServer server;
    DownloadOutcome out;
    LogCapture logs;
    host->StartCoroutine(FileExtend::DODownload(out.Callback(), "song.wav", server.Url("/song.wav"), 2));
    // The cap of 400 is well above the 120 frames expected, so the count comes from the time-out
    // and not from the cap.
    const int frames = Until(out.done, 400);
    EXPECT_EQ(out.status, FileStatus::TimeOut);
    EXPECT_EQ(out.path, "");
    EXPECT_NEAR(frames, 120, 3);  // 2 s at 60 frames per second
    EXPECT_TRUE(logs.Contains("[FileHelper] DODownloadFile -> TimeOut: " + Cache("song.wav")));
    EXPECT_FALSE(std::filesystem::exists(Cache("song.wav")));
}

TEST_F(Loaders, TheStallTimeOutCountsTimeWithoutProgressNotTotalTime) {
    // Tests the timer on its own with a 10 s limit, so minutes of download can be stepped through
    // without a network.
    FileExtend::StallTimer stall{10.0};
    const double frame = 1.0 / 60;
    uint64_t bytes = 0;
    // 10800 steps cover 180 s, eighteen times the limit, yet it must not fire because the byte
    // count grows at each step.
    for (int i = 0; i < 60 * 180; ++i) ASSERT_FALSE(stall.Step(bytes += 100, frame)) << i;  // three minutes of progress
    // From here the byte count stands still, so 10 s at 60 steps a second should fire after about
    // 600 steps. The tolerance of 1 allows for rounding in the summed frame times.
    int framesToTimeOut = 0;
    while (!stall.Step(bytes, frame)) ++framesToTimeOut;
    EXPECT_NEAR(framesToTimeOut, 600, 1);
    EXPECT_FALSE(stall.Step(bytes + 1, frame));  // progress restarts it
}

TEST_F(Loaders, LoadBytesPrefersTheCacheAndDropsItWhenItFails) {
    struct Result {
        bool done = false;
        std::string bytes;
        FileStatus status{};
    };
    // Runs one load to its end and returns what the callback delivered. The flag says whether a
    // cached file that fails to load is to be deleted; an empty name leaves no cached file to look
    // for.
    auto run = [&](const std::string& url, const std::string& name, bool deleteIfError) {
        Result r;
        host->StartCoroutine(FileExtend::DOLoadBytes(
            [&r](std::string b, FileStatus s) {
                r.done = true;
                r.bytes = std::move(b);
                r.status = s;
            },
            url, name, deleteIfError));
        Until(r.done);
        return r;
    };
    WriteAll(Cache("cached.bin"), "from cache");
    Result cached = run("http://unused.invalid/cached.bin", "cached.bin", true);
    EXPECT_EQ(cached.status, FileStatus::Success);
    EXPECT_EQ(cached.bytes, "from cache");

    // A cached file with no bytes counts as NotFound, not as an empty success. The same file is
    // tried twice: without the flag it survives, with it the file is removed.
    WriteAll(Cache("empty.bin"), "");
    EXPECT_EQ(run("http://unused.invalid/e", "empty.bin", false).status, FileStatus::NotFound);
    EXPECT_TRUE(std::filesystem::exists(Cache("empty.bin")));
    EXPECT_EQ(run("http://unused.invalid/e", "empty.bin", true).status, FileStatus::NotFound);
    EXPECT_FALSE(std::filesystem::exists(Cache("empty.bin")));

    // With no cached file to fall back on, a missing source and an empty URL both end in Fail.
    EXPECT_EQ(run("file://" + folder + "/web/missing", "", true).status, FileStatus::Fail);
    EXPECT_EQ(run("", "x.bin", true).status, FileStatus::Fail);
}

TEST_F(Loaders, GetDownloadsOnceThenLoadsFromTheCache) {
    const std::string url = Serve("level.json", "{\"a\":1}");
    std::shared_ptr<std::string> got;
    FileStatus status{};
    bool done = false;
    auto callback = [&](std::shared_ptr<std::string> b, FileStatus s) {
        got = std::move(b);
        status = s;
        done = true;
    };
    // Set before the capture so that the informational messages checked below are let through.
    Log::SetLevel(LogLevel::Info);
    LogCapture logs;
    host->StartCoroutine(FileExtend::DOGet<FileExtend::Bytes>(callback, "level.json", url));
    Until(done);
    ASSERT_EQ(status, FileStatus::Success);
    EXPECT_EQ(*got, "{\"a\":1}");
    EXPECT_TRUE(logs.Contains("[FileHelper] DOGet: fileName is not exit -> download"));

    std::filesystem::remove(folder + "/web/level.json");  // the network copy is gone; the cache serves
    // Without this reset Until would return at once on the flag left by the first load.
    done = false;
    host->StartCoroutine(FileExtend::DOGet<FileExtend::Bytes>(callback, "level.json", url));
    Until(done);
    EXPECT_EQ(status, FileStatus::Success);
    EXPECT_TRUE(logs.Contains("[FileHelper] DOGet: level.json is exit -> load"));

    // A failed download reports its own status to the caller.
    done = false;
    host->StartCoroutine(
        FileExtend::DOGet<FileExtend::Bytes>(callback, "other.json", "file://" + folder + "/web/nothing"));
    Until(done);
    EXPECT_EQ(status, FileStatus::Fail);
    // got still held the text from the earlier load, so null here shows that the failed call
    // delivered a null result.
    EXPECT_EQ(got, nullptr);
}

TEST_F(Loaders, AudioClipsShorterThanAMinuteAreRejectedAndTheirCacheDeleted) {
    struct Case {
        double seconds;
        FileStatus status;
        bool cacheKept;
    };
    // The two lengths sit on either side of the limit: 59.9 s is refused and its cached file
    // deleted, while exactly 60 s passes and its file stays.
    for (Case c : {Case{59.9, FileStatus::Fail, false}, Case{60.0, FileStatus::Success, true}}) {
        WriteAll(Cache("music.wav"), Wav(c.seconds));
        std::shared_ptr<AudioClip> clip;
        FileStatus status{};
        bool done = false;
        host->StartCoroutine(FileExtend::DOLoadAudioClip(
            [&](std::shared_ptr<AudioClip> cl, FileStatus s) {
                clip = std::move(cl);
                status = s;
                done = true;
            },
            "http://unused.invalid/music.wav", "music.wav"));
        // The lower bound of 30 frames below is half a second at 60 frames per second, and it
        // holds for the refused clip as well.
        const int frames = Until(done);
        EXPECT_EQ(status, c.status) << c.seconds;
        EXPECT_GE(frames, 30) << "accepted only after half a second";
        EXPECT_EQ(clip != nullptr, c.status == FileStatus::Success) << c.seconds;
        EXPECT_EQ(std::filesystem::exists(Cache("music.wav")), c.cacheKept) << c.seconds;
    }
}

TEST_F(Loaders, ResourcesByNameAndKind) {
    std::filesystem::create_directories(folder + "/res/tracks");
    WriteAll(folder + "/res/tracks/theme.wav", Wav(1.0));
    // The resource root is shared by the whole process; the last line of this test points it back
    // at the project's assets.
    Resources::SetRoot(folder + "/res");
    struct Outcome {
        FileStatus status{};
        bool got = false;
    };
    // The tag carries the asset type as an ordinary argument, because a lambda's template
    // parameter is deduced from what it is passed. No frames are run before the return, so the
    // load has to finish inside StartCoroutine.
    auto load = [&](auto tag, const std::string& name) {
        using T = typename decltype(tag)::type;
        Outcome o;
        host->StartCoroutine(FileExtend::DOGetRes<T>(
            [&o](std::shared_ptr<T> asset, FileStatus s) {
                o.status = s;
                o.got = asset != nullptr;
            },
            name));
        return o;
    };
    Outcome found = load(std::type_identity<AudioClip>{}, "tracks/theme");
    EXPECT_EQ(found.status, FileStatus::Success);
    EXPECT_TRUE(found.got);
    EXPECT_EQ(load(std::type_identity<AudioClip>{}, "tracks/nothing").status, FileStatus::NotFound);
    // A type that is not a supported kind gives Fail although a file of that name exists, which
    // sets it apart from the NotFound of a missing asset.
    EXPECT_EQ(load(std::type_identity<int>{}, "tracks/theme").status, FileStatus::Fail);

    // Text assets and textures by the same names, whatever their extension.
    std::filesystem::create_directories(folder + "/res/tables");
    WriteAll(folder + "/res/tables/shop.json", "{\"price\": 3}");
    WriteAll(folder + "/res/tables/logo.png", TestPng());
    WriteAll(folder + "/res/tables/broken.png", "not a png");
    std::shared_ptr<TextAsset> text;
    host->StartCoroutine(FileExtend::DOGetRes<TextAsset>(
        [&](std::shared_ptr<TextAsset> t, FileStatus) { text = std::move(t); }, "tables/shop"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "{\"price\": 3}");
    // The asset's name drops both the folder and the extension.
    EXPECT_EQ(text->name, "shop");
    std::shared_ptr<Texture2D> texture;
    host->StartCoroutine(FileExtend::DOGetRes<Texture2D>(
        [&](std::shared_ptr<Texture2D> t, FileStatus) { texture = std::move(t); }, "tables/logo"));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 3);
    EXPECT_EQ(texture->GetPixel(0, 0), Color::red());
    EXPECT_EQ(load(std::type_identity<TextAsset>{}, "tables/logo").status, FileStatus::NotFound) << "no text form";
    LogCapture logs;
    // A file that cannot be decoded as an image gives the same status as one that is not there,
    // and so does a JSON file asked for as a texture.
    EXPECT_EQ(load(std::type_identity<Texture2D>{}, "tables/broken").status, FileStatus::NotFound);
    EXPECT_EQ(load(std::type_identity<Texture2D>{}, "tables/shop").status, FileStatus::NotFound);
    Resources::SetRoot(ELIMINATION_ASSET_DIR);
}

struct TextureOutcome {
    bool done = false;
    int calls = 0;
    std::shared_ptr<Texture2D> texture;
    FileStatus status{};
    // As with DownloadOutcome, the function writes into this object, which must outlive the
    // coroutine.
    FileExtend::Result<Texture2D> Callback() {
        return [this](std::shared_ptr<Texture2D> t, FileStatus s) {
            ++calls;
            done = true;
            texture = std::move(t);
            status = s;
        };
    }
};

TEST_F(Loaders, ImagesBecomeTexturesAndSpritesFromTheWebAndLocalFiles) {
    // The web server and the local file hand out the same PNG bytes, so one loop can demand the
    // same result from both.
    LocalHttpServer server({{"/logo.png", {200, TestPng()}}, {"/page.html", {200, "<html></html>"}}});
    const std::string file = Serve("logo.png", TestPng());
    for (const std::string& url : {server.Url("/logo.png"), file}) {
        TextureOutcome out;
        Log::SetLevel(LogLevel::Info);
        LogCapture logs;
        host->StartCoroutine(FileExtend::DOLoadTexture(out.Callback(), url));
        Until(out.done);
        ASSERT_EQ(out.status, FileStatus::Success) << url;
        ASSERT_NE(out.texture, nullptr);
        EXPECT_EQ(out.calls, 1);
        EXPECT_EQ(out.texture->width(), 3);
        EXPECT_EQ(out.texture->height(), 2);
        EXPECT_EQ(out.texture->GetPixel(0, 0), Color::red()) << "row 0 is the bottom";
        EXPECT_EQ(out.texture->GetPixel(2, 1), Color::blue());
        EXPECT_TRUE(logs.Contains("[FileHelper] DOLoadTexture:  " + url));

        std::shared_ptr<Sprite> sprite;
        bool spriteDone = false;
        // The sprite callback receives no status, so a null sprite is the only sign of failure.
        host->StartCoroutine(FileExtend::DOLoadSprite(
            [&](std::shared_ptr<Sprite> s) {
                sprite = std::move(s);
                spriteDone = true;
            },
            url));
        Until(spriteDone);
        ASSERT_NE(sprite, nullptr) << url;
        ASSERT_NE(sprite->texture, nullptr);
        EXPECT_EQ(sprite->region, Rect(0, 0, 3, 2)) << "the whole image";
        EXPECT_EQ(sprite->texture->width, 3);
        EXPECT_EQ(sprite->texture->rgba, out.texture->pixels32()) << "same pixels, same row order";
    }

    struct Case {
        const char* what;
        std::string url;
    };
    for (const Case& c : {Case{"not found", server.Url("/missing.png")}, Case{"not an image", server.Url("/page.html")},
                          Case{"missing file", "file://" + folder + "/web/none.png"}, Case{"empty url", ""}}) {
        TextureOutcome out;
        LogCapture logs;
        host->StartCoroutine(FileExtend::DOLoadTexture(out.Callback(), c.url));
        Until(out.done);
        EXPECT_EQ(out.status, FileStatus::Fail) << c.what;
        EXPECT_EQ(out.texture, nullptr) << c.what;
        bool spriteDone = false;
        // Starts out non-null, so the check for null below proves that the callback really
        // delivered one.
        std::shared_ptr<Sprite> sprite = std::make_shared<Sprite>();
        host->StartCoroutine(FileExtend::DOLoadSprite(
            [&](std::shared_ptr<Sprite> s) {
                sprite = std::move(s);
                spriteDone = true;
            },
            c.url));
        Until(spriteDone);
        // Until gives up silently at its cap, so the flag is checked to show that the callback ran
        // on failure too.
        EXPECT_TRUE(spriteDone) << c.what;
        EXPECT_EQ(sprite, nullptr) << c.what;
    }
}

TEST_F(Loaders, ATextureThatStopsArrivingTimesOutAfterFiveSeconds) {
    SilentServer server;
    TextureOutcome out;
    LogCapture logs;
    host->StartCoroutine(FileExtend::DOLoadTexture(out.Callback(), server.Url("/slow.png")));
    // No limit is passed to the loader, so the 300 frames expected below, 5 s at 60 per second,
    // are its own default.
    const int frames = Until(out.done, 600);
    EXPECT_EQ(out.status, FileStatus::TimeOut);
    EXPECT_EQ(out.texture, nullptr);
    EXPECT_NEAR(frames, 300, 3);
    EXPECT_TRUE(logs.Contains("[FileHelper] DOLoadTexture: " + server.Url("/slow.png") + " TimeOut"));
}

TEST_F(Loaders, JsonDownloadsParseIntoTheirType) {
    using Table = std::map<std::string, int>;
    struct Case {
        std::string body;
        FileStatus status;
    };
    // The truncated text downloads well and fails only in parsing, which is reported as Exception.
    // An empty body counts as a failed download and gives Fail.
    for (const Case& c : {Case{"{\"coins\": 5}", FileStatus::Success}, Case{"{\"coins\": ", FileStatus::Exception},
                          Case{"", FileStatus::Fail}}) {
        const std::string url = Serve("table.json", c.body);
        std::shared_ptr<Table> table;
        FileStatus status{};
        bool done = false;
        host->StartCoroutine(FileExtend::DODownloadJson<Table>(
            [&](std::shared_ptr<Table> t, FileStatus s) {
                table = std::move(t);
                status = s;
                done = true;
            },
            url));
        Until(done);
        EXPECT_EQ(status, c.status) << c.body;
        if (c.status == FileStatus::Success) {
            ASSERT_NE(table, nullptr);
            EXPECT_EQ(table->at("coins"), 5);
        } else {
            EXPECT_EQ(table, nullptr) << c.body;
        }
    }
}

// Uses no fixture, since the helpers work on strings alone, apart from the reachability override
// that the test sets and clears itself.
TEST(FileNames, HelpersCutPathsAndUrls) {
    EXPECT_EQ(FileUtils::GetNameByPath("music/My Song - Live.mp3"), "My Song - Live");
    // The space, dash and space between the words collapse into a single underscore.
    EXPECT_EQ(FileUtils::GetIdByPath("music/My Song - Live.mp3"), "My_Song_Live");
    // Without an extension the result is empty, not the bare file name.
    EXPECT_EQ(FileUtils::GetNameByPath("music/noextension"), "");
    EXPECT_EQ(FileUtils::GetIdByPath("music/noextension"), "");
    EXPECT_EQ(FileUtils::GetNameByPath(""), "");
    // The text has no scheme to cut off and comes back empty; a full URL loses only its scheme.
    EXPECT_EQ(FileExtend::HideUrl("a/b"), "");
    EXPECT_EQ(FileExtend::HideUrl("https://cdn.example.com/tracks/song.wav"), "cdn.example.com/tracks/song.wav");
    DeviceInfo::SetReachabilityOverride(false);
    EXPECT_EQ(FileExtend::NetworkType(), "Unknow");
    DeviceInfo::SetReachabilityOverride(true);
    EXPECT_EQ(FileExtend::NetworkType(), "Wifi");
    // No TearDown clears the override here, and a forced value would carry over into later tests.
    DeviceInfo::SetReachabilityOverride(std::nullopt);
}

}  // namespace
