#pragma once
// The readable full name of a type ("EventDispatcher", "PlovisMiniGame.BombManager"), used for the names of
// objects that singletons create and in their log lines.
#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

template <class T>
std::string FullTypeName() {
    int status = 0;
    char* raw = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && raw) ? raw : typeid(T).name();
    std::free(raw);
    // Namespaces read with dots, as the rest of the game's names do.
    for (size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at)) name.replace(at, 2, ".");
    return name;
}
