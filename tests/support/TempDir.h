#pragma once
// A fresh folder under /tmp for a test's data. A full disk or a missing /tmp throws with the reason, so the test
// fails saying why rather than on an empty path further on.
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace testing_support {

inline std::string MakeTempDir(const std::string& name) {
    std::string pattern = "/tmp/elimination-" + name + "-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a folder " + pattern + ": " + std::strerror(errno));
    return pattern;
}

}  // namespace testing_support
