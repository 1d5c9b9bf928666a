#pragma once
// Small URL checks shared by the web requests and the URL opener. Game code never includes this.
#include <string>
#include <string_view>

namespace engine::url {

// The scheme before ':' in lower case ("https"), or empty when the text does not start with one.
std::string Scheme(std::string_view url);
// No control characters (below 0x20, 0x7f) and no spaces: nothing that could split an argument or a header.
bool IsClean(std::string_view url);

}  // namespace engine::url
