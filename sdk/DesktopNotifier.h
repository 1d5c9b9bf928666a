#pragma once
// The desktop's notifier (notify-send), started without a shell with an argument vector. Internal to the SDK
// stand-ins; used for fired local notifications in window runs.
#include <functional>
#include <string>
#include <vector>

namespace sdk::desktop {

bool Available();  // notify-send is on the PATH
// The argument vector for one notification; "--" keeps a title that starts with '-' from reading as an option.
std::vector<std::string> Arguments(const std::string& title, const std::string& text);
// Starts the notifier (or hands the arguments to the test hook). False when it could not be started.
bool Notify(const std::string& title, const std::string& text);

// Test hook: while set, Notify hands the argument vector here instead of spawning.
using Hook = std::function<bool(const std::vector<std::string>& argv)>;
void SetHookForTests(Hook hook);
bool HasHookForTests();

}  // namespace sdk::desktop
