#pragma once

#include <string>

// Names of the program, the machine and the user; empty when unknown.
namespace HostIdentity
{
    // Full path of the running program file.
    std::string ModulePath();
    std::string ComputerName();
    // The effective user's login name.
    std::string UserName();
}
