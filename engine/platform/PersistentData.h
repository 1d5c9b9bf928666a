#pragma once
// The per-user folder that holds the save file, the preferences and the SDK stand-ins' files.
#include <string>

namespace engine {

class PersistentData {
public:
    // Chooses and creates the folder: overrideDir (--data-dir) when given, else $XDG_DATA_HOME/elimination,
    // else ~/.local/share/elimination. A folder that cannot be created or written is reported once and the game
    // keeps running in memory (Writable() false, writes fail with a status). Main thread, before other threads
    // read Path(). Calling it again switches folders (tests use one per case).
    static void Init(const std::string& overrideDir = "");

    static const std::string& Path();  // absolute, no trailing slash; empty before Init
    static bool Writable();
    // Path() + "/" + name.
    static std::string Join(const std::string& name);
};

}  // namespace engine
