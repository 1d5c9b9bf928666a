#pragma once
// The user's own folders, as the desktop names them (XDG user directories).
#include <string>

namespace engine {

struct UserFolders {
    // The desktop folder of user-dirs.dirs (XDG_DESKTOP_DIR under $XDG_CONFIG_HOME, else ~/.config): absolute,
    // without a trailing slash. Empty when it is not configured, not "$HOME/..." or absolute, or not an existing
    // folder.
    static std::string Desktop();
};

}  // namespace engine
