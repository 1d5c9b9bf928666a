/*
 * Two byte-level URL checks: one extracts the lower-cased scheme, the other refuses spaces and
 * control characters.
 */
#include "engine/platform/internal/Url.h"

namespace engine::url {

std::string Scheme(std::string_view url) {
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    std::string scheme;
    scheme.reserve(colon);
    for (size_t i = 0; i < colon; ++i) {
        char c = url[i];
        const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!alpha && (i == 0 || !other)) return {};
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
        scheme.push_back(c);
    }
    return scheme;
}

bool IsClean(std::string_view url) {
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

}  // namespace engine::url
