#pragma once
// What the benchmark programs share: a count of the program's C++ allocations (to show a hot loop makes none)
// and the programs' own command-line flags.
#include <vector>

// Allocations through operator new since the program started (Bullet's and Detour's malloc pools not counted).
long long AllocationCount();

// Removes `flag` from the arguments (after the program name); true if it was there.
bool TakeFlag(std::vector<char*>& args, const char* flag);
// Removes `flag` and the number after it; that number, or `fallback` when the flag is absent or not a number.
int TakeInt(std::vector<char*>& args, const char* flag, int fallback);
