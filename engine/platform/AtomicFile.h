#pragma once
// Whole-file reads and crash-safe whole-file writes. A write goes to a temporary file in the same folder, is
// flushed to disk and renamed over the target, so a reader sees either the old file or the new one, never half.
// Thread-safe; no logging here (callers log with their own tag). Every call that can fail takes an optional
// error text that receives the reason.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class AtomicFile {
public:
    // Replaces (or creates) the file at path with bytes. On failure the old file is left whole and the temporary
    // removed. The folder must exist.
    static bool Write(const std::string& path, std::string_view bytes, std::string* error = nullptr);

    // The whole file into out (out is untouched on failure). Files above maxBytes fail (usual: 64 MiB).
    static bool Read(const std::string& path, std::string& out, std::string* error = nullptr,
                     size_t maxBytes = 64u << 20);

    static bool Exists(const std::string& path);  // a regular file (or a link to one) is there
    // True when no file is left at path (also when there was none).
    static bool Remove(const std::string& path, std::string* error = nullptr);
    // Renames path to path + suffix (e.g. ".1" of a rotated log), replacing an older file of that name.
    static bool MoveAside(const std::string& path, const std::string& suffix, std::string* error = nullptr);
    // Keeps a damaged file for inspection: renames path to "<path><suffix>.<n>", n one above the highest copy there
    // (never replacing one), then removes the oldest copies beyond `keep`. movedTo receives the new name.
    static constexpr int DamagedCopiesKept = 5;
    static bool KeepAside(const std::string& path, const std::string& suffix, int keep = DamagedCopiesKept,
                          std::string* movedTo = nullptr, std::string* error = nullptr);

    // Temporary files are named <target><TempMarker><pid>.<n>; RemoveStaleTemps deletes those a crash left in a
    // folder (not recursive). Returns how many it removed.
    static constexpr const char* TempMarker = ".tmp-";
    static int RemoveStaleTemps(const std::string& folder);

    // Test hook: make the next writes fail at a chosen step. CrashBeforeRename behaves like a power cut after the
    // data reached the disk: the call fails and the temporary file stays behind, as it would after a real crash.
    enum class FailPoint { None, Open, PartialWrite, Sync, BeforeRename, CrashBeforeRename };
    static void SetFailPointForTests(FailPoint point);
};

// Internal helpers shared with the downloader.
namespace atomicfile_detail {
std::string TempPathFor(const std::string& target);
bool SyncParentFolder(const std::string& path);
std::string ErrnoText(const char* what, int err);
}  // namespace atomicfile_detail

}  // namespace engine
