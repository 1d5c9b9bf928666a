/*
 * Replaces, reads, moves and deletes whole files through raw POSIX calls, reporting failure as
 * false plus an optional text. Write runs a fixed sequence: create a uniquely named temporary
 * beside the target, write, fsync, close, rename, then sync the folder. The name built by
 * TempPathFor is the pattern RemoveStaleTemps later parses, so the two must change together.
 * MoveAside and KeepAside set a file aside by renaming it and sync the folder the same way. The
 * shared state is two atomics, the test fail point and the counter behind temporary names.
 */
#include "engine/platform/AtomicFile.h"

#include <dirent.h>
#include <linux/fs.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <vector>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

// Write loads this once at its start, so a change during a write affects later calls only.
std::atomic<AtomicFile::FailPoint> gFailPoint{AtomicFile::FailPoint::None};
// Tells apart temporaries made by one process, even for the same target on two threads; the
// process id in the name separates processes.
std::atomic<unsigned> gTempCounter{0};

// The error number is a parameter because cleanup calls such as close and unlink may overwrite
// errno before the text is built. Returning false lets callers fail in one statement.
bool Fail(std::string* error, const char* what, int err) {
    if (error) *error = atomicfile_detail::ErrnoText(what, err);
    return false;
}

bool FailText(std::string* error, const char* text) {
    if (error) *error = text;
    return false;
}

// "saves/a.json" gives "saves", "a.json" gives "." and "/a.json" gives "/", so the result can
// always be opened as a folder.
std::string ParentOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// write may accept fewer bytes than asked, so the loop advances past what was taken and tries
// again. A signal interruption is retried; on another error errno is left for the caller. Zero
// bytes succeed without a call, which makes an empty file valid.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= (size_t)n;
    }
    return true;
}

}  // namespace

namespace atomicfile_detail {

std::string ErrnoText(const char* what, int err) { return std::string(what) + ": " + std::strerror(err); }

// For "a.json" in process 1234 the first name is "a.json.tmp-1234.0". Appending to the full target
// path keeps both in one folder, which rename needs because it cannot cross file systems.
std::string TempPathFor(const std::string& target) {
    return target + AtomicFile::TempMarker + std::to_string((long)::getpid()) + "." +
           std::to_string(gTempCounter.fetch_add(1));
}

bool SyncParentFolder(const std::string& path) {
    const int dfd = ::open(ParentOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return false;
    const bool ok = ::fsync(dfd) == 0 || errno == EINVAL;  // some file systems cannot sync a folder
    ::close(dfd);
    return ok;
}

}  // namespace atomicfile_detail

bool AtomicFile::Write(const std::string& path, std::string_view bytes, std::string* error) {
    if (path.empty() || path.back() == '/') return FailText(error, "no file name");
    const FailPoint fail = gFailPoint.load();
    const std::string temp = atomicfile_detail::TempPathFor(path);

    if (fail == FailPoint::Open) return Fail(error, "open", EACCES);
    // O_EXCL makes the open fail if the name already exists, so no other file is ever overwritten
    // here. The target takes over this new file's mode, 0644 less the umask, not the mode of the
    // file it replaces.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(error, "open", errno);

    // For failures while fd is still open. The caller's errno is copied into err before close and
    // unlink run.
    auto abandon = [&](const char* what, int err) {
        ::close(fd);
        ::unlink(temp.c_str());
        return Fail(error, what, err);
    };

    if (fail == FailPoint::PartialWrite) {
        WriteAll(fd, bytes.data(), bytes.size() / 2);
        return abandon("write", ENOSPC);
    }
    if (!WriteAll(fd, bytes.data(), bytes.size())) return abandon("write", errno);
    if (fail == FailPoint::Sync) return abandon("fsync", EIO);
    // The data must reach the disk before the rename; otherwise a crash could leave the new name
    // pointing at missing or partial contents.
    if (::fsync(fd) != 0) return abandon("fsync", errno);
    // Unlike the other failures, this one leaves the temporary in place, which gives
    // RemoveStaleTemps something to find.
    if (fail == FailPoint::CrashBeforeRename) {
        ::close(fd);
        return Fail(error, "simulated crash before rename", EIO);
    }
    // The descriptor is given up even when close fails, so abandon, which would close it again,
    // cannot be used from here on.
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return Fail(error, "close", err);
    }
    if (fail == FailPoint::BeforeRename) {
        ::unlink(temp.c_str());
        return Fail(error, "rename", EIO);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return Fail(error, "rename", err);
    }
    // The rename itself is durable only once the folder is synced; the data is already safe either way.
    atomicfile_detail::SyncParentFolder(path);
    return true;
}

bool AtomicFile::Read(const std::string& path, std::string& out, std::string* error, size_t maxBytes) {
    // Non-blocking so a pipe planted under the name cannot hang the reader; regular files ignore it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return Fail(error, "open", errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return Fail(error, "stat", err);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return FailText(error, "not a regular file");
    }
    // Refuses an oversized file before any memory is reserved for it.
    if ((uint64_t)st.st_size > maxBytes) {
        ::close(fd);
        return FailText(error, "file too large");
    }
    // Collected locally and moved into out at the end, so an error halfway leaves the caller's
    // string as it was.
    std::string data;
    data.reserve((size_t)st.st_size);
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            return Fail(error, "read", err);
        }
        if (n == 0) break;
        // The file may have grown since fstat, so the limit is checked again for each block before
        // it is appended.
        if (data.size() + (size_t)n > maxBytes) {
            ::close(fd);
            return FailText(error, "file too large");
        }
        data.append(buf, (size_t)n);
    }
    ::close(fd);
    out = std::move(data);
    return true;
}

bool AtomicFile::Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool AtomicFile::Remove(const std::string& path, std::string* error) {
    struct stat st {};
    // lstat looks at a link itself, so a link to a folder is not taken for a folder and unlink
    // removes the link, not what it points to.
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? true : Fail(error, "stat", errno);
    if (S_ISDIR(st.st_mode)) return FailText(error, "is a folder");
    // A file that vanished between the two calls counts as removed.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return Fail(error, "unlink", errno);
    return true;
}

bool AtomicFile::MoveAside(const std::string& path, const std::string& suffix, std::string* error) {
    // A slash would turn the suffix into a path to another folder.
    if (suffix.empty() || suffix.find('/') != std::string::npos) return FailText(error, "bad suffix");
    if (::rename(path.c_str(), (path + suffix).c_str()) != 0) return Fail(error, "rename", errno);
    atomicfile_detail::SyncParentFolder(path);
    return true;
}

namespace {

// The numbers n of the files "<name>.<n>" in folder.
std::vector<unsigned long> NumberedCopies(const std::string& folder, const std::string& name) {
    std::vector<unsigned long> found;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return found;
    const std::string prefix = name + ".";
    while (dirent* e = ::readdir(dir)) {
        const std::string_view entry = e->d_name;
        if (entry.size() <= prefix.size() || entry.substr(0, prefix.size()) != prefix) continue;
        const std::string_view digits = entry.substr(prefix.size());
        // Nine digits at most keep the value, and the next one up, within a 32-bit unsigned long.
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos) continue;
        found.push_back(std::strtoul(std::string(digits).c_str(), nullptr, 10));
    }
    ::closedir(dir);
    // readdir has no useful order. KeepAside takes the last entry as the highest number and
    // deletes from the front, so the sort must be numeric: 10 comes after 9.
    std::sort(found.begin(), found.end());
    return found;
}

// rename() that fails with EEXIST instead of replacing the target.
int RenameNoReplace(const char* from, const char* to) {
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    // Only a missing flag or system call leads to the fallback. Other errors, EEXIST among them,
    // go back to the caller in errno.
    if (errno != EINVAL && errno != ENOSYS) return -1;
    if (::link(from, to) != 0) return -1;  // a file system without the flag: a hard link never replaces either
    ::unlink(from);
    return 0;
}

}  // namespace

bool AtomicFile::KeepAside(const std::string& path, const std::string& suffix, int keep, std::string* movedTo,
                           std::string* error) {
    if (suffix.empty() || suffix.find('/') != std::string::npos) return FailText(error, "bad suffix");
    const std::string folder = ParentOf(path);
    const size_t slash = path.find_last_of('/');
    const std::string name = (slash == std::string::npos ? path : path.substr(slash + 1)) + suffix;
    std::vector<unsigned long> copies = NumberedCopies(folder, name);
    unsigned long n = copies.empty() ? 1 : copies.back() + 1;
    std::string target;
    // Another process may take the number after the folder was listed. EEXIST then moves on to the
    // next number, and the hundred-retry limit ends the loop.
    for (int tries = 0;; ++tries, ++n) {
        target = path + suffix + "." + std::to_string(n);
        if (RenameNoReplace(path.c_str(), target.c_str()) == 0) break;
        if (errno != EEXIST || tries >= 100) return Fail(error, "rename", errno);
    }
    copies.push_back(n);
    // With keep 5 and copies 1 to 6, the first pass sees 6 > 5 and deletes copy 1, the second sees
    // 5 > 5 and stops. A keep of zero or less deletes nothing.
    for (size_t i = 0; keep > 0 && copies.size() - i > (size_t)keep; ++i)
        ::unlink((path + suffix + "." + std::to_string(copies[i])).c_str());
    atomicfile_detail::SyncParentFolder(path);
    if (movedTo) *movedTo = target;
    return true;
}

int AtomicFile::RemoveStaleTemps(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    while (dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        // The last marker counts, so a target whose own name contains the marker still parses. A
        // marker at position 0 has no target name before it and is skipped.
        const size_t at = name.rfind(TempMarker);
        if (at == std::string_view::npos || at == 0) continue;
        // Only our own pattern: marker, digits, '.', digits.
        const std::string_view tail = name.substr(at + std::strlen(TempMarker));
        const size_t dot = tail.find('.');
        if (dot == std::string_view::npos || dot == 0 || dot + 1 == tail.size()) continue;
        if (tail.substr(0, dot).find_first_not_of("0123456789") != std::string_view::npos ||
            tail.substr(dot + 1).find_first_not_of("0123456789") != std::string_view::npos)
            continue;
        // A temporary of another running process is still being written.
        const long pid = std::strtol(std::string(tail.substr(0, dot)).c_str(), nullptr, 10);
        // Signal 0 only tests whether the process exists. Files carrying this process's own id are
        // not spared, so call this while no Write into the folder is under way.
        if (pid != (long)::getpid() && ::kill((pid_t)pid, 0) == 0) continue;
        const std::string full = prefix + std::string(name);
        struct stat st {};
        if (::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(full.c_str()) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

void AtomicFile::SetFailPointForTests(FailPoint point) { gFailPoint = point; }

}  // namespace engine
