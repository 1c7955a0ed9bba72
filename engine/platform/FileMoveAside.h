#pragma once

#include <string>

// Moves a file out of the way without losing a byte of it or of any other
// file: to a name beside it that no file has yet.
namespace FileMoveAside
{
// Names tried: "<path><suffix>", then "<path><suffix>-2" up to this.
constexpr int kTries = 100;

// The name the file now has; empty, with the reason in why, when it
// could not be moved (it then stays where it was).
std::string Move(const std::string& path, const std::string& suffix, std::string& why);
} // namespace FileMoveAside
